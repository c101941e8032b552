// A picture dropped for the importer, decoded in the page and laid out as
// src/web/module/decoded_picture.h draws it: a PNG read as libpng reads it
// (web/png_read.js), any other format as the browser decodes it, in RGBA.
import { is_png_problem, read_png } from './png_read.js';

const SIGNATURE = 'GLYMRDEC';
const HEADER_BYTES = 34;
const KIND = { rgba: 0, indexed: 1, refused: 2 };
const GRAB_BYTES = 8;

function laid_out(picture, kind, tail_bytes) {
  const bytes = new Uint8Array(HEADER_BYTES + tail_bytes);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < SIGNATURE.length; ++i) bytes[i] = SIGNATURE.charCodeAt(i);
  view.setUint32(8, picture.width ?? 0, true);
  view.setUint32(12, picture.height ?? 0, true);
  bytes[16] = kind;
  if (picture.grab) {
    bytes[17] = 1;
    view.setUint32(18, picture.grab.length, true);
    bytes.set(picture.grab.data.subarray(0, GRAB_BYTES), 22);
  }
  return { bytes, view };
}

function refused(text) {
  const message = new TextEncoder().encode(text);
  const { bytes } = laid_out({}, KIND.refused, message.length);
  bytes.set(message, HEADER_BYTES);
  return bytes;
}

function indexed(picture) {
  const { palette, alpha, indices } = picture;
  const { bytes, view } = laid_out(picture, KIND.indexed, palette.length + alpha.length + indices.length);
  view.setUint16(30, palette.length / 3, true);
  view.setUint16(32, alpha.length, true);
  bytes.set(palette, HEADER_BYTES);
  bytes.set(alpha, HEADER_BYTES + palette.length);
  bytes.set(indices, HEADER_BYTES + palette.length + alpha.length);
  return bytes;
}

function rgba(picture) {
  const { bytes } = laid_out(picture, KIND.rgba, picture.rgba.length);
  bytes.set(picture.rgba, HEADER_BYTES);
  return bytes;
}

function is_png(bytes) {
  return bytes.length >= 4 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
}

// Colours as the file gives them: not premultiplied, no colour conversion.
async function browser_decode(bytes, limit) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  } catch {
    return null;
  }
  const { width, height } = bitmap;
  if (width * height > limit) {
    bitmap.close();
    return { width, height, too_large: true };
  }
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return { width, height, rgba: new Uint8Array(context.getImageData(0, 0, width, height).data.buffer) };
}

// The laid-out bytes of the picture file `bytes`; a picture that cannot be
// decoded becomes what is wrong with it, which the importer then says of
// the picture. `limit`: the most pixels a picture may have.
export async function decode_picture(bytes, limit) {
  if (is_png(bytes)) {
    try {
      const picture = await read_png(bytes, limit);
      return picture.indexed ? indexed(picture) : rgba(picture);
    } catch (error) {
      if (is_png_problem(error)) return refused(error.message);
      throw error;
    }
  }
  const picture = await browser_decode(bytes, limit);
  if (!picture) return refused('not a picture this browser decodes');
  if (picture.too_large) return refused('the picture is too large');
  return rgba(picture);
}
