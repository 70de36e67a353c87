// The table editor's engine: the archive, picture, check and playtest code
// of the tools, compiled to one module (kelto-editor.js/.wasm), behind a
// few calls. The page loads this file with a <script> tag; it defines the
// one global KeltoEngine. Every call that takes bytes takes a Uint8Array
// (an ArrayBuffer is taken too) and never keeps it; every call that
// returns bytes returns a fresh Uint8Array the page owns.
//
// Calls other than load() and playtest() are synchronous. A broken input
// throws an Error whose message says what is wrong in the tools' own
// words (the same text keltodat prints after "keltodat: FILE: ").
//
//   KeltoEngine.load(base?) -> Promise<engine>
//       Loads the module. base is the folder of kelto-editor.js and
//       editor-worker.js, "" (the page's own) by default.
//
//   engine.unpack(datBytes) -> [{name, bytes}]
//       Every member of a kelto.dat in directory order, each running from
//       its offset to the next offset above it (or the archive's end), as
//       the game reads them. Names as stored (upper case).
//
//   engine.pack(members) -> Uint8Array
//       members: [{name, bytes}]. The archive `keltodat pack OUT FILE...`
//       writes from files of those names and bytes in that order: names go
//       in upper case, at most 15 characters, no name twice.
//
//   engine.decodePicture(pcxBytes) -> {width, height, indices, palette}
//       A PCX picture as the game reads it: indices a Uint8Array of
//       width x height palette indices, row after row; palette a
//       Uint8Array(768) of 0-63 components (the file's 8-bit palette shifted
//       down by 2), or null when the file carries none.
//
//   engine.encodePicture({width, height, indices, palette}) -> Uint8Array
//       The PCX file the tools write for it (maketable, keltodat decode):
//       palette is 768 components 0-63. Packing these bytes gives the same
//       archive as packing the PCX files the editor lets a maker download.
//
//   engine.check(datBytes) -> [{rank, text, member, x?, y?, box?}]
//       The findings of `keltodat check kelto.dat` in its order, errors
//       first: rank 'error' or 'warning', text the finding's own words,
//       member as the game names it ("kelto.dat" for the archive as a
//       whole), the board place (x, y) where the check knows one (the
//       "(x, y)" keltodat prints), and box {x, y, w, h}, the board's
//       rectangle the finding covers (a region of pixels, or the ball at
//       its place) where the check knows one, for the page to mark.
//
//   engine.checkInBackground(datBytes) -> Promise<findings>
//       The same findings, from a Web Worker of their own kept for the
//       page's life, so the page goes on drawing while the table is
//       checked. Calls are answered in order.
//
//   engine.playtest({dat, launches, seed, frames, workers, onprogress})
//       -> Promise<report>
//       The playtest of `kelto-playtest ARCHIVE --launches N --seed S
//       --frames F --json`, played in Web Workers (workers, default
//       navigator.hardwareConcurrency), for a table named kelto.dat. The
//       figures do not depend on the number of workers. launches, seed
//       (below 2^53) and frames default to kelto-playtest's 1000, 1, 1800. onprogress(finished, launches) is called as
//       launches finish. The report is the JSON report, parsed (table,
//       seed, frames, launches, returned, ..., stuck, moving, tunnels,
//       bumper_hits, failures: kelto-playtest's fields), with
//         text:      that JSON as kelto-playtest writes it, byte for byte,
//         heat:      Uint32Array(320 * 480), passes over each board pixel,
//         tunnelmap: Uint32Array(320 * 480), tunnels at each board pixel,
//         keys:      {FILE: text}, the text of every key file the report
//                    names (failures[i].keys, and each place's keys: its
//                    first launch), for kelto-replay --keys or for the
//                    game page to play that launch.
//       Rejects with an Error on a table the game cannot load, in the
//       game's own words. Each playtest starts its workers afresh and ends
//       them when it is done.
(function (global) {
  'use strict';

  function bytesOf(data, what) {
    if (data instanceof Uint8Array) return data;
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    throw new Error(what + ' must be a Uint8Array');
  }

  // The engine's files in the module's file system.
  const kTable = 'kelto.dat', kPacked = '/packed.dat', kPicture = '/picture.pcx';

  function Engine(module, base) {
    this.m = module;
    this.base = base;
  }

  Engine.prototype.failed = function (what) {
    return new Error(what + ': ' + this.m.UTF8ToString(this.m._ed_error()));
  };

  Engine.prototype.lines = function (text) {
    return text.split('\n').filter((l) => l.length).map((l) => l.split('\t'));
  };

  Engine.prototype.unpack = function (dat) {
    const bytes = bytesOf(dat, 'the archive');
    this.m.FS.writeFile(kTable, bytes);
    const listed = this.m.ccall('ed_unpack', 'number', ['string'], [kTable]);
    if (!listed) throw this.failed(kTable);
    return this.lines(this.m.UTF8ToString(listed)).map(([name, start, end]) => (
      {name: name, bytes: bytes.slice(Number(start), Number(end))}));
  };

  Engine.prototype.pack = function (members) {
    const m = this.m;
    for (const member of members) {
      const bytes = bytesOf(member.bytes, 'member ' + member.name);
      const at = m._malloc(Math.max(1, bytes.length));
      m.HEAPU8.set(bytes, at);
      m.ccall('ed_pack_add', null, ['string', 'number', 'number'], [String(member.name), at, bytes.length]);
      m._free(at);
    }
    if (!m.ccall('ed_pack', 'number', ['string'], [kPacked])) throw this.failed('the table');
    return m.FS.readFile(kPacked);
  };

  Engine.prototype.decodePicture = function (pcx) {
    const m = this.m;
    m.FS.writeFile(kPicture, bytesOf(pcx, 'the picture'));
    const size = m.ccall('ed_decode', 'number', ['string'], [kPicture]);
    if (!size) throw this.failed('the picture');
    const width = size >>> 16, height = size & 0xffff;
    const got = new Uint8Array(m.HEAPU8.buffer, m._ed_bytes(), m._ed_bytes_size()).slice();
    const pixels = width * height;
    return {width: width, height: height, indices: got.slice(0, pixels),
            palette: got.length > pixels ? got.slice(pixels) : null};
  };

  Engine.prototype.encodePicture = function (p) {
    const m = this.m;
    const indices = bytesOf(p.indices, 'the indices'), palette = bytesOf(p.palette, 'the palette');
    if (!(p.width > 0 && p.height > 0) || indices.length !== p.width * p.height)
      throw new Error('the picture: ' + indices.length + ' indices for ' + p.width + ' x ' + p.height);
    if (palette.length !== 768) throw new Error('the picture: a palette of ' + palette.length + ' components, not 768');
    const at = m._malloc(indices.length + 768);
    m.HEAPU8.set(indices, at);
    m.HEAPU8.set(palette, at + indices.length);
    const ok = m.ccall('ed_encode', 'number', ['string', 'number', 'number', 'number', 'number'],
                       [kPicture, p.width, p.height, at, at + indices.length]);
    m._free(at);
    if (!ok) throw this.failed('the picture');
    return m.FS.readFile(kPicture);
  };

  // ed_check's lines, one finding a line.
  Engine.prototype.findings = function (found) {
    return this.lines(found).map(([rank, member, x, y, left, top, width, height, ...text]) => {
      const f = {rank: rank, text: text.join('\t'), member: member};
      if (Number(x) >= 0) f.x = Number(x), f.y = Number(y);
      if (Number(width) > 0) f.box = {x: Number(left), y: Number(top), w: Number(width), h: Number(height)};
      return f;
    });
  };

  Engine.prototype.check = function (dat) {
    this.m.FS.writeFile(kTable, bytesOf(dat, 'the archive'));
    return this.findings(this.m.UTF8ToString(this.m.ccall('ed_check', 'number', ['string'], [kTable])));
  };

  // One worker: its answers in order, as promises.
  function Worker_(url) {
    this.w = new Worker(url);
    this.waiting = [];
    this.onfinished = null;
    this.w.onmessage = (e) => {
      if (e.data.finished) {
        if (this.onfinished) this.onfinished(e.data.finished);
        return;
      }
      const [resolve, reject] = this.waiting.shift();
      if (e.data.failed) reject(new Error(e.data.failed));
      else resolve(e.data);
    };
    this.w.onerror = (e) => {
      e.preventDefault();
      for (const [, reject] of this.waiting.splice(0)) reject(new Error('a playtest worker failed: ' + e.message));
    };
  }
  Worker_.prototype.ask = function (message) {
    return new Promise((resolve, reject) => {
      this.waiting.push([resolve, reject]);
      this.w.postMessage(message);
    });
  };

  Engine.prototype.checkInBackground = async function (dat) {
    const bytes = bytesOf(dat, 'the archive');
    if (!this.checker) this.checker = new Worker_(this.base + 'editor-worker.js');
    return this.findings((await this.checker.ask({check: bytes, wasm: this.wasm})).checked);
  };

  Engine.prototype.playtest = async function (o) {
    const dat = bytesOf(o.dat, 'the archive');
    const launches = o.launches || 1000, seed = o.seed === undefined ? 1 : o.seed, frames = o.frames || 1800;
    const count = Math.max(1, Math.min(launches, o.workers || navigator.hardwareConcurrency || 1));
    const workers = [];
    for (let j = 0; j < count; j++) workers.push(new Worker_(this.base + 'editor-worker.js'));
    try {
      const bumpers = (await Promise.all(workers.map((w) => w.ask({load: dat, wasm: this.wasm}))))[0].loaded;
      let finished = 0;
      for (const w of workers)
        w.onfinished = (n) => { finished += n; if (o.onprogress) o.onprogress(finished, launches); };
      const shares = await Promise.all(workers.map((w, job) => w.ask(
        {play: {job: job, jobs: count, launches: launches, seed: seed, frames: frames, bumpers: bumpers}})));
      // Records back in launch order and the tallies summed: what
      // kelto-playtest's parent makes of its jobs' pipes.
      const kRecord = this.m._ed_pt_record_size();
      const records = new Int32Array(launches * kRecord);
      const heat = new Uint32Array(320 * 480), tunnels = new Uint32Array(320 * 480), hits = new Uint32Array(bumpers);
      shares.forEach((s, job) => {
        const p = s.played;
        for (let n = 0, i = job; i < launches; n++, i += count)
          records.set(p.records.subarray(n * kRecord, (n + 1) * kRecord), i * kRecord);
        for (let i = 0; i < heat.length; i++) heat[i] += p.heat[i], tunnels[i] += p.tunnels[i];
        for (let i = 0; i < hits.length; i++) hits[i] += p.hits[i];
      });
      const r = (await workers[0].ask({report: {table: kTable, launches: launches, seed: seed, frames: frames,
                                                records: records, heat: heat, tunnels: tunnels, hits: hits}})).report;
      const report = JSON.parse(r.json);
      report.heat = heat;
      report.tunnelmap = tunnels;
      report.keys = r.keys;
      report.text = r.json;
      return report;
    } finally {
      for (const w of workers) w.w.terminate();
    }
  };

  // The module's code, compiled once: the page's instance and every
  // playtest worker's are made from it.
  function instantiateFrom(wasm) {
    return (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance));
      return {};
    };
  }

  function load(base) {
    base = base || '';
    const script = new Promise((resolve, reject) => {
      const tag = document.createElement('script');
      tag.src = base + 'kelto-editor.js';
      tag.onload = resolve;
      tag.onerror = () => reject(new Error('the editor engine (' + tag.src + ') did not load'));
      document.head.appendChild(tag);
    });
    const code = fetch(base + 'kelto-editor.wasm').then((r) => {
      if (!r.ok) throw new Error('the editor engine (' + r.url + ') did not load: ' + r.status);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
    return Promise.all([code, script]).then(([wasm]) =>
      createKeltoEditor({instantiateWasm: instantiateFrom(wasm)}).then((m) => {
        const engine = new Engine(m, base);
        engine.wasm = wasm;
        return engine;
      }));
  }

  global.KeltoEngine = {load: load};
})(typeof self !== 'undefined' ? self : this);
