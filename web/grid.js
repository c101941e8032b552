// Every sprite of the directory at a glance, each drawn through the viewer's
// own decoder in the colours on screen, and with the scan box ticked after
// them the records the exporter's --scan finds, marked as the scan's. Only
// the cells in view exist, so a file of 1600 sprites scrolls as one of 16
// does; each picture is painted once. The grid is one stop for Tab: while
// it has the focus the arrow keys, Home, End, Page Up and Page Down pick a
// cell, and Enter (or a click on a cell) puts the viewer on that sprite as
// . reaches it, or on a record the scan found as the byte steps reach it.
import { bytes_at, words_at } from './core.js';

const CELL = 84;     // CSS pixels a cell takes, its gap included
const PICTURE = 64;  // the largest side a sprite is drawn at in its cell

function element(id) {
  return document.getElementById(id);
}

// `go_to(number, offset)`: the viewer on sprite `number` of the directory
// or, with 0, on `offset`.
export function make_grid(page, go_to) {
  const box = element('grid');
  const cells = element('grid-cells');
  const scan = element('scan');
  const painted = new Map();  // cell -> its canvas, once painted
  let entries = 0;  // the directory's, the first cells
  let count = 0;  // and the scan's after them
  let columns = 1;
  let picked = 0;  // the cell Enter goes to
  let queued = false;

  function thumbnail(index) {
    const glymr = page.glymr;
    const pixels_at = glymr.grid_picture(page.session, index);
    const [width, height] = words_at(glymr, glymr.picture_layout(page.session), 2);
    const canvas = document.createElement('canvas');
    canvas.width = PICTURE;
    canvas.height = PICTURE;
    if (width === 0 || height === 0) return canvas;
    const whole = new OffscreenCanvas(width, height);
    whole.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(bytes_at(glymr, pixels_at, width * height * 4)), width, height), 0, 0);
    const scale = Math.min(PICTURE / width, PICTURE / height);
    // Small sprites by whole pixels, large ones smoothed down.
    const shown = scale >= 1 ? Math.floor(scale) : scale;
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = shown < 1;
    const [w, h] = [width * shown, height * shown];
    context.drawImage(whole, (PICTURE - w) / 2, (PICTURE - h) / 2, w, h);
    return canvas;
  }

  // A cell's sprite: its number in the directory, or where the scan found it.
  function enter(index) {
    if (index < entries) go_to(index + 1, 0);
    else go_to(0, page.glymr.grid_offset(page.session, index));
  }

  function cell(index) {
    const button = document.createElement('div');
    button.className = 'cell';
    button.id = `cell-${index + 1}`;
    button.dataset.number = String(index + 1);
    button.setAttribute('role', 'option');
    button.setAttribute('aria-selected', index === picked ? 'true' : 'false');
    const label = document.createElement('span');
    if (index < entries) {
      button.setAttribute('aria-label', `Sprite ${index + 1}`);
      label.textContent = String(index + 1);
    } else {
      const offset = page.glymr.grid_offset(page.session, index);
      button.classList.add('found');
      button.dataset.offset = String(offset);
      button.setAttribute('aria-label', `Found by the scan at offset ${offset}`);
      label.textContent = `0x${offset.toString(16)}`;
    }
    if (!painted.has(index)) painted.set(index, thumbnail(index));
    button.append(painted.get(index), label);
    button.style.transform = `translate(${(index % columns) * CELL}px, ${Math.floor(index / columns) * CELL}px)`;
    button.addEventListener('click', () => {
      pick(index);
      enter(index);
    });
    return button;
  }

  // The cells of the rows in view, and a row more either side.
  function render() {
    queued = false;
    if (!page.session || box.hidden) return;
    columns = Math.max(1, Math.floor(box.clientWidth / CELL));
    cells.style.height = `${Math.ceil(count / columns) * CELL}px`;
    const first = Math.max(0, Math.floor(box.scrollTop / CELL) - 1) * columns;
    const last = Math.min(count, (Math.ceil((box.scrollTop + box.clientHeight) / CELL) + 1) * columns);
    const kept = new Set();
    for (const button of [...cells.children]) {
      const index = Number(button.dataset.number) - 1;
      if (index < first || index >= last || button.dataset.columns !== String(columns)) button.remove();
      else kept.add(index);
    }
    for (let index = first; index < last; ++index) {
      if (kept.has(index)) continue;
      const button = cell(index);
      button.dataset.columns = String(columns);
      cells.append(button);
    }
  }

  // The picked cell in view and said to be the grid's active one.
  function pick(index) {
    picked = Math.min(Math.max(index, 0), count - 1);
    const top = Math.floor(picked / columns) * CELL;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (top + CELL > box.scrollTop + box.clientHeight) box.scrollTop = top + CELL - box.clientHeight;
    cells.replaceChildren();
    render();
    box.setAttribute('aria-activedescendant', `cell-${picked + 1}`);
  }

  box.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || count === 0) return;
    const page_rows = Math.max(1, Math.floor(box.clientHeight / CELL)) * columns;
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -columns, ArrowDown: columns, PageUp: -page_rows,
                    PageDown: page_rows, Home: -count, End: count };
    if (event.key in moves) pick(picked + moves[event.key]);
    else if (event.key === 'Enter') enter(picked);
    else return;
    event.preventDefault();
  });

  function soon() {
    if (!queued) requestAnimationFrame(render);
    queued = true;
  }
  box.addEventListener('scroll', soon);
  new ResizeObserver(soon).observe(box);

  // The sprites of the file just started, and the scan's with its box
  // ticked; nothing once it is closed.
  function show() {
    painted.clear();
    cells.replaceChildren();
    const { glymr, session } = page;
    entries = session ? glymr.entries(session) : 0;
    count = session ? entries + glymr.grid_scan(session, scan.checked ? 1 : 0) : 0;
    picked = 0;
    box.scrollTop = 0;
    box.setAttribute('aria-activedescendant', 'cell-1');
    box.hidden = count === 0;
    render();
  }

  // The scan's finds come and go with its box, once the viewer shows the file.
  scan.addEventListener('change', () => {
    if (!page.session || !page.glymr.viewing(page.session)) return;
    show();
    // A scan stopped short says so, as the exporter's does.
    element('warnings').textContent = page.glymr.warnings(page.session);
  });

  return { show };
}
