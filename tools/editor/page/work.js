// The work: the two layers, the palette, the ball and the sounds of one
// table, and every other member of the archive it came from, kept in its
// place so that a downloaded table carries all of it.
(function (root) {
  'use strict';

  const W = 320, H = 480, PIXELS = W * H;
  const BOARD = 'PBOARD0.PCX', FEEL = 'POBJ0.PCX', PALETTE = 'DIRVA.PAL', BALL = 'BALL.PBM';
  const SOUNDS = ['BUMPER.WAV', 'WALL.WAV', 'LAUNCH.WAV', 'NUDGE.WAV'];
  const FLASH = 189;
  const START = { x: 301, y: 442 };  // the ball's top-left corner at rest in the lane
  const BALL_SIZE = 13, BALL_BOX = 20;
  const CODES = [
    { code: 0, name: 'Free', rgb: [0, 0, 0], key: 'the ball passes' },
    { code: 1, name: 'Wall', rgb: [70, 170, 255], key: 'the ball bounces' },
    { code: 2, name: 'Bumper', rgb: [255, 120, 30], key: 'the ball is thrown away, and colour 189 flashes' },
  ];
  const OTHER_CODE_RGB = [255, 60, 200];  // codes above 2: walls too

  const work = {
    engine: null,
    board: new Uint8Array(PIXELS),  // palette indices
    feel: new Uint8Array(PIXELS),   // object codes
    palette: new Uint8Array(768),   // 0-63 components
    feelPalette: null,              // the palette the feel picture carries
    members: [],                    // [{name, bytes}] in archive order; the layers' own are rewritten
    changed: { board: false, feel: false, palette: false },
    version: 0,                     // counts changes, for the checks and the store
  };

  function member(name) {
    return work.members.find(m => m.name === name);
  }

  function setMember(name, bytes) {
    const m = member(name);
    if (m)
      m.bytes = bytes;
    else
      work.members.push({ name, bytes });
  }

  function dropMember(name) {
    work.members = work.members.filter(m => m.name !== name);
  }

  function layerOf(which) {
    return which === 'feel' ? work.feel : work.board;
  }

  // A table from its members: every member is kept, the layers and the
  // palette are read as the game reads them. Throws with what is wrong
  // and leaves the work as it was.
  function fromMembers(members, e) {
    const find = n => members.find(m => m.name === n);
    const pal = find(PALETTE);
    if (!pal || pal.bytes.length < 768)
      throw new Error(pal ? 'its palette (dirva.pal) is shorter than 768 bytes' : 'it has no palette (dirva.pal)');
    const board = find(BOARD);
    if (!board)
      throw new Error('it has no board picture (pboard0.pcx)');
    const picture = sized(e.decodePicture(board.bytes), 'its board picture (pboard0.pcx)');
    const objects = find(FEEL);
    const feel = objects ? sized(e.decodePicture(objects.bytes), 'its object picture (pobj0.pcx)') : null;
    work.members = members.map(m => ({ name: m.name, bytes: m.bytes }));
    work.palette = pal.bytes.slice(0, 768);
    work.board = picture.indices.slice();
    // without an object picture the game feels the board's colours
    work.feel = feel ? feel.indices.slice() : picture.indices.slice();
    work.feelPalette = feel && feel.palette ? feel.palette : null;
    work.changed = { board: false, feel: !feel, palette: false };
    work.version++;
    return feel ? '' : 'It had no object picture: the feel is the board\'s colours, as the game feels them.';
  }

  function sized(p, what) {
    if (p.width !== W || p.height !== H)
      throw new Error(what + ' is ' + p.width + ' \u00d7 ' + p.height + '; a layer is 320 \u00d7 480');
    return p;
  }

  // The members as the table is drawn: the layers and the palette in the
  // members' own bytes while untouched, so an untouched table packs to
  // the archive it came from.
  function toMembers() {
    const e = work.engine;
    if (work.changed.board || work.changed.palette || !member(BOARD))
      setMember(BOARD, e.encodePicture({ width: W, height: H, indices: work.board, palette: work.palette }));
    if (work.changed.feel || !member(FEEL))
      setMember(FEEL, e.encodePicture({ width: W, height: H, indices: work.feel, palette: work.feelPalette || work.palette }));
    if (work.changed.palette || !member(PALETTE))
      setMember(PALETTE, work.palette.slice());
    work.changed = { board: false, feel: false, palette: false };
    return work.members.map(m => ({ name: m.name, bytes: m.bytes }));
  }

  function pack() {
    return work.engine.pack(toMembers());
  }

  // Marks a change: the checks and the store look at version.
  function touched(what) {
    work.changed[what] = true;
    work.version++;
    if (root.keltoEditor && root.keltoEditor.changed)
      root.keltoEditor.changed(what);
  }

  // The ball member: a count of 1, then the 20x20 planar bitmap.
  function ballPixels() {
    const m = member(BALL);
    const px = new Uint8Array(BALL_BOX * BALL_BOX);
    if (!m || m.bytes.length < 4 + BALL_BOX * BALL_BOX)
      return px;
    for (let y = 0; y < BALL_BOX; y++)
      for (let x = 0; x < BALL_BOX; x++)
        px[y * BALL_BOX + x] = m.bytes[4 + (x % 4) * 100 + y * 5 + (x >> 2)];
    return px;
  }

  function ballMember(px) {
    const b = new Uint8Array(4 + BALL_BOX * BALL_BOX);
    b[0] = 1;
    b[2] = BALL_BOX / 4;
    b[3] = BALL_BOX;
    for (let y = 0; y < BALL_BOX; y++)
      for (let x = 0; x < BALL_BOX; x++)
        b[4 + (x % 4) * 100 + y * 5 + (x >> 2)] = px[y * BALL_BOX + x];
    return b;
  }

  // The nearest palette entry to an 8-bit colour.
  function nearest(palette, r, g, b) {
    let best = 0, far = Infinity;
    for (let i = 0; i < 256; i++) {
      const dr = (palette[i * 3] << 2) - r, dg = (palette[i * 3 + 1] << 2) - g, db = (palette[i * 3 + 2] << 2) - b;
      const d = dr * dr + dg * dg + db * db;
      if (d < far) {
        far = d;
        best = i;
        if (d === 0)
          break;
      }
    }
    return best;
  }

  function nearestCode(r, g, b, a) {
    if (a < 128)
      return 0;
    let best = 0, far = Infinity;
    CODES.forEach(c => {
      const d = (c.rgb[0] - r) ** 2 + (c.rgb[1] - g) ** 2 + (c.rgb[2] - b) ** 2;
      if (d < far) {
        far = d;
        best = c.code;
      }
    });
    // white and the lighter greys are walls, as most paint programs draw them
    return r + g + b > 600 ? 1 : best;
  }

  root.keltoWork = {
    work, W, H, PIXELS, BOARD, FEEL, PALETTE, BALL, SOUNDS, FLASH, START, BALL_SIZE, BALL_BOX, CODES, OTHER_CODE_RGB,
    member, setMember, dropMember, layerOf, fromMembers, toMembers, pack, touched, ballPixels, ballMember,
    nearest, nearestCode,
  };
})(this);
