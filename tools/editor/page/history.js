// Undo and redo. A step keeps only what it changed: the pixels of one
// layer as index, before and after, the palette's 768 bytes, or a member's
// bytes, so a long session costs what was drawn, not a board per step.
(function (root) {
  'use strict';

  const MOST = 200;
  const K = root.keltoWork;
  const done = [], undone = [];
  // The step being drawn, a layer each: which pixels it changed (in the
  // order first changed) and what they were. Kept from stroke to stroke in
  // arrays the size of the board: a shape drawn again every frame touches
  // thousands of pixels, too many for a map of them.
  const store = () => ({ mark: new Uint8Array(K.PIXELS), before: new Uint8Array(K.PIXELS), list: new Int32Array(K.PIXELS), n: 0 });
  const open = { board: store(), feel: store() };
  let drawing = false;

  // A stroke's pixels, on either layer or both, gather into one step
  // until end().
  function begin() {
    drawing = true;
  }

  // Sets one pixel; false when it was already so.
  function set(layer, index, value) {
    const pixels = K.layerOf(layer), o = open[layer === 'feel' ? 'feel' : 'board'];
    if (pixels[index] === value)
      return false;
    if (!o.mark[index]) {
      o.mark[index] = 1;
      o.before[index] = pixels[index];
      o.list[o.n++] = index;
    }
    pixels[index] = value;
    return true;
  }

  function pixelStep(layer) {
    const pixels = K.layerOf(layer), o = open[layer];
    const index = o.list.slice(0, o.n), before = new Uint8Array(o.n), after = new Uint8Array(o.n);
    for (let k = 0; k < o.n; k++) {
      const i = index[k];
      before[k] = o.before[i];
      after[k] = pixels[i];
      o.mark[i] = 0;
    }
    o.n = 0;
    return { kind: 'pixels', layer, index, before, after };
  }

  // Closes the step; extra are steps already made beside its pixels (the
  // palette's, for a swap of two entries) that undo with them.
  function end(extra) {
    if (!drawing)
      return false;
    drawing = false;
    const steps = ['board', 'feel'].filter(l => open[l].n).map(pixelStep).concat(extra || []);
    if (!steps.length)
      return false;
    push(steps.length === 1 ? steps[0] : { kind: 'group', steps });
    steps.forEach(s => K.touched(s.layer || s.kind));
    return true;
  }

  // Puts back every pixel of the open step, and keeps it open: a shape is
  // drawn again as the pointer moves.
  function revert() {
    ['board', 'feel'].forEach(l => {
      const pixels = K.layerOf(l), o = open[l];
      for (let k = 0; k < o.n; k++) {
        const i = o.list[k];
        pixels[i] = o.before[i];
        o.mark[i] = 0;
      }
      o.n = 0;
    });
  }

  // Steps made outside a stroke: the palette (with the pixels it remapped)
  // and the members.
  function push(step) {
    done.push(step);
    if (done.length > MOST)
      done.shift();
    undone.length = 0;
  }

  function apply(step, forward) {
    if (step.kind === 'group') {
      (forward ? step.steps : step.steps.slice().reverse()).forEach(s => apply(s, forward));
      return;
    }
    const w = K.work;
    if (step.kind === 'pixels') {
      const pixels = K.layerOf(step.layer), values = forward ? step.after : step.before;
      for (let i = 0; i < step.index.length; i++)
        pixels[step.index[i]] = values[i];
      K.touched(step.layer);
    } else if (step.kind === 'palette') {
      w.palette.set(forward ? step.after : step.before);
      K.touched('palette');
    } else if (step.kind === 'member') {
      const bytes = forward ? step.after : step.before;
      if (bytes)
        K.setMember(step.name, bytes);
      else
        K.dropMember(step.name);
      K.touched('member');
    }
  }

  // Moves the last step from one list to the other, undone or done again.
  function move(from, to, forward) {
    const step = from.pop();
    if (!step)
      return false;
    apply(step, forward);
    to.push(step);
    return true;
  }

  const undo = () => move(done, undone, false);
  const redo = () => move(undone, done, true);

  function clear() {
    done.length = 0;
    undone.length = 0;
    // the layers may be new ones: forget a stroke's pixels, write none back
    ['board', 'feel'].forEach(l => {
      const o = open[l];
      for (let k = 0; k < o.n; k++)
        o.mark[o.list[k]] = 0;
      o.n = 0;
    });
    drawing = false;
  }

  root.keltoHistory = {
    begin, set, end, revert, push, undo, redo, clear,
    counts: () => ({ undo: done.length, redo: undone.length }),
  };
})(this);
