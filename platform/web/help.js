// The help on the page: the keys for a keyboard or the gestures for a touch
// screen, whichever the visitor last used. It goes where it fits without
// making the picture smaller: a line above it, else a column beside it;
// where it fits nowhere it waits behind the Help button, over the picture.
// The Help button shows and hides it, and the page remembers which.
(function (root) {
  'use strict';

  const GAP = 8;  // CSS pixels between the help and the picture
  const help = document.getElementById('help');
  const stage = document.getElementById('stage');
  const frame = document.getElementById('frame');
  let wanted = null;  // the visitor's say: true, false, or none yet
  let last = [0, 0];
  try {
    const kept = localStorage.getItem('kelto-help');
    wanted = kept === null ? null : kept === 'shown';
  } catch (e) {
    // no storage: the help starts shown where it fits
  }
  help.dataset.for = matchMedia('(hover: none) and (pointer: coarse)').matches ? 'touch' : 'keys';

  // Lays the help out beside a picture of w x h CSS pixels.
  function place(w, h) {
    last = [w, h];
    frame.style.marginTop = '';
    help.hidden = wanted === false;
    if (help.hidden)
      return;
    help.className = 'strip';
    if (help.offsetHeight + 2 * GAP <= stage.clientHeight - h) {
      frame.style.marginTop = help.offsetHeight + GAP + 'px';
      return;
    }
    help.className = 'side';
    if (help.offsetWidth + 2 * GAP <= (stage.clientWidth - w) / 2)
      return;
    help.className = 'over';
    help.hidden = wanted !== true;
  }

  function toggle() {
    wanted = help.hidden;
    try {
      localStorage.setItem('kelto-help', wanted ? 'shown' : 'hidden');
    } catch (e) {
      // remembered for this visit only
    }
    place(last[0], last[1]);
  }

  // 'keys' or 'touch': what the visitor plays with now.
  function using(kind) {
    if (help.dataset.for === kind)
      return;
    help.dataset.for = kind;
    place(last[0], last[1]);
  }

  root.keltoHelp = { place, toggle, using };
})(this);
