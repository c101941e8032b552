// Edited pictures dropped back onto the open file: the page runs the
// importer compiled into its module, and everything it gives (the edited
// file it offers for download, what it says on standard output and
// standard error) is what glymr-import gives for the same data file,
// folder and pictures, round after round; an undo goes back one round.
// The pictures are edited with Pillow and ImageMagick, as modders edit them.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';

import {
  assert_same_frame, click_export, context, glymr_export, glymr_import, native_run, open_file, open_page, progress,
  sample, scratch, shown, type_keys,
} from './harness.mjs';
import { read_zip } from './png_and_zip.mjs';

const PYTHON = '/usr/bin/python3';
const IMAGEMAGICK = '/usr/bin/convert';
const ZIP = '/usr/bin/zip';
const FILE = 'FIGHTER.WC1';
const FOLDER = 'FIGHTER';  // the one glymr-export makes for it

function run(tool, args, cwd) {
  assert.ok(fs.existsSync(tool), `${tool} is missing: scripts/install_deps.sh test installs it`);
  const done = spawnSync(tool, args, { cwd, encoding: 'utf8' });
  assert.equal(done.status, 0, `${tool} ${args.join(' ')}: ${done.stderr}`);
}

// The data file beside glymr-export's folder for it, as a modder has them.
function workbench(file = FILE, folder = FOLDER) {
  const dir = fs.mkdtempSync(path.join(scratch, 'import-'));
  fs.copyFileSync(sample(file), path.join(dir, file));
  const { atime, mtime } = fs.statSync(sample(file));
  fs.utimesSync(path.join(dir, file), atime, mtime);
  run(glymr_export, [file, '--quiet', '--out', folder], dir);
  return dir;
}

// glymr-import FILE --in-place, beside the file, as the page runs it.
function native_import(dir, file = FILE) {
  const done = spawnSync(glymr_import, [file, '--in-place'], { cwd: dir, encoding: 'utf8' });
  return { status: done.status, out: done.stdout, errors: done.stderr, bytes: fs.readFileSync(path.join(dir, file)) };
}

// Pillow keeps a picture's palette and indices: index `index` drawn at
// the picture's middle.
function pillow_index(picture, index) {
  run(PYTHON, ['-c', 'import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n' +
               'im.putpixel((im.size[0] // 2, im.size[1] // 2), int(sys.argv[2]))\nim.save(sys.argv[1])',
               picture, String(index)]);
}

// ImageMagick, saving RGBA: a pixel of `colour` at (x, y).
function magick_point(picture, out, colour, x = 1, y = 1) {
  run(IMAGEMAGICK, [picture, '-fill', colour, '-draw', `point ${x},${y}`, `PNG32:${out}`]);
}

// Palette entry `index` of an exported picture, as #rrggbb.
function palette_colour(picture, index) {
  const done = spawnSync(PYTHON, ['-c', 'import sys\nfrom PIL import Image\n' +
                                  'p = Image.open(sys.argv[1]).getpalette()[3 * int(sys.argv[2]):][:3]\n' +
                                  'print("#%02x%02x%02x" % tuple(p))', picture, String(index)], { encoding: 'utf8' });
  assert.equal(done.status, 0, done.stderr);
  return done.stdout.trim();
}

function file_of(dir, name) {
  const file = path.join(dir, name);
  return { name: path.basename(name), bytes: fs.readFileSync(file), modified: fs.statSync(file).mtimeMs };
}

// Files made in the page from `files` [{name, bytes, modified}], dropped
// together on the picture.
async function drop(page, files) {
  const before = (await progress(page)).imports;
  await page.evaluate((sent) => {
    const dropped = new DataTransfer();
    for (const { name, data, modified } of sent)
      dropped.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name,
                                 { lastModified: modified }));
    document.querySelector('#screen').dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true,
                                                                             cancelable: true }));
  }, files.map(({ name, bytes, modified }) => ({ name, data: bytes.toString('base64'), modified })));
  await imported(page, before);
}

