// The web page in a real headless Chromium, held to the native programs: for
// every sample file and a few hostile ones, the frames the page shows for a
// key script are the native headless viewer's frames for the same keys, byte
// for byte, and so are the console texts and the snapshots it downloads; its
// zip holds the PNG pixels and manifests glymr-export writes; a hostile file
// leaves it responsive.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  check_canvas, check_export_against_native, check_viewer_against_native, click_export, console_text, context,
  drop_file, glymr_export, native_run, open_file, open_page, records_file, sample, scratch, shown, source_dir,
  type_keys, wait_for_console, write_scratch_file,
} from './harness.mjs';
import { decode_png, read_zip } from './png_and_zip.mjs';

// Every key of the viewer, two the browser keeps (they make no frame) and
// the snapshot key twice; Escape at the end closes the file.
const KEY_SCRIPT = ['x', '.', '.', 'c', 'f', 't', ']', '}', '+', 'Enter', '=', '-', '[', '{', '_', '?', ',', ',',
                    '/', 'Space', '.', 's', '2', '3', '4', '6', '7', '1', 'ArrowDown', 'F1', 'c', 's', 'Backspace',
                    'Escape'];
const BROWSERS_KEYS = 2;
const HOSTILE_SCRIPT = ['x', '.', 'Enter', 'Enter', '}', 'f', 'Enter', ',', 's', 'Escape'];

const samples = ['FIGHTER.WC1', 'CAPSHIP.WC2', 'COCKPIT.WC1', 'SHIPS.PAK', 'SPRITES.SHP', 'CHUNKS.IFF'];

for (const name of samples) {
  test(`${name}: the page shows, saves and exports what the native programs do`, async () => {
    const file = sample(name);
    const page = await open_page();
    await open_file(page, file);
    const exported = await check_export_against_native(page, file);
    assert.equal(exported.status, 0, 'glymr-export exports the sample');
    assert.ok(exported.written > 2, 'pictures and manifests exported');
    await page.focus('#screen');
    const { frames, snapshots } = await check_viewer_against_native(page, file, KEY_SCRIPT);
    // A frame for every key the viewer takes but the closing Escape; both s keys saved.
    assert.equal(frames.length, KEY_SCRIPT.length - BROWSERS_KEYS - 1);
    assert.deepEqual(snapshots.map((s) => s.name), ['GLYMR000.BMP', 'GLYMR001.BMP']);
    await check_canvas(page, frames.at(-1));
    // The status line under the canvas, a snapshot's note beside it (which
    // may stay up through the frames after it).
    for (const frame of frames) {
      const [text, note] = frame.status.split('\n');
      if (note) assert.equal(frame.status_line, `${text} | ${note}`);
      else assert.ok(frame.status_line === text || frame.status_line.startsWith(`${text} | `), frame.status_line);
    }
    assert.ok(frames.some((frame) => frame.status_line.endsWith('| saved GLYMR001.BMP')), 'the snapshot note is shown');
    assert.equal(await page.$eval('#picker', (picker) => picker.hidden), false, 'Escape returns to the picker');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a file dropped on the page opens as one chosen does', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await drop_file(page, '#drop-zone', 'FIGHTER.WC1', fs.readFileSync(file), fs.statSync(file).mtimeMs);
  await wait_for_console(page, 'FIGHTER.WC1');
  const native = native_run(file, []);
  assert.equal(`${await console_text(page)}Happy hunting!`, native.console);
  await page.close();
});

// A JASC-PAL file whose 8-bit colours are not all widened 6-bit ones, so
// that the exact colours of the export differ from those on screen.
function palette_file(name = 'SUNSET.PAL', step = 7) {
  const lines = ['JASC-PAL', '0100', '256'];
  for (let i = 0; i < 256; ++i) lines.push(`${i} ${(i * step) & 255} ${255 - i}`);
  return write_scratch_file(name, `${lines.join('\r\n')}\r\n`);
}

test('palette menu: built-in palettes and a palette file, on screen, in the status line and in the export', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await open_file(page, file);
  await type_keys(page, ['x']);
  await page.click('#palettes [data-palette="VGA"]');
  let now = await shown(page);
  assert.match(now.status_line, /\| palette VGA \|/);
  const native = native_run(file, ['x\t0\t0\t0']);
  assert.ok(!Buffer.from(now.palette).equals(native.frames[0].palette), 'VGA differs from the file kind\'s palette');

  const colours = palette_file();
  await (await page.$('#palette-file')).uploadFile(colours);
  await page.waitForFunction(() => /palette SUNSET\.PAL/.test(document.getElementById('status').textContent));
  now = await shown(page);
  assert.equal(now.palette[3 * 2 + 1], 14 >> 2, 'the file\'s colours, narrowed to 6 bits, are on screen');
  assert.equal(await page.$eval('#palette-problem', (note) => note.textContent), '');

  await click_export(page, { scan: false });
  const [zip] = await context.downloads.take(1);
  const entries = read_zip(zip.bytes);
  const out = fs.mkdtempSync(path.join(scratch, 'export-'));
  execFileSync(glymr_export, [file, '--palette', colours, '--quiet', '--out', out]);
  for (const name of fs.readdirSync(out).filter((entry) => entry.endsWith('.png'))) {
    const [a, b] = [decode_png(entries.get(`FIGHTER/${name}`)), decode_png(fs.readFileSync(path.join(out, name)))];
    assert.ok(a.rgba.equals(b.rgba), `${name} in the palette file's own colours`);
  }

  // A file that is no palette is turned down, named as the user chose it,
  // and leaves the colours as they were.
  await (await page.$('#palette-file')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('palette-problem').textContent !== '');
  assert.ok((await shown(page)).status_line.includes('palette SUNSET.PAL'));
  const problem = await page.$eval('#palette-problem', (note) => note.textContent);
  assert.ok(problem.startsWith('FIGHTER.WC1: not a palette file'), problem);

  // A file named as a built-in palette never passes for it.
  const named_wc2 = path.join(path.dirname(colours), 'WC2');
  fs.copyFileSync(colours, named_wc2);
  await (await page.$('#palette-file')).uploadFile(named_wc2);
  await page.waitForFunction(() => /palette file WC2/.test(document.getElementById('status').textContent));
  assert.equal(await page.$eval('#palette-problem', (note) => note.textContent), '');
  await page.close();
});

