// The page around the game. Each game runs in a module instance of its own,
// made afresh for every start (a new table, or a key after the game ended),
// so every game begins from the program's start values, exactly as when the
// program is started. The instance's waits resolve on animation frames; an
// instance that was replaced is never resumed and is left to the collector.
(function () {
  'use strict';

  const WIDTH = 320, HEIGHT = 240;
  const REPEAT_MS = 250, REPEAT_EVERY_MS = 16;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const statusText = document.getElementById('status');
  const message = document.getElementById('message');
  const tableName = document.getElementById('tablename');
  const picker = document.getElementById('table');
  const findings = document.getElementById('check');
  const veil = document.getElementById('veil');
  const tables = window.keltoTables;
  const sound = window.keltoSound;

  // For the status line and for tests: what the page is doing.
  // retraces counts the game's waits for one, page flips and palette loads;
  // frame is the time of the animation frame that showed the last one.
  // paused holds the game inside its retrace wait; pauses counts them.
  // kept names the table the page keeps for the next visit, once stored.
  // sound is the page's sound (sound.js).
  const kelto = window.kelto = { state: 'loading', passes: 0, retraces: 0, frame: 0, table: '', kept: '', paused: false, pauses: 0,
                                 sound: sound.sound };

  let game = null;    // the instance in play: { module, dead, frame, played }
  let table = null;   // { name, bytes } or { name, missing: why }
  let compiled = null;

  function say(text) { message.textContent = text; }

  function blank() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, WIDTH, HEIGHT);
  }

  // ---- the picture's size: the largest whole multiple of 320x240 in device
  // pixels that fits the stage, so that every pixel is a sharp square.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = stage.clientWidth * ratio, h = stage.clientHeight * ratio;
    let scale = Math.floor(Math.min(w / WIDTH, h / HEIGHT));
    if (scale < 1)
      scale = Math.min(w / WIDTH, h / HEIGHT);
    canvas.style.width = (WIDTH * scale / ratio) + 'px';
    canvas.style.height = (HEIGHT * scale / ratio) + 'px';
    window.keltoHelp.place(WIDTH * scale / ratio, HEIGHT * scale / ratio);
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver)
    new ResizeObserver(fit).observe(stage);

  // ---- one game
  function module() {
    if (!compiled)
      compiled = fetch('kelto.wasm').then(r => {
        if (!r.ok)
          throw new Error('kelto.wasm: ' + r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then(b => WebAssembly.compile(b));
    return compiled;
  }

  function start() {
    stop();
    const run = { module: null, dead: false, frame: 0, played: false };
    game = run;
    kelto.state = 'loading';
    kelto.passes = 0;
    kelto.retraces = 0;
    kelto.table = table.name;
    resume();
    tableName.textContent = tables.quoted(table.name);
    statusText.textContent = '';
    say(table.missing || table.note || '');
    examine(run, table);
    blank();
    const decoder = new TextDecoder();
    const output = c => {
      if (run.dead || c === null || c === undefined)
        return;
      statusText.textContent += decoder.decode(new Uint8Array([c]), { stream: true });
    };
    const setup = {
      noInitialRun: true,
      instantiateWasm(imports, done) {
        module().then(m => WebAssembly.instantiate(m, imports)).then(i => done(i, null), e => stopped(run, e));
        return {};
      },
      preRun: [m => {
        m.FS.init(null, output, c => {});
        if (table.bytes)
          m.FS.writeFile('kelto.dat', table.bytes);
      }],
      print: () => {},
      printErr: t => console.warn(t),
      keltoFrame: deadline => frameAt(run, deadline),
      keltoDraw: pixels => { if (!run.dead) context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), WIDTH, HEIGHT), 0, 0); },
      keltoBlank: () => { if (!run.dead) blank(); },
      keltoPassed: () => { if (!run.dead) passed(run); },
      keltoSound: frames => { if (!run.dead) sound.take(frames, due); },
      onExit: code => ended(run, code),
      onAbort: what => stopped(run, what),
    };
    // main runs as an asynchronous call, so that its return is seen even
    // though it sleeps between frames; an exit with a status ends it early.
    createKelto(setup).then(m => {
      run.module = m;
      if (run.dead)  // another game started while this one was loading
        return new Promise(() => {});
      sound.begin(m);
      return m.ccall('main', 'number', [], [], { async: true });
    }).then(code => ended(run, code), e => {
      if (e && e.name === 'ExitStatus')
        ended(run, e.status);
      else
        stopped(run, e);
    });
  }

  // A table is remembered once it has played its first frame, so that a
  // table the game cannot start on never comes back by itself.
  function passed(run) {
    kelto.passes++;
    if (run.played)
      return;
    run.played = true;
    if (table.own && !table.remembered) {
      const name = table.name;
      tables.store.put(table).then(() => { kelto.kept = name; }, () => {});
    }
  }

  function examine(run, t) {
    findings.textContent = '';
    if (!t.bytes || (!t.own && t.name === 'kelto.dat'))
      return;
    tables.examine(t).then(found => {
      if (table === t && (game === run || !game))
        findings.textContent = found;
    }, () => {});
  }

  // What the program printed last, if it did not end its line: an exit
  // from between two frames leaves standard output to us.
  function flush(run) {
    try {
      run.module._fflush(0);
    } catch (e) {
      // a module that broke down has nothing more to say
    }
  }

  function stop() {
    if (game)
      keltoFrameStop(game);
    game = null;
  }

  // The retrace's animation frame (frames.js), held while paused. due is
  // the deadline of the retrace now.
  let due = 0;
  function frameAt(run, deadline) {
    if (kelto.state === 'loading' && !run.dead)
      kelto.state = 'running';
    return keltoFrameAt(run, deadline, () => kelto.paused, t => {
      kelto.retraces++;
      kelto.frame = t;
      due = deadline;
    });
  }

  // A remembered table that cannot even start is forgotten.
  function unplayed(run) {
    run.dead = true;
    sound.begin(null);
    kelto.state = 'ended';
    resume();
    if (!run.played && table.remembered)
      forget();
  }

  function ended(run, code) {
    if (run.dead)
      return;
    flush(run);
    unplayed(run);
    if (code === 0)
      say('The game ended. Press a key, click or tap to play again.');
    else
      say((table.missing ? table.missing + ' ' : '') +
          'This table cannot be played (the game ended with status ' + code + '). ' +
          'Choose another table, or press a key, click or tap to try again.');
  }

  function stopped(run, why) {
    if (run.dead)
      return;
    unplayed(run);
    say('The game stopped (' + (why && why.message ? why.message : why) + '). ' +
        'Choose another table, or press a key, click or tap to try again.');
  }

  function send(codes) {
    if (!game || game.dead || !game.module || kelto.paused)
      return;
    if (codes.length === 2 && codes[0] === 0)
      game.module._web_key_scan(codes[1]);
    else
      codes.forEach(c => game.module._web_key(c));
  }

  function again() {
    if (kelto.state !== 'ended' || !table)
      return false;
    start();
    return true;
  }

  // ---- pause: the game waits inside its retrace, the picture is dimmed
  // under a mark on screen only, and the canvas keeps the game's frame.
  const GAME_KEYS = [32, 115, 97, 100, 43, 45, 27];
  function pause() {
    if (kelto.state !== 'running' || kelto.paused)
      return;
    kelto.paused = true;
    kelto.pauses++;
    veil.hidden = false;
    sound.hold(true);
  }
  function resume() {
    kelto.paused = false;
    veil.hidden = true;
    sound.hold(false);
  }
  // A touch or a click on the page while paused goes on, and does nothing else.
  function going_on() {
    if (!kelto.paused)
      return false;
    resume();
    return true;
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) pause(); });
  window.addEventListener('blur', pause);

  (function mark() {
    const c = veil.getContext('2d');
    c.fillStyle = 'rgba(0, 0, 0, 0.6)';
    c.fillRect(0, 0, WIDTH, HEIGHT);
    for (let bar = 0; bar < 2; bar++) {
      const left = WIDTH / 2 - 12 + bar * 16, top = HEIGHT / 2 - 16;
      c.fillStyle = '#000';
      c.fillRect(left - 2, top - 2, 12, 36);
      c.fillStyle = '#fff';
      c.fillRect(left, top, 8, 32);
    }
  })();

  // ---- keys
  function fullscreen() {
    if (document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen)
      stage.requestFullscreen().catch(() => {});
  }

  function picture() {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    canvas.toBlob(blob => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'kelto-' + stamp + '.png';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // The page's commands work paused or not.
  const COMMANDS = { fullscreen, screenshot: picture, 'volume-down': sound.command, 'volume-up': sound.command,
                     mute: sound.command };
  document.addEventListener('keydown', e => {
    const t = e.target;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'BUTTON' || t.tagName === 'LABEL') &&
        (e.key === ' ' || e.key === 'Enter'))
      return;  // those keys press the control that has the focus
    const k = keltoKeys.translate(e);
    if (k.taken)
      e.preventDefault();
    window.keltoHelp.using('keys');
    if (k.command in COMMANDS)
      COMMANDS[k.command](k.command);
    else if (kelto.paused) {
      // P, Pause or a game key goes on and does nothing else; Esc goes on
      // into the game's own end
      if (k.command === 'pause' || (k.codes.length === 1 && GAME_KEYS.includes(k.codes[0]) && !e.repeat)) {
        resume();
        if (k.codes[0] === 27)
          send([27]);
      }
    } else if (k.command === 'pause')
      pause();
    else if (k.codes.length && kelto.state === 'ended') {
      if (!e.repeat)  // an Escape still held from the end of the game is no new start
        again();
    } else if (k.codes.length)
      send(k.codes);
  });

  // ---- touch and pointer
  canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
  canvas.addEventListener('click', () => going_on() || again());
  let touch = null;
  canvas.addEventListener('touchstart', e => {
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    window.keltoHelp.using('touch');
    if (e.touches.length === 1)
      touch = { x: e.touches[0].clientX, y: e.touches[0].clientY };
  }, { passive: false });
  canvas.addEventListener('touchmove', e => e.preventDefault(), { passive: false });
  canvas.addEventListener('touchend', e => {
    e.preventDefault();
    const from = touch;
    touch = null;
    if (!from || e.changedTouches.length !== 1)
      return;
    const code = keltoKeys.gesture(e.changedTouches[0].clientX - from.x, e.changedTouches[0].clientY - from.y);
    if (code !== null && !going_on() && !again())
      send([code]);
  }, { passive: false });

  // The view arrows move the camera a row a press and keep moving it while held.
  function holdable(id, code) {
    const button = document.getElementById(id);
    let timer = 0;
    const release = () => { clearTimeout(timer); clearInterval(timer); timer = 0; };
    button.addEventListener('pointerdown', e => {
      e.preventDefault();
      release();
      if (going_on())
        return;
      send([code]);
      timer = setTimeout(() => { timer = setInterval(() => send([code]), REPEAT_EVERY_MS); }, REPEAT_MS);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(n => button.addEventListener(n, release));
    button.addEventListener('contextmenu', e => e.preventDefault());
  }
  holdable('viewup', 45);
  holdable('viewdown', 43);

  // The keyboard goes back to the game after a button, so that space
  // launches instead of pressing the button again.
  const button = (id, act) => document.getElementById(id).addEventListener('click', () => {
    act();
    canvas.focus({ preventScroll: true });
  });
  button('fullscreen', fullscreen);
  button('picture', picture);
  button('help-button', () => window.keltoHelp.toggle());
  button('sound', () => sound.command('mute'));
  button('default', () => {
    forget();
    want(tables.fetched('kelto.dat'));
  });

  // ---- tables: chosen, dropped, named in the address, or remembered. The
  // latest one asked for plays; one still on its way when another is
  // asked for is dropped.
  let asked = 0;
  function forget() {
    tables.store.forget().then(() => { kelto.kept = ''; }, () => {});
  }

  function want(coming) {
    const mine = ++asked;
    coming.then(t => {
      if (mine !== asked)
        return;
      if (t.refused)
        say(t.refused);
      else {
        table = t;
        if (t.remembered)
          kelto.kept = t.name;
        start();
      }
    });
  }

  function chosen(file) {
    if (!file)
      return;
    const why = tables.refused(file);
    if (why)
      say(why);
    else
      want(tables.read(file));
  }

  // The keyboard goes back to the game when the chooser closes, on a
  // choice or a cancel.
  const back = () => canvas.focus({ preventScroll: true });
  picker.addEventListener('cancel', back);
  window.addEventListener('focus', () => { if (document.activeElement === picker) back(); });
  picker.addEventListener('change', () => {
    chosen(picker.files[0]);
    picker.value = '';
    back();
  });
  stage.addEventListener('dragover', e => {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
    stage.classList.add('dropping');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  stage.addEventListener('drop', e => {
    e.preventDefault();
    stage.classList.remove('dropping');
    if (e.dataTransfer.files.length)
      chosen(e.dataTransfer.files[0]);
  });

  fit();
  blank();
  module();
  want(tables.first(new URLSearchParams(location.search).get('table')));
})();
