#!/usr/bin/python3
"""The window tests' cases (tests/e2e) with kelto.exe of the Windows zip
under Wine on Xvfb: the window shows the replay's screens pixel for pixel,
and the settings are saved to and read back from %APPDATA%\\Kelto.

    window_test.py --root DIR --replay R --dat kelto.dat --work DIR CASE

CASE is a window_test.py or controls_test.py case. Exits 77 (skipped) when
Wine is missing or no X server can be started."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "harness"))
import controls_test  # noqa: E402
import window_test  # noqa: E402
import wine  # noqa: E402
import xsession  # noqa: E402

ROOT = None  # the unpacked zip and its prefix (--root)

# Wine's DestroyWindow waits up to 2 s for the window manager to withdraw a
# managed window, and an X server with no window manager never does: the
# game's own end takes under 0.1 s of the 2.2 s measured (with the prefix's
# windows unmanaged, DestroyWindow takes 8 ms).
window_test.DESTROY_WAIT = 2.0


def under_wine(root):
    """Points the cases' settings folder (XDG_CONFIG_HOME/kelto, where the
    Linux game keeps them) at the prefix's %APPDATA%\\Kelto, which is where
    the Windows game keeps them: Wine sets APPDATA itself, from the prefix."""
    start, stop = xsession.XServer.start, xsession.XServer.stop
    link = os.path.join(wine.roaming(root), "Kelto")

    def linked_start(self):
        start(self)
        os.makedirs(os.path.join(self.config_home, "kelto"))
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.join(self.config_home, "kelto"), link)
        return self

    def unlinked_stop(self):
        if os.path.islink(link):
            os.remove(link)
        stop(self)

    xsession.XServer.start, xsession.XServer.stop = linked_start, unlinked_stop


def read(path):
    with open(path) as f:
        return f.read()


def case_appdata(x, args):
    """The settings under %APPDATA%\\Kelto: read when the game opens, the
    changed line rewritten when it ends, and removed by --reset-settings."""
    path = controls_test.config(x)
    with open(path, "w") as f:
        f.write("# my window\nscale = 2\nvolume = 5\n")
    game = controls_test.Player(x, args).open()
    w, h = x.geometry(game.wid)
    assert (w, h) == (640, 480), "the window opened at %dx%d, not at the saved 640x480" % (w, h)
    x.key("F8")  # a step louder, saved when the game ends
    x.key("Escape")
    assert game.wait_end(60) == 0, "Escape did not end the game"
    assert read(path) == "# my window\nscale = 2\nvolume = 6\n", "after F8 the file is %r" % read(path)
    out = wine.run(ROOT, "kelto", "--reset-settings", timeout=60)
    said = out.stdout.decode(errors="replace")
    assert out.returncode == 0 and "AppData/Roaming/Kelto/kelto.cfg" in said, "it said %r" % said
    assert not os.path.exists(path), "--reset-settings left the file"
    print("opened at the saved scale 2, saved volume 6 after F8, then: " + said.strip())


def main():
    wine.skip_without_wine()
    argv = sys.argv[1:]
    global ROOT
    root = ROOT = os.path.abspath(argv[argv.index("--root") + 1])
    del argv[argv.index("--root"):argv.index("--root") + 2]
    os.environ.update(wine.env(root))
    # the cases start --kelto as a program of its own: a script that starts
    # the .exe under Wine
    work = os.path.abspath(argv[argv.index("--work") + 1])
    starter = work + ".kelto.sh"
    os.makedirs(os.path.dirname(starter), exist_ok=True)
    with open(starter, "w") as f:
        f.write('#!/bin/sh\nexec "%s" "%s" "$@"\n' % (os.path.abspath(wine.WINE_RUN), wine.exe(root, "kelto")))
    os.chmod(starter, 0o755)
    under_wine(root)
    sys.argv = [sys.argv[0], "--kelto", starter, *argv]
    cases = dict(vars(window_test))
    cases.update(vars(controls_test))
    cases.update((k, v) for k, v in globals().items() if k.startswith("case_"))
    # the game's desktop process must be on this test's X server
    wine.end_server(root)
    try:
        xsession.run_case(cases)
    finally:
        wine.end_server(root)


if __name__ == "__main__":
    main()
