// The page around the viewer: the palette buttons follow the palette on
// screen however it got there, the go-to boxes go where the keys would, the
// address holds the view, screen readers hear the status line and not the
// console, the drop zone can be seen, and scripts/web.sh serves the page's
// files and nothing else of the build.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import net from 'node:net';
import { test } from 'node:test';

import {
  assert_same_frame, native_run, open_file, open_page, sample, shown, source_dir, type_keys, write_scratch_file,
} from './harness.mjs';

// Once the page has written the view it shows into its address.
async function address_of(page) {
  await page.waitForFunction(() => window.glymmer_page.progress().address_written);
  return page.evaluate(() => location.hash);
}

function palette_file(name, step) {
  const lines = ['JASC-PAL', '0100', '256'];
  for (let i = 0; i < 256; ++i) lines.push(`${i} ${(i * step) & 255} ${255 - i}`);
  return write_scratch_file(name, `${lines.join('\r\n')}\r\n`);
}

const pressed = (page) => page.$$eval('#palettes button[aria-pressed="true"]', (buttons) =>
  buttons.map((button) => button.textContent));

test('the palette buttons show the palette on screen, and each choice takes, again and again', async () => {
  const page = await open_page();
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  assert.deepEqual(await pressed(page), ['WC1'], 'the file kind\'s palette');
  await type_keys(page, ['2']);
  assert.deepEqual(await pressed(page), ['WC2'], 'a palette key');
  // The button of the palette shown before the key still takes.
  await page.click('#palettes [data-palette="WC1"]');
  assert.match((await shown(page)).status_line, /\| palette WC1 \|/);
  assert.deepEqual(await pressed(page), ['WC1']);
  await page.click('#palettes [data-palette="VGA"]');
  await page.click('#palettes [data-palette="VGA"]');
  assert.match((await shown(page)).status_line, /\| palette VGA \|/);

  // One palette file after another, each through the same button.
  for (const [name, step] of [['SUNSET.PAL', 7], ['DAWN.PAL', 3]]) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#palette-file-button')]);
    await chooser.accept([palette_file(name, step)]);
    await page.waitForFunction((shown_name) => document.getElementById('status').textContent
      .includes(`palette ${shown_name}`), {}, name);
    assert.deepEqual(await pressed(page), ['Palette file…']);
  }
  await page.close();
});

test('screen readers hear the status line, and not the console', async () => {
  const page = await open_page();
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x', '.']);
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const live = nodes.filter((node) => node.properties?.some((p) => p.name === 'live' && p.value.value !== 'off'));
  const regions = live.filter((node) => !live.some((other) => node.parentId === other.nodeId));
  assert.deepEqual(regions.map((node) => node.role.value), ['status']);
  assert.equal(await page.$eval('#console', (box) => box.closest('[aria-live], [role="status"], [role="log"]')), null);
  await page.close();
});

test('the address holds the view, and the same file opened from it comes back to that view', async () => {
  const file = sample('FIGHTER.WC1');
  const keys = ['x', '.', '.', '.', '2', 'c', 't'];
  const first = await open_page();
  await open_file(first, file);
  await first.focus('#screen');
  await type_keys(first, keys);
  const fragment = await address_of(first);
  assert.deepEqual(Object.fromEntries(new URLSearchParams(fragment.slice(1))),
                   { file: 'FIGHTER.WC1', palette: 'WC2', origin: 'top centre', digits: 'off', sprite: '4' });
  await first.close();

  const again = await open_page({ fragment });
  await open_file(again, file);
  await again.focus('#screen');
  await type_keys(again, ['x']);
  const native = native_run(file, keys.map((key) => `${key}\t0\t0\t0`));
  assert_same_frame(await shown(again), native.frames.at(-1), 'the view the address holds');
  assert.equal(await address_of(again), fragment);
  await again.close();
});

