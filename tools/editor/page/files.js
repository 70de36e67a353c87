// Files in and out: a table or a picture opened, the table and the layers
// downloaded, the work kept in the browser between visits, the ball and
// the sounds. Whatever cannot be read is refused with a message that says
// why, before anything of the work is changed.
(function (root) {
  'use strict';

  const K = root.keltoWork, Hs = root.keltoHistory, V = root.keltoView;
  const W = K.W, H = K.H;
  const MOST = 32 << 20;  // bytes; a table is about 100 KB
  const quoted = n => '\u201c' + n + '\u201d';

  function save(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function downloadTable() {
    save('kelto.dat', K.pack(), 'application/octet-stream');
  }

  // A layer as the PCX the tools write, or as a PNG of what it shows.
  function downloadLayer(which, kind) {
    const pixels = K.layerOf(which);
    const name = (which === 'feel' ? 'pobj0' : 'pboard0') + '.' + kind;
    const palette = which === 'feel' ? K.work.feelPalette || K.work.palette : K.work.palette;
    if (kind === 'pcx')
      return save(name, K.work.engine.encodePicture({ width: W, height: H, indices: pixels, palette }), 'image/x-pcx');
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const x = c.getContext('2d'), image = x.createImageData(W, H);
    for (let i = 0; i < pixels.length; i++) {
      const v = pixels[i];
      const rgb = which === 'feel' ? (K.CODES[v] || { rgb: K.OTHER_CODE_RGB }).rgb :
        [0, 1, 2].map(k => ((palette[v * 3 + k] & 63) << 2) | ((palette[v * 3 + k] & 63) >> 4));
      image.data.set([rgb[0], rgb[1], rgb[2], 255], i * 4);
    }
    x.putImageData(image, 0, 0);
    c.toBlob(b => b.arrayBuffer().then(a => save(name, new Uint8Array(a), 'image/png')), 'image/png');
  }

  async function bytesOf(file) {
    if (file.size > MOST)
      throw new Error('it is ' + file.size + ' bytes, too big for a table');
    return new Uint8Array(await file.arrayBuffer());
  }

  const isPng = b => b.length > 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47;

  // A picture as {width, height, rgba?, indices?, palette?}.
  async function picture(bytes) {
    if (isPng(bytes)) {
      let bitmap;
      try {
        bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      } catch (e) {
        throw new Error('it is a PNG picture the browser cannot read');
      }
      const c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      const x = c.getContext('2d');
      x.drawImage(bitmap, 0, 0);
      return { width: c.width, height: c.height, rgba: x.getImageData(0, 0, c.width, c.height).data };
    }
    return K.work.engine.decodePicture(bytes);
  }

  // Each pixel of a picture as a palette index (the nearest colour) or an
  // object code (the nearest of the feel's colours; a PCX's indices are codes).
  function indexed(p, which) {
    const out = new Uint8Array(p.width * p.height);
    if (p.indices) {
      if (which === 'feel' || !p.palette)
        return p.indices.slice();
      const map = new Uint8Array(256);
      for (let i = 0; i < 256; i++)
        map[i] = K.nearest(K.work.palette, p.palette[i * 3] << 2, p.palette[i * 3 + 1] << 2, p.palette[i * 3 + 2] << 2);
      p.indices.forEach((v, i) => { out[i] = map[v]; });
      return out;
    }
    const seen = new Map();
    for (let i = 0; i < out.length; i++) {
      const r = p.rgba[i * 4], g = p.rgba[i * 4 + 1], b = p.rgba[i * 4 + 2], a = p.rgba[i * 4 + 3];
      const key = (r << 24 | g << 16 | b << 8 | a) >>> 0;
      let v = seen.get(key);
      if (v === undefined) {
        v = which === 'feel' ? K.nearestCode(r, g, b, a) : a < 128 ? 0 : K.nearest(K.work.palette, r, g, b);
        seen.set(key, v);
      }
      out[i] = v;
    }
    return out;
  }

  // A file opened: a table replaces the work, a picture the layer being
  // edited. Resolves to what to tell the maker; rejects with why not.
  async function open(file, layer) {
    let bytes;
    try {
      bytes = await bytesOf(file);
      if (/\.dat$/i.test(file.name) || (bytes.length > 4 && !isPng(bytes) && bytes[0] !== 10)) {
        const note = K.fromMembers(K.work.engine.unpack(bytes), K.work.engine);
        Hs.clear();
        V.all();
        return 'Opened the table ' + quoted(file.name) + '. ' + note;
      }
      const p = await picture(bytes);
      if (p.width !== W || p.height !== H)
        throw new Error('it is ' + p.width + ' \u00d7 ' + p.height + ' pixels; a layer is 320 \u00d7 480');
      const pixels = indexed(p, layer);
      Hs.begin();
      pixels.forEach((v, i) => Hs.set(layer, i, v));
      Hs.end();
      V.all();
      return 'Opened ' + quoted(file.name) + ' as the ' + (layer === 'feel' ? 'feel' : 'picture') + '.';
    } catch (e) {
      throw new Error(quoted(file.name) + ' cannot be opened: ' + e.message + '. Your work is as it was.');
    }
  }

  // ---- the ball: the top-left 13 x 13 of a picture, in the palette
  let defaultBall = null;
  async function ballFrom(file) {
    try {
      const p = await picture(await bytesOf(file));
      if (p.width < K.BALL_SIZE || p.height < K.BALL_SIZE)
        throw new Error('it is ' + p.width + ' \u00d7 ' + p.height + ' pixels; a ball needs 13 \u00d7 13');
      const all = indexed(p, 'board'), px = new Uint8Array(K.BALL_BOX * K.BALL_BOX);
      for (let y = 0; y < K.BALL_SIZE; y++)
        for (let x = 0; x < K.BALL_SIZE; x++)
          px[y * K.BALL_BOX + x] = all[y * p.width + x];
      setMember(K.BALL, K.ballMember(px));
      return 'The ball is the top-left 13 \u00d7 13 of ' + quoted(file.name) + '; colour 0 shows the board through.';
    } catch (e) {
      throw new Error(quoted(file.name) + ' cannot be the ball: ' + e.message + '. Your work is as it was.');
    }
  }

  function setMember(name, bytes) {
    const was = K.member(name);
    Hs.push({ kind: 'member', name, before: was ? was.bytes : null, after: bytes });
    if (bytes)
      K.setMember(name, bytes);
    else
      K.dropMember(name);
    K.touched('member');
  }

  // ---- sounds: whole WAV files, played back in the page to hear them
  async function sound(name, file) {
    try {
      const b = await bytesOf(file);
      const tag = (at, s) => String.fromCharCode(...b.subarray(at, at + 4)) === s;
      if (b.length < 44 || !tag(0, 'RIFF') || !tag(8, 'WAVE'))
        throw new Error('it is not a WAV file');
      setMember(name, b);
      return 'The ' + name.toLowerCase() + ' sound is ' + quoted(file.name) + '.';
    } catch (e) {
      throw new Error(quoted(file.name) + ' cannot be a sound: ' + e.message + '. Your work is as it was.');
    }
  }

  function listen(name) {
    const m = K.member(name);
    if (!m)
      return;
    const audio = new Audio(URL.createObjectURL(new Blob([m.bytes], { type: 'audio/wav' })));
    audio.play().catch(() => {});
  }

  root.keltoFiles = {
    downloadTable, downloadLayer, open, ballFrom, sound, listen, setMember,
    setDefaultBall: b => { defaultBall = b; },
    defaultBall: () => defaultBall && setMember(K.BALL, defaultBall),
  };
})(this);
