// After one visit the page works without the network: opened again with
// its host gone and the browser's HTTP cache empty, it loads from what its
// service worker kept and opens a file.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { console_text, native_run, open_file, open_page, sample, set_offline } from './harness.mjs';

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
