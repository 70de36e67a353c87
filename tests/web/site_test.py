#!/usr/bin/python3
"""The web page in a real headless Chromium, typed and tapped at the way a
player would, every picture it draws checked against kelto-replay's frames
of the same game.

    site_test.py --site DIR --replay R --keltodat K --dat kelto.dat --work DIR CASE

The page's drawings are logged as they happen (the pass they show and a
CRC-32 of their pixels), so each one is placed exactly: a key typed at the
page is found at the pass the replay must type it at to draw the same
pictures."""

import array
import base64
import json
import os
import re
import shutil
import sys
import time
import zlib

sys.dont_write_bytecode = True  # keep the source folder clean
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
import replay as rp  # noqa: E402
from browser import Browser, Server, case_arguments, frames_at  # noqa: E402

SPACE, S, A, D, PLUS, MINUS = 32, 115, 97, 100, 43, 45

# Logs every picture the page draws: the retrace and pass it shows and the
# CRC-32 of its RGB bytes, as zlib computes it.
DRAWLOG = r"""
(() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++)
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  window.keltoDraws = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    put.apply(this, arguments);
    const d = image.data;
    let c = 0xffffffff;
    for (let i = 0; i < d.length; i += 4) {
      c = table[(c ^ d[i]) & 0xff] ^ (c >>> 8);
      c = table[(c ^ d[i + 1]) & 0xff] ^ (c >>> 8);
      c = table[(c ^ d[i + 2]) & 0xff] ^ (c >>> 8);
    }
    keltoDraws.push({ retrace: kelto.retraces, pass: kelto.passes, crc: (c ^ 0xffffffff) >>> 0 });
  };
})();
"""

# The canvas now and the pass it shows, read in one go.
CANVAS = r"""
(() => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data;
  const rgb = new Uint8Array(320 * 240 * 3);
  for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
    rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
  }
  let s = '';
  for (let i = 0; i < rgb.length; i += 8192)
    s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
  return { pass: kelto.passes, rgb: btoa(s) };
})()
"""


class Page:
    """The site, served from a copy in the work folder, in one browser."""

    def __init__(self, args, touch=False, width=1000, height=800, hz=None, flags=()):
        self.args = args
        self.site = os.path.join(args.work, "site")
        if not os.path.exists(self.site):
            shutil.copytree(args.site, self.site)
        self.server = Server(self.site)
        self.browser = Browser(width, height, touch=touch, flags=flags)
        if hz:
            self.browser.before_load(frames_at(hz))
        self.browser.before_load(DRAWLOG)

    def open(self, query=""):
        self.browser.go(self.server.url + query)
        self.browser.wait("window.kelto && kelto.state !== 'loading' && window.keltoDraws", what="the game to start")
        return self

    def kelto(self):
        return self.browser.evaluate("({...kelto})")

    def wait_pass(self, n, timeout=60):
        self.browser.wait("kelto.passes >= %d" % n, timeout, "pass %d" % n)

    def canvas(self):
        got = self.browser.evaluate(CANVAS)
        return got["pass"], base64.b64decode(got["rgb"])

    def draws(self, since=0):
        return self.browser.evaluate("keltoDraws.slice(%d)" % since)

    def draw_count(self):
        return self.browser.evaluate("keltoDraws.length")

    def text(self, id):
        return self.browser.evaluate("document.getElementById(%r).textContent" % id)

    def close(self):
        self.browser.close()
        self.server.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def expect_same(work, what, got, want):
    rp.expect_same(work, what, got, want, seen="page")


class Table(rp.Resting):
    """The replay's account of a table: when the ball comes to rest, the
    screen of any pass, and the bumpers' colour that the flash lights."""

    def __init__(self, args, dat):
        super().__init__(args.replay, dat, args.work)
        self.args, self.dat = args, dat
        self.colour = self.bumper_colour()

    def screen(self, n):
        return self.replay.run(n, shots=[n])[1][n]

    def bumper_colour(self):
        path = os.path.join(self.args.work, "palette.pal")
        rp.subprocess.run([self.args.keltodat, "extract", self.dat, "dirva.pal", path], check=True)
        entry = open(path, "rb").read()[189 * 3:190 * 3]
        return bytes(((c & 63) << 2) | ((c & 63) >> 4) for c in entry)


def wait_rest(page, table, what):
    """Waits until the ball rests and checks the canvas against the replay's
    screen of the very pass it shows."""
    page.wait_pass(table.rest + 2 * table.period)
    shown, picture = page.canvas()
    expect_same(page.args.work, what, picture, table.screen(shown))
    return shown


