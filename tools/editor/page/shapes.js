// The shapes the tools draw, as the pixels they cover: each calls
// plot(x, y) once a pixel, in board coordinates, clipped by the caller.
(function (root) {
  'use strict';

  function line(x0, y0, x1, y1, plot) {
    const dx = Math.abs(x1 - x0), dy = -Math.abs(y1 - y0);
    const sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    let err = dx + dy;
    for (;;) {
      plot(x0, y0);
      if (x0 === x1 && y0 === y1)
        return;
      const e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  // A square pen of size n, centred as a paint program centres it.
  function dab(x, y, n, plot) {
    const from = -((n - 1) >> 1);
    for (let j = 0; j < n; j++)
      for (let i = 0; i < n; i++)
        plot(x + from + i, y + from + j);
  }

  function box(x0, y0, x1, y1) {
    return { left: Math.min(x0, x1), top: Math.min(y0, y1), right: Math.max(x0, x1), bottom: Math.max(y0, y1) };
  }

  function rect(x0, y0, x1, y1, filled, n, plot) {
    const b = box(x0, y0, x1, y1);
    for (let y = b.top; y <= b.bottom; y++)
      for (let x = b.left; x <= b.right; x++)
        if (filled || x - b.left < n || b.right - x < n || y - b.top < n || b.bottom - y < n)
          plot(x, y);
  }

  // The ellipse inside the box: a pixel is in when its centre is, and on
  // the outline when it is in and a neighbour n pixels away is not.
  function ellipse(x0, y0, x1, y1, filled, n, plot) {
    const b = box(x0, y0, x1, y1);
    const cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const rx = (b.right - b.left) / 2 + 0.5, ry = (b.bottom - b.top) / 2 + 0.5;
    const inside = (x, y) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;
    for (let y = b.top; y <= b.bottom; y++)
      for (let x = b.left; x <= b.right; x++)
        if (inside(x, y) && (filled || !inside(x - n, y) || !inside(x + n, y) || !inside(x, y - n) || !inside(x, y + n)))
          plot(x, y);
  }

  // Every pixel joined to (x, y) through pixels of its value, four ways.
  function fill(pixels, w, h, x, y, plot) {
    const from = pixels[y * w + x];
    const seen = new Uint8Array(w * h);
    const todo = [y * w + x];
    seen[todo[0]] = 1;
    while (todo.length) {
      const i = todo.pop();
      plot(i % w, (i / w) | 0);
      const px = i % w;
      const near = [px > 0 ? i - 1 : -1, px < w - 1 ? i + 1 : -1, i - w, i + w];
      for (const k of near)
        if (k >= 0 && k < w * h && !seen[k] && pixels[k] === from) {
          seen[k] = 1;
          todo.push(k);
        }
    }
  }

  function triangle(ax, ay, bx, by, cx, cy, plot) {
    const left = Math.min(ax, bx, cx), right = Math.max(ax, bx, cx);
    const top = Math.min(ay, by, cy), bottom = Math.max(ay, by, cy);
    const side = (px, py, qx, qy, x, y) => (qx - px) * (y - py) - (qy - py) * (x - px);
    for (let y = top; y <= bottom; y++)
      for (let x = left; x <= right; x++) {
        const d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
        if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0)))
          plot(x, y);
      }
  }

  root.keltoShapes = { line, dab, rect, ellipse, fill, triangle, box };
})(this);
