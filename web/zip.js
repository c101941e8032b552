// The export's zip: stored entries, no compression, since PNG is compressed
// already; only the CRC-32 of each entry has to be computed.
import { crc32 } from './crc32.js';

function dos_date_time(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

// entries: [{name, bytes: Uint8Array}], names in UTF-8.
export function zip_blob(entries, date) {
  const encoder = new TextEncoder();
  const { time, day } = dos_date_time(date);
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const crc = crc32(entry.bytes);
    const fields = (view, at) => {
      view.setUint16(at, 20, true);          // version needed: 2.0
      view.setUint16(at + 2, 0x0800, true);  // the name is UTF-8
      view.setUint16(at + 4, 0, true);       // stored
      view.setUint16(at + 6, time, true);
      view.setUint16(at + 8, day, true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, entry.bytes.length, true);
      view.setUint32(at + 18, entry.bytes.length, true);
      view.setUint16(at + 22, name.length, true);
      view.setUint16(at + 24, 0, true);      // no extra field
    };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    fields(local, 4);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(4, 20, true);          // made by: version 2.0
    fields(central, 6);
    central.setUint32(42, offset, true);     // comment, disk, attributes stay 0
    parts.push(local, name, entry.bytes);
    directory.push(central, name);
    offset += 30 + name.length + entry.bytes.length;
  }
  const directory_size = directory.reduce((sum, part) => sum + part.byteLength, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, directory_size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, end], { type: 'application/zip' });
}
