// The page's export in the exporter's words: what it leaves out and why,
// how many pictures, nothing downloaded when there is nothing to export;
// its pictures indexed or RGBA where the exporter's are; and an export
// ended midway (Escape, the cancel button) leaves no trace.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  check_export_against_native, click_export, context, native_export, open_file, open_page, progress, records_file,
  sample, type_keys, write_scratch_file,
} from './harness.mjs';

const note = (page) => page.$eval('#export-note', (box) => box.textContent);

// Sprites larger than a picture may be: one alone, five together, each
// after a small one that is exported.
const LEFT_OUT = [
  { name: 'HUGE.SHP', sizes: [[100, 100], [8192, 8192]], pictures: 1, line: /would be 8192 x 8192 pixels; not exported/ },
  { name: 'HUGE5.SHP', sizes: [[100, 100], ...Array(5).fill([4097, 4097])], pictures: 1,
    line: /^HUGE5\.SHP: 5 sprites would be larger than 16777216 pixels, the first at offset \d+; not exported/ },
  { name: 'TWO.SHP', sizes: [[64, 32], [32, 64]], pictures: 2, line: /^$/ },
  // Every index drawn and one pixel not: RGBA, as the exporter writes it.
  { name: 'ALL.SHP', sizes: [[257, 1, [...Array(256).keys()]], [256, 1, [...Array(256).keys()]]], pictures: 2,
    line: /^$/ },
];

for (const { name, sizes, pictures, line } of LEFT_OUT) {
  test(`${name}: the page says what it leaves out as the exporter says it, and how many pictures it exported`, async () => {
    const file = write_scratch_file(name, records_file(sizes));
    const page = await open_page();
    await open_file(page, file);
    await check_export_against_native(page, file);
    assert.match(await page.$eval('#warnings', (box) => box.textContent), line);
    const stem = name.replace(/\..*$/, '');
    assert.equal(await note(page), `${pictures} picture${pictures === 1 ? '' : 's'} in ${stem}.zip`);
    await page.close();
  });
}

test('an export of nothing downloads nothing and says so', async () => {
  const file = write_scratch_file('NONE.SHP', records_file([[8192, 8192]]));
  const page = await open_page();
  await open_file(page, file);
  await click_export(page, { scan: false });
  assert.equal(await note(page), 'No sprites to export');
  assert.equal(await page.$eval('#warnings', (box) => box.textContent), native_export(file).warned);
  await new Promise((wake) => setTimeout(wake, 1000));
  assert.equal(context.downloads.waiting_count, 0, 'no zip of manifests alone');
  await page.close();
});

// Enough pictures that the export is still going when the key comes.
const MANY = records_file(Array(1500).fill([256, 256]));

for (const how of ['Escape', 'the cancel button']) {
  test(`${how} during an export ends it cleanly, on this file and the next`, async () => {
    const page = await open_page();
    await open_file(page, write_scratch_file('MANY.SHP', MANY));
    await page.focus('#screen');
    await type_keys(page, ['x']);
    // The key or the click comes the moment the bar first moves: on a slow
    // machine the rest of the export could end within one round trip from
    // here to the browser.
    const counted = page.evaluate((how) => new Promise((counted) => {
      const bar = document.getElementById('export-progress');
      const watch = new MutationObserver(() => {
        if (!(bar.value > 0)) return;
        watch.disconnect();
        if (how === 'Escape') {
          document.getElementById('screen').dispatchEvent(
            new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
        } else {
          document.getElementById('export-cancel').click();
        }
        counted(bar.max);
      });
      watch.observe(bar, { attributes: true });
    }), how);
    await page.click('#export');
    assert.equal(await counted, 1500, 'the bar counts the pictures');
    if (how === 'Escape') assert.equal((await progress(page)).open, false, 'Escape closed the file');
    else assert.equal((await progress(page)).open, true, 'the file stays open');
    assert.equal(await note(page), '');
    assert.equal(await page.$eval('#export-progress', (bar) => bar.hidden), true);
    await open_file(page, sample('FIGHTER.WC1'));
    await new Promise((wake) => setTimeout(wake, 1000));
    assert.equal(await note(page), '', 'nothing of the export is left for the next file');
    assert.equal(context.downloads.waiting_count, 0, 'nothing downloaded');
    assert.equal((await progress(page)).exports, 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
