// Reading back what the page and glymr-export write: the entries of a
// stored zip, and the pixels of a PNG as RGBA.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// name -> Buffer, read through the central directory as an unzipper does,
// each entry's CRC and local header checked.
export function read_zip(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, 'zip has an end record');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = new Map();
  for (let i = 0; i < count; ++i) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50, 'central directory entry');
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const size = zip.readUInt32LE(at + 20);
    const name_length = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30);
    const comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + name_length).toString('utf8');
    assert.equal(method, 0, `${name} is stored`);
    assert.equal(zip.readUInt32LE(local), 0x04034b50, `${name} local header`);
    const data_at = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const bytes = zip.subarray(data_at, data_at + size);
    assert.equal(crc32(bytes), crc, `${name} CRC-32`);
    entries.set(name, bytes);
    at += 46 + name_length + extra + comment;
  }
  return entries;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// {width, height, type, grab, rgba}: 8-bit non-interlaced PNGs of palette, RGB or RGBA
// colour, what both writers give, every chunk's CRC checked. Transparent
// pixels read as 0, 0, 0, 0; grab is the origin of a grAb chunk, [x, y].
export function decode_png(png) {
  assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'PNG signature');
  let at = 8, width = 0, height = 0, type = 0, palette = null, alpha = null, grab = null;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.subarray(at + 4, at + 8).toString('latin1');
    const body = png.subarray(at + 8, at + 8 + length);
    assert.equal(crc32(png.subarray(at + 4, at + 8 + length)), png.readUInt32BE(at + 8 + length), `${kind} CRC-32`);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'bit depth');
      type = body[9];
      assert.equal(body[12], 0, 'not interlaced');
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'tRNS') alpha = body;
    else if (kind === 'grAb') grab = [body.readInt32BE(0), body.readInt32BE(4)];
    else if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = { 2: 3, 3: 1, 6: 4 }[type];
  assert.ok(channels, `colour type ${type}`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      rows[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    let pixel;
    if (type === 3) {
      const index = rows[i];
      pixel = [palette[3 * index], palette[3 * index + 1], palette[3 * index + 2],
               alpha && index < alpha.length ? alpha[index] : 255];
    } else if (type === 2) {
      pixel = [rows[3 * i], rows[3 * i + 1], rows[3 * i + 2], 255];
    } else {
      pixel = [rows[4 * i], rows[4 * i + 1], rows[4 * i + 2], rows[4 * i + 3]];
    }
    if (pixel[3] === 0) pixel = [0, 0, 0, 0];
    rgba.set(pixel, 4 * i);
  }
  return { width, height, type, grab, rgba };
}
