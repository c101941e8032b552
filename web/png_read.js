// A PNG read as the importer reads it with libpng: an indexed picture as
// its indices, palette and tRNS entries (a browser would hand back only
// colours), every other kind as 8-bit RGBA (16-bit samples cut to their
// high byte, grey made RGB, tRNS made alpha), and the first grAb chunk.
import { crc32 } from './crc32.js';

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const PALETTE = 3;
// Samples a pixel of each colour type.
const SAMPLES = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
const DEPTHS = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };
// Adam7: each pass's first column and row, and its steps.
const PASSES = [
  [0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2],
];

class PngProblem extends Error {}

function refuse(text) {
  throw new PngProblem(`PNG: ${text}`);
}

function chunks_of(bytes) {
  if (bytes.length < 8 || SIGNATURE.some((value, i) => bytes[i] !== value)) refuse('not a PNG');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = [];
  for (let at = 8; ;) {
    if (at + 12 > bytes.length) refuse('the file ends inside a chunk');
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (length > bytes.length - at - 12) refuse(`${type}: the file ends inside the chunk`);
    const data = bytes.subarray(at + 8, at + 8 + length);
    // libpng refuses a critical chunk whose CRC is wrong and lets an ancillary one go.
    const critical = (bytes[at + 4] & 0x20) === 0;
    const sound = crc32(bytes.subarray(at + 4, at + 8 + length)) === view.getUint32(at + 8 + length);
    if (critical && !sound) refuse(`${type}: CRC error`);
    if (sound) chunks.push({ type, data });
    at += 12 + length;
    if (type === 'IEND') return chunks;
  }
}

