#!/usr/bin/python3
"""The real kelto in a real window (Xvfb), typed at and looked at the way a
player would, checked against kelto-replay's frames of the same game.

    window_test.py --kelto K --replay R --dat kelto.dat --work DIR CASE

CASE: rest, launch, scroll, escape, close, no_archive. Exits 77 (skipped)
when no X server can be started."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import replay as rp  # noqa: E402
from xsession import Program, run_case  # noqa: E402

RATE = 25175000 / 420000  # retraces a second
SPACE, MINUS, PLUS = 32, 45, 43


class Game(Program):
    """The real program, started in a folder of its own."""

    def __init__(self, x, kelto, folder, work, args=()):
        super().__init__(x, [kelto, *args], folder)
        self.work = work


save = rp.save
expect_same = rp.expect_same


class Table(rp.Resting):
    """The replay's account of the game left alone, for a window to be held
    against."""

    def __init__(self, args):
        super().__init__(args.replay, args.dat, args.work)

    def wait_rest(self, game, what, timeout=60):
        """Waits until the real game's window shows the resting screen and
        the game has played the passes the ball takes to settle (from pass
        `rest` on, a key meets the state the runs start from), and fails
        with the last capture if it never does. The first pass already
        shows that screen, so the passes are counted from the first sight
        of it, not from the window's: a window may stand black for a second
        before the first pass (Wine starts its Direct3D there). The window
        shows no pass number, so the count is the clock's, doubled for the
        late passes of a loaded machine."""
        deadline = time.monotonic() + timeout
        while True:
            picture = game.screen()
            if picture == self.rest_picture or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        expect_same(game.work, what, picture, self.rest_picture)
        time.sleep(2 * self.rest / RATE)
        expect_same(game.work, what, game.screen(), self.rest_picture)

    def runs(self, keys, frames):
        """Replays of keys typed at rest, [(passes after the first key,
        code)], one for each phase of the resting state, each showing
        `frames` passes after the first key."""
        runs = []
        for phase in range(self.period):
            at = self.rest + self.period * 2 + phase
            shots = list(range(at + 1, at + frames + 1))
            rows, pictures = self.replay.run(at + frames, keys=[(at + d, c) for d, c in keys], shots=shots)
            runs.append(Run(at, keys, rows, pictures, self.rest_picture))
        return runs


def start(x, args):
    folder = tempfile.mkdtemp(dir=args.work)
    shutil.copy(args.dat, os.path.join(folder, "kelto.dat"))
    return Game(x, args.kelto, folder, args.work)


def case_rest(x, args):
    table = Table(args)
    game = start(x, args).open()
    w, h = x.geometry(game.wid)
    assert (w, h) == (960, 720), "the window is %dx%d, not 960x720" % (w, h)
    table.wait_rest(game, "rest")
    game.kill()
    print("ball at rest after pass %d: the window shows the replay's screen pixel for pixel"
          % table.rest)


class Run:
    """One replay after keys typed at rest: where each screen is seen, as
    passes after the first key (0 for the resting screen), and the screens
    that a bumper flash lights up."""

    def __init__(self, at, keys, rows, pictures, rest_picture):
        self.at, self.keys, self.rows = at, keys, rows
        self.pictures = {frame - at: picture for frame, picture in pictures.items()}
        seen = {rest_picture: {0}}
        self.flashes = {}
        for frame, picture in pictures.items():
            seen.setdefault(picture, set()).add(frame - at)
            # A bumper hit in the next pass flashes this screen for one
            # refresh before that pass's page is shown.
            if frame + 1 in pictures and rows[frame + 1]["flash"] == "1":
                self.flashes.setdefault(frame - at, []).append(picture)
        self.seen = {k: sorted(v) for k, v in seen.items()}

    def passes(self, picture):
        found = self.seen.get(picture)
        if found:
            return found
        return [p for p, pictures in sorted(self.flashes.items())
                if any(rp.is_flash_of(picture, under) for under in pictures)]

    def row(self, passes_after):
        """The trace after that pass's key."""
        return self.rows[self.at + passes_after]

    def camera(self, passes_after):
        return int(self.row(passes_after)["cameray"])


def wait_screen(game, good, what, timeout=30):
    """The window's screen once good(screen) holds; fails with the last
    capture, saved, if it never does."""
    deadline = time.monotonic() + timeout
    while True:
        picture = game.screen()
        if good(picture):
            return picture
        if time.monotonic() > deadline:
            raise AssertionError("waited %d s for %s; the last capture is %s"
                                 % (timeout, what, save(game.work, "waited.png", picture)))
        time.sleep(0.1)


def capture(game, seconds, until=None):
    """Captures the window for `seconds`, or until a capture equals `until`:
    [(time when the capture was done, picture)]."""
    captures = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        picture = game.screen()
        captures.append((time.monotonic(), picture))
        if picture == until:
            break
    return captures


