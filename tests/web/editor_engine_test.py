#!/usr/bin/python3
"""The table editor's engine (engine.js over the kelto-editor module) in a
real headless Chromium, against the native tools on the same files: its
archives equal keltodat's, its checks keltodat check's, its playtest
kelto-playtest's JSON.

    editor_engine_test.py --site DIR --keltodat K --playtest P --dat kelto.dat --work DIR CASE"""

import base64
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
from browser import Browser, Server, case_arguments  # noqa: E402

# A page of nothing but the engine, beside a copy of the site.
PAGE = """<!doctype html><meta charset="utf-8"><title>engine</title>
<script src="engine.js"></script>
<script>
window.bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
window.b64 = (u8) => { let s = ''; for (const b of u8) s += String.fromCharCode(b); return btoa(s); };
KeltoEngine.load().then((e) => { window.engine = e; }, (e) => { window.loadfailed = String(e); });
</script>"""


def keltodat(args, *rest):
    return subprocess.run([args.keltodat] + list(rest), capture_output=True, text=True, timeout=120)


def members(args, dat, folder):
    """The archive's members as files in folder, in directory order."""
    os.makedirs(folder, exist_ok=True)
    names = [line.split("\t")[0] for line in keltodat(args, "list", dat).stdout.splitlines()]
    paths = []
    for name in names:
        path = os.path.join(folder, name.lower())
        out = keltodat(args, "extract", dat, name, path)
        assert out.returncode == 0, out.stderr
        paths.append(path)
    return paths


def lay_site(args):
    """A copy of the site with the engine's own page beside it."""
    site = os.path.join(args.work, "site")
    shutil.copytree(args.site, site)
    with open(os.path.join(site, "engine-test.html"), "w") as f:
        f.write(PAGE)
    return site


def open_engine(browser, server):
    browser.go(server.url + "/engine-test.html")
    browser.wait("!!(window.engine || window.loadfailed)", what="the engine to load")
    assert browser.evaluate("window.loadfailed || ''") == "", browser.evaluate("window.loadfailed")


def send(browser, name, data):
    browser.evaluate("window.%s = bytes(%s), 0" % (name, json.dumps(base64.b64encode(data).decode())))


def case_roundtrip(args, browser):
    """unpack then pack gives the archive back; pack gives keltodat pack's
    bytes for the same member files; a broken archive is a clear error."""
    dat = open(args.dat, "rb").read()
    send(browser, "dat", dat)
    got = browser.evaluate("b64(engine.pack(engine.unpack(dat)))")
    assert base64.b64decode(got) == dat, "pack(unpack(kelto.dat)) differs from kelto.dat"
    files = members(args, args.dat, os.path.join(args.work, "members"))
    ours = os.path.join(args.work, "packed.dat")
    assert keltodat(args, "pack", ours, *files[::-1]).returncode == 0
    got = browser.evaluate("b64(engine.pack(engine.unpack(dat).reverse()))")
    assert base64.b64decode(got) == open(ours, "rb").read(), "pack differs from keltodat pack"
    broken = [(dat[:3], "shorter than an archive header"), (dat[:30], "entries cut short"),
              (b"\0\0\xff\xff", "negative directory count"),
              (dat[:4 + 20 * 8] + b"x", "starts past the end")]
    for data, words in broken:
        send(browser, "bad", data)
        said = browser.evaluate("(() => { try { engine.unpack(bad); return 'no error'; }"
                                " catch (e) { return e.message; } })()")
        assert words in said, "a broken archive gave %r, not %r" % (said, words)
    said = browser.evaluate("(() => { try { engine.pack([{name: 'a', bytes: dat}, {name: 'A', bytes: dat}]);"
                            " return 'no error'; } catch (e) { return e.message; } })()")
    assert "given twice" in said, said


def case_pictures(args, browser):
    """The board decodes to the picture keltodat decode saves, and encoding
    that gives keltodat decode's PCX file byte for byte."""
    files = members(args, args.dat, os.path.join(args.work, "members"))
    saved = os.path.join(args.work, "board.pcx")
    out = keltodat(args, "decode", args.dat, "PBOARD0.PCX", saved)
    assert out.returncode == 0, out.stderr
    send(browser, "pcx", open(saved, "rb").read())
    got = browser.evaluate("(() => { const p = engine.decodePicture(pcx);"
                           " return [p.width, p.height, p.palette.length, b64(engine.encodePicture(p))]; })()")
    assert got[:3] == [320, 480, 768], got[:3]
    assert base64.b64decode(got[3]) == open(saved, "rb").read(), "encodePicture differs from keltodat decode"
    send(browser, "board", open(files[0], "rb").read())
    same = browser.evaluate("(() => { const a = engine.decodePicture(board), b = engine.decodePicture(pcx);"
                            " return a.indices.every((v, i) => v === b.indices[i]); })()")
    assert same, "the board member and keltodat's PCX of it decode differently"
    for script, words in [("engine.decodePicture(pcx.slice(0, 100))", "header cut short"),
                          ("engine.decodePicture(pcx.slice(0, 2000))", "cannot be decoded"),
                          ("engine.encodePicture({width: 2, height: 2, indices: new Uint8Array(4),"
                           " palette: new Uint8Array(768).fill(64)})", "above 63"),
                          ("engine.encodePicture({width: 321, height: 1, indices: new Uint8Array(321),"
                           " palette: new Uint8Array(768)})", "does not fit")]:
        said = browser.evaluate("(() => { try { %s; return 'no error'; } catch (e) { return e.message; } })()"
                                % script)
        assert words in said, "%s gave %r, not %r" % (script, said, words)


