#!/usr/bin/python3
"""Makes the shelf of recorded games: each game is played in the real
window (its own Xvfb) with typed keys and recorded by the game itself, then
replayed by kelto-replay for its trace.

    tests/recordings/make.py --kelto K --replay R --dat kelto.dat [NAME]...
    tests/recordings/make.py --replay R --dat kelto.dat --traces [NAME]...

With --traces only the traces are made again, from the recordings as they
stand (after a change that is meant to move the game: the table, the rules).
Without NAME, every game of the shelf."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
import recorder  # noqa: E402
from xsession import XServer  # noqa: E402

# What each game types: key names, seconds to wait, "rest" to wait for the
# ball to come to rest.
GAMES = {
    "launch": [1.5, "space", "rest"],
    "nudges": [1.5, "a", 0.3, "d", 0.3, "s", 0.5, "a", "a", 0.6, "d", 0.2, "s", "s", "s", "rest"],
    "camera": [1.0, "minus", "minus", "minus", "minus", "minus", 0.4, "plus", "plus", 0.3, "minus",
               "plus", "plus", "plus", "plus", "plus", "plus", "rest"],
    "long": [1.2, "space", 0.8, "a", 0.6, "d", 0.9, "s", 0.4, "minus", "minus", "rest",
             "space", "space", 1.5, "d", 0.5, "a", "a", 0.7, "s", "rest",
             "s", 0.3, "space", 1.0, "minus", 0.4, "plus", 0.6, "d", 0.3, "d", 0.8, "space", "rest"],
}


def trace(replay, dat, recording, out):
    keys, _ = recorder.keylines(recording)
    folder = tempfile.mkdtemp()
    try:
        shutil.copy(dat, os.path.join(folder, "kelto.dat"))
        subprocess.run([os.path.abspath(replay), "--keys", os.path.abspath(recording), "--frames", str(keys[-1][0] + 1),
                        "--trace", os.path.abspath(out)], cwd=folder, check=True, timeout=300)
    finally:
        shutil.rmtree(folder)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kelto")
    ap.add_argument("--replay", required=True)
    ap.add_argument("--dat", required=True)
    ap.add_argument("--traces", action="store_true")
    ap.add_argument("names", nargs="*", choices=[[]] + sorted(GAMES))
    args = ap.parse_args()
    names = args.names or sorted(GAMES)
    if not args.traces:
        if not args.kelto:
            ap.error("--kelto is needed to record")
        work = tempfile.mkdtemp()
        with XServer() as x:
            for name in names:
                _, path, _ = recorder.record(x, os.path.abspath(args.kelto), os.path.abspath(args.dat),
                                             work, GAMES[name], name + ".txt")
                shutil.copy(path, os.path.join(here, name + ".txt"))
                print("recorded", name)
        shutil.rmtree(work)
    for name in names:
        trace(args.replay, args.dat, os.path.join(here, name + ".txt"), os.path.join(here, name + ".csv"))
        print("traced", name)


if __name__ == "__main__":
    main()
