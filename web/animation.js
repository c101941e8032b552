// The sprites of a range played in turn, from the one the viewer is on, as
// glymr-export --gif writes them: the module chooses the frames and puts
// each on the box they share, its origin on theirs, in the palette the
// export would be in. The animation is shown over the picture, which stays
// as it was underneath: stopping it leaves the viewer where it was, and
// anything that changes the viewer's picture stops it first.
import { bytes_at, words_at } from './core.js';

function element(id) {
  return document.getElementById(id);
}

// `page`: the page's state ({glymr, session, ...}); `said()` is called once
// the module has had its say about a range it would not play whole.
export function make_animation(page, { said }) {
  const screen = element('screen');
  const cover = element('animation');
  const canvas = element('animation-canvas');
  const context = canvas.getContext('2d');
  const play = element('animation-play');
  const frames_box = element('animation-frames');
  const delay_box = element('animation-delay');
  // `playing`: whether the cover shows, kept here since every frame of the viewer's asks.
  const run = { count: 0, frame: 0, delay: 0, timer: 0, playing: false };

  // The cover lies on the picture; the frames in it at the largest whole
  // multiple of device pixels that fits, shrunk only when even one does not.
  function fit() {
    if (cover.hidden) return;
    for (const side of ['left', 'top', 'width', 'height']) cover.style[side] = screen.style[side];
    const ratio = window.devicePixelRatio || 1;
    const [room_width, room_height] = [screen.clientWidth, screen.clientHeight];
    const whole = Math.floor(Math.min(room_width * ratio / canvas.width, room_height * ratio / canvas.height));
    const scale = whole >= 1 ? whole / ratio : Math.min(room_width / canvas.width, room_height / canvas.height);
    const [width, height] = [canvas.width * scale, canvas.height * scale];
    const on_pixel = (length) => Math.round(length * ratio) / ratio;
    Object.assign(canvas.style, {
      width: `${width}px`, height: `${height}px`,
      left: `${on_pixel((room_width - width) / 2)}px`, top: `${on_pixel((room_height - height) / 2)}px`,
    });
  }
  new ResizeObserver(fit).observe(screen);
  // The picture is placed anew once the window has its new size.
  window.addEventListener('resize', () => requestAnimationFrame(fit));

  function draw() {
    const glymr = page.glymr;
    const pixels_at = glymr.animation_frame(page.session, run.frame);
    const [width, height] = words_at(glymr, glymr.picture_layout(page.session), 2);
    const pixels = bytes_at(glymr, pixels_at, width * height * 4);
    // Every frame is of the box's size: the canvas is sized once, for the first.
    if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    canvas.dataset.frame = String(run.frame);
  }

  function step() {
    run.frame = (run.frame + 1) % run.count;
    draw();
    run.timer = setTimeout(step, run.delay);
  }

  function playing() {
    return run.playing;
  }

  // The picture back as it was, with nothing of the animation left.
  function stop() {
    // Every frame of the viewer's comes here: with nothing playing there is
    // nothing to undo, and the frame is spared rewriting the button's text.
    if (!playing()) return;
    clearTimeout(run.timer);
    cover.hidden = true;
    run.playing = false;
    delete canvas.dataset.frame;
    play.textContent = 'Play';
  }

  // From the directory entry the viewer is on, as many as asked for and as
  // the directory has after it.
  function start() {
    const glymr = page.glymr;
    if (!page.session || !glymr.viewing(page.session)) return;
    const entries = glymr.entries(page.session);
    if (entries === 0) return;
    const first = glymr.current_entry(page.session);
    const wanted = Math.max(1, Math.floor(Number(frames_box.value)) || 1);
    run.count = glymr.plan_animation(page.session, first, Math.min(first + wanted, entries) - 1);
    said();
    if (run.count === 0) return;
    // The GIF keeps whole hundredths of a second, and so shows them.
    run.delay = glymr.animation_delay(Number(delay_box.value) || glymr.default_delay());
    delay_box.value = String(run.delay);
    run.frame = 0;
    draw();
    cover.hidden = false;
    run.playing = true;
    fit();
    // On a phone the button lies far below the picture: the animation is
    // brought into view, and a tap on it stops it.
    cover.scrollIntoView({ block: 'nearest' });
    play.textContent = 'Stop';
    run.timer = setTimeout(step, run.delay);
  }

  element('animation-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (playing()) stop();
    else start();
  });
  // A tap on the animation stops it; so does every new frame of the
  // viewer's (the page calls stop then), which would lie hidden under it.
  cover.addEventListener('click', stop);

  // A new file: the GIF's own speed until another is chosen.
  function reset(glymr) {
    stop();
    if (!delay_box.value) delay_box.value = String(glymr.default_delay());
  }

  return { stop, reset };
}