def broken_tables(args):
    """Archives the check has something to say of, as (name, path)."""
    folder = os.path.join(args.work, "members")
    files = members(args, args.dat, folder)
    out = []

    def pack(name, paths):
        path = os.path.join(args.work, name + ".dat")
        done = keltodat(args, "pack", path, *paths)
        assert done.returncode == 0, done.stderr
        out.append((name, path))

    pack("default", files)
    pack("no_palette", [f for f in files if not f.endswith(".pal")])
    pack("no_ball", [f for f in files if not f.endswith(".pbm")])
    cut = os.path.join(args.work, "cut", "pboard0.pcx")
    os.makedirs(os.path.dirname(cut), exist_ok=True)
    with open(cut, "wb") as f:
        f.write(open(files[0], "rb").read()[:60000])
    pack("cut_board", [cut] + files[1:])
    walls = os.path.join(args.work, "walls", "pobj0.pcx")
    os.makedirs(os.path.dirname(walls), exist_ok=True)
    shutil.copy(files[0], walls)
    pack("board_as_objects", [files[0], walls] + files[2:])
    garbage = os.path.join(args.work, "garbage.dat")
    with open(garbage, "wb") as f:
        f.write(b"\x01\x00\x02\x00" + b"z" * 50)
    out.append(("garbage", garbage))
    return out


def case_check(args, browser):
    """Each broken table's findings equal keltodat check's lines, and the
    check worker's equal them; a finding's rectangle, where it has one,
    holds its place."""
    boxes = 0
    for name, path in broken_tables(args):
        shutil.copy(path, os.path.join(args.work, "kelto.dat"))
        want = subprocess.run([args.keltodat, "check", "kelto.dat"], cwd=args.work, capture_output=True,
                              text=True, timeout=120).stdout.splitlines()
        send(browser, "dat", open(path, "rb").read())
        got = browser.evaluate("engine.check(dat).map((f) => f.member + ': ' + f.rank + ': ' + f.text"
                               " + (f.x === undefined ? '' : ' (' + f.x + ', ' + f.y + ')'))")
        assert got == want, "%s: the engine found\n%s\nkeltodat check\n%s" % (name, "\n".join(got), "\n".join(want))
        assert name == "default" or want, "%s: keltodat check found nothing" % name
        aside = browser.evaluate("engine.checkInBackground(dat)")
        assert aside == browser.evaluate("engine.check(dat)"), "%s: the check worker found %r" % (name, aside)
        for f in browser.evaluate("engine.check(dat).filter((f) => f.box)"):
            b = f["box"]
            assert b["w"] > 0 and b["h"] > 0 and b["x"] <= f["x"] < b["x"] + b["w"] and \
                b["y"] <= f["y"] < b["y"] + b["h"], "%s: %r" % (name, f)
            boxes += 1
    assert boxes, "no finding has a rectangle"


def case_playtest(args, browser):
    """The same seed gives kelto-playtest's JSON, whatever the number of
    workers, and a launch's key file."""
    shutil.copy(args.dat, os.path.join(args.work, "kelto.dat"))
    done = subprocess.run([args.playtest, "kelto.dat", "--launches", "60", "--seed", "7", "--frames", "600",
                           "--jobs", "2", "--json", "report.json"], cwd=args.work, capture_output=True,
                          text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    want = open(os.path.join(args.work, "report.json")).read()
    send(browser, "dat", open(args.dat, "rb").read())
    for workers in (1, 3):
        browser.evaluate("window.report = null; window.progress = 0; engine.playtest({dat, launches: 60, seed: 7,"
                         " frames: 600, workers: %d, onprogress: (n) => { window.progress = n; }})"
                         ".then((r) => { window.report = r; }, (e) => { window.report = String(e); }), 0"
                         % workers)
        report = browser.wait("window.report && (report.text ? {text: report.text, keys: report.keys} : report)",
                              timeout=600, what="the playtest on %d workers" % workers)
        assert isinstance(report, dict), report
        assert report["text"] == want, "%d workers: the engine's report\n%s\nkelto-playtest's\n%s" % (
            workers, report["text"], want)
        assert browser.evaluate("window.progress") == 60
        heat = browser.evaluate("report.heat.reduce((a, b) => a + b, 0)")
        assert heat > 0, "no heat"
        parsed = json.loads(report["text"])
        named = [f["keys"] for f in parsed["failures"]] + [
            p["keys"] for way in ("stuck", "moving", "tunnels") for p in parsed[way] if p["keys"]]
        assert named, "the report names no key file"
        assert sorted(report["keys"]) == sorted(named), "key files %s, named %s" % (sorted(report["keys"]), named)
        for name in named:
            assert report["keys"][name] == open(os.path.join(args.work, name)).read(), "%s differs" % name
    send(browser, "bad", b"\x01\x00\x00\x00")
    browser.evaluate("window.report = null; engine.playtest({dat: bad, launches: 2, workers: 1})"
                     ".then((r) => { window.report = 'played'; }, (e) => { window.report = e.message; }), 0")
    said = browser.wait("window.report", timeout=120, what="the playtest of a broken table")
    assert said != "played" and said.strip(), said


CASES = {"roundtrip": case_roundtrip, "pictures": case_pictures, "check": case_check, "playtest": case_playtest}


def main():
    args = case_arguments(CASES, ("site", "keltodat", "playtest", "dat", "work"))
    with Server(lay_site(args)) as server, Browser() as browser:
        open_engine(browser, server)
        CASES[args.case](args, browser)
    print("editor engine %s: ok" % args.case)


if __name__ == "__main__":
    main()
