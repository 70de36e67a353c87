// The work kept in the browser between visits: the layers, the palette,
// every member and the view, written a moment after each change.
(function (root) {
  'use strict';

  const K = root.keltoWork;
  const KEY = 'work';

  function opened() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open('kelto-editor', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('work');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }

  // Resolves once the write is stored, so that a page left at once keeps it.
  async function put(value) {
    const db = await opened();
    const tx = db.transaction('work', 'readwrite');
    tx.objectStore('work').put(value, KEY);
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }

  async function get() {
    const db = await opened();
    return new Promise(resolve => {
      const req = db.transaction('work').objectStore('work').get(KEY);
      req.onsuccess = () => resolve(req.result || null);
      req.onerror = () => resolve(null);
    });
  }

  function keep(view) {
    const w = K.work;
    return put({
      board: w.board, feel: w.feel, palette: w.palette, feelPalette: w.feelPalette,
      members: w.members, changed: w.changed, view,
    });
  }

  // The work as kept, put back; false when there is none that fits.
  async function restore() {
    let kept;
    try {
      kept = await get();
    } catch (e) {
      return null;  // no storage here (a private window)
    }
    const whole = a => a instanceof Uint8Array;
    if (!kept || !whole(kept.board) || kept.board.length !== K.PIXELS || !whole(kept.feel) ||
        kept.feel.length !== K.PIXELS || !whole(kept.palette) || kept.palette.length !== 768 || !Array.isArray(kept.members))
      return null;
    const w = K.work;
    w.board = kept.board;
    w.feel = kept.feel;
    w.palette = kept.palette;
    w.feelPalette = kept.feelPalette || null;
    w.members = kept.members;
    w.changed = kept.changed || { board: true, feel: true, palette: true };
    return kept;
  }

  root.keltoStore = { keep, restore };
})(this);