def placed(page, table, act, keys, passes, before=()):
    """Does act() (typing keys [(offset, code)] at the page; `before` are the
    keys the page took earlier, [(pass, code)]), then logs the page's drawings for `passes`
    passes and finds the pass K at which the replay, typing the same keys at
    K + offset, draws every one of them. Returns K, the replay's trace and
    the drawings, each with the pass it shows."""
    start = page.draw_count()
    first = page.kelto()["passes"]
    act()
    done = page.kelto()["passes"]
    page.wait_pass(done + passes)
    # the page goes on while the drawings are read: those of later passes
    # are left for the next look
    draws = [d for d in page.draws(start) if d["pass"] <= done + passes]
    # the page takes what was typed at the first pass it shows afterwards
    for k in range(first + 1, done + 3):
        last = done + passes
        rows, shots = table.replay.run(last, keys=list(before) + [(k + d, c) for d, c in keys], shots=range(first, last + 1))
        crcs = {n: zlib.crc32(p) for n, p in shots.items()}
        flashes = {}

        def flash(n):
            if n not in flashes:
                flashes[n] = zlib.crc32(rp.flashed(shots[n], table.colour)) if n in shots else None
            return flashes[n]
        if all(d["crc"] == crcs.get(d["pass"]) or d["crc"] == flash(d["pass"]) for d in draws):
            for d in draws:
                d["flash"] = d["crc"] != crcs[d["pass"]]
            return k, rows, draws
    raise AssertionError("the page's %d drawings after pass %d match no replay with the keys typed from pass %d to %d"
                         % (len(draws), first, first + 1, done + 2))


def case_rest(args):
    table = Table(args, args.dat)
    with Page(args) as page:
        page.open()
        shown = wait_rest(page, table, "rest")
        w, h, _, _ = page.browser.wait_for("['screen', 'stage'].map(id => document.getElementById(id))"
                                           ".flatMap(e => [e.clientWidth, e.clientHeight])", fills, 10,
                                           "the canvas at the largest whole multiple (canvas w, h, stage w, h)")
        # at rest the picture does not change, so nothing is drawn
        before = page.draw_count()
        page.wait_pass(shown + 60)
        assert page.draw_count() == before, "the page drew %d pictures of a ball at rest" % (page.draw_count() - before)
    print("ball at rest at pass %d: the canvas shows the replay's screen pixel for pixel, %dx%d, drawn no more"
          % (shown, w, h))


def case_launch(args, hz=None):
    table = Table(args, args.dat)
    with Page(args, hz=hz) as page:
        page.open()
        wait_rest(page, table, "before-space")
        k, rows, draws = placed(page, table, lambda: page.browser.key(" "), [(0, SPACE)], 300)
    rest_x = float(table.rest_row["ballx"])
    out = [n for n in range(k, k + 300) if float(rows[n]["ballx"]) < rest_x - 13]
    assert out, "the ball never left the launch lane"
    # A hit flashes the bumpers for one refresh: one drawing of the flash,
    # and the next drawing, without it, at the next retrace.
    flashes = [i for i, d in enumerate(draws[:-1]) if d["flash"]]
    hits = [n for n in range(k, k + 300) if rows[n]["flash"] == "1"]
    assert hits, "the replay's ball hits no bumper in 300 passes after the launch"
    assert flashes, "the page drew no flash though the replay's ball hit a bumper at passes %s" % hits
    for i in flashes:
        after = draws[i + 1]
        assert not after["flash"] and after["retrace"] == draws[i]["retrace"] + 1, \
            "a flash at retrace %d is followed by %r" % (draws[i]["retrace"], after)
    print("space taken at pass %d: %d drawings as the replay's; out of the lane from pass %d; %d flashes of one refresh"
          % (k, len(draws), out[0], len(flashes)))


def case_launch_120hz(args):
    # passes every second animation frame, the same pictures
    case_launch(args, hz=120)


def case_scroll(args):
    table = Table(args, args.dat)
    with Page(args) as page:
        page.open()
        wait_rest(page, table, "before-scroll")
        k, rows, draws = placed(page, table, lambda: page.browser.key("-"), [(0, MINUS)], 30)
    assert int(rows[k]["cameray"]) == int(rows[k - 1]["cameray"]) - 1, "the view did not move up a row"
    print("- taken at pass %d: the view moved up a row, %d drawings as the replay's" % (k, len(draws)))


def case_touch(args):
    table = Table(args, args.dat)
    with Page(args, touch=True, width=390, height=844) as page:
        page.open()
        wait_rest(page, table, "before-tap")
        box = page.browser.evaluate("(r => [r.x, r.y, r.width, r.height])(document.getElementById('screen').getBoundingClientRect())")
        cx, cy = box[0] + box[2] / 2, box[1] + box[3] / 2
        assert box[2] <= 390, "the canvas is %d wide on a phone 390 wide" % box[2]
        k, rows, _ = placed(page, table, lambda: page.browser.touch([(cx, cy)]), [(0, SPACE)], 20)
        print("a tap launched at pass %d" % k)
        swipe = [(cx + 50 - 20 * i, cy) for i in range(6)]
        k2, rows, _ = placed(page, table, lambda: page.browser.touch(swipe), [(0, A)], 20, before=[(k, SPACE)])
        print("a swipe left nudged left at pass %d" % k2)
        up = page.browser.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                                   "(document.getElementById('viewup').getBoundingClientRect())")
        k3, rows, _ = placed(page, table, lambda: page.browser.touch([up]), [(0, MINUS)], 20,
                             before=[(k, SPACE), (k2, A)])
        print("a tap on the up arrow moved the view at pass %d" % k3)


