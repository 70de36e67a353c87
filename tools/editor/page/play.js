// Play at once: the table as drawn, in the game's own module (the one the
// game page runs), over the editor until Escape brings the editor back at
// the view it had. A launch of the playtest plays the same way, its keys
// typed at the passes its script gives.
(function (root) {
  'use strict';

  const K = root.keltoWork;
  const WIDTH = 320, HEIGHT = 240;
  const overlay = document.getElementById('playing'), screen = document.getElementById('screen');
  const context = screen.getContext('2d', { alpha: false });
  const said = document.getElementById('play-message');
  // For the status and for tests: what the game is doing.
  const play = { state: 'off', passes: 0, retraces: 0 };
  let game = null, compiled = null, loaded = null, onback = () => {};

  function script() {
    if (!loaded)
      loaded = new Promise((resolve, reject) => {
        const s = document.createElement('script');
        s.src = 'kelto.js';
        s.onload = resolve;
        s.onerror = () => { loaded = null; reject(new Error('kelto.js could not be loaded')); };
        document.head.appendChild(s);
      });
    if (!compiled)
      compiled = fetch('kelto.wasm').then(r => {
        if (!r.ok)
          throw new Error('kelto.wasm: ' + r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then(b => WebAssembly.compile(b)).catch(e => { compiled = null; throw e; });
    return Promise.all([loaded, compiled]).then(([, m]) => m);
  }

  function fit() {
    const r = overlay.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    let scale = Math.floor(Math.min(r.width * ratio / WIDTH, (r.height - 90) * ratio / HEIGHT));
    scale = Math.max(1, scale);
    screen.style.width = (WIDTH * scale / ratio) + 'px';
    screen.style.height = (HEIGHT * scale / ratio) + 'px';
  }
  window.addEventListener('resize', () => { if (game) fit(); });

  function blank() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  // Plays bytes (a kelto.dat); keys is a launch's script, [[pass, code]].
  function start(bytes, keys) {
    stop();
    const run = { dead: false, module: null, frame: 0, keys: (keys || []).slice() };
    game = run;
    Object.assign(play, { state: 'loading', passes: 0, retraces: 0 });
    overlay.hidden = false;
    fit();
    said.textContent = 'Space launches, a d s nudge, + \u2212 move the view. Esc comes back to the editor.';
    blank();
    screen.focus({ preventScroll: true });
    const setup = {
      noInitialRun: true,
      instantiateWasm(imports, done) {
        script().then(m => WebAssembly.instantiate(m, imports)).then(i => done(i, null), e => ended(run, e.message));
        return {};
      },
      preRun: [m => {
        m.FS.init(null, () => {}, () => {});
        m.FS.writeFile('kelto.dat', bytes);
      }],
      print: () => {},
      printErr: t => console.warn(t),
      keltoFrame: deadline => frameAt(run, deadline),
      keltoDraw: px => { if (!run.dead) context.putImageData(new ImageData(new Uint8ClampedArray(px.buffer, px.byteOffset, px.length), WIDTH, HEIGHT), 0, 0); },
      keltoBlank: () => { if (!run.dead) blank(); },
      keltoPassed: () => passed(run),
      // the module hands its sound stream at every retrace: play here is silent
      keltoSound: () => {},
      onExit: code => ended(run, 'the game ended (status ' + code + ')'),
      onAbort: what => ended(run, String(what)),
    };
    script().then(() => root.createKelto(setup)).then(m => {
      run.module = m;
      if (run.dead)
        return new Promise(() => {});
      return m.ccall('main', 'number', [], [], { async: true });
    }).then(code => ended(run, 'the game ended (status ' + code + ')'),
      e => ended(run, e && e.name === 'ExitStatus' ? 'the game ended (status ' + e.status + ')' : String(e && e.message || e)));
  }

  // The retrace's animation frame, as the game page waits for it (frames.js).
  function frameAt(run, deadline) {
    if (play.state === 'loading' && !run.dead)
      play.state = 'running';
    return root.keltoFrameAt(run, deadline, () => false, () => { play.retraces++; });
  }

  // A launch's key for pass n goes in once pass n has been played, as
  // kelto-replay types it.
  function passed(run) {
    if (run.dead)
      return;
    play.passes++;
    while (run.keys.length && run.keys[0][0] <= play.passes)
      run.module._web_key(run.keys.shift()[1]);
  }

  function ended(run, why) {
    if (run.dead)
      return;
    play.state = 'ended';
    said.textContent = 'The game stopped: ' + why + '. Esc comes back to the editor.';
  }

  function stop() {
    if (game)
      root.keltoFrameStop(game);
    game = null;
  }

  function back() {
    stop();
    play.state = 'off';
    overlay.hidden = true;
    onback();
  }

  // The keys go to the game wherever the focus is while it plays: a click
  // that started it leaves the focus on the board.
  document.addEventListener('keydown', e => {
    if (overlay.hidden)
      return;
    if (e.key === 'Escape') {
      e.preventDefault();
      back();
      return;
    }
    const k = root.keltoKeys.translate(e);
    if (k.taken)
      e.preventDefault();
    if (!game || !game.module || game.dead || !k.codes.length)
      return;
    if (k.codes.length === 2 && k.codes[0] === 0)
      game.module._web_key_scan(k.codes[1]);
    else
      k.codes.forEach(c => game.module._web_key(c));
  });
  overlay.addEventListener('pointerdown', () => screen.focus({ preventScroll: true }));
  document.getElementById('play-back').addEventListener('click', back);

  // A tap launches and a swipe nudges, as on the game's page.
  let touch = null;
  screen.addEventListener('touchstart', e => {
    e.preventDefault();
    if (e.touches.length === 1)
      touch = { x: e.touches[0].clientX, y: e.touches[0].clientY };
  }, { passive: false });
  screen.addEventListener('touchend', e => {
    e.preventDefault();
    const from = touch;
    touch = null;
    if (!from || e.changedTouches.length !== 1 || !game || !game.module || game.dead)
      return;
    const code = root.keltoKeys.gesture(e.changedTouches[0].clientX - from.x, e.changedTouches[0].clientY - from.y);
    if (code !== null)
      game.module._web_key(code);
  }, { passive: false });

  root.keltoPlay = { start, back, play, playing: () => !overlay.hidden, onback: f => { onback = f; } };
})(this);
