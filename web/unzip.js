// The files of a zip dropped on the page (an export's, as the page or any
// zip program writes it): stored or deflated entries, inflated by the
// browser's own DecompressionStream, each held to its CRC-32.
import { crc32 } from './crc32.js';

const END_SIGNATURE = 0x06054b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const LOCAL_SIGNATURE = 0x04034b50;
const END_BYTES = 22;
const LARGEST_COMMENT = 0xffff;
const STORED = 0;
const DEFLATED = 8;
// Deflate makes at most 258 bytes of every 2 bits it reads (a length code
// over a distance of one): an entry declaring more than that is no zip
// program's, and unpacking it is never tried.
const MOST_INFLATED_PER_BYTE = 1032;

class ZipProblem extends Error {}

function refuse(text) {
  throw new ZipProblem(text);
}

function find_end(view) {
  const lowest = Math.max(0, view.byteLength - END_BYTES - LARGEST_COMMENT);
  for (let at = view.byteLength - END_BYTES; at >= lowest; --at)
    if (view.getUint32(at, true) === END_SIGNATURE) return at;
  return refuse('not a zip: no end of its central directory');
}

// Inflated no further than the size the entry declares.
async function inflate(data, size) {
  const reader = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const out = new Uint8Array(size);
  let got = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (got + value.length > size) return null;
      out.set(value, got);
      got += value.length;
    }
  } catch {
    return null;
  } finally {
    reader.cancel().catch(() => {});
  }
  return got === size ? out : null;
}

// `bytes`: the whole zip. Gives [{name (its path in the zip), bytes,
// modified (milliseconds)}] of its files, folders left out; throws a
// ZipProblem naming what is wrong.
export async function unzip(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const end = find_end(view);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  if (count === 0xffff || at === 0xffffffff) refuse('a zip64 archive, which the page does not read');
  const decoder = new TextDecoder();
  const files = [];
  for (let i = 0; i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== CENTRAL_SIGNATURE)
      refuse('its central directory is damaged');
    const method = view.getUint16(at + 10, true);
    const time = view.getUint16(at + 12, true);
    const day = view.getUint16(at + 14, true);
    const crc = view.getUint32(at + 16, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const name_length = view.getUint16(at + 28, true);
    const skipped = view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + name_length));
    at += 46 + name_length + skipped;
    if (name.endsWith('/')) continue;
    if (local + 30 > bytes.length || view.getUint32(local, true) !== LOCAL_SIGNATURE)
      refuse(`${name}: its entry is damaged`);
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packed > bytes.length) refuse(`${name}: the zip ends inside it`);
    const data = bytes.subarray(start, start + packed);
    let content = null;
    if (method === STORED) content = packed === size ? data : null;
    else if (method === DEFLATED)
      content = size <= MOST_INFLATED_PER_BYTE * packed + 1024 ? await inflate(data, size) : null;
    else refuse(`${name}: packed in a way the page does not read (method ${method})`);
    if (!content || crc32(content) !== crc) refuse(`${name}: damaged (its size or CRC-32 does not match its data)`);
    const modified = new Date(1980 + (day >> 9), ((day >> 5) & 15) - 1, day & 31,
                              time >> 11, (time >> 5) & 63, (time & 31) * 2).getTime();
    files.push({ name, bytes: content, modified });
  }
  return files;
}

export function is_zip_problem(error) {
  return error instanceof ZipProblem;
}
