// Opening files: a second file chosen while a large one loads replaces it
// cleanly, a closed file gives its memory back, a file chosen before the
// viewer's module has arrived opens once it has, one dropped on the viewer
// opens as one chosen does, and a tap starts the viewer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  assert_same_frame, console_text, context, drop_file, native_run, open_file, open_page, progress, sample, scratch,
  shown, type_keys, wait_for_console,
} from './harness.mjs';

const MIB = 2 ** 20;

// A file of `size` zero bytes that takes no room on the disk.
function sparse_file(name, size) {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'sparse-')), name);
  fs.closeSync(fs.openSync(file, 'w'));
  fs.truncateSync(file, size);
  return file;
}

// What the browser's page processes hold, once every page's garbage is collected.
async function pages_memory(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
  const { processInfo } = await context.cdp.send('SystemInfo.getProcessInfo');
  let bytes = 0;
  for (const { type, id } of processInfo.filter((info) => info.type === 'renderer')) {
    const status = fs.readFileSync(`/proc/${id}/status`, 'utf8');
    bytes += Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) * 1024;
    assert.equal(type, 'renderer');
  }
  return bytes;
}

async function console_settled(page, expected, label) {
  await page.waitForFunction((text) => document.getElementById('console').textContent === text, {}, expected);
  // Nothing of the file chosen before comes after it.
  await new Promise((wake) => setTimeout(wake, 1500));
  assert.equal(await console_text(page), expected, label);
  assert.equal(await page.$eval('#warnings', (box) => box.textContent), '', `${label}: no problem shown`);
}

test('a file chosen while a large one loads replaces it, and a closed file gives its memory back', async () => {
  const large = sparse_file('LARGE.DAT', 384 * MIB);
  const fighter = sample('FIGHTER.WC1');
  const fighter_console = native_run(fighter, []).console.replace(/Happy hunting!$/, '');
  const page = await open_page();
  await open_file(page, fighter);
  const at_start = await pages_memory(page);

  // The large file whole, then closed.
  await open_file(page, large);
  assert.ok(await pages_memory(page) > at_start + 300 * MIB, 'the large file is held while it is open');
  await page.click('#close');
  assert.ok(await pages_memory(page) < at_start + 64 * MIB, 'closing gives the memory back');

  // The large file chosen, and while it loads the small one.
  const input = await page.$('#data-file');
  await input.uploadFile(large);
  await page.waitForSelector('#loading:not([hidden])');
  assert.match(await page.$eval('#load-label', (label) => label.textContent), /LARGE\.DAT/);
  await input.uploadFile(fighter);
  await console_settled(page, fighter_console, 'the second file\'s console');
  assert.equal(await page.$eval('#loading', (box) => box.hidden), true, 'the loading indicator is gone');
  assert.ok(await pages_memory(page) < at_start + 64 * MIB, 'nothing of the large file is held');

  // Escape closes the file and lets its memory go too.
  await open_file(page, large);
  await page.focus('#screen');
  await type_keys(page, ['x', 'Escape']);
  assert.equal((await progress(page)).open, false);
  assert.ok(await pages_memory(page) < at_start + 64 * MIB, 'Escape gives the memory back');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('loading shows how far it has got and can be cancelled, and the page is as before', async () => {
  const large = sparse_file('LARGE.DAT', 1024 * MIB);
  const page = await open_page();
  await (await page.$('#data-file')).uploadFile(large);
  await page.waitForSelector('#loading:not([hidden])');
  // The bar moves as the file comes in.
  await page.waitForFunction(() => document.getElementById('load-progress').value > 0);
  await page.click('#load-cancel');
  assert.equal(await page.$eval('#loading', (box) => box.hidden), true);
  assert.equal(await page.$eval('#picker', (picker) => picker.hidden), false);
  await new Promise((wake) => setTimeout(wake, 1500));
  assert.equal(await console_text(page), '', 'the cancelled file never opens');
  assert.equal((await progress(page)).open, false);
  await page.close();
});

test('a file chosen before the viewer\'s module has arrived opens once it has', async () => {
  const file = sample('FIGHTER.WC1');
  let module_sent = false;
  const page = await open_page({
    async before_load(tab) {
      // The module's own request, not the service worker's answer from its cache.
      await tab.setBypassServiceWorker(true);
      await tab.setRequestInterception(true);
      tab.on('request', (request) => {
        if (!request.url().endsWith('.wasm')) {
          request.continue();
          return;
        }
        setTimeout(() => {
          module_sent = true;
          request.continue();
        }, 2000);
      });
    },
  });
  await (await page.$('#data-file')).uploadFile(file);
  assert.equal(module_sent, false, 'the file was chosen before the module arrived');
  await page.waitForSelector('#loading:not([hidden])');
  await wait_for_console(page, 'FIGHTER.WC1');
  assert.equal(`${await console_text(page)}Happy hunting!`, native_run(file, []).console);
  await page.close();
});

// CHUNKS.IFF is named as an LBM picture might be, yet no picture of the
// export of the file shown: it is opened, not put back.
for (const name of ['CAPSHIP.WC2', 'CHUNKS.IFF']) {
  test(`a file dropped on the viewer opens in place of the one shown: ${name}`, async () => {
    const page = await open_page();
    await open_file(page, sample('FIGHTER.WC1'));
    const dropped = sample(name);
    await drop_file(page, '#screen', name, fs.readFileSync(dropped), fs.statSync(dropped).mtimeMs);
    assert.equal(await page.evaluate(() => window.drop_prevented), true, 'the browser does not take the file');
    await wait_for_console(page, name);
    assert.equal(`${await console_text(page)}Happy hunting!`, native_run(dropped, []).console);
    await page.close();
  });
}

test('a tap on the picture starts the viewer', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await page.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true });
  await open_file(page, file);
  assert.equal(await page.$eval('#start-prompt', (prompt) => prompt.hidden), false, 'the picture says how to start');
  const box = await page.$eval('#screen', (canvas) => {
    const { x, y, width, height } = canvas.getBoundingClientRect();
    return { x: x + width / 2, y: y + height / 2 };
  });
  await page.touchscreen.tap(box.x, box.y);
  await page.waitForFunction(() => window.glymmer_page.progress().open && document.getElementById('status').textContent);
  assert.equal(await page.$eval('#start-prompt', (prompt) => prompt.hidden), true);
  const native = native_run(file, ['x\t0\t0\t0']);
  assert_same_frame(await shown(page), native.frames[0], 'the first frame');
  assert.equal(await console_text(page), native.console);
  await page.close();
});
