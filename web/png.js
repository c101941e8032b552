// The export's pictures as PNG files: the layout of the file and its
// chunks around the image data that deflate_worker.js makes.
import { crc32 } from './crc32.js';

const SIGNATURE = Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a);
const INDEXED = 3;
const RGBA = 6;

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

function joined(parts) {
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// The image data is made in a few threads (deflate_worker.js), one less
// than the processor has (this one paints the pictures), at most four.
const THREADS = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
let threads = null;
let next_job = 0;
const making = new Map();

// The rows of `pixels`, `row_bytes` each, as a PNG's deflated image data;
// `pixels` goes to the thread and is no longer the caller's.
function image_data(pixels, row_bytes) {
  if (!threads) {
    threads = Array.from({ length: THREADS }, () => {
      const thread = new Worker(new URL('./deflate_worker.js', import.meta.url));
      thread.onmessage = ({ data: { id, data } }) => {
        making.get(id)(data);
        making.delete(id);
      };
      return thread;
    });
  }
  const id = next_job++;
  return new Promise((done) => {
    making.set(id, done);
    threads[id % THREADS].postMessage({ id, pixels, row_bytes }, [pixels.buffer]);
  });
}

// picture: {width, height, channels (1 for indices, 4 for RGBA), transparent
// (the index of undrawn pixels, or -1), pixels, grab (the data of its grAb
// chunk, the sprite's origin, as the module lays it out)}; colours: 768
// bytes, the palette of an indexed picture. Gives the file's bytes; `pixels` and
// `colours` are copied before this returns, so the caller may reuse their
// storage at once.
export function png_file(picture, colours) {
  const { width, height, channels, transparent, pixels, grab } = picture;
  const data = image_data(pixels.slice(), width * channels);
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
  parts.push(chunk('grAb', grab));
  return data.then((deflated) => joined([...parts, chunk('IDAT', deflated), chunk('IEND', new Uint8Array(0))]));
}