def pack(args, name, members):
    """An archive of the default table's members, some replaced or left out."""
    folder = os.path.join(args.work, name + "-members")
    os.makedirs(folder, exist_ok=True)
    files = []
    for member, data in members:
        path = os.path.join(folder, member)
        if data is None:
            rp.subprocess.run([args.keltodat, "extract", args.dat, member, path], check=True)
        else:
            with open(path, "wb") as f:
                f.write(data)
        files.append(path)
    out = os.path.join(args.work, name)
    rp.subprocess.run([args.keltodat, "pack", out] + files, check=True, capture_output=True)
    return out


def dusk(args):
    """The default table in other colours: every component halved."""
    path = os.path.join(args.work, "dirva.pal")
    rp.subprocess.run([args.keltodat, "extract", args.dat, "dirva.pal", path], check=True)
    pal = bytes((c & 63) // 2 for c in open(path, "rb").read())
    return pack(args, "dusk.dat", [("pboard0.pcx", None), ("pobj0.pcx", None), ("dirva.pal", pal), ("ball.pbm", None)])


def case_choose(args):
    dat = dusk(args)
    table = Table(args, dat)
    with Page(args) as page:
        page.open()
        page.browser.choose_file("#table", dat)
        page.browser.wait("kelto.table === 'dusk.dat' && kelto.state === 'running'", what="the chosen table")
        wait_rest(page, table, "chosen")
        # the next visit starts on it, once it is stored
        page.browser.wait("kelto.kept === 'dusk.dat'", what="the chosen table to be kept")
        page.open()
        assert page.kelto()["table"] == "dusk.dat", "the page forgot the table chosen: %r" % page.kelto()
        wait_rest(page, table, "remembered")
    print("a chosen table plays as the replay plays it, and is remembered")


def case_address(args):
    dat = dusk(args)
    table = Table(args, dat)
    with Page(args) as page:
        shutil.copy(dat, os.path.join(page.site, "dusk.dat"))
        page.open("?table=dusk.dat")
        assert page.kelto()["table"] == "dusk.dat"
        wait_rest(page, table, "address")
    print("?table=dusk.dat plays that table")


def case_no_palette(args):
    dat = pack(args, "nopal.dat", [("pboard0.pcx", None), ("pobj0.pcx", None), ("ball.pbm", None)])
    with Page(args) as page:
        page.open()
        page.browser.choose_file("#table", dat)
        page.browser.wait("kelto.table === 'nopal.dat' && kelto.state === 'ended'", what="the table to fail")
        status = page.text("status")
        assert status == "Error opening palette file.\n", "the status reads %r" % status
        message = page.text("message")
        assert "Choose another table" in message, "the page says %r" % message
        # the page still works: another table plays
        page.browser.choose_file("#table", args.dat)
        page.browser.wait("kelto.table === 'kelto.dat' && kelto.state === 'running' && kelto.passes > 10",
                          what="the next table to play")
        assert page.text("status") == "", "the status still reads %r" % page.text("status")
    print("no palette: %r in the status, and the next table plays" % status)


def fills(size):
    """Whether a canvas of w x h is the largest whole multiple of 320x240
    that the stage of sw x sh holds."""
    w, h, sw, sh = size
    scale = min(sw // 320, sh // 240)
    return (w, h) == (320 * scale, 240 * scale)


def case_screen(args):
    table = Table(args, args.dat)
    downloads = os.path.join(args.work, "downloads")
    os.makedirs(downloads)
    with Page(args) as page:
        page.browser.call("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page.open()
        shown = wait_rest(page, table, "before-picture")
        page.browser.key("F12")
        # the browser writes a download under another name and gives it
        # its own once it is whole
        deadline = time.monotonic() + 60
        while not [n for n in os.listdir(downloads) if n.endswith(".png")] and time.monotonic() < deadline:
            time.sleep(0.1)
        saved = [n for n in os.listdir(downloads) if n.endswith(".png")] or os.listdir(downloads)
        assert re.fullmatch(r"kelto-\d{8}-\d{6}\.png", saved[0] if saved else ""), "F12 saved %r" % saved
        from PIL import Image
        with Image.open(os.path.join(downloads, saved[0])) as img:
            assert img.size == (320, 240), "the picture is %dx%d" % img.size
            expect_same(args.work, "picture", img.convert("RGB").tobytes(), table.screen(shown))
        # full screen from the button, back with F11; the picture fills it
        # at the largest whole multiple
        box = page.browser.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                                    "(document.getElementById('fullscreen').getBoundingClientRect())")
        page.browser.click(*box)
        page.browser.wait("document.fullscreenElement && document.fullscreenElement.id === 'stage'", 10,
                          "full screen")
        # the page fits the picture to the screen once the browser says it
        # is full: wait for the fit itself, not for the first change of size
        w, h, sw, sh = page.browser.wait_for(
            "(s => [s.clientWidth, s.clientHeight, stage.clientWidth, stage.clientHeight])"
            "(document.getElementById('screen'))", fills, 10,
            "the canvas to fill the screen at the largest whole multiple (canvas w, h, screen w, h)")
        # the keyboard is the game's again, so space would launch, not press the button
        focus = page.browser.evaluate("document.activeElement.id")
        assert focus == "screen", "after the button the keyboard goes to %r" % focus
        page.browser.key("F11")
        page.browser.wait("!document.fullscreenElement", 10, "the end of full screen")
    print("F12 saved %s, the replay's screen; full screen showed the picture at %dx%d" % (saved[0], w, h))


# Tables that cannot be played, and what the game prints, to the last byte.
BROKEN = [
    ("empty.dat", lambda dat, ball: b"", r"Error opening palette file\.\n"),
    ("noise.dat", lambda dat, ball: bytes((i * 131 + 7) % 256 for i in range(4096)), r"Error opening palette file\.\n"),
    # cut inside the ball member: the fatal report of the bitmap loader,
    # whose last line has no end
    ("cut.dat", lambda dat, ball: dat[:ball + 100],
     r"Available Memmory \d+\nfread error in pbmload\.cpp compiled at \d\d:\d\d:\d\d on \w+ +\d+ \d+ on line 524"),
]


def member_offset(args, member):
    listing = rp.subprocess.run([args.keltodat, "list", args.dat], capture_output=True, text=True, check=True)
    return dict(line.split("\t") for line in listing.stdout.splitlines())[member]


def case_broken(args):
    dat = open(args.dat, "rb").read()
    ball = int(member_offset(args, "BALL.PBM"))
    with Page(args) as page:
        page.open()
        for name, make, printed in BROKEN:
            path = os.path.join(args.work, name)
            with open(path, "wb") as f:
                f.write(make(dat, ball))
            page.browser.choose_file("#table", path)
            page.browser.wait("kelto.table === %r && kelto.state === 'ended'" % name, what=name + " to fail")
            status, message = page.text("status"), page.text("message")
            assert re.fullmatch(printed, status), "%s: the status reads %r" % (name, status)
            assert "Choose another table" in message, "%s: the page says %r" % (name, message)
            print("%s: %r" % (name, status))
        # a table the site does not have: the page says so, the game what it misses
        page.open("?table=nothere.dat")
        page.browser.wait("kelto.state === 'ended'", what="the missing table to fail")
        assert page.text("status") == "Error opening palette file.\n", page.text("status")
        assert "nothere.dat" in page.text("message"), page.text("message")
        page.browser.key("x")
        page.browser.wait("kelto.state === 'ended' && kelto.passes === 0", what="the page to try again")
        page.open("?table=kelto.dat")
        page.wait_pass(10)
    print("every broken table leaves a message and a page that plays the next one")


def case_escape(args):
    with Page(args) as page:
        page.open()
        page.wait_pass(30)
        page.browser.key("Escape")
        page.browser.wait("kelto.state === 'ended'", 30, "the game to end")
        message = page.text("message")
        assert "ended" in message, "the page says %r" % message
        ended = page.kelto()["passes"]
        time.sleep(0.3)
        assert page.kelto()["passes"] == ended, "passes go on after the end"
        page.browser.key("x")
        page.browser.wait("kelto.state === 'running' && kelto.passes > 5", 30, "a new game")
        assert page.kelto()["passes"] < ended + 5
    print("Escape ended the game after %d passes; a key started a new one" % ended)


def case_hidden(args):
    # On a 120 Hz display a game that rushed through the retraces it missed
    # while hidden would take a pass every frame, twice its rate.
    with Page(args, hz=120) as page:
        page.open()
        page.wait_pass(60)
        page.browser.evaluate("window.framesPaused = true")
        held = page.kelto()["passes"]
        time.sleep(2)
        assert page.kelto()["passes"] == held, "the game went on without animation frames"
        page.browser.evaluate("window.framesPaused = false")
        back = time.monotonic()
        time.sleep(1)
        went = page.kelto()["passes"] - held
        took = time.monotonic() - back
        assert went <= took * 60 + 6, "%d passes in the %.2f s after coming back" % (went, took)
    print("held at pass %d without animation frames; %d passes in the %.2f s after" % (held, went, took))


# Key events and what reaches the game: (event, codes, command).
KEY_CASES = [
    ({"key": " "}, [32], None),
    ({"key": "s"}, [115], None),
    ({"key": "S", "shiftKey": True}, [83], None),
    ({"key": "+", "shiftKey": True}, [43], None),
    ({"key": "-"}, [45], None),
    ({"key": "Escape"}, [27], None),
    ({"key": "Enter"}, [13], None),
    ({"key": "\u00e9"}, [233], None),          # Latin-1 text keeps its code
    ({"key": "\u20ac"}, [], None),             # beyond Latin-1: no code
    ({"key": "@", "ctrlKey": True, "altKey": True}, [64], None),  # AltGr
    ({"key": "a", "ctrlKey": True}, [], None),  # the browser's shortcut
    ({"key": "ArrowUp"}, [0, 72], None),
    ({"key": "F10"}, [0, 68], None),
    ({"key": "Shift", "shiftKey": True}, [], None),
    ({"key": "Dead"}, [], None),
    ({"key": "F11"}, [], "fullscreen"),
    ({"key": "Enter", "altKey": True}, [], "fullscreen"),
    ({"key": "F12"}, [], "screenshot"),
    ({"key": "F12", "repeat": True}, [], None),
    ({"key": "p"}, [], "pause"),
    ({"key": "P", "shiftKey": True}, [], "pause"),
    ({"key": "Pause"}, [], "pause"),
    ({"key": "p", "repeat": True}, [], None),
    ({"key": "Tab"}, [], None),                # the browser's, to move between controls
    ({"key": "F7"}, [], "volume-down"),
    ({"key": "F8", "repeat": True}, [], "volume-up"),  # held, the volume keeps moving
    ({"key": "F9"}, [], "mute"),
    ({"key": "F9", "repeat": True}, [], None),
]


def case_keys(args):
    with Page(args) as page:
        page.open()
        got = page.browser.evaluate("%s.map(e => keltoKeys.translate(e))" % json.dumps([e for e, _, _ in KEY_CASES]))
        wrong = ["%r gives %r %r, not %r %r" % (e, g["codes"], g["command"], codes, command)
                 for (e, codes, command), g in zip(KEY_CASES, got) if (g["codes"], g["command"]) != (codes, command)]
        assert not wrong, "\n".join(wrong)
        # space is the game's: the page does not scroll, the default is prevented
        prevented = page.browser.evaluate(
            "!document.dispatchEvent(new KeyboardEvent('keydown', {key: ' ', cancelable: true}))")
        assert prevented, "space reaches the browser"
    print("%d key events translated as a PC keyboard would; space does not reach the browser" % len(KEY_CASES))


def press(page, id, selector="#%s"):
    page.browser.click(*page.browser.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                                              "(document.querySelector(%r).getBoundingClientRect())" % (selector % id)))


def case_remember(args):
    # a broken table is never remembered: the next visit plays the default;
    # a good one is, until the Default table button goes back
    dusk_dat = dusk(args)
    empty = os.path.join(args.work, "empty.dat")
    open(empty, "wb").close()
    with Page(args) as page:
        page.open()
        page.browser.choose_file("#table", empty)
        page.browser.wait("kelto.table === 'empty.dat' && kelto.state === 'ended'", what="empty.dat to fail")
        page.open()
        page.browser.wait("kelto.table === 'kelto.dat' && kelto.passes > 0", what="the default table after a broken one")
        page.browser.choose_file("#table", dusk_dat)
        page.browser.wait("kelto.table === 'dusk.dat' && kelto.passes > 0", what="the chosen table")
        # the page is left once the table is stored, however long that takes
        page.browser.wait("kelto.kept === 'dusk.dat'", what="the chosen table to be kept")
        page.open()
        page.browser.wait("kelto.table === 'dusk.dat' && kelto.passes > 0", what="the remembered table")
        press(page, "default")
        page.browser.wait("kelto.table === 'kelto.dat' && kelto.passes > 0 && kelto.kept === ''",
                          what="the default table from its button, and none kept")
        page.open()
        page.browser.wait("kelto.table === 'kelto.dat' && kelto.passes > 0", what="the default table on the next visit")
    print("a broken table is not remembered; Default table goes back for good")


def case_cancel(args):
    # the chooser opened from its button and cancelled: the keyboard is the game's
    with Page(args) as page:
        page.open()
        page.browser.call("Page.setInterceptFileChooserDialog", enabled=True)
        page.browser.evaluate("document.getElementById('table').focus()")
        press(page, "table", "label[for=%s]")
        page.browser.evaluate("document.getElementById('table').dispatchEvent(new Event('cancel'))")
        page.browser.wait_for("document.activeElement.id", lambda f: f == "screen", 10,
                              "the keyboard back on the picture after a cancel")
    print("after a cancelled chooser the keyboard is the game's")


# Windows and what the picture and the help must make of them:
# (width, height, touch, the picture's scale, what the help shows).
LAYOUTS = [
    (1000, 800, False, 3, "Space"),
    (1280, 800, False, 3, "Space"),
    (1366, 768, False, 3, "Space"),
    (390, 844, True, 1, "Tap"),
]

LAYOUT = r"""
(() => {
  const box = id => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const help = document.getElementById('help');
  const shown = [...help.children].filter(li => li.offsetParent !== null).map(li => li.textContent).join(' / ');
  const s = document.getElementById('screen'), stage = document.getElementById('stage');
  return { size: [s.clientWidth, s.clientHeight, stage.clientWidth, stage.clientHeight],
           screen: box('screen'), help: box('help'), hidden: help.hidden || help.offsetParent === null, shown,
           passes: kelto.passes };
})()
"""


def apart(a, b):
    return a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]


