// The page's sound: the game's stream, handed over by each game's module as
// it is rendered, goes to an audio worklet (worklet.js) that plays it. The
// browser lets a page sound only after a gesture: until the audio runs, and
// while the page is paused or hidden, the stream is dropped, so the game
// never waits for it. The volume (F7, F8) and mute (F9, the Sound button)
// are the player's, kept for the next visit, and given to every game.
(function (root) {
  'use strict';

  const STEPS = 8;  // the volume's steps, as the window's
  const button = document.getElementById('sound');

  // For the page's tests, on kelto.sound: the audio's state ('waiting' for a
  // gesture, 'running', 'held' while paused, 'none' without Web Audio); the
  // stream's frames the games rendered and those handed to the worklet; and
  // what the worklet last said (queue depth, underruns). Set tap to an array
  // to collect every handed chunk as [frame of the stream, Int16Array].
  const sound = { state: 'waiting', volume: STEPS, muted: false, rendered: 0, handed: 0, worklet: null, tap: null };
  let audio = null, node = null, held = false;

  try {
    const kept = JSON.parse(localStorage.getItem('kelto-sound'));
    if (kept && Number.isInteger(kept.volume) && kept.volume >= 0 && kept.volume <= STEPS)
      sound.volume = kept.volume;
    sound.muted = !!(kept && kept.muted);
  } catch (e) {
    // nothing kept, or no storage: full volume
  }

  let game = null;  // the module of the game in play
  function give() {
    if (game)
      game._web_volume(sound.volume, sound.muted ? 1 : 0);
  }

  function show() {
    button.textContent = sound.muted ? 'Sound off' : 'Sound ' + sound.volume + '/' + STEPS;
    button.setAttribute('aria-pressed', sound.muted ? 'false' : 'true');
  }

  function keep() {
    give();
    show();
    try {
      localStorage.setItem('kelto-sound', JSON.stringify({ volume: sound.volume, muted: sound.muted }));
    } catch (e) {
      // kept for this visit only
    }
  }

  function settle() {
    if (!audio)
      return;
    sound.state = held ? 'held' : audio.state === 'running' && node ? 'running' : 'waiting';
  }

  // Made as the page loads: a browser that allows sound at once plays from
  // the first retrace; the others wait for the first gesture (wake).
  function open() {
    const Context = root.AudioContext || root.webkitAudioContext;
    if (!Context) {
      sound.state = 'none';
      return;
    }
    // the device's buffer for games (10 ms in headless Chromium): a smaller
    // one falls behind on a busy machine, and the queue grows
    audio = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
    audio.onstatechange = settle;
    audio.audioWorklet.addModule('worklet.js').then(() => {
      node = new AudioWorkletNode(audio, 'kelto-sound', { numberOfInputs: 0, outputChannelCount: [2] });
      node.port.onmessage = e => { sound.worklet = e.data; };
      node.connect(audio.destination);
      settle();
    }, e => {
      sound.state = 'none';
      console.warn('no sound: ' + e.message);
    });
  }

  function wake() {
    if (audio && !held && audio.state !== 'running')
      audio.resume().catch(() => {});
  }

  // The page paused (or hid) and went on: silent meanwhile.
  function hold(on) {
    if (!audio || held === on)
      return;
    held = on;
    if (node)
      node.port.postMessage('clear');
    if (on)
      audio.suspend().catch(() => {});
    else
      audio.resume().catch(() => {});
    settle();
  }

  // Frames of a game's stream, in order, handed out in the retrace due at
  // `due` (ms on the page's clock); the view is into the module's memory, so
  // it is copied.
  function take(frames, due) {
    const at = sound.rendered;
    sound.rendered += frames.length / 2;
    if (sound.state !== 'running')
      return;
    const copy = frames.slice();
    if (sound.tap)
      sound.tap.push([at, copy.slice()]);
    sound.handed += copy.length / 2;
    node.port.postMessage({ frames: copy, late: performance.now() - due }, [copy.buffer]);
  }

  // A new game begins its stream at frame 0; the last one's is silenced.
  function begin(module) {
    game = module;
    sound.rendered = sound.handed = 0;
    if (sound.tap)
      sound.tap = [];
    if (node)
      node.port.postMessage('clear');
    give();
  }

  // 'volume-down', 'volume-up' or 'mute'.
  // The worklet's counts start afresh (for the page's benchmark).
  function recount() {
    if (node)
      node.port.postMessage('recount');
  }

  function command(name) {
    if (name === 'volume-down')
      sound.volume = Math.max(0, sound.volume - 1);
    else if (name === 'volume-up')
      sound.volume = Math.min(STEPS, sound.volume + 1);
    else
      sound.muted = !sound.muted;
    keep();
  }

  ['keydown', 'pointerdown', 'touchend'].forEach(n => root.addEventListener(n, wake, true));
  show();
  open();
  root.keltoSound = { sound, begin, take, hold, command, recount };
})(this);
