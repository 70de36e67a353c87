// Parts that paint both layers at once: what the player sees over what the
// ball feels. Their colours are the default palette's ramps of 32 shades,
// dark to light: 33 steel, 65 red plastic, 190 bumper rims, and 189, the
// colour that flashes when a bumper is hit.
(function (root) {
  'use strict';

  const S = root.keltoShapes;
  const FREE = 0, WALL = 1, BUMPER = 2;
  const STEEL = 33, RED = 65, RIM = 190, FLASH = 189;

  // A shade 0-31 lit from the top left.
  function lit(dx, dy, r) {
    const s = (-(dx + dy) / (r * Math.SQRT2) + 1) / 2;
    return Math.max(0, Math.min(31, Math.round(s * 31)));
  }

  function disc(cx, cy, r, each) {
    for (let y = -r; y <= r; y++)
      for (let x = -r; x <= r; x++)
        if (x * x + y * y <= r * r + r)
          each(cx + x, cy + y, x, y);
  }

  // A round bumper: the rubber cap in the flashing colour, a lit rim round
  // it, all of it bumper to the ball.
  function bumper(r) {
    return (cx, cy, paint) => disc(cx, cy, r, (x, y, dx, dy) => {
      const d = Math.sqrt(dx * dx + dy * dy);
      paint('board', x, y, d < r * 0.62 ? FLASH : RIM + lit(dx, dy, r));
      paint('feel', x, y, BUMPER);
    });
  }

  // A post: a small steel peg the ball bounces off.
  function post(cx, cy, paint) {
    disc(cx, cy, 5, (x, y, dx, dy) => {
      paint('board', x, y, STEEL + lit(dx, dy, 5));
      paint('feel', x, y, WALL);
    });
  }

  // A slingshot: a triangle whose long face, steeper than a row a column,
  // throws a falling ball sideways towards the middle of the board.
  function slingshot(cx, cy, paint) {
    const faceRight = cx < 160, w = 24, h = 56;
    const outer = faceRight ? cx - w / 2 : cx + w / 2, inner = faceRight ? cx + w / 2 : cx - w / 2;
    const top = cy - h / 2, bottom = cy + h / 2;
    S.triangle(outer, top, outer, bottom, inner, bottom, (x, y) => {
      // the distance in from the face, along the row
      const along = (y - top) / h, faceX = outer + (inner - outer) * along;
      const inFrom = Math.abs(x - faceX);
      paint('board', x, y, inFrom < 3 ? FLASH : RED + Math.max(0, 24 - Math.round(inFrom)));
      paint('feel', x, y, BUMPER);
    });
  }

  // A guide wall from one place to another, 10 pixels thick so that a fast
  // ball cannot pass between two passes.
  function guide(x0, y0, x1, y1, paint) {
    const len = Math.hypot(x1 - x0, y1 - y0) || 1;
    const nx = -(y1 - y0) / len, ny = (x1 - x0) / len;
    S.line(x0, y0, x1, y1, (x, y) => S.dab(x, y, 10, (px, py) => {
      const across = (px - x) * nx + (py - y) * ny;
      paint('board', px, py, STEEL + Math.max(0, Math.min(31, Math.round(16 - across * 3))));
      paint('feel', px, py, WALL);
    }));
  }

  const PARTS = [
    { id: 'bumper-small', name: 'Small bumper', stamp: bumper(8) },
    { id: 'bumper', name: 'Bumper', stamp: bumper(12) },
    { id: 'bumper-large', name: 'Large bumper', stamp: bumper(16) },
    { id: 'slingshot', name: 'Slingshot', stamp: slingshot, hint: 'faces the middle' },
    { id: 'post', name: 'Post', stamp: post },
    { id: 'guide', name: 'Guide wall', drag: guide, hint: 'drag from end to end' },
  ];

  root.keltoParts = { PARTS, FREE, WALL, BUMPER };
})(this);
