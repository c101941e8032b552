// The grid of every sprite: a click on a cell, or Enter on the one picked
// with the arrow keys, puts the viewer where . and , reach; a file of 1500
// sprites holds only the cells in view, and its last sprite is there once
// scrolled to; with the scan ticked, the records the exporter's scan finds
// follow, each clicked landing where the byte steps do.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  assert_same_frame, native_export, native_run, open_file, open_page, records_file, sample, shown, type_keys,
  write_scratch_file,
} from './harness.mjs';

// The file open at laptop size, the viewer shown (x) with the grid beside it.
async function viewing(file) {
  const page = await open_page();
  await page.setViewport({ width: 1366, height: 768 });
  await open_file(page, file);
  await page.focus('#screen');
  await type_keys(page, ['x']);
  return page;
}

async function status_changes(page, act) {
  const before = await page.$eval('#status', (line) => line.textContent);
  await act();
  await page.waitForFunction((was) => document.getElementById('status').textContent !== was, {}, before);
}

test('a cell clicked, or Enter on the one the arrows pick, puts the viewer on the sprite . and , reach', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await viewing(file);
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

// One record in the directory and `count` behind it that only the scan finds.
function hidden_records_file(count) {
  const all = records_file(Array(count + 1).fill([48, 32]));
  const records = all.subarray(4 + 4 * (count + 1));
  const table = Buffer.alloc(8);
  table.writeUInt32LE(table.length + records.length, 0);
  table.writeUInt32LE(table.length, 4);
  return Buffer.concat([table, records]);
}

const MANY = [
  { label: '1500 sprites of the directory', name: 'MANY.SHP', bytes: () => records_file(Array(1500).fill([48, 32])),
    scan: false, cells: 1500 },
  { label: '1600 records the scan finds', name: 'HIDDEN.SHP', bytes: () => hidden_records_file(1600), scan: true,
    cells: 1601 },
];

for (const c of MANY) {
  test(`${c.label}: only the cells in view are made, and the last is there once scrolled to`, async () => {
    const page = await open_page();
    await page.setViewport({ width: 1366, height: 768 });
    await page.$eval('#scan', (box, on) => { box.checked = on; }, c.scan);
    await open_file(page, write_scratch_file(c.name, c.bytes()));
    await page.focus('#screen');
    await type_keys(page, ['x']);
    await page.waitForSelector('#grid .cell');
    const made = () => page.$$eval('#grid .cell', (cells) => cells.map((cell) => Number(cell.dataset.number)));
    assert.ok((await made()).length < 150, `cells made: ${(await made()).length}`);
    await page.$eval('#grid', (grid) => { grid.scrollTop = grid.scrollHeight; });
    await page.waitForSelector(`#grid .cell[data-number="${c.cells}"]`);
    const now = await made();
    assert.ok(now.length < 150 && !now.includes(1), `cells made once scrolled: ${now.length}`);
    await page.close();
  });
}

test('with the scan ticked the records glymr-export --scan finds follow, marked, each clicked as the byte steps reach it', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await viewing(file);
  await page.waitForSelector('#grid .cell');
  const native = native_export(file, ['--scan']);
  const rows = JSON.parse(fs.readFileSync(path.join(native.out, 'manifest.json'), 'utf8'));
  const directory = rows.filter((row) => row.index !== undefined && row.index !== null).length;
  const found = rows.filter((row) => row.index === undefined || row.index === null).map((row) => row.offset);
  assert.ok(found.length > 0, 'the sample has records the directory misses');
  const last_cell = () => page.$eval('#grid', (grid) => {
    grid.scrollTop = grid.scrollHeight;
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(
      Math.max(...[...grid.querySelectorAll('.cell')].map((cell) => Number(cell.dataset.number)))))));
  });
  assert.equal(await last_cell(), directory, 'the directory alone without the scan');
  await page.click('#scan');
  assert.equal(await last_cell(), directory + found.length, 'the scan\'s records after the directory');
  const marked = await page.$$eval('#grid .cell.found', (cells) =>
    cells.map((cell) => ({ number: Number(cell.dataset.number), offset: Number(cell.dataset.offset),
                           label: cell.getAttribute('aria-label') })));
  assert.deepEqual(marked.map((cell) => cell.offset), found, 'the scan\'s records, in file order');
  assert.deepEqual(marked.map((cell) => cell.number), found.map((_, n) => directory + 1 + n), 'after the directory');
  for (const cell of marked) {
    assert.match(cell.label, /scan/);
    await status_changes(page, () => page.click(`#grid .cell[data-number="${cell.number}"]`));
    const steps = ['Backspace', ...Array(Math.floor(cell.offset / 100)).fill('+'), ...Array(cell.offset % 100).fill('=')];
    const native_frames = native_run(file, ['x', ...steps].map((key) => `${key}\t0\t0\t0`));
    assert_same_frame(await shown(page), native_frames.frames.at(-1), `the record at ${cell.offset}`);
  }
  await page.click('#scan');
  assert.equal(await last_cell(), directory, 'the scan\'s records gone once unticked');
  await page.close();
});
