// The browser's keys stay the browser's: the viewer takes its keys only
// while the picture has the focus, and never Tab, the function keys, the
// cursor keys or a key with Ctrl, Alt or Meta; every button and field is
// reached with Tab and does its own job on Enter.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { native_run, open_file, open_page, progress, sample, shown, type_keys } from './harness.mjs';

// What the picture leaves to the browser, as the keydown events it would get.
const BROWSERS_KEYS = [
  ['Tab', {}], ['Tab', { shiftKey: true }], ['F5', {}], ['F11', {}], ['F12', {}], ['ArrowDown', {}],
  ['ArrowUp', {}], ['PageDown', {}], ['End', {}], ['Home', {}], ['f', { ctrlKey: true }], ['l', { ctrlKey: true }],
  ['r', { ctrlKey: true }], ['p', { ctrlKey: true }], ['d', { altKey: true }], ['Enter', { altKey: true }],
  ['.', { metaKey: true }], [' ', { ctrlKey: true }],
];

test('the picture leaves the browser its keys: none of them is taken or reaches the viewer', async () => {
  const page = await open_page();
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const before = await shown(page);
  const taken = await page.evaluate((keys) => keys.filter(([key, held]) => {
    const event = new KeyboardEvent('keydown', { key, ...held, bubbles: true, cancelable: true });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }).map(([key, held]) => `${Object.keys(held).join('+')} ${key}`), BROWSERS_KEYS);
  assert.deepEqual(taken, []);
  assert.equal((await progress(page)).keys, 1, 'only the key that started the viewer reached it');
  assert.deepEqual(await shown(page), before);
  // The viewer's own keys are taken there, Enter and Space among them.
  const kept = await page.evaluate(() => ['.', 'Enter', ' ', 'Backspace'].map((key) => {
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }));
  assert.deepEqual(kept, [true, true, true, true]);
  await page.close();
});

test('Tab and Shift+Tab move the focus off the picture and back; Enter on a button is the button\'s', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await open_file(page, file);
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.textContent);
  await page.keyboard.press('Tab');
  assert.notEqual(await focused(), 'screen', 'Tab leaves the picture');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'screen', 'Shift+Tab comes back');

  // Enter on the export button exports, and the viewer stays where it was.
  const before = await shown(page);
  await page.focus('#export');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.glymmer_page.progress().exports === 1);
  assert.deepEqual((await shown(page)).status, before.status);
  assert.equal((await progress(page)).keys, 1);
  assert.deepEqual(before.status, native_run(file, ['x\t0\t0\t0']).frames[0].status);
  await page.close();
});

test('a page left open keeps only the newest thousand keys it handed the viewer', async () => {
  const page = await open_page();
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  await page.evaluate(() => {
    for (let i = 0; i < 1100; ++i)
      document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key: '.', bubbles: true }));
  });
  const { keys, handed } = await progress(page);
  assert.equal(keys, 1101);
  assert.equal(handed.length, 1000);
  assert.ok(handed.every((key) => key === '.\t0\t0\t0'), 'the first key, x, is the one let go');
  await page.close();
});