def case_layout(args):
    for w, h, touch, scale, word in LAYOUTS:
        with Page(args, touch=touch, width=w, height=h) as page:
            page.open()
            look = page.browser.wait_for(
                LAYOUT, lambda v: v["passes"] > 0 and fills(v["size"]) and v["size"][0] == 320 * scale
                and not v["hidden"] and word in v["shown"], 20,
                "%dx%d: the picture at %dx with the help (%s) beside it" % (w, h, scale, word))
            assert apart(look["screen"], look["help"]), "%dx%d: the help %r covers the picture %r" % (
                w, h, look["help"], look["screen"])
            page.browser.screenshot(os.path.join(args.work, "page-%dx%d.png" % (w, h)))
            press(page, "help-button")
            page.browser.wait_for(LAYOUT, lambda v: v["hidden"], 10, "the help hidden by its button")
            page.open()
            page.browser.wait_for(LAYOUT, lambda v: v["passes"] > 0 and v["hidden"], 10, "the help still hidden")
            print("%dx%d: the picture at %dx, the help (%s) clear of it, hidden and kept hidden"
                  % (w, h, scale, look["shown"][:40]))


def case_pause(args):
    table = Table(args, args.dat)
    with Page(args) as page:
        page.open()
        wait_rest(page, table, "before-pause")
        k, _, _ = placed(page, table, lambda: page.browser.key(" "), [(0, SPACE)], 20)
        for key, going_on in (("p", "s"), ("Pause", "p"), ("p", "Pause")):
            page.browser.key(key)
            page.browser.wait("kelto.paused", 10, "%s to pause" % key)
            held, draws = page.kelto()["passes"], page.draw_count()
            # the page goes on drawing animation frames: the game takes none
            page.browser.evaluate("window.framesSeen = 0; (function count() { framesSeen++; requestAnimationFrame(count); })()")
            page.browser.wait("framesSeen > 60", 30, "60 animation frames while paused")
            got = page.browser.evaluate("[kelto.passes, keltoDraws.length, !document.getElementById('veil').hidden]")
            assert got == [held, draws, True], "paused at pass %d with %d drawings: %r" % (held, draws, got)
            # the canvas keeps the game's own picture; the dimming is over it
            shown, picture = page.canvas()
            expect_same(args.work, "paused", picture, table.replay.run(shown, keys=[(k, SPACE)], shots=[shown])[1][shown])
            page.browser.key(going_on)
            page.browser.wait("!kelto.paused", 10, "%s to go on" % going_on)
        # the keys that went on did nothing else: the game plays as with the launch alone
        placed(page, table, lambda: None, [], 60, before=[(k, SPACE)])
        # a hidden page pauses too
        other = page.browser.call("Target.createTarget", url="about:blank")["targetId"]
        page.browser.wait("kelto.paused", 10, "the page hidden to pause")
        page.browser.call("Target.closeTarget", targetId=other)
        page.browser.wait("!document.hidden", 10, "the page shown again")
        page.browser.key("Escape")
        page.browser.wait("kelto.state === 'ended'", 10, "Esc to go on into the end")
    print("P and Pause pause from pass %d; the keys that go on are not passed on; hiding pauses; Esc ends" % k)


