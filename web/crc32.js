// The CRC-32 that zip entries and PNG chunks carry, eight bytes a step
// (slicing by 8): the export runs it over every byte it writes, twice.

const TABLES = (() => {
  const tables = new Uint32Array(8 * 256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tables[n] = c;
  }
  for (let n = 0; n < 256; ++n) {
    for (let t = 1; t < 8; ++t) {
      const before = tables[(t - 1) * 256 + n];
      tables[t * 256 + n] = tables[before & 0xff] ^ (before >>> 8);
    }
  }
  return tables;
})();

// `before`: the CRC-32 of the bytes before these, to carry it from piece to piece.
export function crc32(bytes, before = 0) {
  let c = ~before;
  let i = 0;
  for (const end = bytes.length - 7; i < end; i += 8) {
    const low = c ^ (bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24));
    c = TABLES[7 * 256 + (low & 0xff)] ^ TABLES[6 * 256 + ((low >>> 8) & 0xff)] ^
        TABLES[5 * 256 + ((low >>> 16) & 0xff)] ^ TABLES[4 * 256 + (low >>> 24)] ^
        TABLES[3 * 256 + bytes[i + 4]] ^ TABLES[2 * 256 + bytes[i + 5]] ^
        TABLES[256 + bytes[i + 6]] ^ TABLES[bytes[i + 7]];
  }
  for (; i < bytes.length; ++i) c = TABLES[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}
