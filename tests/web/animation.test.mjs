// The animation of a range: from the sprite the viewer is on, the frames
// the page shows are, pixel for pixel and at the same speed, those of
// glymr-export --gif for the same entries, as Pillow decodes its GIF;
// stopping it (its button, or a key in the picture) leaves the viewer as it
// was. At 360x640 a finger plays and stops it without the page scrolling
// sideways.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  assert_same_frame, glymr_export, native_run, open_file, open_page, records_file, sample, scratch, shown, source_dir,
  type_keys, write_scratch_file,
} from './harness.mjs';

const PYTHON = '/usr/bin/python3';

// The GIF glymr-export writes for the directory entries `entries` of
// `file`, as Pillow decodes it, and what the exporter said of it (not
// --quiet: it says its warnings then), its name left out.
function native_gif(file, entries, args = []) {
  assert.ok(fs.existsSync(PYTHON), `${PYTHON} is missing: scripts/install_deps.sh test installs python3-pil`);
  const out = fs.mkdtempSync(path.join(scratch, 'gif-'));
  const exporter = spawnSync(glymr_export, [path.basename(file), '--gif', entries, ...args, '--out', out],
                             { cwd: path.dirname(file), encoding: 'utf8' });
  const warned = exporter.stderr.replaceAll(`${path.basename(glymr_export)}: `, '');
  const gif = fs.readdirSync(out).find((name) => name.endsWith('.gif'));
  assert.ok(gif, `glymr-export --gif ${entries} wrote no GIF: ${warned}`);
  const decoded = JSON.parse(execFileSync(PYTHON, [path.join(source_dir, 'tests/web/gif_frames.py'),
                                                    path.join(out, gif)], { encoding: 'utf8' }));
  return { ...decoded, warned };
}

// Plays the range and gathers one cycle of frames as the canvas holds them
// the moment each is drawn.
async function play(page, frames, delay) {
  await page.$eval('#animation-frames', (box, n) => { box.value = String(n); }, frames);
  if (delay !== undefined) await page.$eval('#animation-delay', (box, ms) => { box.value = String(ms); }, delay);
  await page.evaluate(() => {
    const canvas = document.getElementById('animation-canvas');
    window.animation_seen = [];
    window.animation_watch?.disconnect();
    window.animation_watch = new MutationObserver(() => {
      if (canvas.dataset.frame === undefined) return;
      const { width, height } = canvas;
      const pixels = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      let text = '';
      for (let at = 0; at < pixels.length; at += 8192) text += String.fromCharCode(...pixels.subarray(at, at + 8192));
      window.animation_seen.push({ frame: Number(canvas.dataset.frame), width, height, at: performance.now(),
                                   rgba: btoa(text) });
    });
    window.animation_watch.observe(canvas, { attributes: true, attributeFilter: ['data-frame'] });
  });
  await page.focus('#animation-play');
  await page.keyboard.press('Enter');
}

function assert_same_pixels(seen, gif) {
  seen.slice(0, -1).forEach((frame, n) => {
    assert.deepEqual([frame.width, frame.height], [gif.width, gif.height], `frame ${n}: size`);
    const [ours, theirs] = [Buffer.from(frame.rgba, 'base64'), Buffer.from(gif.frames[n].rgba, 'base64')];
    assert.ok(ours.equals(theirs), `frame ${n}: pixels`);
  });
}

async function frames_seen(page, count) {
  await page.waitForFunction((n) => window.animation_seen.length > n, { timeout: 30000 }, count);
  return page.evaluate(() => window.animation_seen);
}

// Each case: the sprites stepped to with '.', the frames asked for, the
// entries the exporter is given for them, and the speed asked for
// (undefined: the page's default, which is the GIF's).
const CASES = [
  { label: 'five from sprite 4', steps: 3, frames: 5, entries: '3-7', delay: undefined, gif_delay: [] },
  { label: 'past the end of the directory', steps: 29, frames: 8, entries: '29-31', delay: 44,
    gif_delay: ['--delay', '44'] },
];