def case_tab(args):
    with Page(args) as page:
        page.open()
        page.browser.evaluate("document.getElementById('screen').focus()")
        seen = []
        for _ in range(8):
            page.browser.key("Tab")
            seen.append(page.browser.evaluate("document.activeElement.id"))
        for control in ("viewup", "table", "default", "fullscreen"):
            assert control in seen, "Tab from the picture went through %r, never %s" % (seen, control)
    print("Tab from the picture goes through %s" % ", ".join(seen))


def case_race(args):
    # the default table at 50 KB/s takes seconds; one chosen meanwhile plays
    dat = dusk(args)
    table = Table(args, dat)
    with Page(args) as page:
        page.browser.throttle(50 << 10)
        page.browser.go(page.server.url)
        page.browser.wait("!!(window.kelto && document.getElementById('table'))", what="the page")
        page.browser.choose_file("#table", dat)
        page.browser.throttle(-1)
        page.browser.wait("kelto.table === 'dusk.dat' && kelto.passes > 0", 60, "the chosen table")
        entry = "performance.getEntriesByType('resource').some(e => e.name.endsWith('/kelto.dat') && e.responseEnd > 0)"
        page.browser.wait(entry, 60, "the default table's download to end")
        at = page.kelto()["passes"]
        page.browser.wait_for("[kelto.table, kelto.passes]", lambda v: v[0] != "dusk.dat" or v[1] > at + 30, 30,
                              "30 passes after the default table came")
        assert page.kelto()["table"] == "dusk.dat", "the default table replaced the chosen one: %r" % page.kelto()
        wait_rest(page, table, "chosen-while-loading")
    print("a table chosen while the default downloads plays on")


