// The export's pictures as PNG files: the layout of the file and its
// chunks, the pixels deflated by the browser's own CompressionStream.
import { crc32 } from './crc32.js';

const SIGNATURE = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a);
const INDEXED = 3;
const RGBA = 6;
const NO_FILTER = 0;

// Length, type, data and the CRC of type and data.
function chunk(type, data) {
  const bytes = new Uint8Array(12 + data.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) bytes[4 + i] = type.charCodeAt(i);
  bytes.set(data, 8);
  view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
  return bytes;
}

function header(width, height, colour_type) {
  const data = new Uint8Array(13);
  const view = new DataView(data.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  data[8] = 8;  // bits a sample; compression, filter method and interlacing stay 0
  data[9] = colour_type;
  return chunk('IHDR', data);
}

// Every row after its filter type byte, none applied.
function filtered_rows(pixels, row_bytes, height) {
  const rows = new Uint8Array((row_bytes + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (row_bytes + 1)] = NO_FILTER;
    rows.set(pixels.subarray(y * row_bytes, (y + 1) * row_bytes), y * (row_bytes + 1) + 1);
  }
  return rows;
}

function joined(parts) {
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

async function deflate(bytes) {
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  writer.write(bytes);
  writer.close();
  return new Uint8Array(await new Response(stream.readable).arrayBuffer());
}

// picture: {width, height, channels (1 for indices, 4 for RGBA), transparent
// (the index of undrawn pixels, or -1), pixels}; colours: 768 bytes, the
// palette of an indexed picture. Gives the file's bytes; `pixels` and
// `colours` are copied before this returns, so the caller may reuse their
// storage at once.
export function png_file(picture, colours) {
  const { width, height, channels, transparent, pixels } = picture;
  const rows = filtered_rows(pixels, width * channels, height);
  const parts = [SIGNATURE, header(width, height, channels === 1 ? INDEXED : RGBA)];
  if (channels === 1) {
    parts.push(chunk('PLTE', colours));
    // Entries after the last one listed stay opaque, so the list ends with
    // the transparent one.
    if (transparent >= 0) {
      const alpha = new Uint8Array(transparent + 1).fill(255);
      alpha[transparent] = 0;
      parts.push(chunk('tRNS', alpha));
    }
  }
  return deflate(rows).then((data) => joined([...parts, chunk('IDAT', data), chunk('IEND', new Uint8Array(0))]));
}
