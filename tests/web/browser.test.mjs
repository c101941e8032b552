// The web page in a real headless Chromium, held to the native programs: for
// every sample file and a few hostile ones, the frames the page shows for a
// key script are the native headless viewer's frames for the same keys, byte
// for byte, and so are the console texts and the snapshots it downloads; its
// zip holds the PNG pixels and manifests glymr-export writes; the page asks
// nothing of any host but its own; a hostile file leaves it responsive.
//
// GLYMR_BUILD_DIR names the native build (glymr-export, the native frames
// program, the samples), GLYMR_WEB_DIR the web build; CHROMIUM the browser.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { decode_png, read_zip } from './png_and_zip.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source_dir = path.resolve(here, '../..');
const build_dir = path.resolve(process.env.GLYMR_BUILD_DIR ?? path.join(source_dir, 'build'));
const web_dir = path.resolve(process.env.GLYMR_WEB_DIR ?? path.join(source_dir, 'build-web'));
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const native_frames = path.join(build_dir, 'tests', 'glymr-native-frames');
const glymr_export = path.join(build_dir, 'glymr-export');

// Every key of the viewer, a key without a character among them, and the
// snapshot key twice; Escape at the end closes the file.
const KEY_SCRIPT = ['x', '.', '.', 'c', 'f', 't', ']', '}', '+', 'Enter', '=', '-', '[', '{', '_', '?', ',', ',',
                    '/', 'Space', '.', 's', '2', '3', '4', '6', '7', '1', 'ArrowDown', 'F1', 'c', 's', 'Backspace',
                    'Escape'];
const HOSTILE_SCRIPT = ['x', '.', 'Enter', 'Enter', '}', 'f', 'Enter', ',', 's', 'Escape'];

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

let server;
let origin;
let browser;
let downloads;
const requests = [];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glymr-web-'));

function serve(folder) {
  return new Promise((resolve) => {
    const files = http.createServer((request, response) => {
      const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
      const file = path.join(folder, name || 'index.html');
      if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': MIME[path.extname(file)] ?? 'application/octet-stream' });
      response.end(fs.readFileSync(file));
    });
    files.listen(0, '127.0.0.1', () => resolve(files));
  });
}

// Downloads land under their id, renamed to the name the page gave them.
class Downloads {
  constructor(folder, session) {
    this.folder = folder;
    this.names = new Map();
    this.done = [];
    this.waiting = [];
    session.on('Browser.downloadWillBegin', (event) => this.names.set(event.guid, event.suggestedFilename));
    session.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'completed') return;
      this.done.push({ name: this.names.get(event.guid), bytes: fs.readFileSync(path.join(folder, event.guid)) });
      this.waiting.splice(0).forEach((wake) => wake());
    });
  }

  // The next `count` downloads finished after those taken before.
  async take(count) {
    while (this.done.length < count) await new Promise((wake) => this.waiting.push(wake));
    return this.done.splice(0, count);
  }
}