def place(captures, typed, runs, work):
    """Places each capture at a pass after the first key of a replay run:
    the passes in the order of the captures, none later than the clock
    allows since the keys were typed at `typed`. Returns (run, passes) for
    the first run that takes every capture; raises if none does."""
    best = None
    for run in runs:
        passes = []
        for when, picture in captures:
            latest = (when - typed) * RATE + 2
            earliest = passes[-1] if passes else 0
            fits = [p for p in run.passes(picture) if earliest <= p <= latest]
            if not fits:
                break
            passes.append(fits[0])
        if len(passes) == len(captures):
            return run, passes
        if best is None or len(passes) > len(best[1]):
            best = (run, passes)
    run, passes = best
    when, picture = captures[len(passes)]
    path = save(work, "unmatched-%d.png" % len(passes), picture)
    found = run.passes(picture)
    why = "matches no frame of the replay" if not found else \
        "matches only passes %s of the replay, not after pass %d or later than %.0f" % (
            found, passes[-1] if passes else 0, (when - typed) * RATE + 2)
    raise AssertionError("capture %d (%s) %s; the captures before it: passes %s"
                         % (len(passes), path, why, passes))


def case_launch(x, args):
    table = Table(args)
    runs = table.runs([(0, SPACE)], 240)
    game = start(x, args).open()
    table.wait_rest(game, "before-space")
    # the game cannot take a key before it is sent: the clock starts here
    typed = time.monotonic()
    x.key("space")
    captures = capture(game, 2.5)
    game.kill()
    run, passes = place(captures, typed, runs, args.work)
    print("captures after space, as passes after the key in the replay:", passes)
    assert any(passes), "the ball never left its resting place"
    # Out of the lane: walled on both sides, the lane lets the ball go left
    # only past its top.
    rest_x = float(table.rest_row["ballx"])
    out = [p for p in passes if p and float(run.row(p)["ballx"]) < rest_x - 13]
    assert out, "no capture shows the ball out of the launch lane"
    print("the ball is out of the lane in %d of %d captures" % (len(out), len(passes)))


def case_scroll(x, args):
    # Typed in one burst, the keys wait in the keyboard buffer and the game
    # takes one a pass, as in a replay with all five typed at one pass. The
    # view ends one row above any it showed on the way (-1, -2, -1, -2, -3),
    # so the last screen can be told from the earlier ones even when the
    # ball lies perfectly still.
    burst = [(MINUS, "minus"), (MINUS, "minus"), (PLUS, "plus"), (MINUS, "minus"), (MINUS, "minus")]
    table = Table(args)
    runs = table.runs([(0, code) for code, _ in burst], 150)
    for run in runs:
        steps = [run.camera(k) - run.camera(k - 1) for k in range(len(burst))]
        assert steps == [1 if code == PLUS else -1 for code, _ in burst], \
            "in the replay the camera moves by %s for %s" % (steps, [n for _, n in burst])
    game = start(x, args).open()
    table.wait_rest(game, "before-scroll")
    typed = time.monotonic()
    x.key(*[name for _, name in burst], delay=0)
    captures = capture(game, 2.0)
    game.kill()
    run, passes = place(captures, typed, runs, args.work)
    print("captures after - - + - -, as passes after the first key in the replay:", passes)
    # The screen shown from the pass after the last key is taken: a capture
    # of one that no earlier pass shows proves all five were applied.
    last = len(burst) - 1
    before_last = {run.pictures[p] for p in range(1, last + 1)} | {table.rest_picture}
    after = [p for (_, picture), p in zip(captures, passes) if p > last and picture not in before_last]
    assert after, "no capture shows a screen that only follows the last key"


# What the window system itself waits, beyond the game, while a window is
# destroyed (tests/windows sets it for Wine).
DESTROY_WAIT = 0.0


def ends_cleanly(x, game, how, act):
    """The game ends at once: in no more time than it took to start, and
    never more than a second on a machine that started it faster."""
    budget = max(1.0, game.opening) + DESTROY_WAIT
    sent = time.monotonic()
    act()
    status = game.wait_end(max(30, 10 * budget))
    took = time.monotonic() - sent
    if status is None:
        game.kill()
        raise AssertionError("%s: the game still runs %.0f s later" % (how, time.monotonic() - sent))
    out = game.proc.stdout.read().decode(errors="replace")
    err = game.proc.stderr.read().decode(errors="replace")
    assert status == 0, "%s: exit status %d (stdout %r, stderr %r)" % (how, status, out, err)
    assert took <= budget, "%s: the game took %.2f s to end, %.2f s to start" % (how, took, game.opening)
    assert not x.windows("Kelto"), "%s: a Kelto window is still there" % how
    print("%s: exit status 0 after %.3f s, window gone" % (how, took))


def case_escape(x, args):
    game = start(x, args).open()
    time.sleep(1.0)
    ends_cleanly(x, game, "Escape", lambda: x.key("Escape"))


def case_close(x, args):
    game = start(x, args).open()
    time.sleep(1.0)
    ends_cleanly(x, game, "close button", lambda: x.close_window(game.wid))


def case_no_archive(x, args):
    folder = tempfile.mkdtemp(dir=args.work)
    proc = subprocess.run([args.kelto], cwd=folder, env=x.env(), capture_output=True, timeout=30)
    out = proc.stdout.decode(errors="replace")
    assert out == "Error opening palette file.\n", "stdout is %r" % out
    assert proc.returncode == 255, "exit status %d" % proc.returncode
    assert not x.windows("Kelto"), "a Kelto window is left behind"
    print("no kelto.dat: %r on stdout, exit status 255, no window" % out)


if __name__ == "__main__":
    run_case(globals())
