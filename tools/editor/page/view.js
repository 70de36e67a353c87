// The board on screen: the picture through the palette, the feel over it
// at the opacity chosen, the grid, the window's reach, the ball's start,
// and whatever the tools, the checks and the launches lay over it. Drawn
// once an animation frame at most, and only the rows that changed are
// coloured again.
(function (root) {
  'use strict';

  const K = root.keltoWork, W = K.W, H = K.H;
  const canvas = document.getElementById('board');
  const context = canvas.getContext('2d');
  const view = { zoom: 2, x: 0, y: 0, opacity: 0.5, grid: 10, showGrid: true, flash: false };
  const layers = {};
  const overlays = [];  // functions (context, view) drawing in board coordinates
  let wanted = 0, dirty = { top: 0, bottom: H - 1 };

  ['board', 'feel'].forEach(name => {
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const x = c.getContext('2d');
    layers[name] = { canvas: c, context: x, image: x.createImageData(W, H) };
  });

  // The rows from top to bottom are to be coloured again.
  function changed(top, bottom) {
    top = Math.max(0, top | 0);
    bottom = Math.min(H - 1, bottom | 0);
    dirty = dirty ? { top: Math.min(dirty.top, top), bottom: Math.max(dirty.bottom, bottom) } : { top, bottom };
    draw();
  }

  function colour() {
    const { top, bottom } = dirty;
    dirty = null;
    const pal = K.work.palette, board = K.work.board, feel = K.work.feel;
    const rgb = new Uint32Array(256), code = new Uint32Array(256);
    const little = (r, g, b, a) => ((a << 24) | (b << 16) | (g << 8) | r) >>> 0;
    for (let i = 0; i < 256; i++) {
      const six = c => (c << 2) | (c >> 4);
      rgb[i] = little(six(pal[i * 3] & 63), six(pal[i * 3 + 1] & 63), six(pal[i * 3 + 2] & 63), 255);
      const c = i < K.CODES.length ? K.CODES[i].rgb : K.OTHER_CODE_RGB;
      code[i] = i === 0 ? 0 : little(c[0], c[1], c[2], 255);
    }
    if (view.flash)
      rgb[K.FLASH] = 0xffffffff;
    const pb = new Uint32Array(layers.board.image.data.buffer), pf = new Uint32Array(layers.feel.image.data.buffer);
    for (let i = top * W; i < (bottom + 1) * W; i++) {
      pb[i] = rgb[board[i]];
      pf[i] = code[feel[i]];
    }
    ['board', 'feel'].forEach(n => layers[n].context.putImageData(layers[n].image, 0, 0, 0, top, W, bottom - top + 1));
  }

  function draw() {
    if (!wanted)
      wanted = requestAnimationFrame(paint);
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.round(canvas.clientWidth * ratio), h = Math.round(canvas.clientHeight * ratio);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    return ratio;
  }

  function paint() {
    wanted = 0;
    if (dirty)
      colour();
    const ratio = fit();
    const c = context;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.fillStyle = '#15171c';
    c.fillRect(0, 0, canvas.width, canvas.height);
    const s = view.zoom * ratio;
    c.setTransform(s, 0, 0, s, -view.x * s, -view.y * s);
    c.imageSmoothingEnabled = false;
    c.drawImage(layers.board.canvas, 0, 0);
    if (view.opacity > 0) {
      c.globalAlpha = view.opacity;
      c.drawImage(layers.feel.canvas, 0, 0);
      c.globalAlpha = 1;
    }
    c.lineWidth = 1 / s;
    if (view.showGrid && view.grid * view.zoom >= 4)
      grid(c);
    marks(c, s);
    overlays.forEach(o => o(c, view, s));
  }

  function grid(c) {
    c.strokeStyle = 'rgba(255, 255, 255, 0.12)';
    c.beginPath();
    for (let x = view.grid; x < W; x += view.grid) {
      c.moveTo(x, 0);
      c.lineTo(x, H);
    }
    for (let y = view.grid; y < H; y += view.grid) {
      c.moveTo(0, y);
      c.lineTo(W, y);
    }
    c.stroke();
  }

  // The board's edge, the window's reach (240 rows; the view starts on the
  // lower half and follows the ball) and the ball at its start.
  function marks(c, s) {
    c.strokeStyle = 'rgba(255, 255, 255, 0.5)';
    c.strokeRect(0, 0, W, H);
    c.setLineDash([6 / s, 4 / s]);
    c.strokeStyle = 'rgba(120, 230, 140, 0.8)';
    c.strokeRect(0.5 / s, H - 240, W - 1 / s, 240);
    c.strokeStyle = '#fff';
    c.strokeRect(K.START.x, K.START.y, K.BALL_SIZE, K.BALL_SIZE);
    c.setLineDash([]);
    c.fillStyle = 'rgba(120, 230, 140, 0.9)';
    c.font = (11 / s) + 'px sans-serif';
    c.fillText('the window at the start', 4 / s, H - 240 + 13 / s);
    c.fillStyle = '#fff';
    c.fillText('ball', K.START.x - 22 / s, K.START.y - 3 / s);
  }

  // Where a point of the canvas (CSS pixels from its corner) is on the board.
  function boardAt(px, py) {
    return { x: Math.floor(view.x + px / view.zoom), y: Math.floor(view.y + py / view.zoom) };
  }

  // Zoom by whole multiples, keeping the board point under (px, py) still.
  function zoomTo(z, px, py) {
    z = Math.max(1, Math.min(16, Math.round(z)));
    if (px === undefined) {
      px = canvas.clientWidth / 2;
      py = canvas.clientHeight / 2;
    }
    const bx = view.x + px / view.zoom, by = view.y + py / view.zoom;
    view.zoom = z;
    view.x = bx - px / z;
    view.y = by - py / z;
    shown();
  }

  function panBy(dx, dy) {
    view.x -= dx / view.zoom;
    view.y -= dy / view.zoom;
    shown();
  }

  // The whole board in sight at the largest whole zoom that fits.
  function whole() {
    const z = Math.max(1, Math.floor(Math.min(canvas.clientWidth / W, canvas.clientHeight / H)));
    view.zoom = z;
    view.x = -(canvas.clientWidth / z - W) / 2;
    view.y = -(canvas.clientHeight / z - H) / 2;
    shown();
  }

  function centreOn(x, y) {
    view.x = x - canvas.clientWidth / view.zoom / 2;
    view.y = y - canvas.clientHeight / view.zoom / 2;
    shown();
  }

  function shown() {
    view.x = Math.round(view.x * view.zoom) / view.zoom;
    view.y = Math.round(view.y * view.zoom) / view.zoom;
    document.getElementById('zoom-shown').textContent = view.zoom + '\u00d7';
    draw();
  }

  window.addEventListener('resize', draw);
  if (window.ResizeObserver)
    new ResizeObserver(draw).observe(canvas);

  root.keltoView = {
    view, canvas, changed, draw, boardAt, zoomTo, panBy, whole, centreOn, overlays,
    all: () => changed(0, H - 1),
    // the picture's colours as shown, for a look at what the maker sees
    pictureRgb: () => {
      if (dirty)
        colour();
      return layers.board.image.data;
    },
  };
})(this);
