// Glymmer's page: a data file from the user's own disk opened in the viewer
// compiled to WebAssembly (glymr-core.js), one viewer step per key event,
// the picture drawn on the canvas, snapshots and exports as downloads.
import { restore_view, write_view } from './address.js';
import { make_animation } from './animation.js';
import { bytes_at, new_core } from './core.js';
import { crc32 } from './crc32.js';
import { export_zip } from './export.js';
import { make_grid } from './grid.js';
import { make_importer } from './import.js';
import { SCREEN_HEIGHT, SCREEN_WIDTH, make_viewer, save_download } from './viewer.js';

const STILL_VIEWING = -1;
const PALETTE_BYTES = 768;
// The files of the open session: the data file while it loads, the
// snapshots the viewer saves until they are handed to the browser.
const DATA_FOLDER = '/data';
const SNAPSHOT_FOLDER = '/snapshots';
const COPY_SLICE = 64 << 20;
// Chromium ignores a page's changes of its address past 200 in 10 seconds,
// and the keys may step faster than that: the address is written at most
// this often, the last view always among the writes.
const ADDRESS_MILLISECONDS = 100;

function element(id) {
  return document.getElementById(id);
}

function count_of(count, thing) {
  return `${count} ${thing}${count === 1 ? '' : 's'}`;
}

// What the page holds: the instance of the viewer for the open file (or the
// one loading), its session, and how far it has got, for a test to read.
const page = {
  glymr: null,
  session: 0,
  file_name: '',
  file: null,  // the open File
  file_crc32: 0,  // of the open file's bytes
  // Bumped by whatever ends a load or an export, which then stops at its next step.
  load: 0,
  export: 0,
  keys_seen: 0,
  keys_handled: 0,
  exports_done: 0,
  imports_done: 0,  // drops taken by the importer, and undos
  restored: false,  // the view the address held is back; the address follows the view
  address: { timer: 0, written: -Infinity },  // the write of the view to come, and when the last was
  export_milliseconds: 0,  // the last export's, from the click to its zip
  handed: [],  // the newest keys handed to the viewer: key, Ctrl, Alt, Meta
};

const grid = make_grid(page, (number, offset) => viewer.go_to(number, offset));
const animation = make_animation(page, { said: () => show_problem(page.glymr.warnings(page.session)) });
// The edited file is shown at once, the viewer started on the view the
// address holds.
const importer = make_importer(page, { reopen: (file) => open_file(file).then(() => page.session && viewer.start()) });
const viewer = make_viewer(page, {
  closed() {
    close_file();
    importer.forget();
    element('data-file').focus();
  },
  // The view the address holds, when it is of this file, and from then on
  // the view shown.
  started() {
    restore_view(page.file_name, {
      press: (key) => viewer.press(key),
      status: () => page.glymr.status_text(page.session),
      digits: () => page.glymr.digits_shown(page.session),
      choose: (name) => choose_palette(name),
    });
    page.restored = true;
    grid.show();
  },
  shown() {
    animation.stop();
    if (!page.restored || page.address.timer) return;
    const wait = page.address.written + ADDRESS_MILLISECONDS - performance.now();
    if (wait <= 0) write_address();
    else page.address.timer = setTimeout(write_address, wait);
  },
});

// The view shown, as the address holds it.
function write_address() {
  page.address = { timer: 0, written: performance.now() };
  if (page.restored)
    write_view(page.file_name, page.glymr.status_text(page.session), page.glymr.digits_shown(page.session));
}

function show_picker() {
  document.body.classList.remove('viewing');
  element('viewer').hidden = true;
  element('picker').hidden = false;
  element('console-box').open = true;
}

function show_problem(text) {
  element('warnings').textContent = text;
}

// Whatever is open or loading is let go, with the whole instance of the
// viewer that held it.
function close_file() {
  ++page.load;
  end_export();
  animation.stop();
  if (page.session) page.glymr.close(page.session);
  page.session = 0;
  page.glymr = null;
  page.restored = false;
  grid.show();
  element('loading').hidden = true;
  show_picker();
}

