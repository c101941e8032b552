// The page while a file is viewed: on a laptop's screen everything is in
// view without scrolling, on a phone held upright nothing scrolls sideways,
// and the picture is always the largest whole multiple of its pixels that
// fits, on whole device pixels; every control shows where the focus is.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { open_file, open_page, sample, type_keys } from './harness.mjs';

const SCREENS = [
  { label: '1366x768 laptop, whole screen', width: 1366, height: 768, scale: 1, fits: true },
  { label: '1366x768 laptop, inside the browser\'s own bars', width: 1366, height: 657, scale: 1, fits: true },
  { label: '1920x1080 screen', width: 1920, height: 1080, scale: 1, fits: true },
  { label: '360x640 phone held upright', width: 360, height: 640, scale: 3, fits: false, mobile: true },
  { label: '360x640 phone at twice the pixels', width: 360, height: 640, scale: 2, fits: false, mobile: true },
];

// What a test measures of the page as laid out.
function measure() {
  const rect = (element) => element.getBoundingClientRect().toJSON();
  const ratio = window.devicePixelRatio;
  return {
    ratio,
    scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
    canvas: rect(document.getElementById('screen')),
    stage: rect(document.getElementById('stage')),
    viewer: rect(document.getElementById('viewer')),
    under: rect(document.getElementById('under')),
    controls: ['#status', '#palettes button', '#export', '#scan', '#close']
      .flatMap((selector) => [...document.querySelectorAll(selector)].map((element) => ({ selector, ...rect(element) }))),
  };
}

for (const screen of SCREENS) {
  test(`${screen.label}: in view, and the picture crisp at the largest size that fits`, async () => {
    const page = await open_page();
    await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.scale,
                             isMobile: Boolean(screen.mobile), hasTouch: Boolean(screen.mobile) });
    await open_file(page, sample('FIGHTER.WC1'));
    await page.focus('#screen');
    await type_keys(page, ['x']);
    const seen = await page.evaluate(measure);
    assert.ok(seen.scroll.width <= screen.width, `no sideways scrolling (${seen.scroll.width})`);
    if (screen.fits) {
      assert.ok(seen.scroll.height <= screen.height, `no scrolling down (${seen.scroll.height})`);
      for (const control of seen.controls) {
        assert.ok(control.top >= 0 && control.bottom <= screen.height && control.left >= 0 &&
                  control.right <= screen.width, `${control.selector} in view: ${JSON.stringify(control)}`);
      }
    }
    const { canvas, stage, viewer, under, ratio } = seen;
    const across = canvas.width * ratio / 320;
    assert.ok(Number.isInteger(across) && across >= 1, `whole multiple across: ${across}`);
    assert.equal(canvas.height * ratio / 200, across, 'as many times down');
    assert.ok(Number.isInteger(Math.round(canvas.left * ratio * 1000) / 1000), `on whole pixels: ${canvas.left}`);
    assert.ok(canvas.left >= stage.left && canvas.right <= stage.right + 0.01 && canvas.top >= stage.top &&
              canvas.bottom <= stage.bottom + 0.01, 'inside its place');
    // One more would be too wide, or leave no room below (on a phone: take
    // more than the 70% of its height that the picture may).
    const room_below = screen.fits ? viewer.bottom - under.bottom : screen.height * 0.7 - canvas.height;
    assert.ok((across + 1) * 320 > stage.width * ratio || room_below * ratio < 200,
              `the largest that fits: ${across} in ${stage.width} wide, ${room_below} below`);
    await page.close();
  });
}

test('every control is reached with Tab and shows that it has the focus', async () => {
  const page = await open_page();
  await page.setViewport({ width: 1366, height: 768 });
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const controls = await page.$$eval(
    '#viewer button:not([hidden]), #viewer input:not([hidden]), #screen, #grid, summary',
    (all) => all.filter((element) => element.offsetParent !== null && !element.disabled)
      .map((element) => element.id || element.textContent));
  const reached = new Map();
  for (let step = 0; step < controls.length + 5; ++step) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      const style = getComputedStyle(element);
      return { name: element.id || element.textContent,
               ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    reached.set(focused.name, focused.ring);
  }
  for (const control of controls) {
    assert.ok(reached.has(control), `${control} is reached`);
    assert.equal(reached.get(control), true, `${control} shows the focus`);
  }
  await page.close();
});