for (const c of CASES) {
  test(`${c.label}: the frames of --gif ${c.entries}, and stopping leaves the viewer as it was`, async () => {
    const file = sample('FIGHTER.WC1');
    const page = await open_page();
    await page.setViewport({ width: 1366, height: 768 });
    await open_file(page, file);
    await page.focus('#screen');
    const keys = ['x', ...Array(c.steps).fill('.')];
    await type_keys(page, keys);
    const before = await shown(page);
    const gif = native_gif(file, c.entries, c.gif_delay);
    await play(page, c.frames, c.delay);
    // A whole cycle, and the first frame again after it.
    const seen = await frames_seen(page, gif.frames.length);
    assert.equal(await page.$eval('#animation-delay', (box) => Number(box.value)), gif.frames[0].duration,
                 'the speed the GIF keeps');
    assert.deepEqual(seen.map((frame) => frame.frame), [...gif.frames.keys(), 0], 'frames in order, then again');
    assert_same_pixels(seen, gif);
    // Each frame shows for the GIF's time, give or take the timer's slack.
    const shown_for = (seen.at(-1).at - seen[0].at) / gif.frames.length;
    assert.ok(shown_for >= gif.frames[0].duration * 0.9, `a frame shown ${shown_for} ms`);
    assert.equal(await page.$eval('#animation-play', (button) => button.textContent), 'Stop');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#animation', (cover) => cover.hidden), true, 'the animation gone once stopped');
    assert.deepEqual(await shown(page), before, 'the viewer as it was');
    // And it goes on from there as the native viewer does.
    await page.focus('#screen');
    await type_keys(page, [',']);
    const native = native_run(file, [...keys, ','].map((key) => `${key}\t0\t0\t0`));
    assert_same_frame(await shown(page), native.frames.at(-1), 'a key after the animation');
    await page.close();
  });
}

test('entries at one offset are one frame, and what the exporter says of it the page says', async () => {
  // Entries 1 and 2 of this file lead to one record, as a directory may list it twice.
  const bytes = records_file([[20, 10], [6, 30], [12, 12]]);
  bytes.writeUInt32LE(bytes.readUInt32LE(8), 12);
  const file = write_scratch_file('TWICE.SHP', bytes);
  const page = await open_page();
  await page.setViewport({ width: 1366, height: 768 });
  await open_file(page, file);
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const gif = native_gif(file, '0-2');
  await play(page, 3);
  const seen = await frames_seen(page, gif.frames.length);
  assert.equal(gif.frames.length, 2);
  assert.deepEqual(seen.map((frame) => frame.frame), [0, 1, 0]);
  assert_same_pixels(seen, gif);
  assert.equal(await page.$eval('#warnings', (box) => box.textContent), gif.warned, 'the exporter\'s words');
  // A key in the picture while it plays: the animation ends, the key is the viewer's.
  await page.focus('#screen');
  await type_keys(page, ['.']);
  assert.equal(await page.$eval('#animation', (cover) => cover.hidden), true, 'a key stops the animation');
  assert_same_frame(await shown(page), native_run(file, ['x\t0\t0\t0', '.\t0\t0\t0']).frames.at(-1), 'the key');
  await page.close();
});

test('360x640 by touch: a tap plays, a tap on the animation stops it, nothing scrolls sideways', async () => {
  const page = await open_page();
  await page.setViewport({ width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await open_file(page, sample('FIGHTER.WC1'));
  await page.tap('#screen');
  await page.waitForFunction(() => document.getElementById('start-prompt').hidden);
  const before = await shown(page);
  await page.tap('#animation-play');
  await page.waitForFunction(() => document.getElementById('animation-canvas').dataset.frame === '1');
  const layout = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect().toJSON();
    const canvas = document.getElementById('animation-canvas').getBoundingClientRect().toJSON();
    return { wide: document.documentElement.scrollWidth, room: window.innerWidth, screen, canvas,
             pixels: document.getElementById('animation-canvas').width };
  });
  assert.ok(layout.wide <= layout.room, `the page ${layout.wide} pixels wide in ${layout.room}`);
  assert.ok(layout.canvas.top >= 0 && layout.canvas.bottom <= 640, 'the animation in view once played');
  assert.ok(layout.canvas.left >= layout.screen.left - 0.5 && layout.canvas.right <= layout.screen.right + 0.5,
            'the animation inside the picture');
  // Whole device pixels for every pixel of a frame.
  const scale = (layout.canvas.width * 2) / layout.pixels;
  assert.ok(Math.abs(scale - Math.round(scale)) < 1e-6 && scale >= 1, `a frame's pixel is ${scale} device pixels`);
  await page.tap('#animation');
  assert.equal(await page.$eval('#animation', (cover) => cover.hidden), true);
  assert.deepEqual(await shown(page), before, 'the viewer as it was');
  await page.close();
});