// Files whose bytes were never meant for the viewer.
function hostile_files() {
  const folder = fs.mkdtempSync(path.join(scratch, 'hostile-'));
  let state = 0x2545f491;
  const random = Buffer.alloc(16 << 20);
  for (let i = 0; i < random.length; ++i) {
    state ^= state << 13; state ^= state >>> 17; state ^= state << 5;
    random[i] = state & 0xff;
  }
  const regression = path.join(source_dir, 'fuzz', 'regressions', 'fuzz_directory');
  const files = {
    'RANDOM.DAT': random,
    'RANDOM.SHP': random.subarray(0, 1 << 20),
    'SIZE.PAK': Buffer.from([0xff, 0xff, 0xff, 0xff, 0x10, 0, 0, 0, 0x10]),
    'CHUNK.IFF': Buffer.from([0x46, 0x4f, 0x52, 0x4d, 0, 0, 0, 0, 0x53, 0x48, 0x41, 0x50, 0x7f, 0xff, 0xff, 0xff,
                              0x0c, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
    'EMPTY.DAT': Buffer.alloc(0),
  };
  for (const entry of fs.existsSync(regression) ? fs.readdirSync(regression) : [])
    files[`${entry.slice(0, 8).toUpperCase()}.SHP`] = fs.readFileSync(path.join(regression, entry)).subarray(1);
  return Object.entries(files).map(([name, bytes]) => {
    fs.writeFileSync(path.join(folder, name), bytes);
    return path.join(folder, name);
  });
}

test('hostile files: the page stays responsive and shows what the native viewer shows', async () => {
  const page = await open_page();
  for (const file of hostile_files()) {
    await page.evaluate(() => { window.keys_sent = []; });
    await open_file(page, file);
    await check_viewer_against_native(page, file, HOSTILE_SCRIPT);
    assert.equal(await page.evaluate(() => 1 + 1), 2, `${path.basename(file)}: the page still answers`);
  }
  await page.close();
});

test('a file whose pictures pass the exporter\'s total of pixels: the zip holds what fits, the page says what it left out', async () => {
  // 18 records of 4096 x 4096 pixels, of which 16 fill the total.
  const file = write_scratch_file('LARGE.SHP', records_file(Array(18).fill([4096, 4096])));
  const page = await open_page();
  await open_file(page, file);
  const exported = await check_export_against_native(page, file);
  assert.equal(exported.status, 1, 'glymr-export leaves pictures out');
  assert.equal(exported.written, 16 + 2, '16 pictures and the manifests');
  assert.match(await page.$eval('#warnings', (box) => box.textContent), /^LARGE\.SHP: 2 more pictures /);
  assert.equal(await page.$eval('#export-note', (note) => note.textContent), '16 pictures in LARGE.zip');
  assert.equal(await page.evaluate(() => 1 + 1), 2, 'the page still answers');
  await page.close();
});

test('a file past the loader\'s limit is turned down as the program turns it down, and the page says its limit', async () => {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'large-')), 'LARGE.DAT');
  fs.closeSync(fs.openSync(file, 'w'));
  fs.truncateSync(file, 3 * 2 ** 30);  // sparse: nothing is written
  const page = await open_page();
  await open_file(page, file);
  const native = native_run(file, [], { in_place: true });
  assert.match(native.console, /File too large\n$/);
  assert.equal(await console_text(page), native.console);
  assert.equal(await page.$eval('#picker', (picker) => picker.hidden), false);
  assert.equal(await page.$eval('#warnings', (box) => box.textContent),
               'LARGE.DAT: 3221225472 bytes; the page opens files of up to 2147483647 bytes');
  fs.rmSync(file);
  await page.close();
});
