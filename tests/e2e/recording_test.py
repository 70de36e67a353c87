#!/usr/bin/python3
"""Recordings made in the real window (Xvfb) with typed keys, replayed by
kelto-replay and played back in the window.

    recording_test.py --kelto K --replay R --dat kelto.dat --work DIR CASE

CASE: record, cut, refused, other_table. Exits 77 (skipped) when no X
server can be started."""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from PIL import Image  # noqa: E402

import recorder  # noqa: E402
import replay as rp  # noqa: E402
from recorder import RATE, Window  # noqa: E402
from window_test import expect_same  # noqa: E402
from xsession import run_case  # noqa: E402


def replay(args, recording, frames, shots=()):
    """kelto-replay --keys on the recording as it is: the trace rows by pass
    and {frame: RGB bytes} of the shots."""
    return rp.Replay(args.replay, args.dat, args.work).run(frames, shots=shots, keyfile=recording)


def picture(path):
    with Image.open(path) as img:
        return img.convert("RGB").tobytes()


# Launch, wait for the ball to come back, nudge, move the view, screenshot.
STEPS = [1.5, "space", "rest", "a", 0.4, "d", 0.4, "s", "rest", "minus", 0.2, "minus", 0.2, "plus",
         0.5, "F12", 0.5]
CODES = [32, 97, 100, 115, 45, 45, 43, 27]


def case_record(x, args):
    game, path, last = recorder.record(x, args.kelto, args.dat, args.work, STEPS)
    with open(path) as f:
        head = f.read().splitlines()[:4]
    assert head[0].startswith("# Kelto recording") and head[1].startswith("# version ") \
        and head[2].startswith("# table kelto.dat, %d bytes, CRC-32 " % os.path.getsize(args.dat)) \
        and head[3].startswith("# date "), "the header is %r" % head
    keys, shots = recorder.keylines(path)
    assert [c for _, c in keys] == CODES, "recorded codes %s, typed %s" % (keys, CODES)
    assert len(shots) == 1, "screenshot notes: %s" % shots
    end = keys[-1][0]
    rows, pictures = replay(args, path, end + 100, [end] + list(shots))
    assert len(rows) == end, "the replay ran %d passes, the recorded game %d" % (len(rows), end)
    expect_same(args.work, "last", last, pictures[end])
    print("kelto-replay ends at pass %d, the Escape's, on the window's last picture" % end)
    for frame, name in shots.items():
        saved = picture(game.path(name))
        if saved != pictures[frame] and not rp.is_flash_of(saved, pictures[frame]):
            expect_same(args.work, "screenshot", saved, pictures[frame])
        print("%s equals the replay's frame %d" % (name, frame))

    # Played back: the keyboard's game keys wait for the end of the
    # recording (a space typed during it would launch the ball early), then
    # the game is the player's.
    demo = Window(x, args.kelto, args.dat, args.work, ["--playdemo", path])
    try:
        time.sleep(1.0)
        x.key("space")
        # the recording rests on the way too: only its last picture tells
        # that it has played to the end
        time.sleep(keys[-2][0] / RATE)
        deadline = time.monotonic() + 60
        shown = demo.screen()
        while shown != pictures[end] and time.monotonic() < deadline:
            time.sleep(0.2)
            shown = demo.screen()
        expect_same(args.work, "playdemo", shown, pictures[end])
        # and stays on it: the space typed during the recording was not kept
        expect_same(args.work, "playdemo-held", demo.steady(), pictures[end])
        print("--playdemo shows the recorded game's last picture")
        x.key("space")
        deadline = time.monotonic() + 30
        while demo.screen() == pictures[end] and time.monotonic() < deadline:
            time.sleep(0.1)
        assert demo.screen() != pictures[end], "a space after the recording did not launch the ball in 30 s"
        x.key("Escape")
        status, err = demo.end()
    finally:
        demo.kill()
    assert status == 0 and "Kelto:" not in err, "--playdemo: status %d, stderr %r" % (status, err)
    print("after the recording the keyboard plays on; Escape ends the game")


def case_cut(x, args):
    game = Window(x, args.kelto, args.dat, args.work, ["--record", "cut.txt"])
    try:
        game.play([1.5, "a", 0.4, "d", 0.4, "s"])
        last = game.steady()
    finally:
        game.kill()  # SIGKILL: nothing of the game runs after it
    keys, _ = recorder.keylines(game.path("cut.txt"))
    assert [c for _, c in keys] == [97, 100, 115], "the killed game's recording holds %s" % keys
    # The window was read once the ball rested, which on the default table
    # can be well over ten seconds after the last nudge: replay to a minute
    # past it, when any ball the three keys leave has come to rest.
    frames = keys[-1][0] + 3600
    _, pictures = replay(args, game.path("cut.txt"), frames, [frames])
    expect_same(args.work, "cut", last, pictures[frames])
    print("killed after three keys: the recording holds them and replays to the window's picture")


def case_refused(x, args):
    cases = [
        ("bad number", "# made by hand\n10 32\n20 a\n", 3, "expected 'FRAME CODE'"),
        ("backwards", "10 32\n\n5 97\n", 3, "frame 5 comes before frame 10 of line 1"),
        ("code over 255", "10 32\n11 256\n", 2, "code 256 is over 255"),
    ]
    folder = os.path.join(args.work, "refused")
    os.makedirs(folder)
    shutil.copy(args.dat, os.path.join(folder, "kelto.dat"))
    for name, text, line, why in cases:
        with open(os.path.join(folder, "bad.txt"), "w") as f:
            f.write(text)
        out = subprocess.run([args.kelto, "--playdemo", "bad.txt", "--record", "new.txt"], cwd=folder,
                             env=x.env(), capture_output=True, timeout=30)
        err = out.stderr.decode(errors="replace")
        want = "kelto: bad.txt:%d: %s" % (line, why)
        assert out.returncode == 2 and err.startswith(want), \
            "%s: status %d, stderr %r, not %r" % (name, out.returncode, err, want)
        assert not os.path.exists(os.path.join(folder, "new.txt")), "%s: a recording was begun" % name
        assert not x.windows("Kelto"), "%s: a window opened" % name
        print("%s: %r, status 2, no window" % (name, err.strip()))


def case_other_table(x, args):
    folder = os.path.join(args.work, "other")
    os.makedirs(folder)
    path = os.path.join(folder, "other.txt")
    with open(path, "w") as f:
        f.write("# table other.dat, 10 bytes, CRC-32 00000000\n30 115\n100000 32\n")
    game = Window(x, args.kelto, args.dat, args.work, ["--playdemo", path])
    try:
        time.sleep(1.0)
        x.key("Escape")  # the keyboard is held, but Escape still quits
        status, err = game.end()
    finally:
        game.kill()
    warnings = [line for line in err.splitlines() if "recorded on another table" in line]
    assert status == 0 and len(warnings) == 1, "status %d, stderr %r" % (status, err)
    print("one warning, the recording played, Escape quit it: %r" % warnings[0])


if __name__ == "__main__":
    run_case(globals())