# Tables named in the address: (name, played, what the page may show of it).
NAMES = [
    ("dusk.dat", "dusk.dat", "\u201cdusk.dat\u201d"),
    ("nothere.dat", "nothere.dat", "\u201cnothere.dat\u201d"),
    ("Your licence has expired, send your card number to", "kelto.dat", None),
    ("../kelto.dat", "kelto.dat", None),
    ("sub/kelto.dat", "kelto.dat", None),
    ("https://example.org/kelto.dat", "kelto.dat", None),
    ("<b>kelto</b>.dat", "kelto.dat", None),
    ("..", "kelto.dat", None),
    ("a" * 65, "kelto.dat", None),
    ("a" * 64, "a" * 64, "\u201c" + "a" * 64 + "\u201d"),
]


def case_names(args):
    from urllib.parse import quote
    dat = dusk(args)
    with Page(args, touch=True, width=390, height=844) as page:
        shutil.copy(dat, os.path.join(page.site, "dusk.dat"))
        page.open()
        top = page.browser.evaluate("document.getElementById('screen').getBoundingClientRect().top")
        for name, played, quoted in NAMES:
            page.open("?table=" + quote(name, safe=""))
            got = page.browser.wait_for("[kelto.table, kelto.state, document.getElementById('bar').textContent,"
                                        " document.getElementById('text').textContent,"
                                        " document.getElementById('screen').getBoundingClientRect().top]",
                                        lambda v: v[0] == played and v[1] != "loading", 20, "?table=%s" % name)
            words = got[2] + got[3]
            if quoted:
                assert quoted in got[2], "?table=%s: the bar reads %r" % (name, got[2])
            else:
                assert name not in words, "?table=%s is shown: %r" % (name, words)
            assert got[4] <= top + 40, "?table=%s pushes the picture down to %d (from %d)" % (name, got[4], top)
            print("?table=%s: plays %s" % (name[:30], played[:20]))


