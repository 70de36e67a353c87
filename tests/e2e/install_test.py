#!/usr/bin/python3
"""The game as a player gets it: installed into a prefix of its own with
cmake --install, started from its launcher's Exec line in an empty folder,
finding its table through the XDG data folders or beside the program, and
the installed files checked by the validators their formats have.

    install_test.py --build BUILD --work DIR CASE

CASE: launcher, menu, open, relocated, table, missing, validators (icons too), package. Exits 77
(skipped) when no X server can be started."""

import argparse
import gzip
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from window_test import Table, expect_same  # noqa: E402
from xsession import Program, XServer  # noqa: E402

APP = "org.kelto.Kelto"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
PAGES = ("man6/kelto.6.gz", "man1/keltodat.1.gz", "man1/kelto-replay.1.gz", "man1/kelto-playtest.1.gz")


def run(args, **kw):
    out = subprocess.run(args, capture_output=True, timeout=kw.pop("timeout", 120), **kw)
    return out.returncode, out.stdout.decode(errors="replace"), out.stderr.decode(errors="replace")


def install(build, prefix):
    status, out, err = run(["cmake", "--install", build, "--prefix", prefix])
    assert status == 0, "cmake --install failed: " + out + err
    return prefix


class Installed:
    """An install tree and the environment a player's session gives it:
    XDG_DATA_DIRS naming only the tree's share folder, a home without
    tables of its own."""

    def __init__(self, x, prefix, work):
        self.x, self.prefix, self.work = x, prefix, work
        self.home = tempfile.mkdtemp(dir=work)
        self.env = dict(x.env(), HOME=self.home, XDG_DATA_DIRS=os.path.join(prefix, "share"))
        self.env.pop("XDG_DATA_HOME", None)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def exec_line(self):
        """The launcher's command, as a desktop starts it: the key file's
        escapes undone, then the quoting, and no field codes."""
        with open(self.path("share", "applications", APP + ".desktop")) as f:
            lines = [l.strip() for l in f if l.startswith("Exec=")]
        assert len(lines) == 1, "Exec lines: %r" % lines
        escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
        value = re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), "\\" + m.group(1)), lines[0][len("Exec="):])
        # Inside double quotes a desktop, as a shell, takes \$ and \` as the
        # character itself; shlex would keep the backslash.
        value = re.sub(r"\\([$`])", r"\1", value)
        return [w for w in shlex.split(value) if not w.startswith("%")]

    def tool(self, program):
        """An installed program, in the games folder or the usual one."""
        found = [p for p in (self.path(d, program) for d in ("games", "bin")) if os.path.exists(p)]
        assert found, "%s is not installed" % program
        return found[0]


class Window(Program):
    """The installed game started in an empty folder of its own."""

    def __init__(self, installed, command):
        super().__init__(installed.x, command, tempfile.mkdtemp(dir=installed.work), env=installed.env)
        self.work = installed.work
        self.open()


