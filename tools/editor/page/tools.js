// The tools: what a press, a drag and a release of the pen, finger or
// mouse do to the layers. Every change goes through the history, one step
// a stroke.
(function (root) {
  'use strict';

  const K = root.keltoWork, S = root.keltoShapes, P = root.keltoParts, Hs = root.keltoHistory, V = root.keltoView;
  const W = K.W, H = K.H;

  const TOOLS = [
    { id: 'pencil', name: 'Pencil', key: 'B' },
    { id: 'eraser', name: 'Eraser', key: 'E' },
    { id: 'line', name: 'Line', key: 'L', snaps: true },
    { id: 'rect', name: 'Rectangle', key: 'R', snaps: true },
    { id: 'ellipse', name: 'Ellipse', key: 'O', snaps: true },
    { id: 'fill', name: 'Fill', key: 'G' },
    { id: 'picker', name: 'Colour picker', key: 'I' },
    { id: 'select', name: 'Select', key: 'M', snaps: true },
    { id: 'hand', name: 'Pan', key: 'H' },
    { id: 'part', name: 'Part', key: 'K', snaps: true },
  ];

  const state = {
    tool: 'pencil', layer: 'board', colour: 34, code: 1, size: 1,
    filled: false, mirror: false, snap: false, part: 'bumper',
    selection: null,  // {x, y, w, h} in board pixels
  };
  let stroke = null;  // the drag under way
  let box = { top: H, bottom: -1 };

  function snapped(p) {
    const tool = TOOLS.find(t => t.id === state.tool);
    if (!state.snap || !tool || !tool.snaps)
      return p;
    const g = V.view.grid;
    return { x: Math.round(p.x / g) * g, y: Math.round(p.y / g) * g };
  }

  // One pixel of a layer, and its mirror image about the middle column.
  function paint(layer, x, y, value) {
    put(layer, x, y, value);
    if (state.mirror)
      put(layer, W - 1 - x, y, value);
  }
  function put(layer, x, y, value) {
    if (x < 0 || y < 0 || x >= W || y >= H)
      return;
    if (Hs.set(layer, y * W + x, value)) {
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  function shown() {
    if (box.bottom >= box.top)
      V.changed(box.top, box.bottom);
    box = { top: H, bottom: -1 };
  }

  function ink() {
    return state.layer === 'feel' ? state.code : state.colour;
  }
  const plotter = value => (x, y) => paint(state.layer, x, y, value);

  function shape(a, b) {
    const plot = plotter(ink());
    if (state.tool === 'line')
      S.line(a.x, a.y, b.x, b.y, (x, y) => S.dab(x, y, state.size, plot));
    else if (state.tool === 'rect')
      S.rect(a.x, a.y, b.x, b.y, state.filled, state.size, plot);
    else
      S.ellipse(a.x, a.y, b.x, b.y, state.filled, state.size, plot);
  }

  function part() {
    return P.PARTS.find(p => p.id === state.part);
  }

  // The region under the selection, both layers, lifted.
  function lift(sel) {
    const board = new Uint8Array(sel.w * sel.h), feel = new Uint8Array(sel.w * sel.h);
    for (let y = 0; y < sel.h; y++)
      for (let x = 0; x < sel.w; x++) {
        const i = (sel.y + y) * W + sel.x + x;
        board[y * sel.w + x] = K.work.board[i];
        feel[y * sel.w + x] = K.work.feel[i];
      }
    return { w: sel.w, h: sel.h, board, feel };
  }
  function drop(piece, x0, y0, clear, sel) {
    if (clear)
      for (let y = 0; y < sel.h; y++)
        for (let x = 0; x < sel.w; x++) {
          put('board', sel.x + x, sel.y + y, 0);
          put('feel', sel.x + x, sel.y + y, 0);
        }
    for (let y = 0; y < piece.h; y++)
      for (let x = 0; x < piece.w; x++) {
        put('board', x0 + x, y0 + y, piece.board[y * piece.w + x]);
        put('feel', x0 + x, y0 + y, piece.feel[y * piece.w + x]);
      }
  }
  function inside(sel, p) {
    return sel && p.x >= sel.x && p.y >= sel.y && p.x < sel.x + sel.w && p.y < sel.y + sel.h;
  }
  function clip(a, b) {
    const r = S.box(a.x, a.y, b.x, b.y);
    const x = Math.max(0, r.left), y = Math.max(0, r.top);
    const w = Math.min(W, r.right) - x, h = Math.min(H, r.bottom) - y;
    return w > 0 && h > 0 ? { x, y, w, h } : null;
  }

  // A press at board point p; copy when the modifier that copies is held.
  function down(p, copy) {
    const t = state.tool;
    const at = snapped(p);
    if (t === 'picker') {
      if (p.x >= 0 && p.y >= 0 && p.x < W && p.y < H)
        pick(K.layerOf(state.layer)[p.y * W + p.x]);
      return;
    }
    if (t === 'select' && inside(state.selection, p)) {
      Hs.begin();
      stroke = { tool: 'move', from: at, sel: state.selection, piece: lift(state.selection), copy };
      return;
    }
    if (t === 'select') {
      stroke = { tool: 'select', from: at };
      state.selection = null;
      return;
    }
    Hs.begin();
    stroke = { tool: t, from: at, last: p };
    if (t === 'fill') {
      if (p.x >= 0 && p.y >= 0 && p.x < W && p.y < H)
        S.fill(K.layerOf(state.layer), W, H, p.x, p.y, plotter(ink()));
    } else if (t === 'pencil' || t === 'eraser')
      S.dab(p.x, p.y, state.size, plotter(t === 'eraser' ? 0 : ink()));
    else if (t === 'part' && part().stamp)
      part().stamp(at.x, at.y, paint);
    stroke.rows = { top: box.top, bottom: box.bottom };
    shown();
  }

  // A shape is drawn again once an animation frame, at the pointer's last
  // place, however many moves the frame brought; the pencil draws every one.
  function move(p) {
    if (!stroke)
      return;
    const t = stroke.tool;
    if (t === 'pencil' || t === 'eraser') {
      const plot = plotter(t === 'eraser' ? 0 : ink());
      S.line(stroke.last.x, stroke.last.y, p.x, p.y, (x, y) => S.dab(x, y, state.size, plot));
      stroke.last = p;
      shown();
      return;
    }
    if (!stroke.pending)
      requestAnimationFrame(() => settle(stroke));
    stroke.pending = p;
  }

  function settle(s) {
    if (s !== stroke || !s.pending)
      return;
    const p = s.pending;
    s.pending = null;
    const t = s.tool, at = snapped(p);
    if (t === 'line' || t === 'rect' || t === 'ellipse') {
      again();
      shape(stroke.from, at);
    } else if (t === 'part') {
      again();
      if (part().drag)
        part().drag(stroke.from.x, stroke.from.y, at.x, at.y, paint);
      else
        part().stamp(at.x, at.y, paint);
    } else if (t === 'select') {
      state.selection = clip(stroke.from, at);
      V.draw();
    } else if (t === 'move') {
      again();
      const dx = at.x - stroke.from.x, dy = at.y - stroke.from.y;
      drop(stroke.piece, stroke.sel.x + dx, stroke.sel.y + dy, !stroke.copy, stroke.sel);
      state.selection = { x: stroke.sel.x + dx, y: stroke.sel.y + dy, w: stroke.sel.w, h: stroke.sel.h };
    }
    stroke.rows = { top: box.top, bottom: box.bottom };
    shown();
  }

  // Takes back what the stroke drew so far, to draw it again: the rows it
  // covered are coloured again with the new ones.
  function again() {
    box = stroke.rows ? { top: stroke.rows.top, bottom: stroke.rows.bottom } : { top: H, bottom: -1 };
    Hs.revert();
  }

  function up(p) {
    if (!stroke)
      return;
    if (p) {
      move(p);
      settle(stroke);
    }
    if (stroke.tool !== 'select')
      Hs.end();
    stroke = null;
  }

  // Drops a stroke a second finger interrupted, drawing nothing.
  function cancel() {
    if (!stroke)
      return;
    if (stroke.tool !== 'select') {
      again();
      Hs.end();
      shown();
    }
    stroke = null;
  }

  function flip(across) {
    const sel = state.selection;
    if (!sel)
      return;
    const piece = lift(sel), out = { w: sel.w, h: sel.h, board: new Uint8Array(piece.board.length), feel: new Uint8Array(piece.feel.length) };
    for (let y = 0; y < sel.h; y++)
      for (let x = 0; x < sel.w; x++) {
        const from = across ? y * sel.w + (sel.w - 1 - x) : (sel.h - 1 - y) * sel.w + x;
        out.board[y * sel.w + x] = piece.board[from];
        out.feel[y * sel.w + x] = piece.feel[from];
      }
    Hs.begin();
    drop(out, sel.x, sel.y, false, sel);
    Hs.end();
    shown();
  }

  function erase() {
    const sel = state.selection;
    if (!sel)
      return;
    Hs.begin();
    drop({ w: 0, h: 0 }, 0, 0, true, sel);
    Hs.end();
    shown();
  }

  // The picker sets the colour on the picture, the code on the feel.
  let onpick = () => {};
  function pick(value) {
    if (state.layer === 'feel')
      state.code = value;
    else
      state.colour = value;
    onpick(value);
  }

  // The selection's marching outline.
  V.overlays.push((c, view, s) => {
    const sel = state.selection;
    if (!sel)
      return;
    c.setLineDash([4 / s, 4 / s]);
    c.strokeStyle = '#fff';
    c.strokeRect(sel.x, sel.y, sel.w, sel.h);
    c.lineDashOffset = 4 / s;
    c.strokeStyle = '#000';
    c.strokeRect(sel.x, sel.y, sel.w, sel.h);
    c.setLineDash([]);
    c.lineDashOffset = 0;
  });

  root.keltoTools = {
    TOOLS, state, down, move, up, cancel, flip, erase,
    busy: () => stroke !== null,
    onpick: f => { onpick = f; },
  };
})(this);
