// What every browser test file shares: the page's site served on 127.0.0.1,
// a headless Chromium with its downloads kept, the native programs the page
// is held to, and the check, once a file's tests are done, that no request
// left the page's own host.
//
// GLYMR_BUILD_DIR names the native build (glymr-export, the native frames
// program, the samples), GLYMR_WEB_DIR the web build's site; CHROMIUM the browser.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { decode_png, read_zip } from './png_and_zip.mjs';
import { serve } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const source_dir = path.resolve(here, '../..');
export const build_dir = path.resolve(process.env.GLYMR_BUILD_DIR ?? path.join(source_dir, 'build'));
export const web_dir = path.resolve(process.env.GLYMR_WEB_DIR ?? path.join(source_dir, 'build-web', 'site'));
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const native_frames = path.join(build_dir, 'tests', 'glymr-native-frames');
export const glymr_export = path.join(build_dir, 'glymr-export');
export const glymr_import = path.join(build_dir, 'glymr-import');

export const SCREEN_PIXELS = 320 * 200;

export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glymr-web-'));
export const context = { origin: '', browser: null, downloads: null, cdp: null };
const requests = [];
let server;

// The page's host answers nothing while `offline`, as without a network.
export function set_offline(offline) {
  server.offline = offline;
}

export function sample(name) {
  return path.join(build_dir, 'samples', name);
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

  // How many have finished and not been taken.
  get waiting_count() {
    return this.done.length;
  }
}

before(async () => {
  for (const needed of [chromium, native_frames, glymr_export, path.join(web_dir, 'glymr-core.wasm')])
    assert.ok(fs.existsSync(needed), `${needed} is missing: build it first (scripts/web_test.sh does)`);
  server = await serve(web_dir);
  context.origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const as_root = process.getuid() === 0;
  context.browser = await puppeteer.launch({
    executablePath: chromium,
    ignoreDefaultArgs: true,
    pipe: true,
    protocolTimeout: 120000,
    args: ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, ...(as_root ? ['--no-sandbox'] : []),
           'about:blank'],
  });
  context.cdp = await context.browser.target().createCDPSession();
  const download_dir = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await context.cdp.send('Browser.setDownloadBehavior',
                         { behavior: 'allowAndName', downloadPath: download_dir, eventsEnabled: true });
  context.downloads = new Downloads(download_dir, context.cdp);
});

after(async () => {
  await context.browser?.close();
  server?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  // Every request of every page of the file went to the page's own host.
  assert.ok(requests.length > 0);
  const elsewhere = requests.filter((url) => !url.startsWith(`${context.origin}/`) && !/^(blob|data):/.test(url));
  assert.deepEqual(elsewhere, [], 'no request leaves the page\'s own host');
});

// A new tab on the page (its address ending in `fragment`), once its script
// runs; `before_load` may set the tab up first (its viewport, how its
// requests are answered).
export async function open_page({ before_load, fragment = '' } = {}) {
  const page = await context.browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  // What the page was sent, for the native run to be sent the same.
  await page.evaluateOnNewDocument(() => {
    window.keys_sent = [];
    document.addEventListener('keydown', (event) => {
      const flag = (on) => (on ? 1 : 0);
      const alt_graph = event.getModifierState('AltGraph');
      window.keys_sent.push([event.key, flag(event.ctrlKey && !alt_graph), flag(event.altKey && !alt_graph),
                             flag(event.metaKey)].join('\t'));
    }, true);
  });
  if (before_load) await before_load(page);
  await page.goto(`${context.origin}/index.html${fragment}`);
  await page.waitForSelector('body[data-ready="yes"]');
  return page;
}

export async function console_text(page) {
  return page.$eval('#console', (box) => box.textContent);
}

// Until the console has said all it says of opening `name`.
export async function wait_for_console(page, name) {
  await page.waitForFunction((shown_name) => {
    const said = document.getElementById('console').textContent;
    return said.includes(` ${shown_name}`) && /Press any key\.\.\.$|\n$/.test(said);
  }, {}, name.toUpperCase());
}

export async function open_file(page, file) {
  const input = await page.$('#data-file');
  await input.uploadFile(file);
  await wait_for_console(page, path.basename(file));
}

// A file made in the page from `bytes`, dropped on the element `selector`.
export async function drop_file(page, selector, name, bytes, when = Date.now()) {
  await page.evaluate((target, file_name, data, modified) => {
    const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], file_name, { lastModified: modified });
    const dropped = new DataTransfer();
    dropped.items.add(file);
    const drop = new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true });
    document.querySelector(target).dispatchEvent(drop);
    window.drop_prevented = drop.defaultPrevented;
  }, selector, name, Buffer.from(bytes).toString('base64'), when);
}

export async function progress(page) {
  return page.evaluate(() => window.glymmer_page.progress());
}

export async function shown(page) {
  return page.evaluate(() => window.glymmer_page.shown());
}

// Types `keys` into whatever has the focus, reading the shown frame after
// every key the viewer took while it stays open.
export async function type_keys(page, keys) {
  const frames = [];
  for (const key of keys) {
    const before = await progress(page);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.glymmer_page.progress().seen > n, {}, before.seen);
    const now = await progress(page);
    if (now.keys > before.keys && now.open) frames.push(await shown(page));
  }
  return frames;
}

