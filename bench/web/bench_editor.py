#!/usr/bin/python3
"""The table editor measured in headless Chromium: the times between the
page's animation frames while strokes are drawn with the CPU throttled 4x,
and the editor's own code with its engine, gzipped, beside the game's.
(bench_editor_playtest.py times its test launches.)

    bench_editor.py --site build-web/site [--strokes N]

Build the site first (./play --web --build-only). Prints a Markdown table.
Each stroke waits for its checks, so a check that held up the drawing
would show among the gaps."""

import argparse
import os
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness"))
from browser import Browser, Server, file_sizes  # noqa: E402

# Stamps every animation frame, so the gaps between them can be read.
FRAMES = r"""
(() => {
  window.benchFrames = [];
  const tick = t => { benchFrames.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})();
"""

# The editor's own files: the page, its scripts, the engine's glue and module.
EDITOR = ("editor.html", "editor.css")
ENGINE = ("engine.js", "editor-worker.js", "kelto-editor.js", "kelto-editor.wasm")


def strokes(b, tool, count):
    """count strokes of the tool across the board, each 40 mouse moves and
    then the checks of the table as drawn; returns the frame gaps (ms) while
    they were drawn and checked."""
    b.evaluate("keltoEditor.V.zoomTo(2); keltoEditor.V.whole()")
    b.evaluate("document.getElementById('tool-%s').click()" % tool)
    left, top = b.evaluate("(() => { const r = keltoEditor.V.canvas.getBoundingClientRect(), v = keltoEditor.V.view;"
                           " return [r.left - v.x * v.zoom, r.top - v.y * v.zoom]; })()")
    zoom = b.evaluate("keltoEditor.V.view.zoom")
    start = b.evaluate("benchFrames.length")
    for n in range(count):
        y = 40 + (n * 37) % 400
        points = [(20 + i * 7, y + (i * 5) % 60) for i in range(40)]
        mouse = lambda kind, p, buttons: b.call("Input.dispatchMouseEvent", type=kind, x=left + p[0] * zoom,
                                                y=top + p[1] * zoom, button="left", buttons=buttons, clickCount=1)
        mouse("mousePressed", points[0], 1)
        for p in points[1:]:
            mouse("mouseMoved", p, 1)
        mouse("mouseReleased", points[-1], 0)
        b.wait("!keltoEditor.C.pending()", 60, "the checks of stroke %d" % n)
    b.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    stamps = b.evaluate("benchFrames.slice(%d)" % start)
    return [b - a for a, b in zip(stamps, stamps[1:])]



def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--strokes", type=int, default=20)
    args = ap.parse_args()
    with Server(args.site) as server, Browser(1280, 860) as b:
        b.before_load(FRAMES)
        b.go(server.url + "editor.html")
        b.wait("window.keltoEditor && keltoEditor.state === 'ready'", 60, "the editor")
        b.call("Emulation.setCPUThrottlingRate", rate=4)
        print("| drawing, CPU throttled 4x | frame gap median | p95 | worst | gaps over 20 ms |")
        print("|---|---|---|---|---|")
        for tool in ("pencil", "line", "rect", "ellipse"):
            gaps = sorted(strokes(b, tool, args.strokes))
            p95 = gaps[int(len(gaps) * 0.95)]
            late = sum(g > 20 for g in gaps)
            print("| %s, %d strokes | %.1f ms | %.1f ms | %.1f ms | %d of %d |"
                  % (tool, args.strokes, statistics.median(gaps), p95, gaps[-1], late, len(gaps)))
        b.call("Emulation.setCPUThrottlingRate", rate=1)
    page = [n for n in os.listdir(args.site) if n.endswith(".js") and n not in ENGINE and
            n not in ("page.js", "tables.js", "help.js", "kelto.js", "kelto-check.js", "keys.js", "frames.js",
                         "sound.js", "worklet.js")]
    own = {n: g for n, (_, g) in file_sizes(args.site, list(EDITOR) + sorted(page)).items()}
    engine = {n: g for n, (_, g) in file_sizes(args.site, ENGINE).items()}
    game = {n: g for n, (_, g) in file_sizes(args.site, ("kelto.js", "kelto.wasm")).items()}
    print()
    print("| gzip -9 | KB |")
    print("|---|---|")
    print("| the editor's page (%d files) | %.1f |" % (len(own), sum(own.values()) / 1024))
    print("| its engine (%s) | %.1f |" % (", ".join(engine), sum(engine.values()) / 1024))
    print("| the editor with its engine (goal < 120) | %.1f |" % ((sum(own.values()) + sum(engine.values())) / 1024))
    print("| beside it, the game it plays (kelto.js, kelto.wasm) | %.1f |" % (sum(game.values()) / 1024))


if __name__ == "__main__":
    main()