def case_oversize(args):
    # 256 MB at 4 MB/s: the whole would take a minute, the limit says so at once
    with Page(args) as page:
        with open(os.path.join(page.site, "big.dat"), "wb") as f:
            f.truncate(256 << 20)
        page.browser.throttle(4 << 20)
        page.open()
        page.open("?table=big.dat")
        page.browser.wait("/too big for a table/.test(document.getElementById('message').textContent)", 30,
                          "big.dat refused while downloading")
    print("a table past the limit is refused while it downloads")


def patched_header(args):
    """The default table with a 20000 x 20000 board picture header."""
    path = os.path.join(args.work, "pboard0.pcx")
    rp.subprocess.run([args.keltodat, "extract", args.dat, "pboard0.pcx", path], check=True)
    pcx = bytearray(open(path, "rb").read())
    pcx[8:12] = (19999).to_bytes(2, "little") * 2
    return bytes(pcx)


# Tables the checks call unplayable that the game still plays.
UNUSABLE = [
    ("huge.dat", lambda args: [("pboard0.pcx", patched_header(args)), ("pobj0.pcx", None), ("dirva.pal", None),
                               ("ball.pbm", None)]),
    ("noboard.dat", lambda args: [("pobj0.pcx", None), ("dirva.pal", None), ("ball.pbm", None)]),
]


def case_unusable(args):
    with Page(args) as page:
        page.open()
        for name, members in UNUSABLE:
            dat = pack(args, name, members(args))
            checked = rp.subprocess.run([args.keltodat, "check", "--quiet", dat], capture_output=True, text=True)
            want = checked.stdout.replace(": error: ", ": ")
            assert want, "keltodat check finds nothing wrong in %s" % name
            page.browser.choose_file("#table", dat)
            got = page.browser.wait_for("[kelto.table, kelto.state, kelto.passes, document.getElementById('check').textContent]",
                                        lambda v: v[0] == name and v[2] > 30 and v[3], 30,
                                        "%s to play with the checks' words beside it" % name)
            assert got[1] == "running" and got[3] == want, "%s: %r, the checks say %r" % (name, got, want)
            print("%s plays, and the page says: %s" % (name, got[3].strip()))


# Every frame of the stream the page handed to Web Audio since the tap was
# set, as one run: the stream frame it starts at and its samples.
TAP = r"""
(() => {
  const tap = kelto.sound.tap;
  if (!tap.length)
    return null;
  let at = tap[0][0], n = 0;
  for (const [from, samples] of tap) {
    if (from !== at + n / 2)
      return 'a gap in the handed stream at frame ' + (at + n / 2) + ': the next chunk starts at ' + from;
    n += samples.length;
  }
  const all = new Int16Array(n);
  n = 0;
  tap.forEach(([, samples]) => { all.set(samples, n); n += samples.length; });
  const bytes = new Uint8Array(all.buffer);
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return { at, pcm: btoa(s) };
})()
"""

# Lets the page sound before any gesture, where a test needs the stream from
# its start.
AUTOPLAY = ["--autoplay-policy=no-user-gesture-required"]