// The native viewer over a copy of `file` (same name, same date) for the keys
// the page was sent; over `file` itself where it lies with `in_place`.
export function native_run(file, keys, { in_place = false } = {}) {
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

export function assert_same_frames(web, native, label) {
  assert.equal(web.length, native.length, `${label}: number of frames`);
  web.forEach((frame, n) => assert_same_frame(frame, native[n], `${label}: frame ${n}`));
}

export function assert_same_frame(web, native, label) {
  assert.ok(Buffer.from(web.picture).equals(native.picture), `${label}: picture`);
  assert.ok(Buffer.from(web.palette).equals(native.palette), `${label}: palette`);
  assert.equal(web.status, native.status, `${label}: status line`);
}

export async function check_viewer_against_native(page, file, keys) {
  const web_frames = await type_keys(page, keys);
  const sent = await page.evaluate(() => window.keys_sent);
  const native = native_run(file, sent);
  const label = path.basename(file);
  assert_same_frames(web_frames, native.frames, label);
  assert.equal(await console_text(page), native.console, `${label}: console`);
  const snapshots = await context.downloads.take(native.snapshots.length);
  assert.deepEqual(snapshots.map((s) => s.name), native.snapshots.map((s) => s.name), `${label}: snapshot names`);
  snapshots.forEach((snapshot, n) =>
    assert.ok(snapshot.bytes.equals(native.snapshots[n].bytes), `${label}: ${snapshot.name} bytes`));
  return { frames: web_frames, snapshots };
}

// The canvas shows each index in its palette's colour, widened to 8 bits.
export async function check_canvas(page, frame) {
  const on_canvas = await page.$eval('#screen', (canvas) =>
    Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data));
  const widen = (c) => ((c & 63) << 2) | ((c & 63) >> 4);
  for (let i = 0; i < SCREEN_PIXELS; ++i) {
    const colour = frame.picture[i] * 3;
    const expected = [widen(frame.palette[colour]), widen(frame.palette[colour + 1]),
                      widen(frame.palette[colour + 2]), 255];
    assert.deepEqual(on_canvas.slice(4 * i, 4 * i + 4), expected, `canvas pixel ${i}`);
  }
}

// glymr-export's pictures and manifests of `file` beside the zip's, `args`
// added to its command line; its standard error without its name.
export function native_export(file, args = []) {
  const out = fs.mkdtempSync(path.join(scratch, 'export-'));
  // Run beside the file, so that its messages name it as the page does.
  const exporter = spawnSync(glymr_export, [path.basename(file), ...args, '--quiet', '--out', out],
                             { cwd: path.dirname(file), encoding: 'utf8' });
  return { out, written: fs.readdirSync(out).sort(), status: exporter.status,
           warned: exporter.stderr.replaceAll(`${path.basename(glymr_export)}: `, '') };
}

// The zip's pictures are indexed wherever the exporter's are, their pixels
// the exporter's; the manifests byte for byte the same.
export function assert_same_export(entries, stem, native) {
  assert.deepEqual([...entries.keys()].sort(), native.written.map((name) => `${stem}/${name}`), `${stem}: zip entries`);
  for (const name of native.written) {
    const ours = entries.get(`${stem}/${name}`);
    const theirs = fs.readFileSync(path.join(native.out, name));
    if (!name.endsWith('.png')) {
      assert.ok(ours.equals(theirs), `${stem}: ${name}`);
      continue;
    }
    // Pixels, not bytes: the page deflates its own way; the sprite's origin
    // in the grAb chunk of both.
    const [a, b] = [decode_png(ours), decode_png(theirs)];
    assert.deepEqual([a.width, a.height, a.type], [b.width, b.height, b.type], `${stem}: ${name} size and colour type`);
    assert.deepEqual(a.grab, b.grab, `${stem}: ${name} origin`);
    assert.ok(a.grab, `${stem}: ${name} has a grAb chunk`);
    assert.ok(a.rgba.equals(b.rgba), `${stem}: ${name} pixels`);
  }
}

export async function click_export(page, { scan }) {
  await page.$eval('#scan', (box, on) => { box.checked = on; }, scan);
  const before = (await progress(page)).exports;
  await page.click('#export');
  await page.waitForFunction((n) => window.glymmer_page.progress().exports > n, { timeout: 120000 }, before);
}

export async function check_export_against_native(page, file) {
  await click_export(page, { scan: true });
  const [zip] = await context.downloads.take(1);
  const stem = path.basename(file).replace(/\.[^.]*$/, '');
  assert.equal(zip.name, `${stem}.zip`);
  const native = native_export(file, ['--scan']);
  assert_same_export(read_zip(zip.bytes), stem, native);
  // What the exporter left out, the page shows in its words.
  assert.equal(await page.$eval('#warnings', (box) => box.textContent), native.warned, `${stem}: what was left out`);
  return { written: native.written.length, status: native.status };
}

// An SHP file of records, one for each picture size given ([width, height],
// or [width, height, pixels]), each drawing at its top left one plain row
// of `pixels` (one pixel of colour 1 + its number unless given).
export function records_file(sizes) {
  const record = ([width, height, pixels], colour) => {
    const row = pixels ?? [colour];
    const bytes = Buffer.alloc(8 + 6 + row.length + 2);
    [width - 1, 0, height - 1, 0].forEach((extent, i) => bytes.writeUInt16LE(extent, 2 * i));
    bytes.writeUInt16LE(row.length << 1, 8);  // a plain row at 0, 0; the end of the rows after it
    Buffer.from(row).copy(bytes, 14);
    return bytes;
  };
  const table = Buffer.alloc(4 + 4 * sizes.length);
  const records = sizes.map((size, i) => record(size, (1 + i) & 255));
  let at = table.length;
  records.forEach((bytes, i) => {
    table.writeUInt32LE(at, 4 + 4 * i);
    at += bytes.length;
  });
  const file = Buffer.concat([table, ...records]);
  file.writeUInt32LE(file.length, 0);
  return file;
}

export function write_scratch_file(name, bytes) {
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'file-')), name);
  fs.writeFileSync(file, bytes);
  return file;
}
