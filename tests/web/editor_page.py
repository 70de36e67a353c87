"""The table editor's page in headless Chromium, for the editor's tests:
the site served from a copy, the mouse, keys and fingers of a table maker,
and looks at the work in one go."""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
import site_test  # noqa: E402
from browser import Browser, Server  # noqa: E402

# The two layers and the palette, as a digest each, read in one go.
LAYERS = r"""
(async () => {
  const w = keltoEditor.K.work, hex = async a => [...new Uint8Array(await crypto.subtle.digest('SHA-256', a))]
    .map(b => b.toString(16).padStart(2, '0')).join('');
  return { board: await hex(w.board), feel: await hex(w.feel), palette: await hex(w.palette) };
})()
"""

# The play screen now and the pass it shows, read as the game page's is.
SCREEN = site_test.CANVAS.replace("kelto.passes", "keltoEditor.Play.play.passes")
assert SCREEN != site_test.CANVAS

# The editor's play counts under the name the game page's log reads them by.
PLAYED = "Object.defineProperty(window, 'kelto', { get: () => window.keltoEditor && keltoEditor.Play.play });"

KEYS = {
    "b": ("KeyB", 66), "e": ("KeyE", 69), "l": ("KeyL", 76), "r": ("KeyR", 82), "k": ("KeyK", 75),
    "f": ("KeyF", 70), "p": ("KeyP", 80), "x": ("KeyX", 88), "m": ("KeyM", 77), "h": ("KeyH", 72), "z": ("KeyZ", 90), "y": ("KeyY", 89), "1": ("Digit1", 49),
    "2": ("Digit2", 50), "#": ("Digit3", 51), "Escape": ("Escape", 27), " ": ("Space", 32), "+": ("NumpadAdd", 107),
}


class Editor(site_test.Page):
    """The site, served from a copy in the work folder, in one browser,
    with downloads landing in the work folder. It ends as the game page's
    test page ends, but starts without its log of the game's drawings."""

    def __init__(self, args, touch=False, log=False):
        self.args = args
        self.site = os.path.join(args.work, "site")
        if not os.path.exists(self.site):
            shutil.copytree(args.site, self.site)
        self.downloads = os.path.join(args.work, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        self.server = Server(self.site)
        self.browser = Browser(1280, 860, touch=touch)
        if log:
            # the game page's log of drawings, reading the game's counts
            # where the editor keeps them
            self.browser.before_load(PLAYED)
            self.browser.before_load(site_test.DRAWLOG)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads)

    def open(self):
        self.browser.go(self.server.url + "editor.html")
        self.browser.wait("window.keltoEditor && keltoEditor.state !== 'loading'", 60, "the editor to start")
        state = self.browser.evaluate("[keltoEditor.state, keltoEditor.message]")
        assert state[0] == "ready", "the editor did not start: %r" % state
        return self

    def eval(self, script):
        return self.browser.evaluate(script)

    def layers(self):
        return self.eval(LAYERS)

    # ---- a person's hands
    def key(self, name, ctrl=False, shift=False):
        code, vk = KEYS[name]
        mods = (2 if ctrl else 0) | (8 if shift else 0)
        text = name if len(name) == 1 and not ctrl else ""
        down = dict(type="keyDown", key=name, code=code, windowsVirtualKeyCode=vk, modifiers=mods)
        if text:
            down.update(text=text, unmodifiedText=text)
        self.browser.call("Input.dispatchKeyEvent", **down)
        self.browser.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=code, windowsVirtualKeyCode=vk,
                          modifiers=mods)

    def at(self, x, y):
        """The page point over the middle of board pixel (x, y)."""
        return self.eval("(() => { const r = keltoEditor.V.canvas.getBoundingClientRect(), v = keltoEditor.V.view;"
                         " return [r.left + (%d + 0.5 - v.x) * v.zoom, r.top + (%d + 0.5 - v.y) * v.zoom]; })()" % (x, y))

    def element(self, selector):
        r = self.eval("(() => { const e = document.querySelector(%r); e.scrollIntoView({ block: 'center' });"
                      " const r = e.getBoundingClientRect();"
                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % selector)
        return r

    def click(self, selector):
        x, y = self.element(selector)
        self.browser.click(x, y)

    def drag(self, points, button="left"):
        """The mouse pressed at the first board point, moved through the
        rest, and released at the last."""
        page = [self.at(*p) for p in points]
        mouse = lambda kind, p, buttons: self.browser.call("Input.dispatchMouseEvent", type=kind, x=p[0], y=p[1],
                                                           button=button, buttons=buttons, clickCount=1)
        mouse("mouseMoved", page[0], 0)
        mouse("mousePressed", page[0], 1)
        for p in page[1:]:
            mouse("mouseMoved", p, 1)
        mouse("mouseReleased", page[-1], 0)

    def touch(self, strokes):
        """Fingers: strokes is a list of moments, each the board points of
        the fingers down then."""
        last = None
        for moment in strokes:
            points = [dict(x=x, y=y, id=i) for i, (x, y) in enumerate(self.at(*p) for p in moment)]
            kind = "touchStart" if last is None or len(moment) > len(last) else "touchMove"
            self.browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)
            last = moment
        self.browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def settled(self, what):
        """Waits until the checks have looked at the work as it is now and
        the work is kept."""
        self.browser.wait("keltoEditor.state === 'ready' && !keltoEditor.C.pending() &&"
                          " keltoEditor.kept === keltoEditor.K.work.version", 30, what)

    def download(self, selector, name):
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        self.click(selector)
        deadline = time.monotonic() + 30
        while not os.path.exists(path) or os.path.getsize(path) == 0:
            if time.monotonic() > deadline:
                raise AssertionError("no %s downloaded in 30 s: %s; the page says %r"
                                     % (name, os.listdir(self.downloads), self.eval("keltoEditor.message")))
            time.sleep(0.05)
        # the browser writes the file under another name, then renames it
        return open(path, "rb").read()



# The picture as shown, through the palette, as a digest.
SHOWN = r"""
(async () => [...new Uint8Array(await crypto.subtle.digest('SHA-256', keltoEditor.V.pictureRgb()))]
  .map(b => b.toString(16).padStart(2, '0')).join(''))()
"""
