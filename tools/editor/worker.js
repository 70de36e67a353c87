// A worker of the editor (editor-worker.js in the site): one instance of
// the editor's module. A playtest worker has the table loaded and plays its
// share of the launches as a kelto-playtest job does: launch job,
// job + jobs, ... The check worker checks each table it is sent, so the
// page never waits for a check. Messages in:
//   {check: datBytes, wasm: the module}    -> {checked: ed_check's lines}
//   {load: datBytes, wasm: the module}     -> {loaded: bumpers} or {failed}
//   {play: {job, jobs, launches, seed, frames}}
//                                          -> {finished: n}..., then
//                                             {played: {records, heat, tunnels, hits}}
//   {report: {table, seed, frames, records, heat, tunnels, hits}}
//                                          -> {report: {json, keys: {FILE: text}}}
// A table the game cannot load answers {failed: what the game said}.
'use strict';
importScripts('kelto-editor.js');

let engine = null;
let said = [];
const kBoardPixels = 320 * 480;

function copyout(ptr, count) {
  return new Uint32Array(engine.HEAPU32.buffer, ptr, count).slice();
}

function play(p) {
  const kRecord = engine._ed_pt_record_size();
  const records = new Int32Array(Math.ceil((p.launches - p.job) / p.jobs) * kRecord);
  let n = 0;
  for (let i = p.job; i < p.launches; i += p.jobs, n++) {
    const r = engine._ed_pt_play(i, p.seed, p.frames);
    records.set(new Int32Array(engine.HEAP32.buffer, r, kRecord), n * kRecord);
    if (n % 16 === 15) postMessage({finished: 16});
  }
  if (n % 16) postMessage({finished: n % 16});
  return {records: records, heat: copyout(engine._ed_pt_heat(), kBoardPixels),
          tunnels: copyout(engine._ed_pt_tunnels(), kBoardPixels),
          hits: copyout(engine._ed_pt_hits(), p.bumpers)};
}

function report(p) {
  const kRecord = engine._ed_pt_record_size();
  const records = new Int32Array(engine.HEAP32.buffer, engine._ed_pt_results(p.launches), p.launches * kRecord);
  records.set(p.records);
  new Uint32Array(engine.HEAPU32.buffer, engine._ed_pt_sum_heat(), kBoardPixels).set(p.heat);
  new Uint32Array(engine.HEAPU32.buffer, engine._ed_pt_sum_tunnels(), kBoardPixels).set(p.tunnels);
  if (p.hits.length) new Uint32Array(engine.HEAPU32.buffer, engine._ed_pt_sum_hits(), p.hits.length).set(p.hits);
  if (!engine.ccall('ed_pt_report', 'number', ['string', 'number', 'number', 'string'],
                    [p.table, p.seed, p.frames, '/report.json']))
    throw new Error(engine.UTF8ToString(engine._ed_error()));
  // Every key file the report names: each failure's and each place's.
  const keys = {};
  for (const file of engine.FS.readdir('/'))
    if (/^playtest-.*\.keys$/.test(file)) keys[file] = engine.FS.readFile('/' + file, {encoding: 'utf8'});
  return {json: engine.FS.readFile('/report.json', {encoding: 'utf8'}), keys: keys};
}

// The page's compiled module: no worker fetches or compiles its own.
async function start(wasm) {
  if (engine) return;
  engine = await createKeltoEditor({
    print: (t) => said.push(t), printErr: (t) => said.push(t),
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance));
      return {};
    }});
}

onmessage = async (event) => {
  const m = event.data;
  try {
    if (m.check) {
      await start(m.wasm);
      engine.FS.writeFile('kelto.dat', m.check);
      postMessage({checked: engine.UTF8ToString(engine.ccall('ed_check', 'number', ['string'], ['kelto.dat']))});
    } else if (m.load) {
      await start(m.wasm);
      engine.FS.writeFile('kelto.dat', m.load);
      postMessage({loaded: engine.ccall('ed_pt_load', 'number', ['string'], ['kelto.dat'])});
    } else if (m.play) {
      postMessage({played: play(m.play)});
    } else if (m.report) {
      postMessage({report: report(m.report)});
    }
  } catch (e) {
    // The game ends on a table it cannot load: what it printed says why.
    postMessage({failed: said.join('\n').trim() || String(e && e.message || e)});
  }
};