test('the address follows the view through more steps than the browser takes address changes for', async () => {
  // Chromium lets a page change its address 200 times in 10 seconds.
  const page = await open_page();
  await open_file(page, sample('FIGHTER.WC1'));
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const status = await page.evaluate((count) => {
    const screen = document.getElementById('screen');
    for (let n = 0; n < count; ++n)
      screen.dispatchEvent(new KeyboardEvent('keydown', { key: '.', bubbles: true }));
    return window.glymmer_page.shown().status;
  }, 250);
  const sprite = / \| sprite (\d+)\/\d+ \| /.exec(status)[1];
  assert.equal(new URLSearchParams((await address_of(page)).slice(1)).get('sprite'), sprite);
  await page.close();
});

test('the go-to boxes put the viewer where the keys that reach the place put it', async () => {
  const file = sample('FIGHTER.WC1');
  const page = await open_page();
  await open_file(page, file);
  await page.focus('#screen');
  await type_keys(page, ['x']);
  const keys = ['x', '.', '.', '.', '.'];
  const go = async (field, text, more_keys) => {
    const before = await page.$eval('#status', (line) => line.textContent);
    await page.click(field, { clickCount: 3 });
    await page.type(field, text);
    await page.keyboard.press('Enter');
    await page.waitForFunction((was) => document.getElementById('status').textContent !== was, {}, before);
    keys.push(...more_keys);
    const native = native_run(file, keys.map((key) => `${key}\t0\t0\t0`));
    assert_same_frame(await shown(page), native.frames.at(-1), `${field} ${text}`);
  };
  await go('#sprite-number', '5', []);
  await go('#offset', '0x404', ['Backspace', ...Array(10).fill('+'), ...Array(28).fill('=')]);
  await page.close();
});

// WCAG's contrast ratio of two CSS colours.
function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test('the drop zone\'s outline and the focus ring stand out 4.5:1 from what they lie on', async () => {
  const page = await open_page();
  const colours = await page.evaluate(() => {
    const zone = getComputedStyle(document.getElementById('drop-zone'));
    document.getElementById('data-file').focus();
    return { border: zone.borderTopColor, panel: zone.backgroundColor,
             ground: getComputedStyle(document.body).backgroundColor,
             ring: getComputedStyle(document.getElementById('data-file')).outlineColor };
  });
  assert.ok(contrast(colours.border, colours.panel) >= 4.5, `outline on the panel: ${JSON.stringify(colours)}`);
  assert.ok(contrast(colours.border, colours.ground) >= 4.5, 'outline on the page');
  assert.ok(contrast(colours.ring, colours.panel) >= 4.5, 'focus ring on the panel');
  await page.close();
});

function free_port() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

test('scripts/web.sh serves the page\'s files and nothing else of the build', async () => {
  const port = await free_port();
  const server = spawn('bash', ['scripts/web.sh'], { cwd: source_dir, env: { ...process.env, GLYMR_WEB_PORT: `${port}` },
                                                     stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    await new Promise((ready, failed) => {
      let said = '';
      server.stdout.on('data', (chunk) => {
        said += chunk;
        if (said.includes('web: serving')) ready();
      });
      server.on('exit', (code) => failed(new Error(`web.sh ended with ${code}: ${said}`)));
    });
    const status = async (name) => {
      for (let attempt = 0; ; ++attempt) {
        try {
          return (await fetch(`http://127.0.0.1:${port}/${name}`)).status;
        } catch (error) {
          if (attempt > 50) throw error;
          await new Promise((wake) => setTimeout(wake, 100));
        }
      }
    };
    for (const name of ['index.html', 'glymmer.js', 'glymr-core.js', 'glymr-core.wasm'])
      assert.equal(await status(name), 200, name);
    for (const name of ['CMakeCache.txt', 'Makefile', 'libglymr_web.a', 'site/index.html', '../CMakeLists.txt'])
      assert.equal(await status(name), 404, name);
  } finally {
    server.kill();
  }
});