class MenuWindow(Window):
    """The installed game started from the desktop's menu entry by its id,
    as a desktop does: gtk-launch hands it over and is gone, so the game is
    known by its window."""

    class Running:
        def poll(self):
            return None

    def __init__(self, installed, command):
        self.x, self.work = installed.x, installed.work
        self.folder = tempfile.mkdtemp(dir=installed.work)
        # The game inherits the launcher's output: a file, not a pipe that
        # would stay open as long as the game runs.
        with open(os.path.join(self.folder, "launch.log"), "w+") as log:
            status = subprocess.run(command, cwd=self.folder, env=installed.env, stdout=log, stderr=log,
                                    timeout=30).returncode
            log.seek(0)
            assert status == 0, "%s: status %d %s" % (" ".join(command), status, log.read())
        self.wid = self.x.wait_window("Kelto", self.Running())
        self.pid = int(self.x.run("xdotool", "getwindowpid", str(self.wid)))
        self.x.focus(self.wid)

    def kill(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass


def plays(installed, command, dat, what, window=Window):
    """The game started by command shows, at rest, what the installed
    kelto-replay shows for dat."""
    args = argparse.Namespace(replay=installed.tool("kelto-replay"), dat=dat,
                              work=tempfile.mkdtemp(dir=installed.work))
    table = Table(args)
    game = window(installed, command)
    try:
        table.wait_rest(game, what)
    finally:
        game.kill()
    return table.rest_picture


def case_launcher(x, a):
    inst = Installed(x, install(a.build, os.path.join(a.work, "prefix")), a.work)
    command = inst.exec_line()
    plays(inst, command, inst.path("share", "kelto", "kelto.dat"), "launcher")
    print("%s from an empty folder shows the installed table as kelto-replay does" % " ".join(command))


def case_menu(x, a):
    inst = Installed(x, install(a.build, os.path.join(a.work, "prefix")), a.work)
    plays(inst, ["gtk-launch", APP], inst.path("share", "kelto", "kelto.dat"), "menu", MenuWindow)
    print("gtk-launch %s shows the installed table as kelto-replay does" % APP)


def case_open(x, a):
    """A file manager's "Open with": the menu entry handed a table file."""
    inst = Installed(x, install(a.build, os.path.join(a.work, "prefix")), a.work)
    other = other_table(inst, tempfile.mkdtemp(dir=a.work))
    default = plays(inst, ["gtk-launch", APP], inst.path("share", "kelto", "kelto.dat"), "menu", MenuWindow)
    picture = plays(inst, ["gtk-launch", APP, other], other, "open", MenuWindow)
    assert picture != default, "the table handed to the menu entry was not the one played"
    print("gtk-launch %s TABLE plays that table, as kelto-replay shows it" % APP)


def case_relocated(x, a):
    moved = os.path.join(a.work, "moved")
    shutil.move(install(a.build, os.path.join(a.work, "prefix")), moved)
    inst = Installed(x, moved, a.work)
    inst.env["XDG_DATA_DIRS"] = os.path.join(a.work, "nothing-here")
    game = [p for p in (inst.path("games", "kelto"), inst.path("bin", "kelto")) if os.path.exists(p)]
    plays(inst, game, inst.path("share", "kelto", "kelto.dat"), "relocated")
    print("a moved install finds the table beside its program")
    # The desktop finds the moved launcher through the data folders; the
    # launcher finds the moved game the same way.
    inst.env["XDG_DATA_DIRS"] = inst.path("share")
    plays(inst, ["gtk-launch", APP], inst.path("share", "kelto", "kelto.dat"), "moved menu", MenuWindow)
    print("gtk-launch %s starts the moved game" % APP)


def other_table(inst, folder):
    """The installed table with its palette turned around: another picture,
    the same play."""
    keltodat = inst.tool("keltodat")
    dat = inst.path("share", "kelto", "kelto.dat")
    members = ["pboard0.pcx", "pobj0.pcx", "dirva.pal", "ball.pbm"]
    for m in members:
        status, _, err = run([keltodat, "extract", dat, m, os.path.join(folder, m)])
        assert status == 0, err
    pal = os.path.join(folder, "dirva.pal")
    with open(pal, "rb") as f:
        colours = f.read()
    with open(pal, "wb") as f:
        f.write(bytes(63 - c for c in colours))
    out = os.path.join(folder, "other.dat")
    status, _, err = run([keltodat, "pack", out] + [os.path.join(folder, m) for m in members])
    assert status == 0, err
    return out


def case_table(x, a):
    inst = Installed(x, install(a.build, os.path.join(a.work, "prefix")), a.work)
    other = other_table(inst, tempfile.mkdtemp(dir=a.work))
    game = inst.tool("kelto")
    default = plays(inst, [game], inst.path("share", "kelto", "kelto.dat"), "default")
    picture = plays(inst, [game, other], other, "other")
    assert picture != default, "the other table looks like the default one"
    print("kelto TABLE plays that table, as kelto-replay shows it")


def case_missing(x, a):
    inst = Installed(x, install(a.build, os.path.join(a.work, "prefix")), a.work)
    # The game alone, away from its tree: nothing beside it either.
    alone = os.path.join(a.work, "alone")
    os.makedirs(os.path.join(alone, "bin"))
    game = os.path.join(alone, "bin", "kelto")
    shutil.copy(inst.tool("kelto"), game)
    inst.env.update(XDG_DATA_HOME=os.path.join(a.work, "data-home"),
                    XDG_DATA_DIRS=os.path.join(a.work, "one") + ":" + os.path.join(a.work, "two"))
    table_folder = os.path.join(a.work, "a-folder")
    os.makedirs(table_folder)
    cases = [
        ("no table anywhere", [game], ["kelto.dat", os.path.join(a.work, "data-home", "kelto", "kelto.dat"),
                                       os.path.join(a.work, "one", "kelto", "kelto.dat"),
                                       os.path.join(a.work, "two", "kelto", "kelto.dat"),
                                       os.path.join(alone, "share", "kelto", "kelto.dat")]),
        ("a table that is not there", [game, "/nonexistent/t.dat"], ["/nonexistent/t.dat"]),
        ("a table that is a folder", [game, table_folder], [table_folder]),
    ]
    for name, command, tried in cases:
        folder = tempfile.mkdtemp(dir=a.work)
        status, out, err = run(command, cwd=folder, env=inst.env, timeout=30)
        assert out == "Error opening palette file.\n", "%s: stdout %r" % (name, out)
        assert status == 255, "%s: exit status %d" % (name, status)
        lines = err.splitlines()
        assert lines[1:] == tried, "%s: stderr %r, not the paths %r" % (name, err, tried)
        assert not x.windows("Kelto"), "%s: a window opened" % name
        print("%s: status 255, the message, and the paths tried: %r" % (name, lines))


def case_validators(x, a):
    prefix = install(a.build, os.path.join(a.work, "prefix"))
    share = os.path.join(prefix, "share")
    checks = [
        ["desktop-file-validate", os.path.join(share, "applications", APP + ".desktop")],
        ["appstreamcli", "validate", "--no-net", "--explain",
         os.path.join(share, "metainfo", APP + ".metainfo.xml")],
    ]
    for command in checks:
        status, out, err = run(command)
        assert status == 0 and "W:" not in out + err and "E:" not in out + err, \
            "%s: status %d\n%s%s" % (command[0], status, out, err)
        print("%s: passes with no warnings" % command[0])
    from PIL import Image
    for size in ICON_SIZES:
        path = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", APP + ".png")
        with Image.open(path) as img:
            assert img.size == (size, size) and img.mode == "RGBA", "%s: %s %s" % (path, img.size, img.mode)
            # Round: clear in the corners, solid in the middle.
            alpha = img.getchannel("A")
            corners = [alpha.getpixel(p) for p in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1))]
            assert corners == [0] * 4 and alpha.getpixel((size // 2, size // 2)) == 255, \
                "%s: corners %r, middle %d" % (path, corners, alpha.getpixel((size // 2, size // 2)))
    print("icons at %s px, round on a clear ground" % ", ".join(map(str, ICON_SIZES)))
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for page in PAGES:
        path = os.path.join(share, "man", page)
        with gzip.open(path, "rb") as f:
            roff = f.read()
        groff = subprocess.run(["groff", "-ww", "-man", "-Tutf8", "-z"], input=roff, capture_output=True)
        assert groff.returncode == 0 and not groff.stderr, "%s: groff says %r" % (page, groff.stderr)
        status, text, err = run(["man", "-l", path], env=env)
        assert status == 0 and not err and "NAME" in text, "%s: man -l: %d %r" % (page, status, err)
        program = os.path.basename(page).rsplit(".", 2)[0]
        found = [p for p in (os.path.join(prefix, d, program) for d in ("games", "bin")) if os.path.exists(p)]
        _, helptext, _ = run([found[0], "--help"])
        # Every argument --help lists is in the page, and the other way round.
        names = lambda t: {w.strip(",.;:()") for w in t.split() if w.startswith("--")}
        source = roff.decode().replace("\\-", "-")
        assert names(helptext) == names(source), \
            "%s: --help lists %s, the page %s" % (page, sorted(names(helptext)), sorted(names(source)))
        broken = [l for l in text.splitlines() if l.rstrip().endswith("\u2010")]
        assert not broken, "%s: words broken over two lines: %r" % (page, broken)
        print("%s: renders with no warnings and names the arguments --help does" % page)


def case_package(x, a):
    out = os.path.join(a.work, "package")
    status, log, err = run(["cpack", "-G", "DEB", "-B", out], cwd=a.build, timeout=300)
    assert status == 0, "cpack failed:\n" + log + err
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    assert len(debs) == 1, "packages: %r" % debs
    deb = os.path.join(out, debs[0])
    _, listing, _ = run(["dpkg-deb", "-c", deb])
    files = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
    want = ["/usr/games/kelto", "/usr/games/keltodat", "/usr/games/kelto-replay", "/usr/games/kelto-playtest",
            "/usr/share/kelto/kelto.dat",
            "/usr/share/applications/%s.desktop" % APP, "/usr/share/metainfo/%s.metainfo.xml" % APP,
            "/usr/share/doc/kelto/copyright"]
    want += ["/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP) for s in ICON_SIZES]
    want += ["/usr/share/man/" + p for p in PAGES]
    missing = [f for f in want if f not in files]
    assert not missing, "the package lacks %r" % missing
    _, depends, _ = run(["dpkg-deb", "-f", deb, "Depends"])
    assert "libsdl2" in depends and "libpng" in depends, "Depends: %r" % depends
    status, report, err = run(["lintian", "--no-tag-display-limit", deb], timeout=300)
    errors = [l for l in report.splitlines() if l.startswith(("E:", "W:"))]
    assert not errors, "lintian:\n" + report
    print("the package holds %d files, depends on %s; lintian: no errors or warnings (%d other lines)"
          % (len(files), depends.strip(), len(report.splitlines())))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("case", choices=sorted(k[5:] for k in globals() if k.startswith("case_")))
    a = ap.parse_args()
    a.build, a.work = os.path.abspath(a.build), os.path.abspath(a.work)
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    with XServer() as x:
        globals()["case_" + a.case](x, a)
    print("passed")


if __name__ == "__main__":
    main()
