#!/usr/bin/python3
"""Pause and the settings file with the real kelto in a real window (Xvfb),
checked against kelto-replay's frames of the same game.

    controls_test.py --kelto K --replay R --dat kelto.dat --work DIR CASE

CASE: pause, focus_pause, saved_scale, broken_settings, reset_settings.
Exits 77 (skipped) when no X server can be started."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import window_test as wt  # noqa: E402
from xsession import run_case  # noqa: E402

# The pause mark: two bars with their borders, in the middle of the screen.
MARK = (146, 102, 174, 138)


def dimmed(rgb):
    """The screen as the paused window shows it, the mark left out."""
    out = bytearray(v * 2 // 5 for v in rgb)
    for y in range(MARK[1], MARK[3]):
        out[(y * 320 + MARK[0]) * 3:(y * 320 + MARK[2]) * 3] = bytes(3 * (MARK[2] - MARK[0]))
    return bytes(out)


def unmarked(rgb):
    out = bytearray(rgb)
    for y in range(MARK[1], MARK[3]):
        out[(y * 320 + MARK[0]) * 3:(y * 320 + MARK[2]) * 3] = bytes(3 * (MARK[2] - MARK[0]))
    return bytes(out)


def config(x):
    folder = os.path.join(x.config_home, "kelto")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, "kelto.cfg")


def read(path):
    with open(path) as f:
        return f.read()


class Player(wt.Game):
    """The real program with arguments of its own."""

    def __init__(self, x, args, *extra):
        folder = wt.tempfile.mkdtemp(dir=args.work)
        wt.shutil.copy(args.dat, os.path.join(folder, "kelto.dat"))
        super().__init__(x, args.kelto, folder, args.work, extra)


def paused_pass(run, picture):
    """The passes of the replay whose screen the paused window shows."""
    return [p for p, shot in sorted(run.pictures.items()) if dimmed(shot) == unmarked(picture)]


def wait_paused(game, runs, timeout=30):
    """Waits for the window to show the pause: a still screen that is a
    dimmed screen of one of the replay's runs. Returns the screen, the pass
    it dims and the run."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        picture = game.screen()
        if picture == last:  # only a still screen can be the pause
            for run in runs:
                found = paused_pass(run, picture)
                if found:
                    return picture, found[0], run
        if time.monotonic() > deadline:
            raise AssertionError("waited %d s for the pause: the last capture (%s) is no dimmed screen of "
                                 "the replay" % (timeout, wt.save(game.work, "paused.png", picture)))
        last = picture
        time.sleep(0.3)


def case_pause(x, args):
    table = wt.Table(args)
    runs = table.runs([(0, wt.SPACE)], 300)
    game = Player(x, args).open()
    table.wait_rest(game, "before-space")
    x.key("space")
    time.sleep(0.4)
    x.key("p")
    first, at, chosen = wait_paused(game, runs)
    time.sleep(1.0)
    second = game.screen()
    assert first == second, "the paused window changed: a pass ran while paused"
    # a resumes; were it passed on, the ball would go another way than the
    # replay's, which has only the space.
    resumed = time.monotonic()  # the game cannot take the key before it is sent
    x.key("a")
    captures = wt.capture(game, 2.0)
    game.kill()
    passes = []
    # The game may take the key a moment after it was typed: until then the
    # window still shows the pause.
    while captures and captures[0][1] == first:
        captures.pop(0)
    for when, picture in captures:
        latest = at + (when - resumed) * wt.RATE + 2
        fits = [p for p in chosen.passes(picture) if (passes[-1] if passes else at) <= p <= latest]
        if not fits:
            raise AssertionError("capture %.2f s after resuming (%s) is no screen of passes %d-%d of the "
                                 "replay without the a; the ones before: %s"
                                 % (when - resumed, wt.save(args.work, "resumed.png", picture), at, latest,
                                    passes))
        passes.append(fits[0])
    assert passes[-1] > at, "the game did not go on after resuming"
    print("paused at pass %d of the replay; after resuming, passes %s" % (at, passes))