// The file into the instance's folder, a slice at a time: the browser may
// not hand over a file of gigabytes in one piece. A file larger than the
// loader takes is not copied; an empty one stands in for it. False once
// another file, a cancel or a close has taken over. The CRC-32 of what was
// copied goes into the export's manifests, which name their data file.
async function copy_in(glymr, file, load) {
  const FS = glymr.FS;
  FS.writeFile(file.name, new Uint8Array(0));
  page.file_crc32 = 0;
  if (file.size > glymr.largest_file()) return true;
  FS.truncate(file.name, file.size);
  const stream = FS.open(file.name, 'r+');
  try {
    for (let at = 0; at < file.size; at += COPY_SLICE) {
      element('load-progress').value = at / file.size;
      const slice = new Uint8Array(await file.slice(at, at + COPY_SLICE).arrayBuffer());
      if (load !== page.load) return false;
      FS.write(stream, slice, 0, slice.length, at);
      page.file_crc32 = crc32(slice, page.file_crc32);
    }
  } finally {
    FS.close(stream);
  }
  return true;
}

async function open_file(file) {
  close_file();
  // A file the user chose ends the rounds of imports into the last one.
  if (file !== importer.shown()) importer.forget();
  const load = page.load;
  element('load-label').textContent = `Loading ${file.name}`;
  element('load-progress').removeAttribute('value');
  element('loading').hidden = false;
  element('console').textContent = '';
  show_problem('');
  const glymr = await new_core();
  if (load !== page.load) return;
  page.glymr = glymr;
  const FS = glymr.FS;
  FS.mkdir(DATA_FOLDER);
  FS.mkdir(SNAPSHOT_FOLDER);
  // The viewer reads the file from its own folder under the name it was
  // chosen by, dated as on the user's disk, since detection may ask.
  FS.chdir(DATA_FOLDER);
  try {
    if (!(await copy_in(glymr, file, load))) return;
    FS.utime(file.name, file.lastModified, file.lastModified);
    page.session = glymr.open(file.name, element('snapshot-base').value,
                              file.size > glymr.largest_file() ? file.size : -1);
  } catch (error) {
    element('console').textContent = '';
    close_file();
    show_problem(`${file.name}: ${error.message ?? error}`);
    return;
  } finally {
    if (load === page.load) {
      if (FS.analyzePath(file.name).exists) FS.unlink(file.name);
      FS.chdir(SNAPSHOT_FOLDER);
    }
  }
  element('loading').hidden = true;
  page.file_name = file.name;
  page.file = file;
  viewer.show_console();
  if (glymr.exit_status(page.session) !== STILL_VIEWING) {
    // The console says "File too large" as the program does; the limit is
    // the page's own, so it is said apart.
    const problem = file.size > glymr.largest_file()
      ? `${file.name}: ${file.size} bytes; the page opens files of up to ${glymr.largest_file()} bytes`
      : element('warnings').textContent;
    close_file();
    show_problem(problem);
    return;
  }
  element('picker').hidden = true;
  element('viewer').hidden = false;
  element('console-box').open = false;
  document.body.classList.add('viewing');
  viewer.reset();
  animation.reset(glymr);
  viewer.fit_canvas();
  element('screen').focus();
}

function choose_palette(name) {
  show_palette_choice(page.glymr.choose_palette(page.session, name));
}

function show_palette_choice(problem) {
  element('palette-problem').textContent = problem;
  if (!problem) viewer.draw();
}

// Read under its own name, so that what is said of it names the file as
// the user knows it, and never as one of the built-in palettes.
async function load_palette_file(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!page.session) return;
  const FS = page.glymr.FS;
  FS.chdir(DATA_FOLDER);
  try {
    FS.writeFile(file.name, bytes);
    show_palette_choice(page.glymr.choose_palette_file(page.session, file.name));
  } finally {
    if (FS.analyzePath(file.name).exists) FS.unlink(file.name);
    FS.chdir(SNAPSHOT_FOLDER);
  }
}

function end_export() {
  ++page.export;
  element('export-cancel').hidden = true;
  element('export-progress').hidden = true;
  element('export').disabled = false;
  element('export-note').textContent = '';
}