async function imported(page, before) {
  await page.waitForFunction((n) => window.glymmer_page.progress().imports > n, { timeout: 60000 }, before);
}

async function said(page) {
  return page.evaluate(() => ({
    out: document.getElementById('import-out').textContent,
    errors: document.getElementById('import-errors').textContent,
  }));
}

async function assert_said_as_native(page, native, label) {
  const { out, errors } = await said(page);
  assert.equal(out, native.out, `${label}: standard output`);
  assert.equal(errors, native.errors, `${label}: standard error`);
}

async function download(page) {
  await page.click('#import-download');
  const [file] = await context.downloads.take(1);
  return file;
}

// The round the page ran against glymr-import's on the same folder: what
// each printed and the file each wrote. Gives the native run.
async function assert_round_as_native(page, dir, label, file = FILE) {
  const native = native_import(dir, file);
  assert.equal(native.status, 0, native.errors);
  await assert_said_as_native(page, native, label);
  const got = await download(page);
  assert.equal(got.name, file);
  assert.ok(got.bytes.equals(native.bytes), `${label}: the download is the file glymr-import wrote`);
  return native;
}

// Every file of an export's folder, to drop them all.
function folder_files(dir, folder) {
  return fs.readdirSync(path.join(dir, folder)).map((name) => file_of(dir, path.join(folder, name)));
}

async function open_viewing(page, file = FILE) {
  await open_file(page, sample(file));
  await page.focus('#screen');
  await type_keys(page, ['x']);
}