before(async () => {
  for (const needed of [chromium, native_frames, glymr_export, path.join(web_dir, 'glymr-core.wasm')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: build it first (scripts/web_test.sh does)`);
  server = await serve(web_dir);
  origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const as_root = process.getuid() === 0;
  browser = await puppeteer.launch({
    executablePath: chromium,
    ignoreDefaultArgs: true,
    pipe: true,
    protocolTimeout: 120000,
    args: ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, ...(as_root ? ['--no-sandbox'] : []),
           'about:blank'],
  });
  const session = await browser.target().createCDPSession();
  const download_dir = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await session.send('Browser.setDownloadBehavior',
                     { behavior: 'allowAndName', downloadPath: download_dir, eventsEnabled: true });
  downloads = new Downloads(download_dir, session);
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function open_page() {
  const page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  // What the page was sent, for the native run to be sent the same.
  await page.evaluateOnNewDocument(() => {
    window.keys_sent = [];
    document.addEventListener('keydown', (event) => {
      const flag = (on) => (on ? 1 : 0);
      const alt_graph = event.getModifierState('AltGraph');
      window.keys_sent.push([event.key, event.code, flag(event.shiftKey), flag(event.ctrlKey && !alt_graph),
                             flag(event.altKey && !alt_graph)].join('\t'));
    }, true);
  });
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector('body[data-ready="yes"]');
  return page;
}

async function open_file(page, file) {
  const input = await page.$('#data-file');
  await input.uploadFile(file);
  await page.waitForFunction(() => /Press any key\.\.\.$|\n$/.test(document.getElementById('console').textContent));
}

// Types `keys`, reading the shown frame after every key that leaves the viewer open.
async function type_keys(page, keys) {
  const frames = [];
  for (const key of keys) {
    const before = await page.evaluate(() => window.glymmer_page.progress().keys);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.glymmer_page.progress().keys > n, {}, before);
    if (await page.evaluate(() => window.glymmer_page.progress().open)) {
      frames.push(await page.evaluate(() => window.glymmer_page.shown()));
    }
  }
  return frames;
}

// The native viewer over a copy of `file` (same name, same date) for the keys
// the page was sent; over `file` itself where it lies with `in_place`.
function native_run(file, keys, { in_place = false } = {}) {
  const folder = in_place ? path.dirname(file) : fs.mkdtempSync(path.join(scratch, 'native-'));
  const name = path.basename(file);
  if (!in_place) {
    fs.copyFileSync(file, path.join(folder, name));
    const { atime, mtime } = fs.statSync(file);
    fs.utimesSync(path.join(folder, name), atime, mtime);
  }
  const out = fs.mkdtempSync(path.join(scratch, 'frames-'));
  execFileSync(native_frames, [out, name], { cwd: folder, input: keys.map((k) => `${k}\n`).join('') });
  const frames = [];
  for (let n = 0; fs.existsSync(path.join(out, `frame-${String(n).padStart(3, '0')}.idx`)); ++n) {
    const stem = path.join(out, `frame-${String(n).padStart(3, '0')}`);
    frames.push({ picture: fs.readFileSync(`${stem}.idx`), palette: fs.readFileSync(`${stem}.pal`),
                  status: fs.readFileSync(`${stem}.txt`, 'utf8') });
  }
  const snapshots = fs.readdirSync(folder).filter((entry) => entry.endsWith('.BMP')).sort()
    .map((entry) => ({ name: entry, bytes: fs.readFileSync(path.join(folder, entry)) }));
  return { frames, snapshots, console: fs.readFileSync(path.join(out, 'console.txt'), 'latin1') };
}

function assert_same_frames(web, native, label) {
  assert.equal(web.length, native.length, `${label}: number of frames`);
  web.forEach((frame, n) => {
    assert.ok(Buffer.from(frame.picture).equals(native[n].picture), `${label}: frame ${n} picture`);
    assert.ok(Buffer.from(frame.palette).equals(native[n].palette), `${label}: frame ${n} palette`);
    assert.equal(frame.status, native[n].status, `${label}: frame ${n} status line`);
  });
}

async function check_viewer_against_native(page, file, keys) {
  const web_frames = await type_keys(page, keys);
  const sent = await page.evaluate(() => window.keys_sent);
  const native = native_run(file, sent);
  const label = path.basename(file);
  assert_same_frames(web_frames, native.frames, label);
  assert.equal(await page.$eval('#console', (box) => box.textContent), native.console, `${label}: console`);
  const snapshots = await downloads.take(native.snapshots.length);
  assert.deepEqual(snapshots.map((s) => s.name), native.snapshots.map((s) => s.name), `${label}: snapshot names`);
  snapshots.forEach((snapshot, n) =>
    assert.ok(snapshot.bytes.equals(native.snapshots[n].bytes), `${label}: ${snapshot.name} bytes`));
  return { frames: web_frames, snapshots };
}

// The canvas shows each index in its palette's colour, widened to 8 bits.
async function check_canvas(page, frame) {
  const shown = await page.$eval('#screen', (canvas) =>
    Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data));
  const widen = (c) => ((c & 63) << 2) | ((c & 63) >> 4);
  for (let i = 0; i < 64000; ++i) {
    const colour = frame.picture[i] * 3;
    const expected = [widen(frame.palette[colour]), widen(frame.palette[colour + 1]),
                      widen(frame.palette[colour + 2]), 255];
    assert.deepEqual(shown.slice(4 * i, 4 * i + 4), expected, `canvas pixel ${i}`);
  }
}

async function check_export_against_native(page, file) {
  await page.$eval('#scan', (box) => { box.checked = true; });
  await page.click('#export');
  const [zip] = await downloads.take(1);
  const stem = path.basename(file).replace(/\.[^.]*$/, '');
  assert.equal(zip.name, `${stem}.zip`);
  const entries = read_zip(zip.bytes);
  const out = fs.mkdtempSync(path.join(scratch, 'export-'));
  // Run beside the file, so that its messages name it as the page does.
  const exporter = spawnSync(glymr_export, [path.basename(file), '--scan', '--quiet', '--out', out],
                             { cwd: path.dirname(file), encoding: 'utf8' });
  const written = fs.readdirSync(out).sort();
  assert.deepEqual([...entries.keys()].sort(), written.map((name) => `${stem}/${name}`), `${stem}: zip entries`);
  for (const name of written) {
    const ours = entries.get(`${stem}/${name}`);
    const theirs = fs.readFileSync(path.join(out, name));
    if (!name.endsWith('.png')) {
      assert.ok(ours.equals(theirs), `${stem}: ${name}`);
      continue;
    }
    // Pixels, not bytes: the canvas encodes PNG its own way, and without the
    // grAb chunk of the sprite's origin that glymr-export adds; both
    // manifests hold the origin, byte for byte.
    const [a, b] = [decode_png(ours), decode_png(theirs)];
    assert.deepEqual([a.width, a.height], [b.width, b.height], `${stem}: ${name} size`);
    assert.ok(a.rgba.equals(b.rgba), `${stem}: ${name} pixels`);
  }
  // What the exporter left out, the page shows in its words.
  const warned = exporter.stderr.replaceAll(`${path.basename(glymr_export)}: `, '');
  assert.equal(await page.$eval('#warnings', (box) => box.textContent), warned, `${stem}: what was left out`);
  return { written: written.length, status: exporter.status };
}

const samples = ['FIGHTER.WC1', 'CAPSHIP.WC2', 'COCKPIT.WC1', 'SHIPS.PAK', 'SPRITES.SHP', 'CHUNKS.IFF'];

for (const sample of samples) {
  test(`${sample}: the page shows, saves and exports what the native programs do`, async () => {
    const file = path.join(build_dir, 'samples', sample);
    const page = await open_page();
    await open_file(page, file);
    const exported = await check_export_against_native(page, file);
    assert.equal(exported.status, 0, 'glymr-export exports the sample');
    assert.ok(exported.written > 2, 'pictures and manifests exported');
    const { frames, snapshots } = await check_viewer_against_native(page, file, KEY_SCRIPT);
    // A frame for every key but the closing Escape; both s keys saved.
    assert.equal(frames.length, KEY_SCRIPT.length - 1);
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
    await page.close();
  });
}

test('a file dropped on the page opens as one chosen does', async () => {
  const file = path.join(build_dir, 'samples', 'FIGHTER.WC1');
  const page = await open_page();
  const bytes = fs.readFileSync(file).toString('base64');
  const { mtimeMs } = fs.statSync(file);
  await page.evaluate((data, when) => {
    const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'FIGHTER.WC1', { lastModified: when });
    const dropped = new DataTransfer();
    dropped.items.add(file);
    document.getElementById('drop-zone').dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true }));
  }, bytes, mtimeMs);
  await page.waitForFunction(() => /Press any key\.\.\.$/.test(document.getElementById('console').textContent));
  const native = native_run(file, []);
  assert.equal(`${await page.$eval('#console', (box) => box.textContent)}Happy hunting!`, native.console);
  await page.close();
});

// A JASC-PAL file whose 8-bit colours are not all widened 6-bit ones, so
// that the exact colours of the export differ from those on screen.
function palette_file() {
  const lines = ['JASC-PAL', '0100', '256'];
  for (let i = 0; i < 256; ++i) lines.push(`${i} ${(i * 7) & 255} ${255 - i}`);
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'palette-')), 'SUNSET.PAL');
  fs.writeFileSync(file, `${lines.join('\r\n')}\r\n`);
  return file;
}

test('palette menu: built-in palettes and a palette file, on screen, in the status line and in the export', async () => {
  const file = path.join(build_dir, 'samples', 'FIGHTER.WC1');
  const page = await open_page();
  await open_file(page, file);
  await type_keys(page, ['x']);
  await page.select('#palette', 'VGA');
  let shown = await page.evaluate(() => window.glymmer_page.shown());
  assert.match(shown.status_line, /\| palette VGA \|/);
  const native = native_run(file, ['x\tKeyX\t0\t0\t0']);
  assert.ok(!Buffer.from(shown.palette).equals(native.frames[0].palette), 'VGA differs from the file kind\'s palette');

  const colours = palette_file();
  await (await page.$('#palette-file')).uploadFile(colours);
  await page.waitForFunction(() => /palette SUNSET\.PAL/.test(document.getElementById('status').textContent));
  shown = await page.evaluate(() => window.glymmer_page.shown());
  assert.equal(shown.palette[3 * 2 + 1], 14 >> 2, 'the file\'s colours, narrowed to 6 bits, are on screen');
  assert.equal(await page.$eval('#palette-problem', (note) => note.textContent), '');

  await page.click('#export');
  const [zip] = await downloads.take(1);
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
  assert.ok((await page.evaluate(() => window.glymmer_page.shown())).status_line.includes('palette SUNSET.PAL'));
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
    await open_file(page, file);
    await check_viewer_against_native(page, file, HOSTILE_SCRIPT);
    assert.equal(await page.evaluate(() => 1 + 1), 2, `${path.basename(file)}: the page still answers`);
  }
  await page.close();
});

// An SHP file of `count` records of 4096 x 4096 pixels, one pixel drawn in
// each: a few hundred bytes, of which 16 records fill the exporter's total
// of pixels for one file.
function large_records_file(count) {
  const record = (colour) => {
    const bytes = Buffer.alloc(17);
    [4095, 0, 4095, 0].forEach((extent, i) => bytes.writeUInt16LE(extent, 2 * i));
    bytes.writeUInt16LE(1 << 1, 8);  // a plain row of one pixel at 0, 0
    bytes[14] = colour;              // then the end of the rows
    return bytes;
  };
  const table = Buffer.alloc(4 + 4 * count);
  const records = Array.from({ length: count }, (_, i) => record(1 + i));
  records.forEach((_, i) => table.writeUInt32LE(table.length + 17 * i, 4 + 4 * i));
  const file = Buffer.concat([table, ...records]);
  file.writeUInt32LE(file.length, 0);
  return file;
}

test('a file whose pictures pass the exporter\'s total of pixels: the zip holds what fits, the page says what it left out', async () => {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'budget-')), 'LARGE.SHP');
  fs.writeFileSync(file, large_records_file(18));
  const page = await open_page();
  await open_file(page, file);
  const exported = await check_export_against_native(page, file);
  assert.equal(exported.status, 1, 'glymr-export leaves pictures out');
  assert.equal(exported.written, 16 + 2, '16 pictures and the manifests');
  assert.match(await page.$eval('#warnings', (box) => box.textContent), /^LARGE\.SHP: 2 more pictures /);
  assert.equal(await page.$eval('#export-note', (note) => note.textContent), '16 pictures');
  assert.equal(await page.evaluate(() => 1 + 1), 2, 'the page still answers');
  await page.close();
});

test('a file past the loader\'s limit is turned down as the program turns it down', async () => {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'large-')), 'LARGE.DAT');
  fs.closeSync(fs.openSync(file, 'w'));
  fs.truncateSync(file, 3 * 2 ** 30);  // sparse: nothing is written
  const page = await open_page();
  await open_file(page, file);
  const native = native_run(file, [], { in_place: true });
  assert.match(native.console, /File too large\n$/);
  assert.equal(await page.$eval('#console', (box) => box.textContent), native.console);
  assert.equal(await page.$eval('#picker', (picker) => picker.hidden), false);
  fs.rmSync(file);
  await page.close();
});

test('no request leaves the page\'s own host', () => {
  assert.ok(requests.length > 0);
  const elsewhere = requests.filter((url) => !url.startsWith(`${origin}/`) && !/^(blob|data):/.test(url));
  assert.deepEqual(elsewhere, []);
});
