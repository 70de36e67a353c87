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
//   engine.check(datBytes) -> [{rank, text, member, x?, y?, w?, h?}]
//       The findings of `keltodat check` in its order, errors first: rank
//       'error' or 'warning', text the finding's own words, member as the
//       game names it ("kelto.dat" for the archive as a whole), and the
//       board place (x, y; w, h for an extent) where the check knows one.
//
//   engine.playtest({dat, launches, seed, frames, workers, onprogress})
//       -> Promise<report>
//       The playtest of `kelto-playtest ARCHIVE --launches N --seed S
//       --frames F --json`, played in Web Workers (workers, default
//       navigator.hardwareConcurrency). The figures do not depend on the
//       number of workers. onprogress(finished, launches) is called as
//       launches finish. The report is the JSON report, parsed, with
//         heat:    Uint32Array(320 * 480), passes over each board pixel,
//         tunnels: Uint32Array(320 * 480), tunnels at each board pixel,
//         keys:    {stuck?, moving?, tunnel?}, each the key file text of
//                  that failure's first launch, for kelto-replay --keys
//                  or for the game page to play.
//       Rejects with an Error on a table the game cannot load.
//
//   engine.close()
//       Ends the workers a playtest left running for the next one.
(function (global) {
  'use strict';

  function bytesOf(data, what) {
    if (data instanceof Uint8Array) return data;
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    throw new Error(what + ' must be a Uint8Array');
  }

  function load(base) {
    return Promise.reject(new Error('the editor engine is not built yet'));
  }

  global.KeltoEngine = { load: load, bytesOf: bytesOf };
})(typeof self !== 'undefined' ? self : this);
