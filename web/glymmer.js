'use strict';
// Glymmer's page: a data file from the user's own disk opened in the viewer
// compiled to WebAssembly (glymr-core.js), one viewer step per key event,
// the picture drawn on the canvas, snapshots and exports as downloads.

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
const PALETTE_BYTES = 768;
const STILL_VIEWING = -1;
const NOT_A_VIEWER_KEY = -1;
const VIEWER_CLOSED = 1;
// The files of the open session: the data file while it loads, the
// snapshots the viewer saves until they are handed to the browser.
const DATA_FOLDER = '/data';
const SNAPSHOT_FOLDER = '/snapshots';
const COPY_SLICE = 64 << 20;

function element(id) {
  return document.getElementById(id);
}

function bind_core(core) {
  const fn = (name, result, args) => core.cwrap(name, result, args);
  return {
    core,
    open: fn('glymr_open', 'number', ['string', 'string', 'number']),
    largest_file: fn('glymr_largest_file', 'number', []),
    close: fn('glymr_close', null, ['number']),
    exit_status: fn('glymr_exit_status', 'number', ['number']),
    console_text: fn('glymr_console', 'string', ['number']),
    status_text: fn('glymr_status', 'string', ['number']),
    status_note: fn('glymr_status_note', 'string', ['number']),
    note_milliseconds: fn('glymr_note_milliseconds', 'number', []),
    key: fn('glymr_key', 'number', ['number', 'string', 'string', 'number', 'number', 'number']),
    viewing: fn('glymr_viewing', 'number', ['number']),
    picture: fn('glymr_picture', 'number', ['number']),
    palette: fn('glymr_palette', 'number', ['number']),
    colours: fn('glymr_colours', 'number', ['number']),
    choose_palette: fn('glymr_choose_palette', 'string', ['number', 'string']),
    choose_palette_file: fn('glymr_choose_palette_file', 'string', ['number', 'string']),
    warnings: fn('glymr_warnings', 'string', ['number']),
    plan_export: fn('glymr_plan_export', 'number', ['number', 'number']),
    manifest_json: fn('glymr_manifest_json', 'string', ['number']),
    manifest_csv: fn('glymr_manifest_csv', 'string', ['number']),
    export_picture: fn('glymr_export_picture', 'number', ['number', 'number']),
  };
}

// The module's memory can grow past 2 GiB: its addresses are unsigned.
function bytes_at(glymr, address, length) {
  const start = address >>> 0;
  return glymr.core.HEAPU8.subarray(start, start + length);
}

function save_download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// ---- the zip: stored entries, no compression, since PNG is compressed
// already; only the CRC-32 of each entry has to be computed.

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function dos_date_time(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

// entries: [{name, bytes: Uint8Array}], names in UTF-8.
function zip_blob(entries, date) {
  const encoder = new TextEncoder();
  const { time, day } = dos_date_time(date);
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const crc = crc32(entry.bytes);
    const fields = (view, at) => {
      view.setUint16(at, 20, true);          // version needed: 2.0
      view.setUint16(at + 2, 0x0800, true);  // the name is UTF-8
      view.setUint16(at + 4, 0, true);       // stored
      view.setUint16(at + 6, time, true);
      view.setUint16(at + 8, day, true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, entry.bytes.length, true);
      view.setUint32(at + 18, entry.bytes.length, true);
      view.setUint16(at + 22, name.length, true);
      view.setUint16(at + 24, 0, true);      // no extra field
    };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    fields(local, 4);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(4, 20, true);          // made by: version 2.0
    fields(central, 6);
    central.setUint32(42, offset, true);     // comment, disk, attributes stay 0
    parts.push(local, name, entry.bytes);
    directory.push(central, name);
    offset += 30 + name.length + entry.bytes.length;
  }
  const directory_size = directory.reduce((sum, part) => sum + part.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, directory_size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, end], { type: 'application/zip' });
}

// ---- the page

