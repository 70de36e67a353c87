// The editor page: its controls and keys wired to the tools, the files,
// the checks, the game and the launches, and the start of a visit (the
// work kept from the last one, or the site's own table).
(function (root) {
  'use strict';

  const K = root.keltoWork, Hs = root.keltoHistory, V = root.keltoView, T = root.keltoTools;
  const Pal = root.keltoPalette, F = root.keltoFiles, C = root.keltoChecks, Play = root.keltoPlay;
  const L = root.keltoLaunches, Store = root.keltoStore, Parts = root.keltoParts;
  const $ = id => document.getElementById(id);
  const message = $('message');
  const KEEP_MS = 400;
  // For tests and for the curious: what the editor is doing.
  const ed = root.keltoEditor = { state: 'loading', kept: -1, message: '', K, V, T, Hs, C, L, Play };

  function say(text, bad) {
    message.textContent = text;
    message.className = bad ? 'bad' : '';
    ed.message = text;
  }

  // ---- after every change: the checks, the store, the side panels
  let keeping = 0;
  ed.changed = what => {
    C.soon();
    clearTimeout(keeping);
    keeping = setTimeout(keep, KEEP_MS);
    if (what === 'palette') {
      V.all();
      Pal.draw();
    }
    if (what === 'member' || what === 'palette') {
      ball();
      sounds();
    }
    if (what !== 'member')
      V.all();
  };
  function keep() {
    const version = K.work.version;
    Store.keep(view()).then(() => { ed.kept = version; }, () => {});
  }
  function view() {
    return { zoom: V.view.zoom, x: V.view.x, y: V.view.y, opacity: V.view.opacity, layer: T.state.layer };
  }

  // ---- the tool bar
  const toolbox = $('toolbox');
  T.TOOLS.forEach(t => {
    const b = document.createElement('button');
    b.id = 'tool-' + t.id;
    b.dataset.tool = t.id;
    b.innerHTML = t.name + ' <kbd>' + t.key + '</kbd>';
    b.title = t.name + ' (' + t.key + ')';
    b.addEventListener('click', () => tool(t.id));
    toolbox.appendChild(b);
  });
  function tool(id) {
    T.state.tool = id;
    toolbox.querySelectorAll('button').forEach(b => b.classList.toggle('on', b.dataset.tool === id));
    $('parts').classList.toggle('on', id === 'part');
    V.canvas.dataset.tool = id;
  }

  const codes = document.querySelector('#feel-codes .codes');
  K.CODES.forEach(c => {
    const b = document.createElement('button');
    b.id = 'code-' + c.code;
    b.dataset.code = c.code;
    b.title = c.name + ': ' + c.key;
    b.innerHTML = '<span class="chip" style="background:rgb(' + c.rgb.join(',') + ')"></span>' + c.name;
    b.addEventListener('click', () => { code(c.code); layer('feel'); });
    codes.appendChild(b);
  });
  function code(v) {
    T.state.code = v;
    codes.querySelectorAll('button').forEach(b => b.classList.toggle('on', Number(b.dataset.code) === v));
  }

  const parts = document.querySelector('#parts .part-list');
  Parts.PARTS.forEach(p => {
    const b = document.createElement('button');
    b.id = 'part-' + p.id;
    b.dataset.part = p.id;
    b.textContent = p.name;
    b.title = p.name + ': paints the picture and the feel' + (p.hint ? ' (' + p.hint + ')' : '');
    b.addEventListener('click', () => part(p.id));
    parts.appendChild(b);
  });
  function part(id) {
    T.state.part = id;
    parts.querySelectorAll('button').forEach(b => b.classList.toggle('on', b.dataset.part === id));
    tool('part');
  }

  function layer(which) {
    T.state.layer = which;
    document.querySelector('input[name=layer][value=' + which + ']').checked = true;
    if (which === 'feel' && V.view.opacity < 0.2)
      opacity(0.5);
  }
  document.querySelectorAll('input[name=layer]').forEach(r => r.addEventListener('change', () => layer(r.value)));
  function opacity(v) {
    V.view.opacity = v;
    $('opacity').value = Math.round(v * 100);
    V.draw();
  }
  $('opacity').addEventListener('input', () => opacity($('opacity').value / 100));
  $('size').addEventListener('input', () => { T.state.size = Number($('size').value); $('size-shown').textContent = T.state.size; });
  const toggle = (id, set) => $(id).addEventListener('change', () => { set($(id).checked); V.draw(); });
  toggle('filled', v => { T.state.filled = v; });
  toggle('mirror', v => { T.state.mirror = v; });
  toggle('snap', v => { T.state.snap = v; });
  toggle('show-grid', v => { V.view.showGrid = v; });
  $('grid').addEventListener('change', () => {
    const g = Math.max(2, Math.min(80, Math.round(Number($('grid').value)) || 10));
    $('grid').value = g;
    V.view.grid = g;
    V.draw();
  });
  function flipBox(id) {
    $(id).checked = !$(id).checked;
    $(id).dispatchEvent(new Event('change'));
  }
  T.onpick(v => {
    if (T.state.layer === 'feel')
      code(v);
    else
      Pal.draw();
    say('Picked ' + (T.state.layer === 'feel' ? (K.CODES[v] ? K.CODES[v].name.toLowerCase() : 'code ' + v + ' (a wall)') : 'colour ' + v) + '.');
  });
  Pal.onchoose(() => layer('board'));

  root.keltoEditorInput.wire({ tool, layer, flipBox, say, play, undo, redo, opacity, code });

  // ---- undo and redo
  function undo() {
    if (!Hs.undo())
      say('Nothing to undo.');
  }
  function redo() {
    if (!Hs.redo())
      say('Nothing to redo.');
  }

  // ---- files
  // A blank board is one step, so that Ctrl+Z brings the table back.
  $('new').addEventListener('click', () => {
    Hs.begin();
    for (let i = 0; i < K.PIXELS; i++) {
      Hs.set('board', i, 0);
      Hs.set('feel', i, 0);
    }
    Hs.end();
    T.state.selection = null;
    say('A blank board: the ball starts in the square at the bottom right. Ctrl+Z brings the table back.');
  });
  $('open-button').addEventListener('click', () => $('open').click());
  $('open').addEventListener('change', () => {
    const file = $('open').files[0];
    $('open').value = '';
    if (file)
      opened(file);
  });
  function opened(file) {
    F.open(file, T.state.layer).then(t => { say(t); Pal.draw(); ed.changed('member'); }, e => say(e.message, true));
  }
  $('stage').addEventListener('dragover', e => { e.preventDefault(); e.dataTransfer.dropEffect = 'copy'; });
  $('stage').addEventListener('drop', e => {
    e.preventDefault();
    if (e.dataTransfer.files.length)
      opened(e.dataTransfer.files[0]);
  });
  $('download').addEventListener('click', () => {
    try {
      F.downloadTable();
    } catch (e) {
      say('The table cannot be packed: ' + e.message, true);
    }
  });
  $('layer-download').addEventListener('change', () => {
    const [which, kind] = $('layer-download').value.split('.');
    $('layer-download').value = '';
    if (which)
      F.downloadLayer(which === 'feel' ? 'feel' : 'board', kind);
  });

  // ---- ball and sounds
  function ball() {
    const px = K.ballPixels(), c = $('ball').getContext('2d'), image = c.createImageData(K.BALL_BOX, K.BALL_BOX);
    const p = K.work.palette, six = v => ((v & 63) << 2) | ((v & 63) >> 4);
    px.forEach((v, i) => image.data.set(v ? [six(p[v * 3]), six(p[v * 3 + 1]), six(p[v * 3 + 2]), 255] : [0, 0, 0, 0], i * 4));
    c.putImageData(image, 0, 0);
  }
  $('ball-import').addEventListener('click', () => $('ball-file').click());
  $('ball-file').addEventListener('change', () => {
    const file = $('ball-file').files[0];
    $('ball-file').value = '';
    if (file)
      F.ballFrom(file).then(t => say(t), e => say(e.message, true));
  });
  $('ball-default').addEventListener('click', () => { F.defaultBall(); say('The ball is the default one.'); });

  let soundFor = '';
  function sounds() {
    const ul = $('sounds');
    ul.textContent = '';
    K.SOUNDS.forEach(name => {
      const li = document.createElement('li'), has = !!K.member(name);
      li.innerHTML = '<span class="sound-name"></span>';
      li.firstChild.textContent = name.toLowerCase() + (has ? '' : ' (silent)');
      const button = (text, act, title) => {
        const b = document.createElement('button');
        b.textContent = text;
        b.title = title;
        b.addEventListener('click', act);
        li.appendChild(b);
      };
      button('WAV\u2026', () => { soundFor = name; $('sound-file').click(); }, 'Choose a WAV file for this sound');
      if (has) {
        button('\u25b6', () => F.listen(name), 'Listen');
        button('\u2715', () => F.setMember(name, null), 'No sound');
      }
      ul.appendChild(li);
    });
  }
  $('sound-file').addEventListener('change', () => {
    const file = $('sound-file').files[0];
    $('sound-file').value = '';
    if (file && soundFor)
      F.sound(soundFor, file).then(t => say(t), e => say(e.message, true));
  });

  // ---- play and launches
  let before = null;  // the view to come back to
  function play(keys) {
    if (Play.playing())
      return;
    let bytes;
    try {
      bytes = K.pack();
    } catch (e) {
      return say('The table cannot be packed: ' + e.message, true);
    }
    before = view();
    Play.start(bytes, keys);
  }
  Play.onback(() => {
    if (before)
      Object.assign(V.view, { zoom: before.zoom, x: before.x, y: before.y });
    V.draw();
    V.canvas.focus({ preventScroll: true });
  });
  $('play').addEventListener('click', () => play());
  L.onplay(keys => play(keys));
  $('launches').addEventListener('click', () => {
    const n = Math.max(1, Math.min(100000, Math.round(Number($('launch-count').value)) || 1000));
    L.run(n, 1);
  });

  // ---- help
  function help() {
    const dl = $('help-keys');
    if (!dl.childNodes.length)
      root.keltoEditorInput.KEYS.forEach(([keys, what]) => {
        const dt = document.createElement('dt'), dd = document.createElement('dd');
        dt.innerHTML = keys.split(' ').map(k => '<kbd>' + k + '</kbd>').join(' ');
        dd.textContent = what;
        dl.append(dt, dd);
      });
    $('help').hidden = !$('help').hidden;
  }
  ed.help = help;
  $('help-button').addEventListener('click', help);
  $('help-close').addEventListener('click', help);

  // ---- the start of a visit
  async function begin() {
    say('Loading the editor\u2026');
    const engine = await KeltoEngine.load();
    K.work.engine = engine;
    const r = await fetch('kelto.dat');
    if (!r.ok)
      throw new Error('the site\u2019s table kelto.dat could not be fetched (' + r.status + ')');
    const site = engine.unpack(new Uint8Array(await r.arrayBuffer()));
    const siteBall = site.find(m => m.name === K.BALL);
    F.setDefaultBall(siteBall ? siteBall.bytes : null);
    const kept = await Store.restore();
    if (kept && kept.view) {
      Object.assign(V.view, { zoom: kept.view.zoom, x: kept.view.x, y: kept.view.y });
      opacity(kept.view.opacity);
      layer(kept.view.layer === 'feel' ? 'feel' : 'board');
      say('Your table is as you left it.');
    } else {
      K.fromMembers(site, engine);
      V.whole();
      say('Here is the default table. Draw on it, or open a table or a picture of your own.');
    }
    K.work.version++;
    keep();
    V.all();
    Pal.draw();
    ball();
    sounds();
    C.run();
    ed.state = 'ready';
  }

  part('bumper');  // the part K takes up
  tool('pencil');
  code(1);
  begin().catch(e => {
    ed.state = 'broken';
    say('The editor could not start: ' + e.message, true);
  });
})(this);
