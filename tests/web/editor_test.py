#!/usr/bin/python3
"""The table editor in a real headless Chromium, driven through its controls
as a table maker drives it: the mouse, the keys and a finger draw a small
table of walls and a bumper; it is checked, played (the page's pictures
equal kelto-replay's of the downloaded archive), launched (the figures equal
kelto-playtest's with the same seed), undone to the start, kept over a
reload, downloaded (byte-equal to what keltodat packs of its members), and
broken files are refused with the work untouched.

    editor_test.py --site DIR --replay R --playtest P --keltodat K --work DIR CASE"""

import base64
import json
import os
import re
import subprocess
import sys
import wave

sys.dont_write_bytecode = True  # keep the source folder clean
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
import replay as rp  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402
import site_test  # noqa: E402
from browser import case_arguments  # noqa: E402
from editor_page import SCREEN, SHOWN, Editor  # noqa: E402

SPACE = site_test.SPACE



# The walls of the small table: its floor, sides and top, filled.
WALLS = [((0, 456), (319, 479)), ((0, 0), (9, 479)), ((315, 0), (319, 479)), ((0, 0), (319, 9))]
STEPS = 1 + len(WALLS) + 3  # the blank board, the walls, the bumper, a thin wall and a line


def draw_table(ed):
    """A small table on a blank board: walls on the feel, a bumper part, a
    thin wall, a line on the picture. Returns the layers before it."""
    start = ed.layers()
    ed.click("#new")
    ed.key("2")  # the feel
    ed.key("r")
    ed.key("f")  # filled
    for a, b in WALLS:
        ed.drag([a, ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2), b])
    ed.click("#part-bumper")
    ed.drag([(150, 200)])
    ed.key("r")
    ed.key("f")  # an outline: a wall too thin to stop a fast ball
    ed.drag([(200, 300), (230, 312)])
    ed.key("1")  # the picture
    ed.key("l")
    ed.drag([(20, 60), (120, 90)])
    got = ed.eval("[...[[150, 200], [100, 470], [5, 100], [230, 312], [301, 442]].map(([x, y]) => keltoEditor.K.work.feel[y * 320 + x]),"
                  " keltoEditor.K.work.board[200 * 320 + 150], keltoEditor.Hs.counts().undo]")
    assert got == [2, 1, 1, 1, 0, 189, STEPS], \
        "the feel (bumper, floor, wall, thin wall, the ball's start), the bumper's cap colour, the steps: %r" % got
    return start


def members(ed, dat, folder):
    """The members of an archive, as keltodat lists and extracts them."""
    names = [m["name"] for m in ed.eval("keltoEditor.K.work.engine.unpack(new Uint8Array(%s))"
                                        ".map(m => ({ name: m.name }))" % list(open(dat, "rb").read()))]
    os.makedirs(folder, exist_ok=True)
    files = []
    for name in names:
        path = os.path.join(folder, name.lower())
        subprocess.run([ed.args.keltodat, "extract", dat, name, path], check=True)
        files.append(path)
    return files


def case_draw(args):
    """Drawn, checked, downloaded, undone to the start, redone, and kept
    over a reload."""
    with Editor(args) as ed:
        ed.open()
        ed.settled("the default table checked and kept")
        start = draw_table(ed)
        ed.settled("the drawn table checked and kept")
        drawn = ed.layers()
        listed = ed.eval("[...document.querySelectorAll('#findings li.error, #findings li.warning')]"
                         ".map(li => li.textContent)")
        checked = subprocess.run([args.keltodat, "check", download_table(ed, args)], capture_output=True, text=True)
        lines = checked.stdout.splitlines()
        assert lines and listed == lines, "the page lists %r, keltodat check prints %r" % (listed, lines)
        marks = ed.eval("keltoEditor.C.state.findings.filter(f => f.x !== undefined).length")
        placed = sum(bool(re.search(r"\(\d+, \d+\)$", line)) for line in lines)
        assert (marks > 0) == (placed > 0), "%d findings marked on the board, %d lines with a place" % (marks, placed)
        print("checked: %d findings, as keltodat check prints them" % len(lines))

        for _ in range(STEPS):
            ed.key("z", ctrl=True)
        back = ed.layers()
        assert back == start, "undone to the start, the layers differ from the start"
        for _ in range(STEPS):
            ed.key("y", ctrl=True)
        again = ed.layers()
        assert again == drawn, "redone, the layers differ"
        print("undone to the start pixel for pixel, and redone")
        ed.settled("the work redone, kept")
        ed.eval("location.reload()")
        ed.open()
        assert ed.layers() == drawn, "after a reload the work is not back"
        print("reloaded: the work is back")


