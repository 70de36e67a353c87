// The table checks, run a moment after each change on the table as drawn:
// their errors and warnings listed, and marked on the board where they
// have a place. A finding's line centres the board on it.
(function (root) {
  'use strict';

  const K = root.keltoWork, V = root.keltoView;
  const WAIT_MS = 300;
  const list = document.getElementById('findings'), count = document.getElementById('check-count');
  let found = [], timer = 0, checked = -1, lit = -1, running = false;
  const state = { checked: -1, findings: [] };

  function soon() {
    clearTimeout(timer);
    timer = setTimeout(run, WAIT_MS);
  }

  // The checks take a good part of a second on a slow machine: they run in
  // a worker of their own, so drawing never waits for them. The table is
  // packed here, though: never in the middle of a stroke. A change made
  // while a check runs makes its findings stale: they are dropped, and the
  // table as it is now is checked.
  async function run() {
    timer = 0;
    if (root.keltoTools.busy())
      return soon();
    if (running)
      return;
    const version = K.work.version;
    running = true;
    let now;
    try {
      now = await K.work.engine.checkInBackground(K.pack());
    } catch (e) {
      now = [{ rank: 'error', text: e.message, member: 'kelto.dat' }];
    }
    running = false;
    if (version !== K.work.version)
      return timer ? undefined : run();
    found = now;
    checked = version;
    state.checked = version;
    state.findings = found;
    show();
    V.draw();
  }

  function show() {
    list.textContent = '';
    const errors = found.filter(f => f.rank === 'error').length;
    count.textContent = found.length ? '(' + errors + ' ' + (errors === 1 ? 'error' : 'errors') + ', ' +
      (found.length - errors) + ' ' + (found.length - errors === 1 ? 'warning' : 'warnings') + ')' : '(all good)';
    count.className = errors ? 'bad' : found.length ? 'warn' : 'good';
    if (!found.length) {
      const li = document.createElement('li');
      li.className = 'good';
      li.textContent = 'The checks find nothing to say: the game can play this table.';
      list.appendChild(li);
    }
    found.forEach((f, i) => {
      const li = document.createElement('li');
      li.className = f.rank;
      // the line keltodat check prints
      li.textContent = f.member + ': ' + f.rank + ': ' + f.text + (f.x !== undefined ? ' (' + f.x + ', ' + f.y + ')' : '');
      if (f.x !== undefined) {
        li.tabIndex = 0;
        li.title = 'Show it on the board';
        const go = () => {
          lit = i;
          V.centreOn(f.x + (f.w || 0) / 2, f.y + (f.h || 0) / 2);
        };
        li.addEventListener('click', go);
        li.addEventListener('keydown', e => { if (e.key === 'Enter') go(); });
      }
      list.appendChild(li);
    });
  }

  V.overlays.push((c, view, s) => {
    found.forEach((f, i) => {
      if (f.x === undefined)
        return;
      const w = f.w || 1, h = f.h || 1, pad = 3 / s;
      c.lineWidth = (i === lit ? 3 : 1.5) / s;
      c.strokeStyle = f.rank === 'error' ? '#ff4040' : '#ffc030';
      c.strokeRect(f.x - pad, f.y - pad, w + 2 * pad, h + 2 * pad);
    });
    c.lineWidth = 1 / s;
  });

  root.keltoChecks = { soon, run, state, pending: () => timer !== 0 || checked !== K.work.version };
})(this);
