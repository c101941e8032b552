// A phone held upright, touched as a finger touches it (the DevTools
// protocol's touch input): a tap starts the viewer, swipes across the
// picture step through the sprites, and every key command has a button a
// tap works; the frames are the native viewer's for the same keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { assert_same_frames, native_run, open_file, open_page, progress, sample, shown } from './harness.mjs';

// Every key of the viewer's key help, with a button of its own.
const COMMAND_KEYS = ['-', '[', '{', '_', '=', ']', '}', '+', ',', '.', 'Enter', 'Backspace', ' ', '?', '/', '1', '2',
                      '3', '4', '6', '7', 'c', 't', 'f', 's'];

async function touch(session, points) {
  const [first, ...rest] = points;
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first] });
  for (const point of rest) await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// From the middle of the element, `across` and `down` CSS pixels in a few moves.
async function gesture(page, session, selector, across = 0, down = 0) {
  const { x, y } = await page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  });
  const steps = across || down ? 6 : 0;
  const points = [{ x, y }];
  for (let i = 1; i <= steps; ++i) points.push({ x: x + (across * i) / steps, y: y + (down * i) / steps });
  await touch(session, points);
}

// One gesture that should hand the viewer a key (or start it), and the frame after it.
async function step(page, frames, act) {
  const before = (await progress(page)).keys;
  const started = (await progress(page)).handed.length;
  await act();
  await page.waitForFunction((n, m) => {
    const now = window.glymmer_page.progress();
    return now.keys > n || (m === 0 && document.getElementById('status').textContent !== '');
  }, {}, before, started);
  frames.push(await shown(page));
}

test('a phone: a tap starts, swipes across step through the sprites, a tap on each key\'s button works', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await open_file(page, file);
  const session = await page.createCDPSession();
  const frames = [];
  await step(page, frames, () => gesture(page, session, '#screen'));
  for (const across of [-120, -120, 120, -90])
    await step(page, frames, () => gesture(page, session, '#screen', across, 10));
  // A swipe down is the page's, to scroll: no key.
  await gesture(page, session, '#screen', 5, 150);
  for (const key of COMMAND_KEYS) {
    const selector = `[data-key="${key}"]`;
    await page.$eval(selector, (button) => button.scrollIntoView({ block: 'center' }));
    await step(page, frames, () => gesture(page, session, selector));
  }
  const expected = ['.', '.', ',', '.', ...COMMAND_KEYS];
  assert.deepEqual((await progress(page)).handed, expected.map((key) => `${key}\t0\t0\t0`));
  const native = native_run(file, ['x', ...expected].map((key) => `${key}\t0\t0\t0`));
  assert_same_frames(frames, native.frames, 'FIGHTER.WC1 by touch');
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360, 'nothing scrolls sideways');
  await page.close();
});