def download_table(ed, args):
    """The table downloaded, checked byte for byte against keltodat's pack
    of its own members; returns its path."""
    data = ed.download("#download", "kelto.dat")
    path = os.path.join(args.work, "drawn.dat")
    with open(path, "wb") as f:
        f.write(data)
    files = members(ed, path, os.path.join(args.work, "members"))
    repacked = os.path.join(args.work, "repacked.dat")
    subprocess.run([args.keltodat, "pack", repacked] + files, check=True, capture_output=True)
    assert open(repacked, "rb").read() == data, "keltodat packs the downloaded members to other bytes"
    print("downloaded %d bytes, as keltodat packs its %d members" % (len(data), len(files)))
    return path


def case_play(args):
    """Played at once: at rest, the page's picture is kelto-replay's of the
    downloaded archive at the very pass; Escape comes back at the same view."""
    with Editor(args, log=True) as ed:
        ed.open()
        draw_table(ed)
        ed.settled("the drawn table kept")
        dat = download_table(ed, args)
        table = site_test.Table(args, dat)
        ed.key("+")
        view = ed.eval("({...keltoEditor.V.view})")
        ed.key("p")
        ed.browser.wait("keltoEditor.Play.play.passes >= %d" % (table.rest + 2 * table.period), 60,
                        "the ball to rest in play")
        got = ed.eval(SCREEN)
        want = table.replay.run(got["pass"], shots=[got["pass"]])[1][got["pass"]]
        rp.expect_same(args.work, "play", base64.b64decode(got["rgb"]), want, seen="page")
        print("played: the picture at pass %d is the replay's" % got["pass"])
        k, _, draws = site_test.placed(ed, table, lambda: ed.key(" "), [(0, SPACE)], 200)
        print("space taken at pass %d: %d drawings as the replay's" % (k, len(draws)))
        ed.key("Escape")
        ed.browser.wait("!keltoEditor.Play.playing()", 10, "the editor back")
        assert ed.eval("({...keltoEditor.V.view})") == view, "the view moved while playing"
        print("Escape: the editor at the same view")


def plain(places):
    """Places with their key files named as the page names them, without
    the folder kelto-playtest wrote them in."""
    return [dict(p, keys=os.path.basename(p["keys"])) if "keys" in p else p for p in places]


def case_launches(args):
    """Test launches: the figures are kelto-playtest's on the downloaded
    table, and a click on a place where balls rested plays its first launch
    as kelto-replay plays that launch's key file."""
    with Editor(args) as ed:
        ed.open()
        draw_table(ed)
        dat = download_table(ed, args)
        ed.eval("document.getElementById('launch-count').value = 40")
        ed.click("#launches")
        ed.browser.wait("keltoEditor.L.state.report && !keltoEditor.L.state.running", 240, "the launches")
        got = ed.eval("(() => { const r = keltoEditor.L.state.report; return { returned: r.returned, median: r.median_passes,"
                      " stuck: r.stuck, moving: r.moving, tunnels: r.tunnels, bumpers: r.bumper_hits }; })()")
        out = os.path.join(args.work, "playtest.json")
        subprocess.run([args.playtest, dat, "--launches", "40", "--seed", "1", "--json", out,
                        "--failures", args.work], check=True, capture_output=True)
        r = json.load(open(out))
        want = {"returned": r["returned"], "median": r["median_passes"], "stuck": plain(r["stuck"]),
                "moving": plain(r["moving"]), "tunnels": plain(r["tunnels"]), "bumpers": r["bumper_hits"]}
        assert got == want, "the page's launches %r, kelto-playtest's %r" % (got, want)
        shown = ed.eval("document.getElementById('launch-report').textContent")
        assert "came back" in shown, "the report reads %r" % shown
        print("40 launches: %d came back, as kelto-playtest says" % got["returned"])
        place = (r["stuck"] + r["moving"])[0]
        keyfile = os.path.join(args.work, os.path.basename(place["keys"]))
        keys = [int(line.split()[0]) for line in open(keyfile) if line[:1].isdigit()]
        x, y = ed.at(place["x"] + 6, place["y"] + 6)
        ed.browser.click(x, y)
        last = sorted(keys)[-2] + 30  # past its last key but the end mark
        ed.browser.wait("keltoEditor.Play.play.passes > %d" % last, 120, "launch %d to play" % place["launch"])
        got = ed.eval(SCREEN)
        replay = rp.Replay(args.replay, dat, args.work)
        want = replay.run(got["pass"], shots=[got["pass"]], keyfile=keyfile)[1]
        rp.expect_same(args.work, "launch", base64.b64decode(got["rgb"]), want[got["pass"]], seen="page")
        ed.key("Escape")
        ed.browser.wait("!keltoEditor.Play.playing()", 10, "the editor back")
        print("a click on the ring at (%d, %d) plays launch %d as kelto-replay plays its keys, to pass %d"
              % (place["x"], place["y"], place["launch"], got["pass"]))


