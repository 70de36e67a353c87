#!/usr/bin/python3
"""A second model of the ball's rules, written apart from the game's code,
against kelto-replay on a real table: the object map comes from the
archive's object picture as Pillow decodes it, the keys are random, and
every row of the trace must agree to the last bit.

usage: model.py KELTO-REPLAY ARCHIVE [FRAMES] [SEEDS]
Exit status 77 when Pillow is missing.
"""
import io
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("Pillow is missing (Debian python3-pil)")
    sys.exit(77)


def single(v):
    """v rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def member(dat, name):
    files = struct.unpack_from("<h", dat, 2)[0]
    for i in range(files):
        raw, offset = struct.unpack_from("<16si", dat, 4 + 20 * i)
        if raw.split(b"\0")[0] == name.upper().encode():
            return dat[offset:]
    raise SystemExit("no member " + name)


def objectmap(dat):
    picture = Image.open(io.BytesIO(member(dat, "pobj0.pcx")))
    if picture.size != (320, 480) or picture.mode not in ("P", "L"):
        raise SystemExit("the object picture is not a 320x480 picture of colour indices")
    return list(picture.getdata())


MASKS = [  # left, right, down, up: (mask row, mask column)
    [(3, 1), (4, 1), (5, 0), (6, 0), (7, 0), (8, 1), (9, 1)],
    [(3, 11), (4, 11), (5, 12), (6, 12), (7, 12), (8, 11), (9, 11)],
    [(11, 3), (11, 4), (11, 8), (11, 9), (12, 5), (12, 6), (12, 7)],
    [(0, 5), (0, 6), (0, 7), (1, 3), (1, 4), (1, 8), (1, 9)],
]
GRAVITY, FRICTION = single(-0.05), single(0.001)


class Game:
    def __init__(self, codes):
        self.codes = codes
        self.x, self.y, self.mx, self.my = 301.0, 202.0, 0.0, 0.0
        self.camera, self.bumper = 240, 100

    def probe(self, points):
        s = single(self.y + self.camera)
        found = 0
        for r, k in points:
            at = math.trunc(r + s) * 320 + math.trunc(k + self.x)
            found = max(found, self.codes[at] if 0 <= at < 153600 else 0)
        return found

    def move(self):
        self.my = single(self.my + GRAVITY)
        if self.mx > 0:
            self.mx = max(single(self.mx - FRICTION), 0.0)
        elif self.mx < 0:
            self.mx = min(single(self.mx + FRICTION), 0.0)
        wasx, wasy = self.mx, self.my
        self.x = single(self.x - self.mx)
        step = self.my
        if step > 0 and self.y < 60 and self.camera > 0:
            self.camera, step = max(math.trunc(self.camera - step), 0), 0.0
        elif step < 0 and self.y > 180 and self.camera < 240:
            self.camera, step = min(math.trunc(self.camera - step), 240), 0.0
        self.y = single(self.y - step)
        for side, kick, factor in ((0, -4.0, -0.8), (1, 4.0, -0.8), (2, 4.0, -0.5), (3, -4.0, 0.5)):
            code = self.probe(MASKS[side])
            if not code:
                continue
            if side < 2:
                self.x = single(self.x + wasx)
                self.mx = kick if code == 2 else single(self.mx * factor)
            else:
                self.y = single(self.y + wasy)
                self.my = kick if code == 2 else single(self.my * factor)
            if code == 2:
                self.bumper = 255
        if self.y > 227:
            self.y, self.my = 227.0, 0.0
        if self.y < 0:
            self.y, self.my = 0.0, 0.0
        if self.x < 0:
            self.x, self.mx = 0.0, 0.0
        if self.x > 307:
            self.x, self.mx = 307.0, 0.0

    def key(self, code):
        if code == 32:
            self.my = single(self.my + 8)
        elif code == 115:
            self.my = single(self.my + 2)
        elif code == 97:
            self.mx = single(self.mx + 2)
        elif code == 100:
            self.mx = single(self.mx - 2)
        elif code == 43:
            self.camera = min(self.camera + 1, 240)
        elif code == 45:
            self.camera = max(self.camera - 1, 0)


def trace(codes, keys, frames):
    game, waiting = Game(codes), []
    rows = ["frame,ballx,bally,ballmomx,ballmomy,cameray,flash"]
    for frame in range(1, frames + 1):
        game.move()
        flash = int(game.bumper > 100)
        game.bumper = 100
        for code in keys.get(frame, []):
            if len(waiting) < 15:  # the keyboard buffer drops what does not fit
                waiting.append(code)
        code = waiting.pop(0) if waiting else None
        if code is not None:
            game.key(code)
        rows.append("%d,%.9g,%.9g,%.9g,%.9g,%d,%d" % (frame, game.x, game.y, game.mx, game.my, game.camera, flash))
        if code == 27:
            break
    return "\n".join(rows) + "\n"


def randomkeys(seed, frames):
    rng = random.Random(seed)
    keys = {}
    for frame in range(1, frames + 1):
        if rng.random() < 0.06:
            burst = rng.choice([1, 1, 1, 2, 3, 18])
            keys[frame] = [rng.choice([32, 32, 115, 97, 100, 43, 45, 97, 100, 0, 65, 59]) for _ in range(burst)]
    return keys


def main():
    replay, archive = os.path.abspath(sys.argv[1]), sys.argv[2]
    frames = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    seeds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    with open(archive, "rb") as fp:
        dat = fp.read()
    codes = objectmap(dat)
    folder = tempfile.mkdtemp(prefix="kelto-model-")
    failed = False
    try:
        shutil.copy(archive, os.path.join(folder, "kelto.dat"))
        for seed in range(seeds):
            keys = randomkeys(seed, frames)
            with open(os.path.join(folder, "keys.txt"), "w") as fp:
                for frame in sorted(keys):
                    for code in keys[frame]:
                        fp.write("%d %d\n" % (frame, code))
            subprocess.run([replay, "--frames", str(frames), "--keys", "keys.txt", "--trace", "trace.csv"],
                           cwd=folder, check=True)
            with open(os.path.join(folder, "trace.csv")) as fp:
                got = fp.read().splitlines()
            want = trace(codes, keys, frames).splitlines()
            flashes = sum(row.endswith(",1") for row in want[1:])
            for n, (g, w) in enumerate(zip(got, want)):
                if g != w:
                    print("seed %d, row %d:\n  kelto-replay %s\n  model        %s" % (seed, n, g, w))
                    failed = True
                    break
            else:
                if len(got) != len(want):
                    print("seed %d: %d rows, the model has %d" % (seed, len(got), len(want)))
                    failed = True
                else:
                    print("seed %d: %d passes agree, %d with a flash" % (seed, len(want) - 1, flashes))
    finally:
        shutil.rmtree(folder)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
