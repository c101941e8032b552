// The grid of every sprite: a click on a cell, or Enter on the one picked
// with the arrow keys, puts the viewer where . and , reach; a file of 1500
// sprites holds only the cells in view, and its last sprite is there once
// scrolled to.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  assert_same_frame, native_run, open_file, open_page, records_file, sample, shown, type_keys, write_scratch_file,
} from './harness.mjs';

async function status_changes(page, act) {
  const before = await page.$eval('#status', (line) => line.textContent);
  await act();
  await page.waitForFunction((was) => document.getElementById('status').textContent !== was, {}, before);
}

test('a cell clicked, or Enter on the one the arrows pick, puts the viewer on the sprite . and , reach', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await page.setViewport({ width: 1366, height: 768 });
  await open_file(page, file);
  await page.focus('#screen');
  await type_keys(page, ['x']);
  await page.waitForSelector('#grid .cell[data-number="7"]');
  await status_changes(page, () => page.click('#grid .cell[data-number="7"]'));
  let native = native_run(file, ['x', ...Array(6).fill('.')].map((key) => `${key}\t0\t0\t0`));
  assert_same_frame(await shown(page), native.frames.at(-1), 'sprite 7 by a click');
  await page.focus('#grid');
  for (let step = 0; step < 4; ++step) await page.keyboard.press('ArrowLeft');
  assert.equal(await page.$eval('#grid', (grid) => grid.getAttribute('aria-activedescendant')), 'cell-3');
  await status_changes(page, () => page.keyboard.press('Enter'));
  native = native_run(file, ['x', ...Array(6).fill('.'), ...Array(4).fill(',')].map((key) => `${key}\t0\t0\t0`));
  assert_same_frame(await shown(page), native.frames.at(-1), 'sprite 3 by Enter');
  await page.close();
});

test('1500 sprites: only the cells in view are made, and the last is there once scrolled to', async () => {
  const page = await open_page();
  await page.setViewport({ width: 1366, height: 768 });
  await open_file(page, write_scratch_file('MANY.SHP', records_file(Array(1500).fill([48, 32]))));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  await page.waitForSelector('#grid .cell');
  const made = () => page.$$eval('#grid .cell', (cells) => cells.map((cell) => Number(cell.dataset.number)));
  assert.ok((await made()).length < 150, `cells made: ${(await made()).length}`);
  await page.$eval('#grid', (grid) => { grid.scrollTop = grid.scrollHeight; });
  await page.waitForSelector('#grid .cell[data-number="1500"]');
  const now = await made();
  assert.ok(now.length < 150 && !now.includes(1), `cells made once scrolled: ${now.length}`);
  await page.close();
});
