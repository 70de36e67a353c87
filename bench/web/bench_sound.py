#!/usr/bin/python3
"""The page's sound measured in headless Chromium over a long game (the ball
launched every second): underruns of the audio worklet, how far the sound
queued runs ahead of the picture, and whether the samples handed to Web
Audio are the replay's track (tests/web/site_test.py's sound case checks
that to the sample for a short game).

    bench_sound.py --site build-web/site [--seconds 60]

Build the site first (./play --web --build-only). Prints a Markdown table."""

import argparse
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from browser import Browser, Server, file_sizes  # noqa: E402

RETRACE = 48000 / 59.94  # frames of the stream a retrace owns


def play(url, seconds):
    """The worklet's counts over `seconds` of play, after five to settle."""
    with Browser(flags=["--autoplay-policy=no-user-gesture-required"]) as b:
        b.go(url)
        b.wait("window.kelto && kelto.sound.state === 'running' && kelto.passes > 60", 30)
        for _ in range(5):
            b.key(" ")
            time.sleep(1)
        b.evaluate("keltoSound.recount()")
        b.wait("kelto.sound.worklet.recounts === 1", 10)
        handed = b.evaluate("kelto.sound.handed")
        passes = b.evaluate("kelto.passes")
        for _ in range(seconds):
            b.key(" ")
            time.sleep(1)
        # the worklet tells every half second
        b.wait("kelto.sound.worklet.frames >= %d" % (b.evaluate("kelto.sound.handed") - handed - 2 * 24000), 10)
        seen = b.evaluate("kelto.sound.worklet")
        return seen, b.evaluate("kelto.passes") - passes



def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--seconds", type=int, default=60)
    args = ap.parse_args()
    with Server(args.site) as server:
        seen, passes = play(server.url, args.seconds)
    print("| what | measured |")
    print("|---|---|")
    print("| %d s of play (%d passes, %d frames of sound) | %d underruns, %d frames cut |"
          % (args.seconds, passes, seen["frames"], seen["underruns"], seen["cut"]))
    print("| sound queued ahead of the picture, as a retrace's frames arrive | at most %d frames (%.2f retraces),"
          " at least %d before they arrive |" % (seen["most"], seen["most"] / RETRACE, seen["least"]))
    s = file_sizes(args.site, ("kelto.js", "kelto.wasm", "sound.js", "worklet.js"))
    print("| the sound's files, gzip -9 | %s |" % ", ".join("%s %.1f KB" % (n, g / 1024) for n, (_, g) in s.items()))


if __name__ == "__main__":
    main()