async function export_sprites() {
  const began = performance.now();
  end_export();
  const run = page.export;
  const progress = element('export-progress');
  progress.removeAttribute('value');
  progress.hidden = false;
  element('export-cancel').hidden = false;
  element('export').disabled = true;
  const stem = page.file_name.replace(/\.[^.]*$/, '') || 'sprites';
  const result = await export_zip(page.glymr, page.session, {
    scan: element('scan').checked,
    stem,
    crc32: page.file_crc32,
    progress(done, count) {
      progress.max = count;
      progress.value = done;
    },
    cancelled: () => run !== page.export,
  });
  if (run !== page.export) return;
  page.export_milliseconds = performance.now() - began;
  // What the plan left out, as the exporter says it.
  show_problem(page.glymr.warnings(page.session));
  end_export();
  if (result.zip) {
    save_download(result.zip, `${stem}.zip`);
    const modified = Date.now();
    importer.exported(result.files.map(({ name, bytes }) => ({ name: name.slice(stem.length + 1), bytes, modified })));
  }
  element('export-note').textContent =
    result.zip ? `${count_of(result.pictures, 'picture')} in ${stem}.zip` : 'No sprites to export';
  ++page.exports_done;
}

element('data-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) open_file(file);
});

// A file dropped anywhere on the page is opened; the browser would
// otherwise open or download it itself.
const drop_zone = element('drop-zone');
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop_zone.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) drop_zone.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  drop_zone.classList.remove('dragging');
  if (importer.takes(event.dataTransfer)) {
    importer.drop(page.file, event.dataTransfer);
    return;
  }
  const [file] = event.dataTransfer.files;
  if (file) open_file(file);
});

element('load-cancel').addEventListener('click', () => {
  close_file();
  element('data-file').focus();
});
// The buttons of the viewer's keys hand it the same keys as the keyboard.
for (const button of document.querySelectorAll('#keys [data-key]'))
  button.addEventListener('click', () => viewer.press(button.dataset.key));
for (const button of document.querySelectorAll('#palettes [data-palette]')) {
  button.addEventListener('click', () => {
    if (button.dataset.key) viewer.press(button.dataset.key);
    else choose_palette(button.dataset.palette);
  });
}
element('palette-file-button').addEventListener('click', () => element('palette-file').click());
element('palette-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) load_palette_file(file);
});
// The go-to boxes: a sprite by its number in the directory (as . reaches
// it), an offset in decimal or, after 0x, in hex (as the byte steps do).
element('go-to-sprite').addEventListener('submit', (event) => {
  event.preventDefault();
  const number = Number(element('sprite-number').value);
  if (Number.isInteger(number) && number >= 1) viewer.go_to(number, 0);
});
element('go-to-offset').addEventListener('submit', (event) => {
  event.preventDefault();
  const text = element('offset').value.trim();
  const offset = /^-?0x[0-9a-f]+$/i.test(text) ? Number.parseInt(text, 16) : /^-?\d+$/.test(text) ? Number(text) : NaN;
  if (!Number.isNaN(offset)) viewer.go_to(0, offset);
});
element('export').addEventListener('click', () => export_sprites());
element('export-cancel').addEventListener('click', () => {
  end_export();
  element('export').focus();
});
element('import-choose').addEventListener('click', () => element('import-files').click());
element('import-files').addEventListener('change', (event) => {
  const files = [...event.target.files];
  event.target.value = '';
  if (files.length > 0 && page.session) importer.choose(page.file, files);
});
element('import-undo').addEventListener('click', () => importer.undo());
element('import-download').addEventListener('click', () => importer.download());
element('import-left-download').addEventListener('click', () => importer.download_left());
element('close').addEventListener('click', () => {
  close_file();
  importer.forget();
  element('data-file').focus();
});

// What a test reads back: the picture as palette indices, its palette and
// status line as the viewer gave them and as shown, and how far the page
// has got with keys and exports.
window.glymmer_page = {
  shown() {
    const { glymr, session } = page;
    return {
      picture: Array.from(bytes_at(glymr, glymr.picture(session), SCREEN_WIDTH * SCREEN_HEIGHT)),
      palette: Array.from(bytes_at(glymr, glymr.palette(session), PALETTE_BYTES)),
      status: `${glymr.status_text(session)}\n${glymr.status_note(session)}`,
      status_line: element('status').textContent,
    };
  },
  progress: () => ({
    keys: page.keys_handled, seen: page.keys_seen, exports: page.exports_done, imports: page.imports_done,
    open: page.session !== 0,
    handed: page.handed.slice(), export_milliseconds: page.export_milliseconds,
    address_written: page.address.timer === 0,
  }),
};
// The page's files kept for a visit without the network (sw.js).
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
document.body.dataset.ready = 'yes';
