#!/usr/bin/python3
"""The Windows zip's speed under Wine beside the Linux build's: a
6,000-pass kelto-replay (the goal: within 3 times Linux's), and the
window's pass rate on Xvfb on either renderer (the goal: the game's 59.94
a second).

    bench_wine.py --zip build-win/kelto-windows-x64.zip --native build [--runs N] [--seconds S]

Build both first (./play --windows --build-only; cmake --build build).
Prints a Markdown table."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "windows"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "harness"))
import wine  # noqa: E402
from xsession import Program, XServer  # noqa: E402

RATE = 25175000 / 420000  # retraces a second
PASSES = 6000
CAMERA = "plus"  # a key that changes nothing the pass count depends on


def replay_seconds(command, folder, runs, passes=PASSES):
    times = []
    for _ in range(runs):
        started = time.monotonic()
        out = subprocess.run([*command, "--frames", str(passes)], cwd=folder, capture_output=True, timeout=600)
        times.append(time.monotonic() - started)
        if out.returncode != 0:
            raise SystemExit("%s failed: %s" % (command, out.stderr.decode(errors="replace")))
    return statistics.median(times)


def window_rate(x, command, folder, seconds):
    """Passes a second the window's game made between two typed keys
    `seconds` apart, from its own recording of them."""
    game = Program(x, [*command, "--record", "rate.txt"], folder).open()
    x.key(CAMERA)
    t0 = time.monotonic()
    time.sleep(seconds)
    x.key(CAMERA)
    t1 = time.monotonic()
    x.key("Escape")
    game.end()
    with open(os.path.join(folder, "rate.txt")) as f:
        frames = [int(line.split()[0]) for line in f if line[0].isdigit()]
    return (frames[1] - frames[0]) / (t1 - t0)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zip", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20)
    args = ap.parse_args()
    native = os.path.abspath(args.native)
    work = tempfile.mkdtemp(prefix="kelto-bench-wine-")
    try:
        root = os.path.join(work, "root")
        wine.setup(os.path.abspath(args.zip), root)
        folder = os.path.join(work, "play")
        os.makedirs(folder)
        shutil.copy(os.path.join(native, "kelto.dat"), folder)
        os.environ.update(wine.env(root))
        starter = [os.path.abspath(wine.WINE_RUN)]
        linux = replay_seconds([os.path.join(native, "tools", "kelto-replay")], folder, args.runs)
        # Wine's server kept running between the runs, as it is on a desktop
        server = subprocess.Popen([wine.server(), "-f", "-p"], env=wine.env(root), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        # the prefix's services start with its first program and keep its
        # standard output: let them keep none of ours
        subprocess.run([*starter, "cmd", "/c", "exit"], env=wine.env(root), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        try:
            windows = replay_seconds([*starter, wine.exe(root, "kelto-replay")], folder, args.runs)
            # what of it is Wine starting and ending a program
            start = replay_seconds([*starter, wine.exe(root, "kelto-replay")], folder, args.runs, 1)
        finally:
            # -k ends the services with the server; a signal would leave them
            wine.end_server(root)
            server.wait()
        rates = []
        # Under Wine on Xvfb the accelerated renderer is Direct3D over Wine's
        # GL over the X server's software GL: the software one is measured too
        for renderer in ("auto", "software"):
            os.environ["KELTO_RENDERER"] = renderer
            with XServer() as x:
                linux_rate = window_rate(x, [os.path.join(native, "game", "kelto")], folder, args.seconds)
                os.remove(os.path.join(folder, "rate.txt"))
                wine_rate = window_rate(x, [*starter, wine.exe(root, "kelto")], folder, args.seconds)
                os.remove(os.path.join(folder, "rate.txt"))
            wine.end_server(root)
            rates.append((renderer, linux_rate, wine_rate))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("| measure | Linux | Windows under Wine | goal |")
    print("|---|---|---|---|")
    print("| %d-pass replay, median of %d (s) | %.3f | %.3f (%.2fx) | within 3x |"
          % (PASSES, args.runs, linux, windows, windows / linux))
    print("| the same, less a 1-pass replay's %.3f s (s) | | %.3f (%.2fx) | |"
          % (start, windows - start, (windows - start) / linux))
    for renderer, linux_rate, wine_rate in rates:
        print("| window (renderer %s), passes a second over %g s | %.2f | %.2f | %.2f |"
              % (renderer, args.seconds, linux_rate, wine_rate, RATE))


if __name__ == "__main__":
    main()
