// The editor's keys, like a paint program's, and its pointers: a pen, a
// finger or the mouse draws; two fingers pan and zoom; the middle button,
// the pan tool or a held space pans; the wheel zooms.
(function (root) {
  'use strict';

  const V = root.keltoView, T = root.keltoTools, L = root.keltoLaunches, Play = root.keltoPlay;

  const KEYS = [
    ['B', 'pencil'], ['E', 'eraser'], ['L', 'line'], ['R', 'rectangle'], ['O', 'ellipse'],
    ['G', 'flood fill'], ['I', 'colour picker'], ['M', 'select; drag inside to move, Alt+drag to copy'],
    ['H', 'pan'], ['K', 'the part chosen under Parts'], ['F', 'filled or outline shapes'],
    ['[ ]', 'pen size down, up'], ['X', 'mirror about the middle column'], ['#', 'snap to the grid on or off'],
    ['1 2', 'draw on the picture, on the feel'], ['Q W', 'feel shown less, more'],
    ['Shift+H Shift+V', 'flip the selection across, up and down'], ['Delete', 'clear the selection'],
    ['Ctrl+Z', 'undo'], ['Ctrl+Y Ctrl+Shift+Z', 'redo'], ['+ \u2212', 'zoom in, out'], ['0', 'the whole board'],
    ['Space', 'held: pan with the mouse'], ['P', 'play the table; Esc comes back'],
    ['Ctrl+O', 'open a table or a picture'], ['Ctrl+S', 'download the table'], ['?', 'this help'],
  ];

  function wire(ed) {
    const letters = { b: 'pencil', e: 'eraser', l: 'line', r: 'rect', o: 'ellipse', g: 'fill', i: 'picker', m: 'select', h: 'hand', k: 'part' };
    let panning = false;  // space held

    document.addEventListener('keydown', e => {
      if (Play.playing())
        return;
      const t = e.target;
      if (t && (t.tagName === 'INPUT' || t.tagName === 'SELECT' || t.tagName === 'TEXTAREA'))
        return;
      if (!document.getElementById('help').hidden && (e.key === 'Escape' || e.key === '?')) {
        root.keltoEditor.help();
        return;
      }
      const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
      const ctrl = e.ctrlKey || e.metaKey;
      let done = true;
      if (ctrl && key === 'z')
        (e.shiftKey ? ed.redo : ed.undo)();
      else if (ctrl && key === 'y')
        ed.redo();
      else if (ctrl && key === 's')
        document.getElementById('download').click();
      else if (ctrl && key === 'o')
        document.getElementById('open').click();
      else if (ctrl || e.altKey)
        done = false;
      else if (e.shiftKey && key === 'h')
        T.flip(true);
      else if (e.shiftKey && key === 'v')
        T.flip(false);
      else if (letters[key] && !e.shiftKey)
        ed.tool(letters[key]);
      else if (key === 'f')
        ed.flipBox('filled');
      else if (key === 'x')
        ed.flipBox('mirror');
      else if (key === '#')
        ed.flipBox('snap');
      else if (key === '[' || key === ']') {
        const s = document.getElementById('size');
        s.value = Math.max(1, Math.min(8, T.state.size + (key === ']' ? 1 : -1)));
        s.dispatchEvent(new Event('input'));
      } else if (key === '1' || key === '2')
        ed.layer(key === '1' ? 'board' : 'feel');
      else if (key === 'q' || key === 'w')
        ed.opacity(Math.max(0, Math.min(1, V.view.opacity + (key === 'w' ? 0.1 : -0.1))));
      else if (key === '+' || key === '=')
        V.zoomTo(V.view.zoom + 1);
      else if (key === '-')
        V.zoomTo(V.view.zoom - 1);
      else if (key === '0')
        V.whole();
      else if (key === 'Delete' || key === 'Backspace')
        T.erase();
      else if (key === 'Escape') {
        T.state.selection = null;
        V.draw();
      } else if (key === 'p')
        ed.play();
      else if (key === '?')
        root.keltoEditor.help();
      else if (key === ' ' && t === V.canvas)
        panning = true;
      else
        done = false;
      if (done)
        e.preventDefault();
    });
    document.addEventListener('keyup', e => { if (e.key === ' ') panning = false; });

    // ---- pointers on the board
    const canvas = V.canvas;
    const pointers = new Map();  // id -> {x, y} in canvas CSS pixels
    let pinch = null, pan = null;
    const local = e => {
      const r = canvas.getBoundingClientRect();
      return { x: e.clientX - r.left, y: e.clientY - r.top };
    };
    const where = document.getElementById('where');

    canvas.addEventListener('pointerdown', e => {
      canvas.focus({ preventScroll: true });
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, local(e));
      if (pointers.size === 2) {
        T.cancel();
        pan = null;
        const [a, b] = [...pointers.values()];
        pinch = { zoom: V.view.zoom, distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, middle: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 } };
        return;
      }
      if (pointers.size > 2)
        return;
      const p = local(e);
      if (e.button === 1 || panning || T.state.tool === 'hand') {
        pan = p;
        return;
      }
      if (e.button !== 0)
        return;
      const b = V.boardAt(p.x, p.y), keys = L.launchAt(b);
      if (keys) {
        ed.play(keys);
        return;
      }
      T.down(b, e.altKey);
    });

    canvas.addEventListener('pointermove', e => {
      if (!pointers.has(e.pointerId)) {
        const b = V.boardAt(local(e).x, local(e).y);
        where.textContent = b.x >= 0 && b.y >= 0 && b.x < 320 && b.y < 480 ? '(' + b.x + ', ' + b.y + ')' : '';
        return;
      }
      pointers.set(e.pointerId, local(e));
      if (pinch && pointers.size === 2) {
        const [a, b] = [...pointers.values()];
        const middle = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
        V.panBy(middle.x - pinch.middle.x, middle.y - pinch.middle.y);
        pinch.middle = middle;
        const z = Math.round(pinch.zoom * Math.hypot(a.x - b.x, a.y - b.y) / pinch.distance);
        if (z !== V.view.zoom)
          V.zoomTo(z, middle.x, middle.y);
        return;
      }
      if (pan) {
        const p = local(e);
        V.panBy(p.x - pan.x, p.y - pan.y);
        pan = p;
        return;
      }
      const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      (events.length ? events : [e]).forEach(c => { const p = local(c); T.move(V.boardAt(p.x, p.y)); });
    });

    const release = e => {
      if (!pointers.has(e.pointerId))
        return;
      pointers.delete(e.pointerId);
      if (pinch) {
        if (!pointers.size)
          pinch = null;
        return;
      }
      if (pan) {
        pan = null;
        return;
      }
      const p = local(e);
      T.up(e.type === 'pointercancel' ? null : V.boardAt(p.x, p.y));
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('wheel', e => {
      e.preventDefault();
      const p = local(e);
      if (e.ctrlKey || Math.abs(e.deltaY) >= Math.abs(e.deltaX))
        V.zoomTo(V.view.zoom + (e.deltaY < 0 ? 1 : -1), p.x, p.y);
      else
        V.panBy(-e.deltaX, 0);
    }, { passive: false });
    canvas.addEventListener('contextmenu', e => e.preventDefault());
  }

  root.keltoEditorInput = { wire, KEYS };
})(this);
