// After one visit the page works without the network: opened again with
// its host gone and the browser's HTTP cache empty, it loads from what its
// service worker kept and opens a file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { console_text, native_run, open_file, open_page, sample, set_offline, web_dir } from './harness.mjs';

test('the service worker keeps every file of the site', () => {
  const listed = /const SITE_FILES = \[([^\]]*)\]/.exec(fs.readFileSync(path.join(web_dir, 'sw.js'), 'utf8'))[1];
  const kept = new Set(listed.match(/'[^']*'/g).map((name) => name.slice(1, -1)));
  assert.deepEqual(fs.readdirSync(web_dir).filter((name) => name !== 'sw.js' && !kept.has(name)), []);
});

test('opened again offline, with the HTTP cache emptied, the page loads and opens a file', async () => {
  const first = await open_page();
  await first.evaluate(() => navigator.serviceWorker.ready);
  await first.close();
  set_offline(true);
  try {
    const page = await open_page({
      async before_load(tab) {
        const session = await tab.createCDPSession();
        await session.send('Network.clearBrowserCache');
        await session.detach();
      },
    });
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true,
                 'the service worker answered');
    const file = sample('FIGHTER.WC1');
    await open_file(page, file);
    assert.equal(`${await console_text(page)}Happy hunting!`, native_run(file, []).console);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    set_offline(false);
  }
});
