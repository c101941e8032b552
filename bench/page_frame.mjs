// One frame of the web page in headless Chromium against the same page
// session built natively (glymr_page_frames), measured in turn, round after
// round: the page's own key handler, from a key event to the frame on the
// canvas, against the same calls into the session without the browser. Both
// are the CPU time of the thread that does the work, so that time spent
// waiting for a processor on a busy machine counts on neither side.
//
//   node bench/page_frame.mjs WEB_DIR NATIVE_PROGRAM FILE ROUNDS FRAMES
//
// Prints "measured ROUND page_frame SECONDS" and "measured ROUND
// native_page_frame SECONDS", the time of one frame; "failed NAME: WHY"
// when a side cannot be measured. The browser and the page's server end
// with the script, however it ends.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { createRequire } from 'node:module';

import { serve } from '../tests/web/site_server.mjs';

// The browser test's Node packages (npm ci --prefix tests/web).
const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');

const [web_dir, native_program, file, rounds_text, frames_text] = process.argv.slice(2);
const rounds = Number(rounds_text);
const frames = Number(frames_text);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The CPU time the page's main thread has taken so far, in seconds.
async function page_thread_seconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'ThreadTime').value;
}

// The page's frames: "." steps to the next sprite, as a user's key does;
// the key events are handed to the page's own handler one after the other.
async function page_frame_seconds(page, cdp) {
  const keys_before = await page.evaluate(() => window.glymmer_page.progress().keys);
  const before = await page_thread_seconds(cdp);
  await page.evaluate((count) => {
    const screen = document.getElementById('screen');
    for (let i = 0; i < count; ++i)
      screen.dispatchEvent(new KeyboardEvent('keydown', { key: '.', code: 'Period', bubbles: true }));
  }, frames);
  const seconds = (await page_thread_seconds(cdp) - before) / frames;
  const keys = await page.evaluate(() => window.glymmer_page.progress().keys);
  if (keys !== keys_before + frames) throw new Error('the page did not handle every key');
  return seconds;
}

function native_frame_seconds(folder) {
  const said = execFileSync(native_program, [path.basename(file), String(frames)], { cwd: folder, encoding: 'utf8' });
  const found = /^frame_seconds (\S+)$/m.exec(said);
  if (!found) throw new Error(`no frame time in "${said.trim()}"`);
  return Number(found[1]);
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
                   ['native_page_frame', async () => native_frame_seconds(scratch)]];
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
} catch (error) {
  console.log(`failed page_frame: ${String(error.message ?? error).split('\n')[0]}`);
  status = 1;
} finally {
  await browser?.close().catch(() => {});
  stop();
}
process.exit(status);