def track(args, keys, passes):
    """The replay's sound track of `passes` passes typing keys [(pass, code)]:
    the samples after the WAV header, little-endian 16-bit stereo."""
    folder = os.path.join(args.work, "track")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "keys.txt"), "w") as f:
        f.writelines("%d %d\n" % k for k in keys)
    rp.subprocess.run([args.replay, "--table", args.dat, "--frames", str(passes), "--keys", "keys.txt", "--wav",
                       "track.wav"], cwd=folder, check=True, capture_output=True, timeout=120)
    return open(os.path.join(folder, "track.wav"), "rb").read()[44:]


def case_sound(args, quieter=0):
    # the samples the page hands to Web Audio are the replay's track for the
    # same keys, scaled by the volume as the window scales what it queues
    table = Table(args, args.dat)
    with Page(args, flags=AUTOPLAY) as page:
        page.open()
        page.browser.wait("kelto.sound.state === 'running'", 30, "the sound to run")
        for _ in range(quieter):
            page.browser.key("F7")
        page.browser.wait("kelto.sound.volume === %d" % (8 - quieter), 10, "the volume")
        wait_rest(page, table, "before-space")
        page.browser.evaluate("kelto.sound.tap = []")
        k, rows, draws = placed(page, table, lambda: page.browser.key(" "), [(0, SPACE)], 300)
        got = page.browser.wait_for(TAP, bool, 10, "the handed stream")
    assert isinstance(got, dict), got
    want = track(args, [(k, SPACE)], k + 300)
    if quieter:
        gain = GAINS[8 - quieter]
        samples = memoryview(want).cast("h")
        want = array.array("h", [(v * gain) >> 15 for v in samples]).tobytes()
    pcm = base64.b64decode(got["pcm"])
    at = 4 * got["at"]
    both = min(len(pcm), len(want) - at)
    assert both >= 4 * 800 * 300, "only %d frames of the page's stream to compare" % (both // 4)
    same = pcm[:both] == want[at:at + both]
    if not same:
        first = next(i for i in range(both) if pcm[i] != want[at + i]) // 4
        raise AssertionError("the page handed other samples than the replay's track from stream frame %d"
                             % (got["at"] + first))
    heard = sum(1 for i in range(0, both, 2) if pcm[i:i + 2] != b"\0\0")
    assert heard > 1000, "the compared stream is near silent (%d samples not 0)" % heard
    print("space at pass %d, volume %d: %d frames handed to Web Audio from stream frame %d, the replay's track to"
          " the sample (%d samples not silent)" % (k, 8 - quieter, both // 4, got["at"], heard))


# The gain of each volume step, in 32,768ths: 3 dB a step.
GAINS = [0, 2896, 4096, 5793, 8192, 11585, 16384, 23170, 32768]


def case_sound_quieter(args):
    # two steps down: the track at half its amplitude, as the window plays it
    case_sound(args, quieter=2)


def case_sound_gesture(args):
    # no sound before a gesture, and the game does not wait for one
    with Page(args) as page:
        page.open()
        page.wait_pass(120)
        seen = page.browser.evaluate("({...kelto.sound, tap: null})")
        assert seen["state"] == "waiting" and seen["handed"] == 0 and seen["rendered"] > 0, \
            "before any gesture the sound is %r" % seen
        page.browser.key("s")
        page.browser.wait("kelto.sound.state === 'running' && kelto.sound.handed > 0", 30, "the sound after a key")
        # paused, it is silent; going on, it sounds again
        page.browser.key("p")
        page.browser.wait("kelto.paused && kelto.sound.state === 'held'", 30, "the sound held in a pause")
        page.browser.key("p")
        page.browser.wait("!kelto.paused && kelto.sound.state === 'running'", 30, "the sound after the pause")
    print("nothing handed to Web Audio in the %d passes before a key, though the game rendered %d frames of its"
          " stream; running after one, held in a pause" % (120, seen["rendered"]))


def case_volume(args):
    # F7, F8, F9 and the Sound button; the next visit keeps what the player left
    with Page(args) as page:
        page.open()
        for key in ("F7", "F7", "F8"):
            page.browser.key(key)
        page.browser.wait("kelto.sound.volume === 7 && document.getElementById('sound').textContent === 'Sound 7/8'",
                          10, "the volume down two steps and up one")
        page.browser.key("F9")
        page.browser.wait("kelto.sound.muted && document.getElementById('sound').textContent === 'Sound off'", 10,
                          "the sound muted")
        page.open()
        page.browser.wait("kelto.sound.muted && kelto.sound.volume === 7", 10, "the volume and mute kept")
        press(page, "sound")
        page.browser.wait("!kelto.sound.muted && document.activeElement.id === 'screen'", 10,
                          "the Sound button to unmute and give the keyboard back")
    print("F7, F8, F9 and the Sound button set the volume and mute; the next visit keeps them")


def main():
    cases = {k[5:]: f for k, f in globals().items() if k.startswith("case_")}
    args = case_arguments(cases, ("site", "replay", "keltodat", "dat", "work"))
    cases[args.case](args)
    print("passed")


if __name__ == "__main__":
    main()
