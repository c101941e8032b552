// The viewer compiled to WebAssembly. It is fetched and compiled once, as
// the page loads, and every file gets an instance of its own: a module's
// memory only ever grows, so dropping the instance is what gives a closed
// file's memory back, and a file still loading when another is chosen
// leaves nothing behind in the next one's.

const factory = import('./glymr-core.js').then((loaded) => loaded.default);
const compiled = WebAssembly.compileStreaming(fetch('glymr-core.wasm'));

const decoder = new TextDecoder();
// Room for a key's name: the longest the browser names a key by is about 20 bytes.
const KEY_NAME_BYTES = 64;
const ASCII_END = 0x80;
// The longest text kept to be compared with the next: a status line's worth.
const KEPT_BYTES = 256;

// The module's functions by name. One that takes only numbers and gives a
// text is called straight and its text read up to the terminating zero,
// without cwrap's conversions, which build their helpers anew every call:
// the viewer reads several texts a frame. A text with the same bytes as the
// last one that function gave is not decoded again: the palette's name
// stays the same from frame to frame.
function bind(core) {
  const fn = (name, result, args) => {
    if (result !== 'string' || args.includes('string')) return core.cwrap(name, result, args);
    // Looked up each call: the first replaces emscripten's stand-in with the function itself.
    const export_name = `_${name}`;
    // The last text's bytes, copied into storage kept for them: storage of
    // their own for each text would cost more than the decoding it spares.
    // Only a short text is kept: the console and the manifests are read
    // only once they have changed.
    const kept = new Uint8Array(KEPT_BYTES);
    let kept_length = -1;
    let text = '';
    return (...values) => {
      const start = core[export_name](...values) >>> 0;
      const heap = core.HEAPU8;
      const length = start === 0 ? 0 : heap.indexOf(0, start) - start;
      let same = length === kept_length;
      for (let at = 0; same && at < length; ++at) same = heap[start + at] === kept[at];
      if (same) return text;
      const bytes = heap.subarray(start, start + length);
      // Most notes are empty, and the decoder's call costs more than its work.
      const decoded = length > 0 ? decoder.decode(bytes) : '';
      kept_length = length <= KEPT_BYTES ? length : -1;
      if (kept_length < 0) return decoded;
      kept.set(bytes);
      text = decoded;
      return text;
    };
  };
  // A key's name, with every key the viewer takes, is written into memory
  // kept for it as long as the instance, one byte a character; cwrap's
  // conversion, taken for any other name, finds room on the stack anew and
  // builds its helpers every call.
  const key_name_at = core._malloc(KEY_NAME_BYTES);
  const key_by_cwrap = fn('glymr_key', 'number', ['number', 'string', 'number', 'number', 'number']);
  const key = (session, name, ctrl, alt, meta) => {
    if (name.length >= KEY_NAME_BYTES) return key_by_cwrap(session, name, ctrl, alt, meta);
    const heap = core.HEAPU8;
    for (let at = 0; at < name.length; ++at) {
      const code = name.charCodeAt(at);
      if (code >= ASCII_END) return key_by_cwrap(session, name, ctrl, alt, meta);
      heap[key_name_at + at] = code;
    }
    heap[key_name_at + name.length] = 0;
    return core._glymr_key(session, key_name_at, ctrl, alt, meta);
  };
  return {
    core,
    FS: core.FS,
    open: fn('glymr_open', 'number', ['string', 'string', 'number']),
    largest_file: fn('glymr_largest_file', 'number', []),
    close: fn('glymr_close', null, ['number']),
    exit_status: fn('glymr_exit_status', 'number', ['number']),
    console_text: fn('glymr_console', 'string', ['number']),
    console_length: fn('glymr_console_length', 'number', ['number']),
    status_text: fn('glymr_status', 'string', ['number']),
    status_note: fn('glymr_status_note', 'string', ['number']),
    note_milliseconds: fn('glymr_note_milliseconds', 'number', []),
    start: fn('glymr_start', 'number', ['number']),
    key,
    go_to: fn('glymr_go_to', 'number', ['number', 'number', 'number']),
    viewing: fn('glymr_viewing', 'number', ['number']),
    picture: fn('glymr_picture', 'number', ['number']),
    palette: fn('glymr_palette', 'number', ['number']),
    frame: fn('glymr_frame', 'number', ['number']),
    palette_name: fn('glymr_palette_name', 'string', ['number']),
    digits_shown: fn('glymr_digits_shown', 'number', ['number']),
    snapshot_counter: fn('glymr_snapshot_counter', 'number', ['number']),
    choose_palette: fn('glymr_choose_palette', 'string', ['number', 'string']),
    choose_palette_file: fn('glymr_choose_palette_file', 'string', ['number', 'string']),
    warnings: fn('glymr_warnings', 'string', ['number']),
    warnings_length: fn('glymr_warnings_length', 'number', ['number']),
    plan_export: fn('glymr_plan_export', 'number', ['number', 'number', 'number']),
    manifest_json: fn('glymr_manifest_json', 'string', ['number']),
    manifest_csv: fn('glymr_manifest_csv', 'string', ['number']),
    export_picture: fn('glymr_export_picture', 'number', ['number', 'number']),
    entries: fn('glymr_entries', 'number', ['number']),
    current_entry: fn('glymr_current_entry', 'number', ['number']),
    grid_scan: fn('glymr_grid_scan', 'number', ['number', 'number']),
    grid_offset: fn('glymr_grid_offset', 'number', ['number', 'number']),
    plan_animation: fn('glymr_plan_animation', 'number', ['number', 'number', 'number']),
    animation_frame: fn('glymr_animation_frame', 'number', ['number', 'number']),
    animation_delay: fn('glymr_animation_delay', 'number', ['number']),
    default_delay: fn('glymr_default_delay', 'number', []),
    grid_picture: fn('glymr_grid_picture', 'number', ['number', 'number']),
    picture_layout: fn('glymr_picture_layout', 'number', ['number']),
    picture_grab: fn('glymr_picture_grab', 'number', ['number']),
    export_colours: fn('glymr_export_colours', 'number', ['number']),
  };
}

// A fresh instance of the viewer, once the page's copy of it is compiled.
export async function new_core() {
  const [create, module] = await Promise.all([factory, compiled]);
  const core = await create({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
  return bind(core);
}

// `length` bytes of the instance's memory at `address`, which the module
// hands over as a signed number: its memory can grow past 2 GiB.
export function bytes_at(glymr, address, length) {
  const start = address >>> 0;
  return glymr.core.HEAPU8.subarray(start, start + length);
}

export function words_at(glymr, address, count) {
  return new Int32Array(glymr.core.HEAPU8.buffer, address >>> 0, count);
}