def case_focus_pause(x, args):
    table = wt.Table(args)
    game = Player(x, args).open()
    table.wait_rest(game, "before-focus")
    other = subprocess.Popen(["xmessage", "-title", "kelto-other", "elsewhere"], env=x.env())
    try:
        wid = x.wait_window("kelto-other", other)
        x.run("xdotool", "windowfocus", "--sync", str(wid))
        want = dimmed(table.rest_picture)
        wt.wait_screen(game, lambda p: unmarked(p) == want, "the pause on losing the focus")
        x.focus(game.wid)
        time.sleep(0.3)
        x.key("space")  # resumes, and does not launch
        wt.wait_screen(game, lambda p: p == table.rest_picture, "the game to resume at rest")
        # a launch would have moved the ball well within a second
        time.sleep(1.0)
        wt.expect_same(args.work, "after-space", game.screen(), table.rest_picture)
    finally:
        other.kill()
        other.wait()
        game.kill()
    print("paused on losing the focus; the space that resumed did not launch")


def case_saved_scale(x, args):
    path = config(x)
    with open(path, "w") as f:
        f.write("# my window\nscale = 2\n")
    game = Player(x, args).open()
    w, h = x.geometry(game.wid)
    assert (w, h) == (640, 480), "the window opened at %dx%d, not at the saved 640x480" % (w, h)
    assert read(path) == "# my window\nscale = 2\n", "reading changed the file"
    x.run("xdotool", "windowsize", "--sync", str(game.wid), "1000", "760")
    deadline = time.monotonic() + 30
    while read(path) != "# my window\nscale = 3\n" and time.monotonic() < deadline:
        time.sleep(0.2)
    assert read(path) == "# my window\nscale = 3\n", "30 s after sizing the window the file is %r" % read(path)
    x.key("Escape")
    assert game.wait_end(60) == 0, "Escape did not end the game"
    game = Player(x, args).open()
    w, h = x.geometry(game.wid)
    game.kill()
    assert (w, h) == (960, 720), "the window opened at %dx%d, not at the saved 960x720" % (w, h)
    print("opened at the saved scale 2, saved 3 after sizing, opened at 3")


def case_broken_settings(x, args):
    path = os.path.join(args.work, "mine.cfg")
    # Odd bytes, but no NUL: a NUL would make it no text file at all.
    text = "scale = 99\nnonsense\n\x01\xff binary\nfullscreen = perhaps"
    with open(path, "w", encoding="latin-1") as f:
        f.write(text)
    game = Player(x, args, "--settings", path).open()
    w, h = x.geometry(game.wid)
    x.key("Escape")
    status = game.wait_end(60)
    err = game.proc.stderr.read().decode(errors="replace")
    assert status == 0, "exit status %s (stderr %r)" % (status, err)
    assert (w, h) == (960, 720), "the window opened at %dx%d, not at the default 960x720" % (w, h)
    for line in (1, 2, 3, 4):
        assert "%s:%d: " % (path, line) in err, "no warning for line %d in %r" % (line, err)
    with open(path, encoding="latin-1") as f:
        assert f.read() == text, "the broken file was changed"
    print("four warnings, the defaults, the file as it was")


def case_reset_settings(x, args):
    path = config(x)
    with open(path, "w") as f:
        f.write("scale = 2\n")
    out = subprocess.run([args.kelto, "--reset-settings"], env=x.env(), capture_output=True, timeout=30)
    assert out.returncode == 0, "exit status %d" % out.returncode
    assert not os.path.exists(path), "the settings file is still there"
    said = out.stdout.decode()
    assert path in said and "removed" in said, "it said %r" % said
    assert not x.windows("Kelto"), "a window opened"
    print(said.strip())


if __name__ == "__main__":
    run_case(globals())
