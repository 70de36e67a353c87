// Where the page's tables come from: the visitor's own file, a file of this
// site (the default table, or one named in the address), and the one
// remembered from the last visit. Each comes as { name, bytes } or, when it
// cannot be had, { name, missing: why }; the game is started on either, so
// that it says itself what it misses.
(function (root) {
  'use strict';

  const TABLE_MOST = 32 << 20;  // bytes; a table is about 100 KB
  // A table named in the address is a file beside the page, by a plain name:
  // nothing there can reach another folder or site, or put words on the page.
  const PLAIN = /^[A-Za-z0-9._-]{1,64}$/;

  const quoted = name => '\u201c' + name + '\u201d';
  const plain = name => PLAIN.test(name) && /[A-Za-z0-9]/.test(name);

  // The body, or null as soon as it is known to be too big for a table.
  async function limited(r) {
    if (Number(r.headers.get('Content-Length')) > TABLE_MOST) {
      r.body.cancel().catch(() => {});
      return null;
    }
    const reader = r.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done)
        break;
      size += value.length;
      if (size > TABLE_MOST) {
        reader.cancel().catch(() => {});
        return null;
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    parts.forEach(p => { bytes.set(p, at); at += p.length; });
    return bytes;
  }

  async function fetched(name) {
    const shown = quoted(name);
    try {
      const r = await fetch(name);
      if (!r.ok)
        return { name, missing: 'Could not fetch ' + shown + ' (' + r.status + ' ' + r.statusText + ').' };
      const bytes = await limited(r);
      if (!bytes)
        return { name, missing: shown + ' is too big for a table.' };
      return { name, bytes };
    } catch (e) {
      return { name, missing: 'Could not fetch ' + shown + ' (' + e.message + ').' };
    }
  }

  // A file of the visitor's: a table, or why it is refused (too big, or
  // unreadable), given at once where it can be.
  function refused(file) {
    return file.size > TABLE_MOST ?
      quoted(file.name) + ' is ' + file.size + ' bytes: too big for a table. Choose another table.' : '';
  }
  function read(file) {
    return file.arrayBuffer().then(b => ({ name: file.name, bytes: new Uint8Array(b), own: true }),
      e => ({ name: file.name, refused: 'Could not read ' + quoted(file.name) + ' (' + e.message + '). Choose another table.' }));
  }

  // A write's promise resolves once the write is stored, so that a page
  // left at once still keeps it.
  function stored(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }

  // The visitor's last table, kept once it has played its first frame.
  const store = {
    open() {
      return new Promise((resolve, reject) => {
        const req = indexedDB.open('kelto', 1);
        req.onupgradeneeded = () => req.result.createObjectStore('tables');
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
    },
    async get() {
      const db = await store.open();
      return new Promise(resolve => {
        const req = db.transaction('tables').objectStore('tables').get('last');
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => resolve(null);
      });
    },
    async put(t) {
      const db = await store.open();
      const tx = db.transaction('tables', 'readwrite');
      tx.objectStore('tables').put({ name: t.name, bytes: t.bytes }, 'last');
      return stored(tx);
    },
    async forget() {
      const db = await store.open();
      const tx = db.transaction('tables', 'readwrite');
      tx.objectStore('tables').delete('last');
      return stored(tx);
    },
  };

  // The table a visit starts on: the one the address names, else the one
  // remembered, else the site's own.
  async function first(asked) {
    if (asked !== null && asked !== '')
      return plain(asked) ? fetched(asked) : Object.assign(await fetched('kelto.dat'), {
        note: 'The address names no table file (a plain name of letters, digits, dots, dashes and underscores, ' +
              'at most 64 characters): here is the default table.' });
    try {
      const t = await store.get();
      if (t && typeof t.name === 'string' && t.bytes instanceof Uint8Array)
        return { name: t.name, bytes: t.bytes, own: true, remembered: true };
    } catch (e) {
      // no storage here (a private window): the default table it is
    }
    return fetched('kelto.dat');
  }

  // What the table checks call unplayable in a table, one line a finding,
  // from a module of their own fetched the first time it is needed: the
  // site's own table was checked when it was made.
  let checker = null;
  function examine(t) {
    if (!checker)
      checker = new Promise((resolve, reject) => {
        const s = document.createElement('script');
        s.src = 'kelto-check.js';
        s.onload = () => resolve(root.createKeltoCheck);
        s.onerror = () => { checker = null; reject(new Error('kelto-check.js')); };
        document.head.appendChild(s);
      });
    return checker.then(make => make({ print: () => {}, printErr: () => {} })).then(m => {
      m.FS.writeFile('kelto.dat', t.bytes);
      return m.ccall('web_check', 'string', ['string'], [t.name]);
    });
  }

  root.keltoTables = { fetched, refused, read, store, first, examine, quoted };
})(this);
