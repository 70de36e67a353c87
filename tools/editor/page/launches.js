// Test launches: the playtest's own engine, in Web Workers, on the table as
// drawn; then where the balls went laid over the board: the paths by how
// often they were passed, the places they rested outside the lane, the
// tunnels through walls and how often each bumper was hit. A click on a
// ring or a cross plays the first launch that ended there.
(function (root) {
  'use strict';

  const K = root.keltoWork, V = root.keltoView;
  const W = K.W, H = K.H;
  const bar = document.getElementById('launch-progress'), said = document.getElementById('launch-report');
  const shown = document.getElementById('show-launches');
  const state = { running: false, report: null, done: 0 };
  let heat = null, onplay = () => {};

  // Deep purple to pale yellow, by the logarithm of the passes.
  function ramp(t) {
    const stops = [[40, 0, 80], [150, 20, 140], [240, 90, 60], [255, 230, 140]];
    const at = Math.min(stops.length - 1.001, t * (stops.length - 1)), i = Math.floor(at), f = at - i;
    return stops[i].map((v, k) => Math.round(v + (stops[i + 1][k] - v) * f));
  }

  function heatmap(counts) {
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const x = c.getContext('2d'), image = x.createImageData(W, H);
    let most = 1;
    counts.forEach(v => { if (v > most) most = v; });
    const top = Math.log(most + 1);
    for (let i = 0; i < counts.length; i++) {
      if (!counts[i]) {
        image.data[i * 4 + 3] = 150;  // the board darkened where no ball went
        continue;
      }
      // the rarely passed see-through, the busy lanes solid
      const t = Math.log(counts[i] + 1) / top, rgb = ramp(t);
      image.data.set([rgb[0], rgb[1], rgb[2], Math.round(70 + 185 * t)], i * 4);
    }
    x.putImageData(image, 0, 0);
    return c;
  }

  async function run(launches, seed) {
    if (state.running)
      return;
    Object.assign(state, { running: true, report: null, done: 0 });
    heat = null;
    bar.hidden = false;
    bar.max = launches;
    bar.value = 0;
    said.textContent = 'Playing ' + launches + ' launches\u2026';
    document.getElementById('launch-section').open = true;
    try {
      const r = await K.work.engine.playtest({
        dat: K.pack(), launches, seed, onprogress: (n, of) => { state.done = n; bar.value = n; bar.max = of; },
      });
      state.report = r;
      heat = heatmap(r.heat);
      report(r);
    } catch (e) {
      said.textContent = 'The launches could not be played: ' + e.message;
    }
    state.running = false;
    bar.hidden = true;
    V.draw();
  }

  function report(r) {
    const share = r.launches ? Math.round(1000 * r.returned / r.launches) / 10 : 0;
    const sum = list => list.reduce((n, p) => n + p.count, 0);
    said.textContent = '';
    const lines = [
      share + '% came back to the lane (' + r.returned + ' of ' + r.launches + '), in a median ' + r.median_passes + ' passes.',
      sum(r.stuck) + ' rested elsewhere (blue rings), ' + sum(r.moving) + ' were still moving (green), ' +
        sum(r.tunnels) + ' went through a wall (red crosses).',
      r.bumper_hits.length + ' bumpers, hit ' + r.bumper_hits.map(b => b.count).join(', ') + ' times.',
    ];
    lines.forEach(t => {
      const p = document.createElement('p');
      p.textContent = t;
      said.appendChild(p);
    });
    (r.failures || []).forEach(f => {
      const b = document.createElement('button');
      b.textContent = 'Play the first ' + ({ stuck: 'launch that stuck', moving: 'launch still moving', tunnel: 'tunnel' }[f.way] || f.way) +
        ' (launch ' + f.launch + ')';
      b.addEventListener('click', () => onplay(f.script));
      said.appendChild(b);
    });
  }

  // A key file's keys, [[pass, code]], as kelto-replay reads them.
  function script(text) {
    return (text || '').split('\n').filter(l => /^\s*\d/.test(l)).map(l => l.trim().split(/\s+/).map(Number));
  }

  // The keys of the first launch that ended at the place (a ring or a
  // cross) at board point p, or null.
  function launchAt(p) {
    const r = state.report;
    if (!r || !shown.checked)
      return null;
    const near = (q, reach) => Math.hypot(q.x - p.x, q.y - p.y) <= reach;
    const centre = q => ({ x: q.x + K.BALL_SIZE / 2, y: q.y + K.BALL_SIZE / 2 });
    const place = r.stuck.concat(r.moving).find(q => near(centre(q), 10)) || r.tunnels.find(q => near(q, 6));
    return place && r.keys && r.keys[place.keys] ? script(r.keys[place.keys]) : null;
  }

  V.overlays.push((c, view, s) => {
    const r = state.report;
    if (!r || !heat || !shown.checked)
      return;
    c.drawImage(heat, 0, 0);
    c.font = 'bold ' + (11 / s) + 'px sans-serif';
    c.lineWidth = 2 / s;
    const ring = (p, colour) => {
      c.strokeStyle = colour;
      c.beginPath();
      c.arc(p.x + K.BALL_SIZE / 2, p.y + K.BALL_SIZE / 2, 8, 0, 2 * Math.PI);
      c.stroke();
      c.fillStyle = colour;
      c.fillText(String(p.count), p.x + 16, p.y + 4);
    };
    r.stuck.forEach(p => ring(p, '#5aa0ff'));
    r.moving.forEach(p => ring(p, '#50e070'));
    c.strokeStyle = '#ff4040';
    r.tunnels.forEach(p => {
      c.beginPath();
      c.moveTo(p.x - 4, p.y - 4);
      c.lineTo(p.x + 4, p.y + 4);
      c.moveTo(p.x + 4, p.y - 4);
      c.lineTo(p.x - 4, p.y + 4);
      c.stroke();
    });
    c.fillStyle = '#fff';
    r.bumper_hits.forEach(b => c.fillText(String(b.count), b.x, b.y));
    c.lineWidth = 1 / s;
  });
  shown.addEventListener('change', () => V.draw());

  root.keltoLaunches = { run, state, launchAt, onplay: f => { onplay = f; } };
})(this);
