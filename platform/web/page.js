// The page around the game. Each game runs in a module instance of its own,
// made afresh for every start (a new table, or a key after the game ended),
// so every game begins from the program's start values, exactly as when the
// program is started. The instance's waits resolve on animation frames; an
// instance that was replaced is never resumed and is left to the collector.
(function () {
  'use strict';

  const WIDTH = 320, HEIGHT = 240;
  // An animation frame stamped this close before a retrace's deadline still
  // shows it: the frame clock is rounded, our grid is not.
  const FRAME_SLACK_MS = 1;
  const TABLE_MOST = 32 << 20;  // bytes; a table is about 100 KB
  const REPEAT_MS = 250, REPEAT_EVERY_MS = 16;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const statusText = document.getElementById('status');
  const message = document.getElementById('message');
  const tableName = document.getElementById('tablename');
  const picker = document.getElementById('table');

  // For the status line and for tests: what the page is doing.
  // retraces counts the game's waits for one, page flips and palette loads;
  // frame is the time of the animation frame that showed the last one.
  const kelto = window.kelto = { state: 'loading', passes: 0, retraces: 0, frame: 0, table: '' };

  let game = null;    // the instance in play: { module, dead, frame }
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
    const run = { module: null, dead: false, frame: 0 };
    game = run;
    kelto.state = 'loading';
    kelto.passes = 0;
    kelto.retraces = 0;
    kelto.table = table.name;
    tableName.textContent = table.name;
    statusText.textContent = '';
    say(table.missing ? table.missing : '');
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
      keltoPassed: () => { if (!run.dead) kelto.passes++; },
      onExit: code => ended(run, code),
      onAbort: what => stopped(run, what),
    };
    // main runs as an asynchronous call, so that its return is seen even
    // though it sleeps between frames; an exit with a status ends it early.
    createKelto(setup).then(m => {
      run.module = m;
      if (run.dead)  // another game started while this one was loading
        return new Promise(() => {});
      return m.ccall('main', 'number', [], [], { async: true });
    }).then(code => ended(run, code), e => {
      if (e && e.name === 'ExitStatus')
        ended(run, e.status);
      else
        stopped(run, e);
    });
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
    if (!game)
      return;
    game.dead = true;
    cancelAnimationFrame(game.frame);
    game = null;
  }

  // The first animation frame stamped at or after the deadline (ms on the
  // page's clock).
  function frameAt(run, deadline) {
    if (kelto.state === 'loading' && !run.dead)
      kelto.state = 'running';
    return new Promise(resolve => {
      const tick = t => {
        if (run.dead)
          return;
        if (t >= deadline - FRAME_SLACK_MS) {
          kelto.retraces++;
          kelto.frame = t;
          resolve(t);
        }
        else
          run.frame = requestAnimationFrame(tick);
      };
      run.frame = requestAnimationFrame(tick);
    });
  }

  function ended(run, code) {
    if (run.dead)
      return;
    flush(run);
    run.dead = true;
    kelto.state = 'ended';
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
    run.dead = true;
    kelto.state = 'ended';
    say('The game stopped (' + (why && why.message ? why.message : why) + '). ' +
        'Choose another table, or press a key, click or tap to try again.');
  }

  function send(codes) {
    if (!game || game.dead || !game.module)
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

  document.addEventListener('keydown', e => {
    const t = e.target;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'BUTTON' || t.tagName === 'LABEL') &&
        (e.key === ' ' || e.key === 'Enter'))
      return;  // those keys press the control that has the focus
    const k = keltoKeys.translate(e);
    if (k.taken)
      e.preventDefault();
    if (k.command === 'fullscreen')
      fullscreen();
    else if (k.command === 'screenshot')
      picture();
    else if (k.codes.length && kelto.state === 'ended') {
      if (!e.repeat)  // an Escape still held from the end of the game is no new start
        again();
    } else if (k.codes.length)
      send(k.codes);
  });

  // ---- touch and pointer
  canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
  canvas.addEventListener('click', () => again());
  let touch = null;
  canvas.addEventListener('touchstart', e => {
    e.preventDefault();
    canvas.focus({ preventScroll: true });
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
    if (code !== null && !again())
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

  // ---- tables: chosen, dropped, named in the address, or remembered
  const store = {
    open() {
      return new Promise((resolve, reject) => {
        const req = indexedDB.open('kelto', 1);
        req.onupgradeneeded = () => req.result.createObjectStore('tables');
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
    },
    async get() {
      const db = await store.open();
      return new Promise(resolve => {
        const req = db.transaction('tables').objectStore('tables').get('last');
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => resolve(null);
      });
    },
    async put(t) {
      const db = await store.open();
      db.transaction('tables', 'readwrite').objectStore('tables').put({ name: t.name, bytes: t.bytes }, 'last');
    },
  };

  function play(t) {
    table = t;
    start();
  }

  function chosen(file) {
    if (!file)
      return;
    if (file.size > TABLE_MOST) {
      say(file.name + ' is ' + file.size + ' bytes: too big for a table. Choose another table.');
      return;
    }
    file.arrayBuffer().then(b => {
      const t = { name: file.name, bytes: new Uint8Array(b) };
      store.put(t).catch(() => {});
      play(t);
    }, e => say('Could not read ' + file.name + ' (' + e.message + '). Choose another table.'));
  }

  picker.addEventListener('change', () => {
    chosen(picker.files[0]);
    picker.value = '';
    canvas.focus({ preventScroll: true });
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

  // A table from this site; one that cannot be fetched is started all the
  // same, so that the game itself says that it has no archive.
  async function fetched(name) {
    let url;
    try {
      url = new URL(name, location.href);
    } catch (e) {
      return { name, missing: name + ' is not a table address.' };
    }
    if (url.origin !== location.origin)
      return { name, missing: name + ' is not on this site.' };
    try {
      const r = await fetch(url);
      if (!r.ok)
        return { name, missing: 'Could not fetch ' + name + ' (' + r.status + ' ' + r.statusText + ').' };
      const bytes = new Uint8Array(await r.arrayBuffer());
      if (bytes.length > TABLE_MOST)
        return { name, missing: name + ' is too big for a table.' };
      return { name, bytes };
    } catch (e) {
      return { name, missing: 'Could not fetch ' + name + ' (' + e.message + ').' };
    }
  }

  async function first() {
    const asked = new URLSearchParams(location.search).get('table');
    if (asked)
      return fetched(asked);
    try {
      const t = await store.get();
      if (t && typeof t.name === 'string' && t.bytes instanceof Uint8Array)
        return t;
    } catch (e) {
      // no storage here (a private window): the default table it is
    }
    return fetched('kelto.dat');
  }

  fit();
  blank();
  module();
  first().then(play);
})();
