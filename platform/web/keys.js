// Key events as the PC's keyboard would deliver them to the game: text as
// its character code, keys without a character as 0 then the scan code, and
// the page's own keys (full screen, picture, pause, the sound's volume and
// mute) as commands that the game never sees. Tab is the browser's, to move between the page's
// controls. Shared by the page and its tests.
(function (root) {
  'use strict';

  // Keys without a character code, as the PC's BIOS numbers them
  // (platform/scancodes.h, which a test holds this table to). The
  // keypad without Num Lock reports these same names.
  const SCAN = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  const CONTROL = { Escape: 27, Enter: 13, Backspace: 8 };

  // What one keydown means: { command: 'fullscreen' | 'screenshot' |
  // 'pause' | 'volume-down' | 'volume-up' | 'mute' | null, codes: [...] }, and whether the page takes the key from
  // the browser (no scrolling on space).
  function translate(e) {
    const none = { command: null, codes: [], taken: false };
    if (e.isComposing || e.metaKey)
      return none;
    // AltGr arrives as Ctrl+Alt; Ctrl or Alt alone are the browser's shortcuts.
    const altgr = e.ctrlKey && e.altKey;
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey && !e.ctrlKey))
      return { command: e.repeat ? null : 'fullscreen', codes: [], taken: true };
    if (e.key === 'F12' || e.key === 'PrintScreen')
      return { command: e.repeat ? null : 'screenshot', codes: [], taken: true };
    // as the window's: F7 and F8 repeat while held, F9 does not
    if (e.key === 'F7' || e.key === 'F8')
      return { command: e.key === 'F7' ? 'volume-down' : 'volume-up', codes: [], taken: true };
    if (e.key === 'F9')
      return { command: e.repeat ? null : 'mute', codes: [], taken: true };
    if ((e.ctrlKey || e.altKey) && !altgr)
      return none;
    if (e.key === 'Pause' || ((e.key === 'p' || e.key === 'P') && !altgr))
      return { command: e.repeat ? null : 'pause', codes: [], taken: true };
    const chars = Array.from(e.key || '');
    if (chars.length === 1) {
      const cp = chars[0].codePointAt(0);
      if ((cp >= 32 && cp < 127) || (cp >= 128 && cp <= 255))
        return { command: null, codes: [cp], taken: true };
      return none;
    }
    if (e.key in CONTROL)
      return { command: null, codes: [CONTROL[e.key]], taken: true };
    if (e.key in SCAN)
      return { command: null, codes: [0, SCAN[e.key]], taken: true };
    return none;
  }

  // Swipes on the picture: a short touch is a tap (space, the launch); a
  // swipe left or right nudges that way (a / d), a swipe up nudges up (s).
  const TAP_MOST = 12;    // CSS pixels a tap may wander
  const SWIPE_LEAST = 24; // CSS pixels a swipe must travel
  function gesture(dx, dy) {
    const ax = Math.abs(dx), ay = Math.abs(dy);
    if (ax <= TAP_MOST && ay <= TAP_MOST)
      return 32;
    if (ax >= ay && ax >= SWIPE_LEAST)
      return dx < 0 ? 97 : 100;
    if (ay > ax && dy <= -SWIPE_LEAST)
      return 115;
    return null;
  }

  const api = { translate, gesture };
  if (typeof module === 'object' && module.exports)
    module.exports = api;
  else
    root.keltoKeys = api;
})(this);
