// The view in the address's fragment: the file, its sprite, the palette,
// the origin and whether the digits show, so that the same file opened
// again (or the address given to someone with the file) returns to it.
// The view is rebuilt with the viewer's own keys, as a user would press
// them: . to the sprite, the palette's key, c to the origin, t for the digits.

const PALETTE_KEYS = { WC1: '1', WC2: '2', WC3: '3', WC4: '4', ARM: '6', PRIV1: '7' };
// The origins in the order c steps through them from the centre.
const ORIGINS = ['centre', 'top centre', 'middle left', 'top left'];

// What the status line says of the view: "sprite 4/32", the palette, the origin.
function view_in(status_text) {
  const sprite = / \| sprite (\d+)\/(\d+) \| /.exec(status_text);
  const shown = / \| palette (.*) \| origin (.*)$/.exec(status_text);
  return { sprite: sprite ? Number(sprite[1]) : 0, sprites: sprite ? Number(sprite[2]) : 0,
           palette: shown?.[1] ?? '', origin: shown?.[2] ?? '' };
}

export function write_view(file, status_text, digits) {
  const { sprite, palette, origin } = view_in(status_text);
  const fields = new URLSearchParams({ file, palette, origin, digits: digits ? 'on' : 'off' });
  if (sprite) fields.set('sprite', String(sprite));
  history.replaceState(null, '', `#${fields}`);
}

// Back to the view the address holds, when it is one of `file`: `press`
// hands the viewer a key, `status()` gives its status line, `digits()`
// whether it shows its digits, `choose(name)` makes a palette current that
// no key has (VGA).
export function restore_view(file, { press, status, digits, choose }) {
  const wanted = new URLSearchParams(location.hash.slice(1));
  if (wanted.get('file') !== file) return;
  const sprite = Number(wanted.get('sprite'));
  const { sprites } = view_in(status());
  if (Number.isInteger(sprite) && sprite >= 1 && sprite <= sprites)
    for (let n = view_in(status()).sprite; n < sprite; ++n) press('.');
  const palette = wanted.get('palette');
  if (PALETTE_KEYS[palette]) press(PALETTE_KEYS[palette]);
  else if (palette === 'VGA') choose('VGA');
  if (ORIGINS.includes(wanted.get('origin')))
    for (let turns = 0; turns < ORIGINS.length && view_in(status()).origin !== wanted.get('origin'); ++turns) press('c');
  if ((wanted.get('digits') === 'off') === Boolean(digits())) press('t');
}
