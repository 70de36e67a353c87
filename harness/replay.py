"""What the game shows, frame by frame, from kelto-replay on the headless
display: the trace of the ball and the screen of chosen passes."""

import csv
import os
import subprocess

from PIL import Image

FIELDS = ("ballx", "bally", "ballmomx", "ballmomy", "cameray")


class Replay:
    def __init__(self, tool, dat, work):
        self.tool, self.dat, self.work = tool, dat, work
        self.runs = 0

    def run(self, frames, keys=(), shots=(), keyfile=None):
        """Plays `frames` passes typing keys [(pass, code)], or those of
        keyfile (a recording) as it is; returns the trace rows (dicts by
        pass) and {pass: RGB bytes} of the passes in shots."""
        self.runs += 1
        folder = os.path.join(self.work, "replay%d" % self.runs)
        os.makedirs(folder, exist_ok=True)
        os.symlink(os.path.abspath(self.dat), os.path.join(folder, "kelto.dat"))
        if keyfile is None:
            keyfile = os.path.join(folder, "keys.txt")
            with open(keyfile, "w") as f:
                for frame, code in keys:
                    f.write("%d %d\n" % (frame, code))
        args = [self.tool, "--frames", str(frames), "--keys", os.path.abspath(keyfile), "--trace", "trace.csv"]
        for frame in shots:
            args += ["--shot", "%d:shot%d.png" % (frame, frame)]
        out = subprocess.run(args, cwd=folder, capture_output=True, timeout=120)
        if out.returncode != 0:
            raise RuntimeError("kelto-replay failed: " + out.stderr.decode(errors="replace"))
        with open(os.path.join(folder, "trace.csv")) as f:
            rows = {int(r["frame"]): r for r in csv.DictReader(f)}
        pictures = {}
        for frame in shots:
            with Image.open(os.path.join(folder, "shot%d.png" % frame)) as img:
                pictures[frame] = img.convert("RGB").tobytes()
        return rows, pictures


class Resting:
    """The replay's account of the game left alone: the pass from which the
    ball rests in the launch lane and the period it rocks with, and the
    trace row and the screen of pass `frames`, well after."""

    frames = 600

    def __init__(self, tool, dat, work):
        self.replay = Replay(tool, dat, work)
        self.rows, shots = self.replay.run(self.frames, shots=[self.frames])
        found = settled(self.rows, self.frames)
        if not found:
            raise AssertionError("the ball never comes to rest in %d passes of the replay" % self.frames)
        self.rest, self.period = found
        self.rest_row = self.rows[self.frames]
        self.rest_picture = shots[self.frames]


def state(row):
    return tuple(row[k] for k in FIELDS)


def settled(rows, last, at_least=30, longest=4):
    """The pass from which the state repeats with the shortest period (1 for
    a ball at rest; a ball that rocks between two momenta has period 2) up to
    pass `last`, and that period; None if no period up to `longest` holds for
    the last at_least passes."""
    for period in range(1, longest + 1):
        first = last
        while first - period >= 1 and state(rows[first - period]) == state(rows[first]):
            first -= 1
        if last - first >= at_least:
            return first, period
    return None


def differences(a, b):
    """How many pixels differ, and the box around them."""
    xs, ys = [], []
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            xs.append(i // 3 % 320)
            ys.append(i // 3 // 320)
    if not xs:
        return "none"
    return "%d pixels in x %d-%d, y %d-%d" % (len(xs), min(xs), max(xs), min(ys), max(ys))


def save(work, name, rgb):
    """Saves a 320x240 RGB screen as work/name, and returns the path."""
    path = os.path.join(work, name)
    Image.frombytes("RGB", (320, 240), rgb).save(path)
    return path


def expect_same(work, what, got, want, seen="window"):
    """Fails, with both screens saved, unless the screen `seen` showed is
    the replay's."""
    if got != want:
        g, w = save(work, "%s-%s.png" % (what, seen), got), save(work, what + "-replay.png", want)
        raise AssertionError("%s: the %s differs from the replay (%s); see %s and %s"
                             % (what, seen, differences(got, want), g, w))


def flashed(picture, colour):
    """The picture with the pixels of colour (RGB bytes) shown white, as the
    flash palette shows the bumpers' colour."""
    out = bytearray(picture)
    for i in range(0, len(out), 3):
        if out[i:i + 3] == colour:
            out[i:i + 3] = b"\xff\xff\xff"
    return bytes(out)


def is_flash_of(picture, under):
    """True if picture is `under` with the pixels of one colour shown white,
    as the flash palette shows the bumpers' colour."""
    colour = None
    for i in range(0, len(picture), 3):
        a, b = picture[i:i + 3], under[i:i + 3]
        if a != b:
            if a != b"\xff\xff\xff" or (colour is not None and b != colour):
                return False
            colour = b
    return colour is not None
