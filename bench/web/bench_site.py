#!/usr/bin/python3
"""The web page measured in headless Chromium: the pass rate and the spread
of the pass interval on a 60 Hz and on emulated 120 and 144 Hz animation
frames, the time from navigation to the first frame, the CPU time of the
browser's processes with the ball moving and at rest, and what the page
downloads.

    bench_site.py --site build-web/site [--runs N] [--long PASSES]

Build the site first (./play --web --build-only). Prints a Markdown table."""

import argparse
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from browser import Browser, Server, file_sizes, frames_at  # noqa: E402

PERIOD_MS = 420000 / 25175000 * 1000  # one retrace

# Notes the time of the animation frame in which each pass is shown (a frame
# late at most, which is why the page keeps the time itself), and counts the
# page's drawings.
PASSLOG = r"""
(() => {
  window.benchPasses = [];
  window.benchDraws = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function () {
    benchDraws++;
    if (window.benchFirst === undefined && window.kelto && kelto.passes > 0)
      window.benchFirst = performance.now();
    return put.apply(this, arguments);
  };
  let seen = 0;
  const watch = () => {
    if (window.kelto && kelto.passes !== seen) {
      seen = kelto.passes;
      benchPasses.push([seen, kelto.frame]);
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})();
"""

def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, IndexError):
            pass
    return total


def rate(url, hz, passes=600):
    """Passes a second over `passes` passes after the first second, and the
    spread of the pass interval from one retrace."""
    with Browser() as b:
        if hz:
            b.before_load(frames_at(hz))
        b.before_load(PASSLOG)
        b.go(url)
        b.wait("window.kelto && kelto.passes > 0")
        start = b.evaluate("kelto.passes") + 60
        b.wait("kelto.passes >= %d" % (start + passes + 1), passes / 30 + 30)
        log = dict(b.evaluate("benchPasses"))
    times = [log[n] for n in range(start, start + passes + 1) if n in log]
    if len(times) < passes + 1:
        raise RuntimeError("passes went unseen (%d of %d)" % (len(times), passes + 1))
    rate_hz = passes / ((times[-1] - times[0]) / 1000)
    dev = sorted(abs((b - a) - PERIOD_MS) for a, b in zip(times, times[1:]))
    return rate_hz, dev[int(len(dev) * 0.99) - 1], dev[-1]


def first_frame(url, runs):
    got = []
    for _ in range(runs):
        with Browser() as b:
            b.before_load(PASSLOG)
            b.go(url)
            got.append(b.wait("window.benchFirst", 30))
    return statistics.median(got), max(got)


# A page that only asks for every animation frame: what the browser costs
# before the game does anything.
BARE = "data:text/html,<script>function f(){requestAnimationFrame(f)}f()</script>"


def bare_cpu(seconds=5):
    with Browser() as b:
        b.go(BARE)
        time.sleep(1)
        hz = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), cpu_ticks(b.pids())
        time.sleep(seconds)
        return (cpu_ticks(b.pids()) - c0) / hz / (time.monotonic() - t0) * 100


def cpu(url, seconds=5):
    """CPU of all the browser's processes, % of one core, with the ball
    moving (launched every second) and then at rest; and the drawings at
    rest."""
    with Browser() as b:
        b.before_load(PASSLOG)
        b.go(url)
        b.wait("window.kelto && kelto.passes > 240", 30)
        hz = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), cpu_ticks(b.pids())
        for _ in range(seconds):
            b.key(" ")
            time.sleep(1)
        moving = (cpu_ticks(b.pids()) - c0) / hz / (time.monotonic() - t0) * 100
        # wait for the ball to settle: no drawing for two seconds
        for _ in range(30):
            d = b.evaluate("benchDraws")
            time.sleep(2)
            if b.evaluate("benchDraws") == d:
                break
        d0 = b.evaluate("benchDraws")
        t0, c0 = time.monotonic(), cpu_ticks(b.pids())
        time.sleep(seconds)
        rest = (cpu_ticks(b.pids()) - c0) / hz / (time.monotonic() - t0) * 100
        drawn = b.evaluate("benchDraws") - d0
    return moving, rest, drawn



def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--long", type=int, default=6000, help="passes of the long rate run")
    args = ap.parse_args()
    with Server(args.site) as server:
        print("| what | measured |")
        print("|---|---|")
        for hz, name in ((None, "the browser's own animation frames (60 Hz)"), (120, "emulated 120 Hz frames"),
                         (144, "emulated 144 Hz frames")):
            r, p99, worst = rate(server.url, hz)
            print("| passes a second, %s | %.3f (interval off one retrace: p99 %.2f ms, worst %.2f ms) |"
                  % (name, r, p99, worst))
        r, p99, worst = rate(server.url, None, args.long)
        print("| passes a second, the browser's own frames, over %d passes | %.3f (p99 %.2f ms, worst %.2f ms) |"
              % (args.long, r, p99, worst))
        median, worst = first_frame(server.url, args.runs)
        print("| navigation to the first frame, default table | median %.0f ms, worst %.0f ms of %d |"
              % (median, worst, args.runs))
        moving, rest, drawn = cpu(server.url)
        print("| CPU of the browser's processes, ball moving | %.1f%% of a core |" % moving)
        print("| CPU of the browser's processes, ball at rest | %.1f%% of a core, %d drawings in 5 s |" % (rest, drawn))
        print("| CPU of the browser's processes, a bare page asking for every frame | %.1f%% of a core |"
              % bare_cpu())
        s = file_sizes(args.site, ("kelto.js", "kelto.wasm", "page.js", "keys.js", "index.html"))
        code = s["kelto.js"][1] + s["kelto.wasm"][1]
        print("| kelto.js + kelto.wasm, gzip -9 | %.1f KB (%s) |" % (code / 1024, ", ".join(
            "%s %.1f KB, %.1f KB gzip" % (n, a / 1024, g / 1024) for n, (a, g) in s.items())))


if __name__ == "__main__":
    main()
