#!/usr/bin/python3
"""kelto-replay.exe under Wine against the Linux kelto-replay: the same
keys on the same table give the same trace, shots and sound track, byte for
byte.

    replay_test.py --root DIR --native KELTO_REPLAY --dat kelto.dat --work DIR
                   (--recording NAME.txt | --scripts)

--recording replays one game of the shelf (tests/recordings) to its end;
--scripts replays the short key scripts below."""

import argparse
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine  # noqa: E402

# name: (passes, [(frame, key code)], shots): each a path through the game
# a player takes often
SCRIPTS = {
    "rest": (300, [], [1, 300]),
    "launch": (900, [(60, 32)], [61, 300, 900]),
    "nudges": (900, [(60, 32), (200, 97), (230, 100), (260, 115), (400, 97), (401, 100)], [201, 402, 900]),
    "camera": (400, [(20, 43), (21, 43), (60, 45), (120, 43), (200, 32)], [22, 121, 400]),
    "escape": (600, [(60, 32), (150, 27)], [100, 149]),
}


def outputs(command, folder, dat, keys, frames, shots, cwd_run):
    os.makedirs(folder)
    shutil.copy(dat, os.path.join(folder, "kelto.dat"))
    args = ["--keys", keys, "--frames", str(frames), "--trace", "trace.csv", "--wav", "sound.wav"]
    for f in shots:
        args += ["--shot", "%d:shot%d.png" % (f, f)]
    out = cwd_run(command, args, folder)
    if out.returncode != 0:
        raise AssertionError("%s ended with status %d: %s" % (command, out.returncode,
                                                             out.stderr.decode(errors="replace")[-500:]))
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))
            if name != "kelto.dat"}


def compare(args, name, keys, frames, shots):
    work = os.path.join(args.work, name)
    native = outputs(args.native, os.path.join(work, "linux"), args.dat, keys, frames, shots,
                     lambda c, a, d: subprocess.run([c, *a], cwd=d, capture_output=True, timeout=300))
    windows = outputs("kelto-replay", os.path.join(work, "windows"), args.dat, keys, frames, shots,
                      lambda c, a, d: wine.run(args.root, c, *a, cwd=d))
    if sorted(native) != sorted(windows):
        raise AssertionError("%s: Linux wrote %s, Windows %s" % (name, sorted(native), sorted(windows)))
    for f in native:
        if native[f] != windows[f]:
            raise AssertionError("%s: %s differs (%d bytes on Linux, %d on Windows; both kept in %s)"
                                 % (name, f, len(native[f]), len(windows[f]), work))
    shutil.rmtree(work)
    print("%s: %d passes, the trace, %d shots and the sound track as on Linux" % (name, frames, len(shots)))


def main():
    ap = argparse.ArgumentParser()
    for a in ("--root", "--native", "--dat", "--work"):
        ap.add_argument(a, required=True)
    which = ap.add_mutually_exclusive_group(required=True)
    which.add_argument("--recording")
    which.add_argument("--scripts", action="store_true")
    args = ap.parse_args()
    for a in ("root", "native", "dat", "work"):
        setattr(args, a, os.path.abspath(getattr(args, a)))
    wine.skip_without_wine()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    if args.recording:
        recording = os.path.abspath(args.recording)
        with open(os.path.splitext(recording)[0] + ".csv") as f:
            frames = sum(1 for _ in f) - 1
        name = os.path.splitext(os.path.basename(recording))[0]
        compare(args, name, recording, frames, [1, frames // 2, frames - 1])
        return
    for name, (frames, keys, shots) in SCRIPTS.items():
        path = os.path.join(args.work, name + ".keys")
        with open(path, "w") as f:
            f.writelines("%d %d\n" % k for k in keys)
        compare(args, name, path, frames, shots)


if __name__ == "__main__":
    main()
