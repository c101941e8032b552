// A PNG's image data made in a thread of its own, so that the export can
// keep a few busy at once: every row after its filter type byte (0, no
// filter), deflated by the browser's own CompressionStream.

const NO_FILTER = 0;

function filtered_rows(pixels, row_bytes) {
  const height = pixels.length / row_bytes;
  const rows = new Uint8Array((row_bytes + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (row_bytes + 1)] = NO_FILTER;
    rows.set(pixels.subarray(y * row_bytes, (y + 1) * row_bytes), y * (row_bytes + 1) + 1);
  }
  return rows;
}

async function deflate(bytes) {
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  writer.write(bytes);
  writer.close();
  return new Uint8Array(await new Response(stream.readable).arrayBuffer());
}

self.onmessage = async ({ data: { id, pixels, row_bytes } }) => {
  const data = await deflate(filtered_rows(pixels, row_bytes));
  self.postMessage({ id, data }, [data.buffer]);
};