// The image data inflated, no more of it than the picture's rows take
// (libpng reads no further either), so that a small file cannot unpack
// into more than its picture.
async function inflate(parts, needed) {
  const reader = new Blob(parts).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  const data = new Uint8Array(needed);
  let got = 0;
  try {
    while (got < needed) {
      const { done, value } = await reader.read();
      if (done) break;
      data.set(value.subarray(0, needed - got), got);
      got += Math.min(value.length, needed - got);
    }
  } catch {
    refuse('the image data is not a zlib stream that inflates');
  } finally {
    reader.cancel().catch(() => {});
  }
  return data.subarray(0, got);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of one picture (or one interlace pass) unfiltered, from `at`:
// gives where they end.
function unfilter(data, at, rows, row_bytes, step, out) {
  for (let y = 0; y < rows; ++y) {
    if (at + 1 + row_bytes > data.length) refuse('the image data ends early');
    const filter = data[at];
    const row = out.subarray(y * row_bytes, (y + 1) * row_bytes);
    row.set(data.subarray(at + 1, at + 1 + row_bytes));
    const above = y > 0 ? out.subarray((y - 1) * row_bytes, y * row_bytes) : null;
    if (filter === 1) {
      for (let x = step; x < row_bytes; ++x) row[x] += row[x - step];
    } else if (filter === 2) {
      if (above) for (let x = 0; x < row_bytes; ++x) row[x] += above[x];
    } else if (filter === 3) {
      for (let x = 0; x < row_bytes; ++x) row[x] += ((x >= step ? row[x - step] : 0) + (above ? above[x] : 0)) >> 1;
    } else if (filter === 4) {
      for (let x = 0; x < row_bytes; ++x) {
        const a = x >= step ? row[x - step] : 0;
        row[x] += above ? paeth(a, above[x], x >= step ? above[x - step] : 0) : a;
      }
    } else if (filter !== 0) {
      refuse('a row has an unknown filter');
    }
    at += 1 + row_bytes;
  }
  return at;
}

// Sample `i` of a row of samples of `depth` bits.
function sample(row, i, depth) {
  if (depth === 8) return row[i];
  if (depth === 16) return (row[2 * i] << 8) | row[2 * i + 1];
  const per_byte = 8 / depth;
  const shift = 8 - depth * (1 + (i % per_byte));
  return (row[Math.floor(i / per_byte)] >> shift) & ((1 << depth) - 1);
}

// `header`: width, height, depth, type; `keyed`: the tRNS sample values of
// a grey or RGB picture. Gives the pixel at (x, y) of the whole picture
// from sample values `s` as indices or as RGBA.
function place_pixel(picture, header, keyed, x, y, s) {
  const at = y * header.width + x;
  if (header.type === PALETTE) {
    picture.indices[at] = s[0];
    return;
  }
  const eight = (value) => (header.depth === 16 ? value >> 8 : header.depth < 8
    ? Math.round((value * 255) / ((1 << header.depth) - 1)) : value);
  const grey = header.type === 0 || header.type === 4;
  const colour = grey ? [s[0], s[0], s[0]] : [s[0], s[1], s[2]];
  const rgba = picture.rgba;
  for (let k = 0; k < 3; ++k) rgba[4 * at + k] = eight(colour[k]);
  let alpha = 255;
  if (header.type === 4) alpha = eight(s[1]);
  else if (header.type === 6) alpha = eight(s[3]);
  else if (keyed && keyed.every((value, k) => value === s[k])) alpha = 0;
  rgba[4 * at + 3] = alpha;
}

function read_header(data) {
  if (data.length !== 13) refuse('IHDR: not 13 bytes');
  const view = new DataView(data.buffer, data.byteOffset, 13);
  const header = {
    width: view.getUint32(0), height: view.getUint32(4), depth: data[8], type: data[9], interlace: data[12],
  };
  if (!(header.type in SAMPLES) || !DEPTHS[header.type].includes(header.depth) || data[10] !== 0 ||
      data[11] !== 0 || header.interlace > 1)
    refuse('IHDR: a colour type, bit depth, compression, filter or interlace no PNG has');
  return header;
}

// `limit`: the most pixels a picture may have. Gives {width, height,
// indexed, indices, palette, alpha (tRNS of an indexed picture), rgba,
// grab: {length, data} or null}; throws a PngProblem.
export async function read_png(bytes, limit) {
  const chunks = chunks_of(bytes);
  if (chunks.length === 0 || chunks[0].type !== 'IHDR') refuse('IHDR is not the first chunk');
  const header = read_header(chunks[0].data);
  const { width, height, depth, type } = header;
  if (width === 0 || height === 0 || width * height > limit) refuse('the picture is too large');
  const indexed = type === PALETTE;
  const find = (name) => chunks.find((chunk) => chunk.type === name);
  const palette = find('PLTE')?.data ?? new Uint8Array(0);
  if (indexed && (palette.length === 0 || palette.length % 3 !== 0)) refuse('PLTE: missing or not whole colours');
  const trns = find('tRNS')?.data ?? null;
  let keyed = null;
  if (trns && !indexed) {
    const view = new DataView(trns.buffer, trns.byteOffset, trns.byteLength);
    const count = type === 0 ? 1 : 3;
    if (trns.length === 2 * count) keyed = Array.from({ length: count }, (_, k) => view.getUint16(2 * k));
  }
  const grab = find('grAb');
  const picture = {
    width, height, indexed,
    indices: indexed ? new Uint8Array(width * height) : null,
    palette: indexed ? palette.slice() : null,
    alpha: indexed && trns ? trns.slice(0, palette.length / 3) : new Uint8Array(0),
    rgba: indexed ? null : new Uint8Array(4 * width * height),
    grab: grab ? { length: grab.data.length, data: grab.data.slice(0, 8) } : null,
  };
  const samples = SAMPLES[type];
  const bits = samples * depth;
  const step = Math.max(1, bits >> 3);
  const passes = (header.interlace ? PASSES : [[0, 0, 1, 1]]).map(([x0, y0, dx, dy]) => {
    const columns = Math.max(0, Math.ceil((width - x0) / dx));
    const rows = columns > 0 ? Math.max(0, Math.ceil((height - y0) / dy)) : 0;
    return { x0, y0, dx, dy, columns, rows, row_bytes: Math.ceil((columns * bits) / 8) };
  });
  const needed = passes.reduce((sum, pass) => sum + pass.rows * (1 + pass.row_bytes), 0);
  const data = await inflate(chunks.filter((chunk) => chunk.type === 'IDAT').map((chunk) => chunk.data), needed);
  let at = 0;
  const s = new Array(samples);
  for (const { x0, y0, dx, dy, columns, rows, row_bytes } of passes) {
    if (rows === 0) continue;
    const out = new Uint8Array(rows * row_bytes);
    at = unfilter(data, at, rows, row_bytes, step, out);
    // Rows already as the importer takes them: 8-bit indices or RGBA, whole.
    if (!header.interlace && depth === 8 && (indexed || type === 6)) {
      (indexed ? picture.indices : picture.rgba).set(out);
      continue;
    }
    for (let y = 0; y < rows; ++y) {
      const row = out.subarray(y * row_bytes, (y + 1) * row_bytes);
      for (let x = 0; x < columns; ++x) {
        for (let k = 0; k < samples; ++k) s[k] = sample(row, x * samples + k, depth);
        place_pixel(picture, header, keyed, x0 + x * dx, y0 + y * dy, s);
      }
    }
  }
  return picture;
}

export function is_png_problem(error) {
  return error instanceof PngProblem;
}