def wav(path, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(bytes(frames * 2))


def case_members(args):
    """A ball from a picture and a sound from a WAV file go into the
    downloaded table; a file that is neither is refused and changes nothing."""
    with Editor(args) as ed:
        ed.open()
        ball = os.path.join(args.work, "ball.png")
        picture = Image.new("RGBA", (20, 20), (0, 0, 0, 0))  # see-through: colour 0
        ImageDraw.Draw(picture).ellipse((0, 0, 12, 12), fill=(255, 0, 0))
        picture.save(ball)
        before = ed.eval("keltoEditor.K.work.version")
        ed.click("#ball-section summary")
        ed.browser.choose_file("#ball-file", ball)
        ed.browser.wait("keltoEditor.K.work.version > %d" % before, 20, "the ball from ball.png")
        px = ed.eval("[...keltoEditor.K.ballPixels()]")
        assert px[6 * 20 + 6] != 0 and px[0] == 0 and all(v == 0 for i, v in enumerate(px) if i % 20 >= 13 or i >= 260), \
            "the ball: a disc in its top-left 13 x 13, colour 0 around it: %r" % px
        sound = os.path.join(args.work, "boing.wav")
        wav(sound, 2205)
        ed.click("#sounds li button")  # the first sound's WAV...
        ed.browser.choose_file("#sound-file", sound)
        ed.browser.wait("!!keltoEditor.K.member('BUMPER.WAV')", 20, "the bumper sound")
        kept = ed.layers(), ed.eval("keltoEditor.K.work.members.map(m => m.name + ':' + m.bytes.length)")
        for name, selector in (("ball.wav", "#ball-file"), ("noise.wav", "#sound-file")):
            path = os.path.join(args.work, name)
            with open(path, "wb") as f:
                f.write(b"RIFX" + bytes(60))
            ed.eval("keltoEditor.message = ''")
            ed.browser.choose_file(selector, path)
            said = ed.browser.wait("keltoEditor.message", 20, "a message on %s" % name)
            assert name in said and "as it was" in said, "%s: %r" % (name, said)
            now = ed.layers(), ed.eval("keltoEditor.K.work.members.map(m => m.name + ':' + m.bytes.length)")
            assert now == kept, "%s changed the work: %r, then %r" % (name, kept, now)
            print("%s: %s" % (name, said))
        dat = download_table(ed, args)
        listed = subprocess.run([args.keltodat, "list", dat], capture_output=True, text=True, check=True).stdout
        assert "BUMPER.WAV" in listed.upper(), "the downloaded table lists %r" % listed
        print("the ball and the bumper sound are in the downloaded table")


def case_touch(args):
    """A finger draws; two fingers pan and zoom and draw nothing."""
    with Editor(args, touch=True) as ed:
        ed.open()
        ed.key("b")
        before = ed.layers()
        ed.touch([[(100, 100)], [(110, 104)], [(120, 108)]])
        ed.browser.wait("keltoEditor.Hs.counts().undo === 1", 10, "the finger's stroke")
        drawn = ed.layers()
        assert drawn["board"] != before["board"], "the finger drew nothing"
        zoom = ed.eval("keltoEditor.V.view.zoom")
        ed.touch([[(140, 200), (180, 200)], [(130, 200), (190, 200)], [(110, 200), (210, 200)], [(80, 200), (240, 200)]])
        got = ed.eval("[keltoEditor.V.view.zoom, keltoEditor.Hs.counts().undo]")
        assert got[0] > zoom and got[1] == 1, "two fingers apart: zoom %d to %d, %d steps" % (zoom, got[0], got[1])
        assert ed.layers()["board"] == drawn["board"], "two fingers drew"
        print("a finger draws; two fingers zoom from %d to %d" % (zoom, got[0]))


def case_tools(args):
    """The mirror, a selection moved and flipped, a rectangle snapped to the
    grid, two palette entries swapped with the picture looking the same, all
    undone to the start."""
    with Editor(args) as ed:
        ed.open()
        start = ed.layers()
        ed.key("1")
        ed.key("b")
        ed.key("x")  # mirror
        ed.drag([(50, 50), (60, 50)])
        colour = ed.eval("keltoEditor.T.state.colour")
        got = ed.eval("[50, 60, 269, 259].map(x => keltoEditor.K.work.board[50 * 320 + x])")
        assert got == [colour] * 4, "a mirrored stroke in colour %d: %r" % (colour, got)
        ed.key("x")
        ed.key("2")
        ed.key("r")
        ed.key("f")
        ed.drag([(40, 150), (60, 170)])
        ed.key("m")
        ed.drag([(30, 140), (70, 180)])
        ed.drag([(50, 160), (90, 160), (150, 160)])
        feel = "[150, 50, 140].map(x => keltoEditor.K.work.feel[160 * 320 + x])"
        got = ed.eval(feel)
        assert got == [1, 0, 1], "the selection moved by 100 columns: %r" % got
        ed.key("h", shift=True)
        sel = ed.eval("keltoEditor.T.state.selection")
        assert sel == {"x": 130, "y": 140, "w": 40, "h": 40}, "the selection after the move: %r" % sel
        ed.key("r")
        # the default table is free from (135, 245) to (175, 275)
        probes = ("[[140, 250], [170, 270], [139, 250], [140, 249], [171, 270]]"
                  ".map(([x, y]) => keltoEditor.K.work.feel[y * 320 + x])")
        assert ed.eval(probes) == [0] * 5
        ed.key("#")  # snap to the 10-pixel grid
        ed.drag([(143, 253), (167, 268)])
        ed.key("#")
        got = ed.eval(probes)
        assert got == [1, 1, 0, 0, 0], "a rectangle from (143, 253) to (167, 268) snapped to (140, 250)-(170, 270): %r" % got
        shown = ed.layers()
        before = ed.eval(SHOWN)
        grid = ed.element("#palette-grid")
        left, top = grid[0] - 112, grid[1] - 112
        cell = lambda i: (left + (i % 16) * 14 + 7, top + (i // 16) * 14 + 7)
        mouse = lambda kind, p, b: ed.browser.call("Input.dispatchMouseEvent", type=kind, x=p[0], y=p[1], button="left",
                                                   buttons=b, clickCount=1)
        mouse("mousePressed", cell(34), 1)  # the colour to draw with
        mouse("mouseReleased", cell(34), 0)
        assert ed.eval("keltoEditor.T.state.colour") == 34
        was = ed.eval("[...keltoEditor.K.work.palette.slice(34 * 3, 35 * 3), ...keltoEditor.K.work.palette.slice(250 * 3, 251 * 3)]")
        mouse("mousePressed", cell(34), 1)
        mouse("mouseMoved", cell(250), 1)
        mouse("mouseReleased", cell(250), 0)
        now = ed.eval("[...keltoEditor.K.work.palette.slice(34 * 3, 35 * 3), ...keltoEditor.K.work.palette.slice(250 * 3, 251 * 3)]")
        assert now == was[3:] + was[:3], "entries 34 and 250 swapped: %r, then %r" % (was, now)
        assert ed.layers()["board"] != shown["board"] and ed.eval(SHOWN) == before, "the picture looks other than before"
        for _ in range(6):
            ed.key("z", ctrl=True)
        assert ed.layers() == start, "undone to the start, the work differs"
        print("mirror, move, flip, snap and a palette swap, all undone")


# Files a table maker might open by mistake: none changes the work.
BROKEN = [
    ("broken.dat", b"\x00\x00\x05\x00KELTO"),
    ("short.pcx", b"\x0a\x05\x01\x08" + b"\x00" * 20),
    ("small.pcx", None),  # a whole PCX of the wrong size
    ("broken.png", b"\x89PNG\r\n\x1a\n" + b"\x00" * 40),
]


def case_broken(args):
    with Editor(args) as ed:
        ed.open()
        ed.settled("the default table kept")
        for name, data in BROKEN:
            path = os.path.join(args.work, name)
            if data is None:
                data = bytes(ed.eval("[...keltoEditor.K.work.engine.encodePicture({ width: 16, height: 8,"
                                     " indices: new Uint8Array(128), palette: new Uint8Array(768) })]"))
            with open(path, "wb") as f:
                f.write(data)
            for layer in ("1", "2"):
                before = ed.layers()
                ed.key(layer)
                ed.eval("keltoEditor.message = ''")
                ed.browser.choose_file("#open", path)
                said = ed.browser.wait("keltoEditor.message", 20, "a message on %s" % name)
                assert name in said and "cannot be opened" in said and "as it was" in said, "%s: %r" % (name, said)
                assert ed.layers() == before, "%s changed the work" % name
                assert ed.eval("document.getElementById('message').className") == "bad"
            print("%s: %s" % (name, said))


def main():
    cases = {k[5:]: f for k, f in globals().items() if k.startswith("case_")}
    args = case_arguments(cases, ("site", "replay", "playtest", "keltodat", "work"))
    cases[args.case](args)
    print("passed")


if __name__ == "__main__":
    main()
