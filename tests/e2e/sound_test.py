#!/usr/bin/python3
"""The window's sound: the game played in the real window (Xvfb) with SDL's
disk audio driver, which writes every sample the device is given to a file,
against kelto-replay --wav of the game's own recording of the same keys.

    sound_test.py --kelto K --replay R --dat kelto.dat --work DIR CASE

CASE: same, volume, mute, no_device. Exits 77 (skipped) when no X server
can be started."""

import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
import recorder  # noqa: E402
from xsession import run_case  # noqa: E402

# Launch, let the ball come back down the lane, push it left out of it. A
# short game, so that the file stays small.
STEPS = [1.0, "space", 3.5, "a", 2.5]


def samples(data):
    return struct.unpack("<%dh" % (len(data) // 2), data)


def disk_game(x, args, extra=(), before=()):
    """Plays STEPS in a recording window whose sound goes to a file, after
    the keys of before. Returns (the samples the device was given, the
    recording's path)."""
    out = os.path.join(args.work, "device.raw")
    os.environ["SDL_AUDIODRIVER"] = "disk"
    os.environ["SDL_DISKAUDIOFILE"] = out
    # A device a little faster than the game's clock (10 ms a buffer of
    # 10.67): its queue never grows, so the game never has to drop a backlog
    # whatever the machine's load; when it runs dry it plays silence of its
    # own, which expect_track allows between the track's frames.
    os.environ["SDL_DISKAUDIODELAY"] = "10"
    try:
        steps = [1.0] + list(before) + STEPS
        _, path, _ = record_with(x, args, extra, steps)
    finally:
        for name in ("SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"):
            os.environ.pop(name, None)
    with open(out, "rb") as f:
        return samples(f.read()), path


def record_with(x, args, extra, steps):
    game = recorder.Window(x, args.kelto, args.dat, args.work, ["--record", "game.txt"] + list(extra))
    try:
        game.play(steps)
        x.key("Escape")
        status, err = game.end()
    finally:
        game.kill()
    assert status == 0, "kelto ended with status %d: %s" % (status, err)
    return game, game.path("game.txt"), None


def track(args, recording):
    wav = os.path.join(args.work, "track.wav")
    folder = os.path.dirname(recording)
    out = subprocess.run([args.replay, "--keys", recording, "--frames", "1000000", "--wav", wav],
                         cwd=folder, capture_output=True, timeout=120)
    assert out.returncode == 0, "kelto-replay: " + out.stderr.decode(errors="replace")
    with open(wav, "rb") as f:
        return samples(f.read()[44:])


def first_sound(s):
    return next((i // 2 for i, v in enumerate(s) if v), None)


def expect_track(device, want):
    """The device was given exactly want, after silence and before silence.
    Where the game fell behind (a loaded machine can hold it for longer than
    the device's queue lasts) the device plays silence of its own while it
    waits: such frames may come between the track's, but nothing else may."""
    assert first_sound(want) is not None, "the replay's track is silent"
    start = first_sound(device)
    assert start is not None, "the device was given only silence"
    at = start - first_sound(want)
    assert at >= 0, "the device's first sound comes before the track's"
    frames = len(want) // 2
    i, j, waited = 0, 2 * at, 0
    while i < 2 * frames:
        if j + 1 >= len(device):
            raise AssertionError("the device was given %d frames of the track's %d" % (i // 2, frames))
        if device[j] == want[i] and device[j + 1] == want[i + 1]:
            i += 2
        elif device[j] or device[j + 1]:
            raise AssertionError("the device's samples differ from the track's at frame %d of %d"
                                 % (i // 2, frames))
        else:
            waited += 1
        j += 2
    assert not any(device[j:]), "sound after the track's end"
    print("the device was given the replay's %d frames exactly, after %d frames of silence%s"
          % (frames, at, ", with %d frames of the device's own silence between them" % waited
             if waited else ""))


def case_same(x, args):
    device, recording = disk_game(x, args)
    expect_track(device, track(args, recording))


def case_volume(x, args):
    # Two steps down from the top: each halves the power, so the samples are
    # halved.
    device, recording = disk_game(x, args, before=["F7", 0.2, "F7", 0.2, "F8", 0.2, "F7", 0.2])
    expect_track(device, [(v * 16384) >> 15 for v in track(args, recording)])


def case_mute(x, args):
    device, recording = disk_game(x, args, extra=["--mute"])
    assert any(track(args, recording)), "the replay's track is silent"
    assert not any(device), "--mute: the device was given sound"
    # F9 brings it back: the same game, unmuted before the launch.
    device, recording = disk_game(x, args, extra=["--mute"], before=["F9", 0.2])
    expect_track(device, track(args, recording))


def case_no_device(x, args):
    os.environ["SDL_AUDIODRIVER"] = "no-such-driver"
    try:
        game = recorder.Window(x, args.kelto, args.dat, args.work)
        try:
            game.play([1.0, "space", 1.5])
            x.key("Escape")
            status, err = game.end()
        finally:
            game.kill()
    finally:
        os.environ.pop("SDL_AUDIODRIVER", None)
    lines = [line for line in err.splitlines() if "sound" in line]
    assert status == 0 and len(lines) == 1, "status %d, stderr %r" % (status, err)
    print("played silent after one line: %r" % lines[0])


if __name__ == "__main__":
    run_case(globals())
