// Every sprite of the open file as glymr-export writes them, in a zip: the
// module plans and paints the pictures, the page makes PNG files of them.
import { bytes_at, words_at } from './core.js';
import { png_file } from './png.js';
import { zip_blob } from './zip.js';

const PALETTE_BYTES = 768;
const GRAB_BYTES = 8;
// Pictures being deflated while the next are painted.
const IN_FLIGHT = 16;

// `job`: {scan, stem, crc32 (of the data file, for the manifests),
// progress(done, count), cancelled()}. Gives
// {zip, pictures, files: the zip's files, [{name, bytes}]}, zip null when
// there is nothing to export; or null once
// `cancelled` says so, after which the session is not touched again.
export async function export_zip(glymr, session, job) {
  const count = glymr.plan_export(session, job.scan ? 1 : 0, job.crc32);
  const json = glymr.manifest_json(session);
  const csv = glymr.manifest_csv(session);
  const rows = JSON.parse(json);
  const colours = bytes_at(glymr, glymr.export_colours(session), PALETTE_BYTES).slice();
  const entries = [];
  const deflating = [];
  const painted = new Set();
  const pictures = new Set(rows.slice(0, count).map((row) => row.picture)).size;
  let done = 0;
  const settle = async () => {
    await deflating.shift();
    job.progress(++done, pictures);
  };
  for (let i = 0; i < count; ++i) {
    if (job.cancelled()) return null;
    const { picture } = rows[i];
    // Entries that list one record share its picture.
    if (painted.has(picture)) continue;
    painted.add(picture);
    const pixels_at = glymr.export_picture(session, i);
    const [width, height, channels, transparent] = words_at(glymr, glymr.picture_layout(session), 4);
    const pixels = bytes_at(glymr, pixels_at, width * height * channels);
    const grab = bytes_at(glymr, glymr.picture_grab(session), GRAB_BYTES);
    const entry = { name: `${job.stem}/${picture}`, bytes: null };
    entries.push(entry);
    deflating.push(png_file({ width, height, channels, transparent, pixels, grab }, colours)
      .then((bytes) => { entry.bytes = bytes; }));
    if (deflating.length >= IN_FLIGHT) await settle();
  }
  while (deflating.length > 0) await settle();
  if (job.cancelled()) return null;
  if (entries.length === 0) return { zip: null, pictures: 0 };
  const encoder = new TextEncoder();
  entries.push({ name: `${job.stem}/manifest.json`, bytes: encoder.encode(json) });
  entries.push({ name: `${job.stem}/manifest.csv`, bytes: encoder.encode(csv) });
  return { zip: zip_blob(entries, new Date()), pictures, files: entries };
}