test('a zip, then a single picture, then an undo: each round as glymr-import writes it', async () => {
  const dir = workbench();
  const page = await open_page();
  await open_viewing(page);

  // Round 1: the export's zip, made by a zip program (deflated), one picture
  // edited by Pillow in its indices.
  pillow_index(path.join(dir, FOLDER, 'FIGHTER_0000.png'), 40);
  run(ZIP, ['-q', '-r', 'export.zip', FOLDER], dir);
  await drop(page, [file_of(dir, 'export.zip')]);
  fs.rmSync(path.join(dir, 'export.zip'));
  const first = await assert_round_as_native(page, dir, 'round 1');
  // The edited file is on screen at once, as the viewer shows it.
  assert_same_frame(await shown(page), native_run(path.join(dir, FILE), ['x']).frames[0], 'the edited file shown');

  // Round 2: one picture alone, saved RGBA by ImageMagick, matched to its
  // row of the manifest the first round rewrote.
  const picture = path.join(dir, FOLDER, 'FIGHTER_0003.png');
  magick_point(picture, picture, palette_colour(picture, 40), 2, 2);
  await drop(page, [file_of(dir, path.join(FOLDER, 'FIGHTER_0003.png'))]);
  const second = await assert_round_as_native(page, dir, 'round 2');

  // Undo: round 1's file again, and a drop after it is round 2 once more.
  const undone = (await progress(page)).imports;
  await page.click('#import-undo');
  await imported(page, undone);
  let got = await download(page);
  assert.ok(got.bytes.equals(first.bytes), 'undo: the file as round 1 left it');
  await drop(page, [file_of(dir, path.join(FOLDER, 'FIGHTER_0003.png'))]);
  got = await download(page);
  assert.ok(got.bytes.equals(second.bytes), 'round 2 again after the undo');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// SPRITES.SHP's palette gives entries 240 to 255 the colour of 239: only
// the indices themselves tell which one a pixel was drawn in.
test('an indexed picture keeps its indices, also where the palette repeats a colour', async () => {
  const dir = workbench('SPRITES.SHP', 'SPRITES');
  const page = await open_page();
  await open_viewing(page, 'SPRITES.SHP');
  const picture = path.join(dir, 'SPRITES', 'SPRITES_0000.png');
  pillow_index(picture, 245);
  await drop(page, folder_files(dir, 'SPRITES'));
  await assert_round_as_native(page, dir, 'SPRITES.SHP', 'SPRITES.SHP');
  await page.close();
});

// One edited picture saved by ImageMagick in each kind of PNG libpng
// reads: the page's own reading of it must give the importer what libpng
// gives it, whether the picture goes in or is refused (a refusal names the
// first pixel and its colour as read).
const PNG_KINDS = [
  { kind: 'indexed, ImageMagick\'s own palette', args: [], out: 'PNG8' },
  { kind: 'indexed, 4 bits a pixel', args: ['-alpha', 'off', '-colors', '16', '-define', 'png:color-type=3'],
    out: 'PNG' },
  { kind: 'RGB', args: [], out: 'PNG24' },
  { kind: 'RGBA, interlaced', args: ['-interlace', 'PNG'], out: 'PNG32' },
  { kind: 'RGB, 16 bits a sample', args: [], out: 'PNG48' },
  { kind: 'RGBA, 16 bits a sample', args: [], out: 'PNG64' },
  { kind: 'grey', args: ['-colorspace', 'Gray'], out: 'PNG' },
  { kind: 'grey, 16 bits a sample',
    args: ['-define', 'png:color-type=0', '-define', 'png:bit-depth=16', '-colorspace', 'Gray'], out: 'PNG' },
  { kind: 'grey, 1 bit a pixel', args: ['-monochrome'], out: 'PNG' },
  { kind: 'grey with alpha', args: ['-colorspace', 'Gray', '-depth', '2'], out: 'PNG' },
];

for (const { kind, args, out } of PNG_KINDS) {
  test(`a PNG saved ${kind}: what glymr-import makes of it`, async () => {
    const dir = workbench();
    const picture = path.join(dir, FOLDER, 'FIGHTER_0004.png');
    run(IMAGEMAGICK, [picture, '-fill', palette_colour(picture, 40), '-draw', 'point 3,3', ...args,
                      `${out}:${picture}`]);
    const page = await open_page();
    await open_viewing(page);
    await drop(page, folder_files(dir, FOLDER));
    const native = native_import(dir);
    await assert_said_as_native(page, native, kind);
    if (native.status === 0) {
      const got = await download(page);
      assert.ok(got.bytes.equals(native.bytes), `${kind}: the download is the file glymr-import wrote`);
    }
    await page.close();
  });
}

test('a picture refused: the importer\'s words, and nothing to download', async () => {
  const dir = workbench();
  const page = await open_page();
  await open_viewing(page);
  // A colour the palette does not have.
  const picture = path.join(dir, FOLDER, 'FIGHTER_0002.png');
  magick_point(picture, picture, '#123457');
  await drop(page, folder_files(dir, FOLDER));
  const native = native_import(dir);
  assert.equal(native.status, 1);
  assert.match(native.errors, /nothing written/);
  await assert_said_as_native(page, native, 'refused');
  assert.equal(await page.$eval('#import-download', (button) => button.hidden), true, 'nothing offered');
  assert.equal(await page.$eval('#import-undo', (button) => button.disabled), true, 'nothing to undo');
  await page.close();
});

test('a picture dropped after the page\'s own export is matched with that export\'s manifest', async () => {
  const page = await open_page();
  await open_viewing(page);
  await click_export(page, { scan: false });
  const [zip] = await context.downloads.take(1);
  // The native folder is the page's zip unpacked.
  const dir = fs.mkdtempSync(path.join(scratch, 'import-'));
  fs.copyFileSync(sample(FILE), path.join(dir, FILE));
  fs.mkdirSync(path.join(dir, FOLDER));
  for (const [name, bytes] of read_zip(zip.bytes)) fs.writeFileSync(path.join(dir, name), bytes);
  // A paint program's BMP beside the exported PNG, newer than it: the browser decodes it.
  const exported = path.join(dir, FOLDER, 'FIGHTER_0005.png');
  const edited = path.join(dir, FOLDER, 'FIGHTER_0005.bmp');
  magick_point(exported, edited.replace(/bmp$/, 'tmp.png'), palette_colour(exported, 40), 0, 0);
  run(IMAGEMAGICK, [edited.replace(/bmp$/, 'tmp.png'), '-background', 'black', '-alpha', 'remove', edited]);
  fs.rmSync(edited.replace(/bmp$/, 'tmp.png'));
  const later = new Date(Date.now() + 60000);
  fs.utimesSync(edited, later, later);
  await drop(page, [file_of(dir, path.join(FOLDER, 'FIGHTER_0005.bmp'))]);
  await assert_round_as_native(page, dir, 'BMP');
  await page.close();
});

// A workbench with one picture's middle pixel redrawn in `index` by
// Pillow, and the page viewing its data file.
async function edited_workbench(picture, index) {
  const dir = workbench();
  pillow_index(path.join(dir, FOLDER, picture), index);
  const page = await open_page();
  await open_viewing(page);
  return { dir, page };
}

test('a folder of an export dropped whole', async () => {
  const { dir, page } = await edited_workbench('FIGHTER_0001.png', 41);
  const before = (await progress(page)).imports;
  // The browser's own drag and drop, of the folder as the user's file manager hands it over.
  const target = await page.$('#screen');
  const box = await target.boundingBox();
  const data = { items: [], files: [path.join(dir, FOLDER)], dragOperationsMask: 1 };
  const cdp = await page.createCDPSession();
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await cdp.send('Input.dispatchDragEvent', { type, x: box.x + 5, y: box.y + 5, data });
  await imported(page, before);
  await assert_round_as_native(page, dir, 'folder');
  await page.close();
});

test('an edited file not downloaded is still offered once its file is closed', async () => {
  const { dir, page } = await edited_workbench('FIGHTER_0002.png', 42);
  await drop(page, folder_files(dir, FOLDER));
  await page.click('#close');
  await page.click('#import-left-download');
  const [got] = await context.downloads.take(1);
  const native = native_import(dir);
  assert.equal(got.name, FILE);
  assert.ok(got.bytes.equals(native.bytes), 'the download is the file glymr-import wrote');
  assert.equal(await page.$eval('#import-left', (note) => note.hidden), true, 'offered once');
  await page.close();
});

// A zip of one deflated entry, FIGHTER_0000.png, declaring `crc` as its CRC-32.
function zip_of_one(data, crc) {
  const name = Buffer.from('FIGHTER_0000.png');
  const packed = zlib.deflateRawSync(data);
  const fields = (at, bytes) => {
    bytes.writeUInt16LE(20, at);
    bytes.writeUInt16LE(8, at + 4);  // deflated
    bytes.writeUInt32LE(crc, at + 10);
    bytes.writeUInt32LE(packed.length, at + 14);
    bytes.writeUInt32LE(data.length, at + 18);
    bytes.writeUInt16LE(name.length, at + 22);
  };
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  fields(4, local);
  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  fields(6, central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(46 + name.length, 12);
  end.writeUInt32LE(30 + name.length + packed.length, 16);
  return Buffer.concat([local, name, packed, central, name, end]);
}

// A zip whose CRC-32 is not its entry's: turned down, nothing imported.
test('a zip with an entry whose CRC-32 is wrong is turned down', async () => {
  const page = await open_page();
  await open_viewing(page);
  await drop(page, [{ name: 'export.zip', bytes: zip_of_one(Buffer.alloc(100), 12345), modified: Date.now() }]);
  assert.equal(await page.$eval('#import-note', (note) => note.textContent),
               'FIGHTER_0000.png: damaged (its size or CRC-32 does not match its data)');
  assert.deepEqual(await said(page), { out: '', errors: '' }, 'the importer did not run');
  assert.deepEqual(page.errors, []);
  await page.close();
});
