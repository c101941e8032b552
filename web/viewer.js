// The viewer on the page: its picture on the canvas, its status line, and
// the keys it takes while the picture has the focus. Buttons hand it the
// same keys, so that whatever reaches it, it does what the program does.

export const SCREEN_WIDTH = 320;
export const SCREEN_HEIGHT = 200;
const SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
const NOT_A_VIEWER_KEY = -1;
const VIEWER_CLOSED = 1;
const SNAPSHOT_FOLDER = '/snapshots';
// How many of the keys handed to the viewer the page keeps for its tests to read.
const HANDED_KEPT = 1000;
// How much of a narrow screen's height the picture may take.
const NARROW_HEIGHT_SHARE = 0.7;
// How far, in CSS pixels, a finger may move for its touch to be a tap, and
// how far it must move across for a swipe.
const TAP_DISTANCE = 10;
const SWIPE_DISTANCE = 40;

function element(id) {
  return document.getElementById(id);
}

export function save_download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// `page`: the page's state ({glymr, session, ...}); `closed()`: called once
// the viewer has closed the file, `started()` once it shows its first
// frame, `shown()` after every frame.
export function make_viewer(page, { closed, started, shown }) {
  const screen = element('screen');
  const context = screen.getContext('2d', { alpha: false });
  const console_box = element('console');
  // The status line's one text node, whose words change with nearly every
  // frame: rewritten in place rather than replaced through textContent.
  const status_words = element('status').appendChild(document.createTextNode(''));
  const start_prompt = element('start-prompt');
  // The note beside the status line stays up for a while, through later
  // frames without a note of their own too. `line`: what the text node
  // holds, kept here so that the node is not read back every frame.
  const status = { text: '', note: '', timer: 0, line: '' };
  // What the page has taken from each instance of the viewer, so that what
  // has not changed is not taken again; kept only as long as the instance.
  const taken_from = new WeakMap();
  function taken() {
    if (!taken_from.has(page.glymr))
      taken_from.set(page.glymr, { console: -1, warnings: -1, snapshots: 0, frame: null });
    return taken_from.get(page.glymr);
  }

  // Most keys leave both texts as they were: the module says how long each
  // is, and only a text that grew is read and shown again, since rewriting
  // one would make the browser lay the page out again for every frame.
  function show_console() {
    const { glymr, session } = page;
    const said = taken();
    const console_length = glymr.console_length(session);
    if (said.console !== console_length) {
      said.console = console_length;
      const text = glymr.console_text(session);
      if (console_box.textContent !== text) {
        console_box.textContent = text;
        console_box.scrollTop = console_box.scrollHeight;
      }
    }
    const warnings_length = glymr.warnings_length(session);
    if (said.warnings !== warnings_length) {
      said.warnings = warnings_length;
      const warnings = glymr.warnings(session);
      if (element('warnings').textContent !== warnings) element('warnings').textContent = warnings;
    }
  }

  // The picture through the colours the display widened, as the window
  // shows it: the module converts it, and the canvas copies it straight
  // out of the module's memory, through one ImageData over the frame for as
  // long as the frame stays where it is and the memory is not moved by
  // growing (a view of the memory is made only then, not every frame).
  function draw() {
    const glymr = page.glymr;
    const address = glymr.frame(page.session) >>> 0;
    const painted = taken();
    const memory = glymr.core.HEAPU8.buffer;
    if (painted.frame?.data.buffer !== memory || painted.frame.data.byteOffset !== address)
      painted.frame = new ImageData(new Uint8ClampedArray(memory, address, SCREEN_PIXELS * 4),
                                    SCREEN_WIDTH, SCREEN_HEIGHT);
    context.putImageData(painted.frame, 0, 0);
    show_status(glymr.status_text(page.session), glymr.status_note(page.session));
    show_palette(glymr.palette_name(page.session));
    shown();
  }

  function show_status(text, note) {
    status.text = text;
    if (note) {
      status.note = note;
      clearTimeout(status.timer);
      status.timer = setTimeout(() => {
        end_note();
        show_status(status.text, '');
      }, page.glymr.note_milliseconds());
    }
    const line = status.note ? `${status.text} | ${status.note}` : status.text;
    if (status.line !== line) status_words.data = status.line = line;
  }

  function end_note() {
    clearTimeout(status.timer);
    status.note = '';
  }

  // The palette buttons say which palette is on screen, however it got
  // there: a built-in one's button, or the palette file's. They are looked
  // for only when the palette on screen is another.
  let palette_shown = null;
  function show_palette(name) {
    if (name === palette_shown) return;
    palette_shown = name;
    let built_in = false;
    for (const button of document.querySelectorAll('#palettes [data-palette]')) {
      built_in ||= button.dataset.palette === name;
      button.setAttribute('aria-pressed', button.dataset.palette === name ? 'true' : 'false');
    }
    element('palette-file-button').setAttribute('aria-pressed', name && !built_in ? 'true' : 'false');
  }

  // Snapshots are saved into the module's own folder and handed on as
  // downloads, looked for once the viewer has taken another name for one.
  function hand_over_snapshots() {
    const { glymr, session } = page;
    const counter = glymr.snapshot_counter(session);
    const seen = taken();
    if (seen.snapshots === counter) return;
    seen.snapshots = counter;
    const FS = glymr.FS;
    for (const name of FS.readdir(SNAPSHOT_FOLDER)) {
      if (name === '.' || name === '..') continue;
      const path = `${SNAPSHOT_FOLDER}/${name}`;
      const bytes = FS.readFile(path);
      FS.unlink(path);
      save_download(new Blob([bytes], { type: 'image/bmp' }), name);
    }
  }

  // What follows a step of the viewer: its console, its snapshots, and its
  // frame or the end of the file.
  function after_step(result) {
    show_console();
    hand_over_snapshots();
    if (result === VIEWER_CLOSED) {
      closed();
    } else if (page.glymr.viewing(page.session)) {
      draw();
      if (!start_prompt.hidden) {
        start_prompt.hidden = true;
        started();
      }
    }
  }

  // One key for the viewer, from the keyboard or a button; false when it is
  // not one the viewer takes.
  function press(key, { ctrl = false, alt = false, meta = false } = {}) {
    if (!page.session) return false;
    const [ctrl_flag, alt_flag, meta_flag] = [Number(ctrl), Number(alt), Number(meta)];
    const result = page.glymr.key(page.session, key, ctrl_flag, alt_flag, meta_flag);
    if (result === NOT_A_VIEWER_KEY) return false;
    // The newest keys only: a page left open for a day takes millions.
    if (page.handed.length === HANDED_KEPT) page.handed.shift();
    page.handed.push(`${key}\t${ctrl_flag}\t${alt_flag}\t${meta_flag}`);
    after_step(result);
    ++page.keys_handled;
    return true;
  }

  // The viewer put on sprite `number` of the directory (from 1), or with 0
  // on `offset`, as the go-to boxes ask; false when it is not viewing.
  function go_to(number, offset) {
    if (!page.session || !page.glymr.go_to(page.session, number, offset)) return false;
    after_step(0);
    return true;
  }

  // The start without a key: a tap or a click on the picture.
  function start() {
    if (!page.session || page.glymr.viewing(page.session)) return;
    after_step(page.glymr.start(page.session));
  }

  screen.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    ++page.keys_seen;
    // AltGr types characters; it is neither Ctrl nor Alt for the viewer.
    // Asked only when either is held: most keys come without.
    const alt_graph = (event.ctrlKey || event.altKey) && event.getModifierState('AltGraph');
    const held = { ctrl: event.ctrlKey && !alt_graph, alt: event.altKey && !alt_graph, meta: event.metaKey };
    if (press(event.key, held)) event.preventDefault();
  });
  // A tap or a click starts the viewer; once it runs, a finger swiped
  // across the picture steps to the next sprite (to the left) or the
  // previous one (to the right), as the keys . and , do. The page keeps
  // swipes up and down for scrolling.
  let pointer_down = null;
  screen.addEventListener('pointerdown', (event) => {
    if (event.isPrimary) pointer_down = { x: event.clientX, y: event.clientY };
  });
  screen.addEventListener('pointercancel', () => { pointer_down = null; });
  screen.addEventListener('pointerup', (event) => {
    if (!event.isPrimary || !pointer_down) return;
    const across = event.clientX - pointer_down.x;
    const down = event.clientY - pointer_down.y;
    pointer_down = null;
    if (!page.session) return;
    if (!page.glymr.viewing(page.session)) {
      if (Math.hypot(across, down) < TAP_DISTANCE) start();
    } else if (Math.abs(across) >= SWIPE_DISTANCE && Math.abs(across) > 2 * Math.abs(down)) {
      press(across < 0 ? '.' : ',');
    }
  });

  // The largest whole multiple of the picture in device pixels that fits
  // the room the viewer leaves it (beside the tools and above the lines
  // under it, or on a narrow screen its width and most of its height),
  // placed on whole device pixels of the page, so that every pixel of the
  // picture is as large as every other. A screen narrower than the picture
  // itself gets it shrunk to its width, the one case not crisp.
  function fit_canvas() {
    const stage = element('stage');
    const room = element('viewer');
    if (room.hidden) return;
    const ratio = window.devicePixelRatio || 1;
    const layout = getComputedStyle(room);
    const free_width = stage.clientWidth;
    const free_height = layout.display === 'grid'
      ? room.clientHeight - element('under').offsetHeight - parseFloat(layout.rowGap)
      : window.innerHeight * NARROW_HEIGHT_SHARE;
    const scale = Math.floor(Math.min(free_width * ratio / SCREEN_WIDTH, free_height * ratio / SCREEN_HEIGHT));
    const width = scale >= 1 ? scale * SCREEN_WIDTH / ratio : free_width;
    const height = width * SCREEN_HEIGHT / SCREEN_WIDTH;
    stage.style.height = `${height}px`;
    const box = stage.getBoundingClientRect();
    // From `start` (in the page), `offset` further, moved onto a whole device pixel.
    const on_pixel = (start, offset) => Math.round((start + offset) * ratio) / ratio - start;
    Object.assign(screen.style, {
      width: `${width}px`, height: `${height}px`,
      left: `${on_pixel(box.left + window.scrollX, (box.width - width) / 2)}px`,
      top: `${on_pixel(box.top + window.scrollY, 0)}px`,
    });
  }
  const watch = new ResizeObserver(fit_canvas);
  watch.observe(element('viewer'));
  watch.observe(element('under'));
  window.addEventListener('resize', fit_canvas);

  // A new file: a black picture and no status until the viewer starts.
  function reset() {
    end_note();
    status_words.data = status.line = '';
    context.fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    start_prompt.hidden = false;
    palette_shown = null;
    show_palette('');
  }

  return { draw, press, go_to, start, reset, show_console, fit_canvas };
}
