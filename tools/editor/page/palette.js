// The palette: 256 entries of red, green and blue, each 0 to 63 as the
// display takes them. A click chooses the colour to draw with; dragging
// one entry onto another swaps them and the picture's pixels with them,
// so the board looks the same. Entry 189 is the one that flashes.
(function (root) {
  'use strict';

  const K = root.keltoWork, Hs = root.keltoHistory, V = root.keltoView, T = root.keltoTools;
  const CELL = 14;
  const grid = document.createElement('canvas');
  grid.width = grid.height = 16 * CELL;
  grid.id = 'palette-grid';
  grid.setAttribute('aria-label', 'The palette');
  document.getElementById('palette').appendChild(grid);
  const c = grid.getContext('2d');
  const inputs = ['r', 'g', 'b'].map(n => document.getElementById('entry-' + n));
  let before = null;  // the palette when an entry's edit began

  const css = i => {
    const p = K.work.palette, six = v => ((v & 63) << 2) | ((v & 63) >> 4);
    return 'rgb(' + six(p[i * 3]) + ',' + six(p[i * 3 + 1]) + ',' + six(p[i * 3 + 2]) + ')';
  };

  function draw() {
    for (let i = 0; i < 256; i++) {
      c.fillStyle = css(i);
      c.fillRect((i % 16) * CELL, (i >> 4) * CELL, CELL, CELL);
    }
    const mark = (i, colour, inset) => {
      c.strokeStyle = colour;
      c.lineWidth = 2;
      c.strokeRect((i % 16) * CELL + inset, (i >> 4) * CELL + inset, CELL - 2 * inset, CELL - 2 * inset);
    };
    mark(K.FLASH, '#ff0', 1);
    c.fillStyle = '#000';
    c.font = 'bold 10px sans-serif';
    c.fillText('\u26a1', (K.FLASH % 16) * CELL + 2, (K.FLASH >> 4) * CELL + 11);
    mark(T.state.colour, '#fff', 0);
    const i = T.state.colour;
    document.getElementById('entry-swatch').style.background = css(i);
    document.getElementById('entry-name').textContent = 'Colour ' + i + (i === K.FLASH ? ' (flashes when a bumper is hit)' : '');
    inputs.forEach((inp, k) => {
      if (document.activeElement !== inp)
        inp.value = K.work.palette[i * 3 + k];
    });
  }

  function at(e) {
    const r = grid.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) / (r.width / 16)), y = Math.floor((e.clientY - r.top) / (r.height / 16));
    return x >= 0 && y >= 0 && x < 16 && y < 16 ? y * 16 + x : -1;
  }

  let from = -1;
  grid.addEventListener('pointerdown', e => {
    from = at(e);
    grid.setPointerCapture(e.pointerId);
  });
  grid.addEventListener('pointerup', e => {
    const to = at(e);
    if (from >= 0 && to >= 0 && to !== from)
      swap(from, to);
    else if (to >= 0)
      choose(to);
    from = -1;
  });

  let onchoose = () => {};
  function choose(i) {
    T.state.colour = i;
    onchoose(i);
    draw();
  }

  // Entries a and b change places, and so do the picture's pixels of them.
  function swap(a, b) {
    const was = K.work.palette.slice(), p = K.work.palette;
    for (let k = 0; k < 3; k++) {
      p[a * 3 + k] = was[b * 3 + k];
      p[b * 3 + k] = was[a * 3 + k];
    }
    Hs.begin();
    const board = K.work.board;
    for (let i = 0; i < board.length; i++)
      if (board[i] === a || board[i] === b)
        Hs.set('board', i, board[i] === a ? b : a);
    Hs.end([{ kind: 'palette', before: was, after: p.slice() }]);
    K.touched('palette');
    T.state.colour = b;
    V.all();
    draw();
  }

  inputs.forEach((inp, k) => {
    inp.addEventListener('input', () => {
      const v = Number(inp.value);
      if (!Number.isInteger(v) || v < 0 || v > 63)
        return;
      if (!before)
        before = K.work.palette.slice();
      K.work.palette[T.state.colour * 3 + k] = v;
      V.all();
      draw();
    });
    inp.addEventListener('change', () => {
      inp.value = K.work.palette[T.state.colour * 3 + k];
      if (!before)
        return;
      Hs.push({ kind: 'palette', before, after: K.work.palette.slice() });
      before = null;
      K.touched('palette');
    });
  });

  // The flash as the game shows it: entry 189 white for a moment.
  document.getElementById('flash').addEventListener('click', () => {
    let n = 0;
    const blink = () => {
      V.view.flash = n % 2 === 0;
      V.all();
      if (++n < 6)
        setTimeout(blink, 120);
    };
    blink();
  });

  root.keltoPalette = { draw, choose, swap, onchoose: f => { onchoose = f; } };
})(this);
