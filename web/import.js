// Edited pictures dropped back onto the open file: glymr-import itself, in
// an instance of the module of its own, run on a folder laid out as the
// program would find it on disk (the data file beside the folder
// glymr-export makes for it, its manifest.json and pictures), with
// --in-place. The page then holds the edited file and shows it; the next
// drop is the next round (from the manifests the importer rewrote), and
// "Undo last import" puts the file and the folder back as they were before
// the last round.
import { new_core } from './core.js';
import { decode_picture } from './picture_decode.js';
import { is_zip_problem, unzip } from './unzip.js';
import { save_download } from './viewer.js';

// The instance's own folder, which holds the data file and its folder.
const BENCH = '/bench';
const MANIFESTS = ['manifest.json', 'manifest.csv'];
// Pictures being decoded together: the browser inflates them meanwhile.
const DECODED_AT_ONCE = 16;

// What is wrong with a drop as a whole, said beside the import's buttons.
class DropProblem extends Error {}

function element(id) {
  return document.getElementById(id);
}

function base_name(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function is_zip_name(name) {
  return /\.zip$/i.test(name);
}

function bind(glymr) {
  const fn = (name, result, args) => glymr.core.cwrap(name, result, args);
  return {
    ...glymr,
    import_new: fn('glymr_import_new', 'number', []),
    import_close: fn('glymr_import_close', null, ['number']),
    run_import: fn('glymr_import', 'number', ['number', 'string']),
    import_out: fn('glymr_import_out', 'string', ['number']),
    import_errors: fn('glymr_import_errors', 'string', ['number']),
    pixel_limit: fn('glymr_import_pixel_limit', 'number', []),
    is_picture_name: fn('glymr_is_picture_name', 'number', ['string']),
    is_picture_of: fn('glymr_is_picture_of', 'number', ['string', 'string']),
    import_folder: fn('glymr_import_folder', 'string', ['number', 'string']),
  };
}

// Every file of a dropped folder, at any depth.
async function files_of_folder(folder) {
  const files = [];
  const walk = async (directory) => {
    const reader = directory.createReader();
    for (;;) {
      const entries = await new Promise((done, failed) => reader.readEntries(done, failed));
      if (entries.length === 0) return;
      for (const entry of entries) {
        if (entry.isDirectory) await walk(entry);
        else files.push(await new Promise((done, failed) => entry.file(done, failed)));
      }
    }
  };
  await walk(folder);
  return files;
}

// `page`: the page's state (its open file's name); `reopen(file)` shows
// the edited file in the viewer.
export function make_importer(page, { reopen }) {
  const bench = {
    glymr: null,
    run: 0,
    name: '',     // the data file's
    folder: '',   // the folder the importer reads, beside it
    shown: null,  // the File the viewer was last handed, once an import made it
    downloaded: true,  // that file has been downloaded since the last round
    export: [],   // the last export's files, for the folder at the next drop
    // Each round: the backup the importer kept of the data file, and every
    // file of the folder as it was before the round (null: it was not there).
    rounds: [],
    busy: false,
  };

  function show_messages(out, errors) {
    element('import-out').textContent = out;
    element('import-errors').textContent = errors;
  }

  function show_rounds() {
    element('import-undo').disabled = bench.rounds.length === 0 || bench.busy;
    element('import-download').hidden = bench.shown === null;
    element('import-download').textContent = `Download ${bench.name}`;
  }

  // An edited file not yet downloaded when its rounds ended.
  let left = null;

  // The instance and its rounds let go, as the viewer lets its file go; an
  // edited file not yet downloaded is still offered, beside the file picker.
  function forget() {
    if (bench.shown && !bench.downloaded) {
      left = bench.shown;
      element('import-left-download').textContent = `Download the edited ${left.name}`;
      element('import-left').hidden = false;
    }
    if (bench.run) bench.glymr.import_close(bench.run);
    Object.assign(bench, { glymr: null, run: 0, name: '', folder: '', shown: null, downloaded: true, export: [],
                           rounds: [] });
    show_messages('', '');
    show_rounds();
  }

  // The instance for this file, made at its first drop with the file as the
  // viewer has it.
  async function bench_for(file) {
    if (bench.glymr) return;
    const glymr = bind(await new_core());
    const { FS } = glymr;
    FS.mkdir(BENCH);
    FS.chdir(BENCH);
    FS.writeFile(file.name, new Uint8Array(await file.arrayBuffer()));
    FS.utime(file.name, file.lastModified, file.lastModified);
    bench.glymr = glymr;
    bench.run = glymr.import_new();
    bench.name = file.name;
    bench.folder = glymr.import_folder(bench.run, file.name);
    if (!FS.analyzePath(bench.folder).exists) FS.mkdir(bench.folder);
  }

  function read_or_null(path) {
    const { FS } = bench.glymr;
    return FS.analyzePath(path).exists ? FS.readFile(path) : null;
  }

  // Into the folder as the importer reads them: pictures decoded by the
  // page, any other file as it is, a few decoded at a time. Gives the files
  // as they were before.
  async function lay_out(files) {
    const { FS } = bench.glymr;
    const before = new Map();
    const limit = bench.glymr.pixel_limit();
    const laid_out = (file) =>
      (bench.glymr.is_picture_name(file.name) ? decode_picture(file.bytes, limit) : file.bytes);
    for (const name of MANIFESTS) before.set(`${bench.folder}/${name}`, read_or_null(`${bench.folder}/${name}`));
    for (let first = 0; first < files.length; first += DECODED_AT_ONCE) {
      const some = files.slice(first, first + DECODED_AT_ONCE);
      const decoded = await Promise.all(some.map(laid_out));
      some.forEach((file, i) => {
        const path = `${bench.folder}/${file.name}`;
        if (!before.has(path)) before.set(path, read_or_null(path));
        FS.writeFile(path, decoded[i]);
        FS.utime(path, file.modified, file.modified);
      });
    }
    return before;
  }

  function restore(files) {
    const { FS } = bench.glymr;
    for (const [path, bytes] of files) {
      if (bytes) FS.writeFile(path, bytes);
      else if (FS.analyzePath(path).exists) FS.unlink(path);
    }
  }

  // The data file as the folder now holds it, shown at once.
  function show_data_file() {
    const bytes = bench.glymr.FS.readFile(bench.name);
    bench.shown = new File([bytes], bench.name, { lastModified: Date.now() });
    bench.downloaded = false;
    show_rounds();
    return reopen(bench.shown);
  }

  // One round: `files` [{name, bytes, modified}] into the folder, then the
  // importer run on it as `glymr-import FILE --in-place`.
  async function import_files(file, files) {
    if (bench.busy) {
      ++page.imports_done;
      return;
    }
    bench.busy = true;
    show_rounds();
    element('import-note').textContent = `Importing into ${file.name}…`;
    try {
      await bench_for(file);
      const { FS } = bench.glymr;
      const laid_out = [...bench.export, ...files];
      bench.export = [];
      const before = await lay_out(laid_out);
      const kept = new Set(FS.readdir('.'));
      const status = bench.glymr.run_import(bench.run, `${bench.name}\n--in-place`);
      show_messages(bench.glymr.import_out(bench.run), bench.glymr.import_errors(bench.run));
      const backup = FS.readdir('.').find((name) => !kept.has(name) && name.startsWith(`${bench.name}.bak`));
      element('import-note').textContent = status === 0 ? '' : `glymr-import ended with status ${status}`;
      if (status === 0 && backup) {
        bench.rounds.push({ backup, before });
        await show_data_file();
      }
    } finally {
      bench.busy = false;
      show_rounds();
      ++page.imports_done;
    }
  }

  // Back to the file and folder before the last round, the backup the
  // importer kept made the data file again.
  async function undo() {
    if (bench.busy || bench.rounds.length === 0) return;
    const round = bench.rounds.pop();
    const { FS } = bench.glymr;
    FS.unlink(bench.name);
    FS.rename(round.backup, bench.name);
    restore(round.before);
    show_messages('', '');
    element('import-note').textContent = `${bench.name} is back as it was before the last import`;
    await show_data_file();
    ++page.imports_done;
  }

  // The files dropped: pictures and manifests as they are, a zip's and a
  // folder's files, each by its own name in the folder the importer reads.
  async function gather(found) {
    const files = [];
    for (const file of found) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (is_zip_name(file.name)) {
        for (const entry of await unzip(bytes)) files.push({ ...entry, name: base_name(entry.name) });
      } else {
        files.push({ name: base_name(file.name), bytes, modified: file.lastModified });
      }
    }
    const names = new Set();
    for (const { name } of files) {
      if (name === '' || name === '.' || name === '..')
        throw new DropProblem(`a file named "${name}" cannot be put back`);
      if (names.has(name)) throw new DropProblem(`two files are named ${name}; drop the pictures of one export`);
      names.add(name);
    }
    return files;
  }

  async function take(file, found) {
    try {
      const files = await gather(await found);
      if (files.length > 0) return await import_files(file, files);
      element('import-note').textContent = 'Nothing to import in what was dropped';
      ++page.imports_done;
    } catch (error) {
      if (!is_zip_problem(error) && !(error instanceof DropProblem)) throw error;
      element('import-note').textContent = error.message;
      ++page.imports_done;
    }
  }

  return {
    forget,
    undo,
    // The File the importer last handed the viewer, for the page to tell
    // its own reopening from a file the user chose.
    shown: () => bench.shown,
    // The files of the page's last export of the open file, which single
    // pictures dropped later are matched with, as in glymr-export's folder.
    exported(files) {
      bench.export = files;
    },
    // Whether a drop is for the importer: a folder, a zip, a manifest or a
    // picture of the open file's export (any other file is opened instead).
    takes(transfer) {
      if (!page.glymr || !page.session) return false;
      const glymr = bind(page.glymr);
      return [...transfer.items].some((item) => item.webkitGetAsEntry?.()?.isDirectory) ||
        [...transfer.files].some((file) => is_zip_name(file.name) || MANIFESTS.includes(file.name) ||
                                           glymr.is_picture_of(page.file_name, file.name));
    },
    // The entries are taken while the drop lasts; the browser lets go of
    // them once its handler returns.
    drop(file, transfer) {
      const entries = [...transfer.items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
      const files = [...transfer.files];
      const found = (async () => {
        if (entries.length === 0) return files;
        const all = [];
        for (const entry of entries) {
          if (entry.isDirectory) all.push(...(await files_of_folder(entry)));
          else all.push(await new Promise((done, failed) => entry.file(done, failed)));
        }
        return all;
      })();
      return take(file, found);
    },
    choose(file, files) {
      return take(file, Promise.resolve(files));
    },
    download() {
      if (!bench.shown) return;
      save_download(bench.shown, bench.name);
      bench.downloaded = true;
    },
    download_left() {
      if (left) save_download(left, left.name);
      left = null;
      element('import-left').hidden = true;
    },
  };
}
