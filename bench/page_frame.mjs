// One frame of the web page in headless Chromium against the same page
// session built natively (glymr_page_frames), measured in turn, round after
// round: the page's own key handler, from a key event to the frame on the
// canvas, against the same calls into the session without the browser. Both
// are the CPU time of the thread that does the work, so that time spent
// waiting for a processor on a busy machine counts on neither side. The
// native side also on the widest conversion path this processor runs, for
// information.
//
// Then the latency of a key: KEYS key presses through the DevTools
// protocol, as the browser's own input, one after the other once the last
// one's frame is out, each timed from the press to the end of the
// rendering of the first frame after it (a task queued from that frame's
// animation callback runs once the frame is painted and handed on).
//
//   node bench/page_frame.mjs WEB_DIR NATIVE_PROGRAM FILE ROUNDS FRAMES [KEYS]
//
// Prints "measured ROUND page_frame SECONDS", "measured ROUND
// native_page_frame SECONDS" and "measured ROUND native_page_frame_widest
// SECONDS", the time of one frame, then for key N "measured N
// page_key_to_frame SECONDS", "measured N page_key_handled SECONDS" (from
// the event's time stamp to the end of the page's handler) and "measured N
// page_key_event_to_frame SECONDS" (from the time stamp to the frame);
// "failed NAME: WHY" when a side cannot be measured. The browser and the
// page's server end with the script, however it ends.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { createRequire } from 'node:module';

import { serve } from '../tests/web/site_server.mjs';

// The browser test's Node packages (npm ci --prefix tests/web).
const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');

const [web_dir, native_program, file, rounds_text, frames_text, keys_text = '200'] = process.argv.slice(2);
const rounds = Number(rounds_text);
const frames = Number(frames_text);
const keys = Number(keys_text);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The CPU time the page's main thread has taken so far, in seconds.
async function page_thread_seconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'ThreadTime').value;
}

// The page's frames: "." steps to the next sprite, as a user's key does;
// the key events are handed to the page's own handler one after the other.
// One event serves the whole round, dispatched again once its last dispatch
// has ended: making an event is this script's work, not the page's, where
// its dispatch through the page's handler is the page's.
async function page_frame_seconds(page, cdp) {
  const keys_before = await page.evaluate(() => window.glymmer_page.progress().keys);
  const before = await page_thread_seconds(cdp);
  await page.evaluate((count) => {
    const screen = document.getElementById('screen');
    const key = new KeyboardEvent('keydown', { key: '.', code: 'Period', bubbles: true });
    for (let i = 0; i < count; ++i) screen.dispatchEvent(key);
  }, frames);
  const seconds = (await page_thread_seconds(cdp) - before) / frames;
  const keys = await page.evaluate(() => window.glymmer_page.progress().keys);
  if (keys !== keys_before + frames) throw new Error('the page did not handle every key');
  return seconds;
}

function native_frame_seconds(folder, conversion = 'plain') {
  const said = execFileSync(native_program, [path.basename(file), String(frames), conversion],
                            { cwd: folder, encoding: 'utf8' });
  const found = /^frame_seconds (\S+)$/m.exec(said);
  if (!found) throw new Error(`no frame time in "${said.trim()}"`);
  return Number(found[1]);
}

// The clock of the page and of this script: milliseconds since 1970, to a
// fraction of one, on both sides of the protocol.
const wall_milliseconds = () => performance.timeOrigin + performance.now();

// Each of `keys` presses of "." in turn: the time it was sent, its event's
// time stamp, the end of the page's handler and the end of the first frame
// after it, in the page's clock (milliseconds since 1970).
async function key_latencies(page) {
  await page.evaluate(() => {
    window.bench_keys = [];
    // After the page's own handler on the picture, whose event bubbles here.
    window.addEventListener('keydown', (event) => {
      const handled = performance.now();
      requestAnimationFrame(() => {
        const after_frame = new MessageChannel();
        after_frame.port1.onmessage = () => window.bench_keys.push(
          [event.timeStamp, handled, performance.now()].map((t) => performance.timeOrigin + t));
        after_frame.port2.postMessage(0);
      });
    });
  });
  const times = [];
  for (let key = 0; key < keys; ++key) {
    const sent = wall_milliseconds();
    await page.keyboard.press('.');
    const [stamped, handled, framed] = await page.evaluate((n) => new Promise((done) => {
      const look = () => (window.bench_keys.length > n ? done(window.bench_keys[n]) : setTimeout(look, 1));
      look();
    }), key);
    times.push({ sent, stamped, handled, framed });
  }
  return times;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glymr-page-frame-'));
let server;
let browser;
let status = 0;
const stop = () => {
  browser?.process()?.kill('SIGKILL');
  server?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
};
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => { stop(); process.exit(1); });

try {
  fs.copyFileSync(file, path.join(scratch, path.basename(file)));
  server = await serve(path.resolve(web_dir));
  browser = await puppeteer.launch({
    executablePath: chromium,
    ignoreDefaultArgs: true,
    pipe: true,
    args: ['--headless', '--disable-gpu', '--disable-background-networking', '--no-first-run',
           `--user-data-dir=${fs.mkdtempSync(path.join(scratch, 'profile-'))}`,
           ...(process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank'],
  });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForSelector('body[data-ready="yes"]');
  await (await page.$('#data-file')).uploadFile(file);
  await page.waitForFunction(() => /Press any key\.\.\.$/.test(document.getElementById('console').textContent));
  await page.focus('#screen');
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.glymmer_page.progress().keys === 1);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  for (let round = 0; round < rounds; ++round) {
    // Each side first every other round.
    const sides = [['page_frame', () => page_frame_seconds(page, cdp)],
                   ['native_page_frame', async () => native_frame_seconds(scratch)],
                   ['native_page_frame_widest', async () => native_frame_seconds(scratch, 'widest')]];
    if (round % 2 === 1) sides.reverse();
    for (const [name, measure] of sides) {
      try {
        const seconds = await measure();
        console.log(`measured ${round} ${name} ${seconds}`);
      } catch (error) {
        console.log(`failed ${name}: ${String(error.message ?? error).split('\n')[0]}`);
        status = 1;
      }
    }
  }
  try {
    const latencies = await key_latencies(page);
    latencies.forEach(({ sent, stamped, handled, framed }, key) => {
      console.log(`measured ${key} page_key_to_frame ${(framed - sent) / 1000}`);
      console.log(`measured ${key} page_key_handled ${(handled - stamped) / 1000}`);
      console.log(`measured ${key} page_key_event_to_frame ${(framed - stamped) / 1000}`);
    });
  } catch (error) {
    console.log(`failed page_key_to_frame: ${String(error.message ?? error).split('\n')[0]}`);
    status = 1;
  }
} catch (error) {
  console.log(`failed page_frame: ${String(error.message ?? error).split('\n')[0]}`);
  status = 1;
} finally {
  await browser?.close().catch(() => {});
  stop();
}
process.exit(status);