function start_page(glymr) {
  const FS = glymr.core.FS;
  FS.mkdir(DATA_FOLDER);
  FS.mkdir(SNAPSHOT_FOLDER);

  const screen = element('screen');
  const context = screen.getContext('2d', { alpha: false });
  const frame = context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
  const frame_words = new Uint32Array(frame.data.buffer);
  const console_box = element('console');
  const status_line = element('status');
  const palette_menu = element('palette');
  const page = { session: 0, file_name: '', keys_handled: 0, exports_done: 0 };
  // The note beside the status line stays up for a while, through later
  // frames without a note of their own too.
  const status = { text: '', note: '', timer: 0 };

  function show_console() {
    console_box.textContent = glymr.console_text(page.session);
    console_box.scrollTop = console_box.scrollHeight;
    element('warnings').textContent = glymr.warnings(page.session);
  }

  // The picture through the colours the display widened, as the window shows it.
  function draw() {
    const indices = bytes_at(glymr, glymr.picture(page.session), SCREEN_PIXELS);
    const packed = new Uint32Array(glymr.core.HEAPU8.buffer, glymr.colours(page.session) >>> 0, 256);
    const colours = new Uint32Array(256);
    // 0xAARRGGBB to the bytes R, G, B, A of a little-endian canvas word.
    for (let i = 0; i < 256; ++i) {
      const c = packed[i];
      colours[i] = (c & 0xff00ff00) | ((c >>> 16) & 0xff) | ((c & 0xff) << 16);
    }
    for (let i = 0; i < SCREEN_PIXELS; ++i) frame_words[i] = colours[indices[i]];
    context.putImageData(frame, 0, 0);
    show_status(glymr.status_text(page.session), glymr.status_note(page.session));
  }

  function show_status(text, note) {
    status.text = text;
    if (note) {
      status.note = note;
      clearTimeout(status.timer);
      status.timer = setTimeout(() => {
        end_note();
        show_status(status.text, '');
      }, glymr.note_milliseconds());
    }
    status_line.textContent = status.note ? `${status.text} | ${status.note}` : status.text;
  }

  function end_note() {
    clearTimeout(status.timer);
    status.note = '';
  }

  // Snapshots are saved into the module's own folder and handed on as downloads.
  function hand_over_snapshots() {
    for (const name of FS.readdir(SNAPSHOT_FOLDER)) {
      if (name === '.' || name === '..') continue;
      const path = `${SNAPSHOT_FOLDER}/${name}`;
      const bytes = FS.readFile(path);
      FS.unlink(path);
      save_download(new Blob([bytes], { type: 'image/bmp' }), name);
    }
  }

  function show_picker() {
    element('viewer').hidden = true;
    element('picker').hidden = false;
    palette_menu.value = '';
  }

  function close_session() {
    if (page.session) glymr.close(page.session);
    page.session = 0;
  }

  // The file into the module's folder, a slice at a time: the browser may
  // not hand over a file of gigabytes in one piece. A file larger than the
  // loader takes is not copied; an empty one stands in for it.
  async function copy_in(file) {
    FS.writeFile(file.name, new Uint8Array(0));
    if (file.size > glymr.largest_file()) return file.size;
    FS.truncate(file.name, file.size);
    const stream = FS.open(file.name, 'r+');
    try {
      for (let at = 0; at < file.size; at += COPY_SLICE) {
        const slice = new Uint8Array(await file.slice(at, at + COPY_SLICE).arrayBuffer());
        FS.write(stream, slice, 0, slice.length, at);
      }
    } finally {
      FS.close(stream);
    }
    return -1;
  }

  async function open_file(file) {
    close_session();
    // The viewer reads the file from its own folder under the name it was
    // chosen by, dated as on the user's disk, since detection may ask.
    FS.chdir(DATA_FOLDER);
    try {
      const stand_in_length = await copy_in(file);
      FS.utime(file.name, file.lastModified, file.lastModified);
      page.session = glymr.open(file.name, element('snapshot-base').value, stand_in_length);
    } catch (error) {
      console_box.textContent = '';
      element('warnings').textContent = `${file.name}: ${error.message ?? error}`;
      return;
    } finally {
      if (FS.analyzePath(file.name).exists) FS.unlink(file.name);
      FS.chdir(SNAPSHOT_FOLDER);
    }
    page.file_name = file.name;
    show_console();
    if (glymr.exit_status(page.session) !== STILL_VIEWING) {
      close_session();
      return;
    }
    element('picker').hidden = true;
    element('viewer').hidden = false;
    end_note();
    status_line.textContent = '';
    context.fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    screen.focus();
  }

  function on_key(event) {
    if (!page.session || event.isComposing) return;
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement) return;
    // AltGr types characters; it is neither Ctrl nor Alt for the viewer.
    const alt_graph = event.getModifierState('AltGraph');
    const result = glymr.key(page.session, event.key, event.code, event.shiftKey ? 1 : 0,
                             event.ctrlKey && !alt_graph ? 1 : 0, event.altKey && !alt_graph ? 1 : 0);
    if (result === NOT_A_VIEWER_KEY) return;
    event.preventDefault();
    show_console();
    hand_over_snapshots();
    if (result === VIEWER_CLOSED) {
      close_session();
      show_picker();
    } else if (glymr.viewing(page.session)) {
      draw();
    }
    ++page.keys_handled;
  }

  function choose_palette() {
    if (palette_menu.value === 'file') {
      element('palette-file').click();
      return;
    }
    if (palette_menu.value) show_palette_choice(glymr.choose_palette(page.session, palette_menu.value));
    screen.focus();
  }

  function show_palette_choice(problem) {
    element('palette-problem').textContent = problem;
    if (!problem) draw();
  }

  // Read under its own name, so that what is said of it names the file as
  // the user knows it, and never as one of the built-in palettes.
  async function load_palette_file(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    FS.chdir(DATA_FOLDER);
    try {
      FS.writeFile(file.name, bytes);
      show_palette_choice(glymr.choose_palette_file(page.session, file.name));
    } finally {
      if (FS.analyzePath(file.name).exists) FS.unlink(file.name);
      FS.chdir(SNAPSHOT_FOLDER);
    }
    screen.focus();
  }

  function png_of(rgba, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const picture = new ImageData(new Uint8ClampedArray(rgba), width, height);
    canvas.getContext('2d').putImageData(picture, 0, 0);
    return new Promise((resolve, reject) =>
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png'));
  }

  async function export_sprites() {
    const note = element('export-note');
    const count = glymr.plan_export(page.session, element('scan').checked ? 1 : 0);
    // What the plan left out, as the exporter says it.
    element('warnings').textContent = glymr.warnings(page.session);
    const json = glymr.manifest_json(page.session);
    const csv = glymr.manifest_csv(page.session);
    const rows = JSON.parse(json);
    const stem = page.file_name.replace(/\.[^.]*$/, '') || 'sprites';
    const encoder = new TextEncoder();
    const entries = [];
    const painted = new Set();
    for (let i = 0; i < count; ++i) {
      const { picture, width, height } = rows[i];
      // Entries that list one record share its picture.
      if (painted.has(picture)) continue;
      painted.add(picture);
      note.textContent = `${i + 1} of ${count}…`;
      const rgba = bytes_at(glymr, glymr.export_picture(page.session, i), width * height * 4);
      const png = await png_of(rgba, width, height);
      entries.push({ name: `${stem}/${picture}`, bytes: new Uint8Array(await png.arrayBuffer()) });
    }
    entries.push({ name: `${stem}/manifest.json`, bytes: encoder.encode(json) });
    entries.push({ name: `${stem}/manifest.csv`, bytes: encoder.encode(csv) });
    save_download(zip_blob(entries, new Date()), `${stem}.zip`);
    note.textContent = `${painted.size} pictures`;
    ++page.exports_done;
    screen.focus();
  }

  element('data-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) open_file(file);
  });
  const drop_zone = element('drop-zone');
  drop_zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop_zone.classList.add('dragging');
  });
  drop_zone.addEventListener('dragleave', () => drop_zone.classList.remove('dragging'));
  drop_zone.addEventListener('drop', (event) => {
    event.preventDefault();
    drop_zone.classList.remove('dragging');
    const [file] = event.dataTransfer.files;
    if (file) open_file(file);
  });
  document.addEventListener('keydown', on_key);
  palette_menu.addEventListener('change', choose_palette);
  element('palette-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) load_palette_file(file);
  });
  element('export').addEventListener('click', () => export_sprites());

  // What a test reads back: the picture as palette indices, its palette and
  // status line as the viewer gave them and as shown, and how many key
  // events and exports the page has finished.
  window.glymmer_page = {
    shown() {
      return {
        picture: Array.from(bytes_at(glymr, glymr.picture(page.session), SCREEN_PIXELS)),
        palette: Array.from(bytes_at(glymr, glymr.palette(page.session), PALETTE_BYTES)),
        status: `${glymr.status_text(page.session)}\n${glymr.status_note(page.session)}`,
        status_line: element('status').textContent,
      };
    },
    progress: () => ({ keys: page.keys_handled, exports: page.exports_done, open: page.session !== 0 }),
  };
  document.body.dataset.ready = 'yes';
}

create_glymr_core().then((core) => start_page(bind_core(core)));
