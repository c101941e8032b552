// The web page's export against glymr-export's on the same file, in one
// run: the page in headless Chromium (its site served on 127.0.0.1) from
// the click to the zip in memory, the exporter from its start to its end
// (pictures and manifests written), taken in turn `runs` times each after
// one unmeasured run of each. Prints the medians in milliseconds:
//   page_ms 812.4
//   native_ms 640.1
//   node bench/web_export.mjs GLYMR_EXPORT SITE_FOLDER FILE [RUNS]
// puppeteer-core comes from the browser test's locked packages (npm ci
// --prefix tests/web).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../tests/web/site_server.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [glymr_export, site, file, runs_text = '7'] = process.argv.slice(2);
const runs = Number(runs_text);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glymr-web-bench-'));
const server = await serve(path.resolve(site));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  ignoreDefaultArgs: true,
  pipe: true,
  protocolTimeout: 600000,
  args: ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--no-first-run', `--user-data-dir=${scratch}/profile`,
         ...(process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank'],
});
try {
  // The zips are not kept: the export is timed to the zip in memory.
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'deny' });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForSelector('body[data-ready="yes"]');
  await (await page.$('#data-file')).uploadFile(file);
  await page.waitForFunction(() => /Press any key\.\.\.$/.test(document.getElementById('console').textContent),
                             { timeout: 600000 });
  const page_export = async () => {
    const before = await page.evaluate(() => window.glymmer_page.progress().exports);
    await page.click('#export');
    await page.waitForFunction((n) => window.glymmer_page.progress().exports > n, { timeout: 600000 }, before);
    return page.evaluate(() => window.glymmer_page.progress().export_milliseconds);
  };
  const native_export = () => {
    const began = process.hrtime.bigint();
    const run = spawnSync(glymr_export, [file, '--out', `${scratch}/out`, '--force', '--quiet']);
    if (run.status !== 0) throw new Error(`glymr-export failed: ${run.stderr}`);
    return Number(process.hrtime.bigint() - began) / 1e6;
  };
  await page_export();
  native_export();
  const page_ms = [];
  const native_ms = [];
  for (let i = 0; i < runs; ++i) {
    page_ms.push(await page_export());
    native_ms.push(native_export());
  }
  console.log(`page_ms ${median(page_ms).toFixed(1)}`);
  console.log(`native_ms ${median(native_ms).toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
