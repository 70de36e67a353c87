// Undo and redo. A step keeps only what it changed: the pixels of one
// layer as index, before and after, the palette's 768 bytes, or a member's
// bytes, so a long session costs what was drawn, not a board per step.
(function (root) {
  'use strict';

  const MOST = 200;
  const K = root.keltoWork;
  const done = [], undone = [];
  // the step being drawn: each layer's changed pixels, index -> value before
  let open = null;

  // A stroke's pixels, on either layer or both, gather into one step
  // until end().
  function begin() {
    open = { board: new Map(), feel: new Map() };
  }

  // Sets one pixel; false when it was already so.
  function set(layer, index, value) {
    const pixels = K.layerOf(layer), before = open[layer === 'feel' ? 'feel' : 'board'];
    if (pixels[index] === value)
      return false;
    if (!before.has(index))
      before.set(index, pixels[index]);
    pixels[index] = value;
    return true;
  }

  function pixelStep(layer, changed) {
    const pixels = K.layerOf(layer);
    const n = changed.size;
    const index = new Int32Array(n), before = new Uint8Array(n), after = new Uint8Array(n);
    let i = 0;
    changed.forEach((v, k) => {
      index[i] = k;
      before[i] = v;
      after[i] = pixels[k];
      i++;
    });
    return { kind: 'pixels', layer, index, before, after };
  }

  // Closes the step; extra are steps already made beside its pixels (the
  // palette's, for a swap of two entries) that undo with them.
  function end(extra) {
    const step = open;
    open = null;
    if (!step)
      return false;
    const steps = ['board', 'feel'].filter(l => step[l].size).map(l => pixelStep(l, step[l])).concat(extra || []);
    if (!steps.length)
      return false;
    push(steps.length === 1 ? steps[0] : { kind: 'group', steps });
    steps.forEach(s => K.touched(s.layer || s.kind));
    return true;
  }

  // Puts back every pixel of the open step, and keeps it open: a shape is
  // drawn again as the pointer moves.
  function revert() {
    if (!open)
      return;
    ['board', 'feel'].forEach(l => {
      const pixels = K.layerOf(l);
      open[l].forEach((v, k) => { pixels[k] = v; });
      open[l].clear();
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

  function undo() {
    const step = done.pop();
    if (!step)
      return false;
    apply(step, false);
    undone.push(step);
    return true;
  }

  function redo() {
    const step = undone.pop();
    if (!step)
      return false;
    apply(step, true);
    done.push(step);
    return true;
  }

  function clear() {
    done.length = 0;
    undone.length = 0;
    open = null;
  }

  root.keltoHistory = {
    begin, set, end, revert, push, undo, redo, clear,
    counts: () => ({ undo: done.length, redo: undone.length }),
  };
})(this);
