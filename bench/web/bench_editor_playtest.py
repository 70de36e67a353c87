#!/usr/bin/python3
"""The table editor's test launches measured in headless Chromium: the
playtest of the default table in the page's Web Workers against
kelto-playtest --jobs N with the same N, launches and seed (goal: within
3x), the two reports checked equal. Also the sizes of the editor's engine.

    bench_editor_playtest.py --site build-web/site --playtest build/tools/kelto-playtest
                             [--dat build/kelto.dat] [--launches 10000] [--jobs N]

Build the site first (./play --web --build-only). Prints a Markdown table."""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
from browser import Browser, Server  # noqa: E402
import editor_engine_test as engine_page  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--playtest", required=True)
    ap.add_argument("--dat", default=None)
    ap.add_argument("--launches", type=int, default=10000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()
    args.site = os.path.abspath(args.site)
    args.dat = os.path.abspath(args.dat or os.path.join(args.site, "kelto.dat"))
    args.work = tempfile.mkdtemp(prefix="kelto-bench-editor-")
    try:
        shutil.copy(args.dat, os.path.join(args.work, "kelto.dat"))
        began = time.monotonic()
        subprocess.run([os.path.abspath(args.playtest), "kelto.dat", "--launches", str(args.launches),
                        "--jobs", str(args.jobs), "--json", "native.json"], cwd=args.work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        native = time.monotonic() - began
        with Server(engine_page.lay_site(args)) as server, Browser() as browser:
            engine_page.open_engine(browser, server)
            engine_page.send(browser, "dat", open(args.dat, "rb").read())
            browser.evaluate("window.report = null; window.took = 0; const t0 = performance.now();"
                             " engine.playtest({dat, launches: %d, workers: %d}).then((r) => {"
                             " window.took = performance.now() - t0; window.report = r.text; },"
                             " (e) => { window.report = String(e); }), 0" % (args.launches, args.jobs))
            report = browser.wait("window.report", timeout=3600, what="the page's playtest")
            page = browser.evaluate("window.took") / 1000
        same = report == open(os.path.join(args.work, "native.json")).read()
        print("| what | figure |\n|---|---|")
        print("| launches, workers | %d, %d |" % (args.launches, args.jobs))
        print("| kelto-playtest --jobs %d | %.1f s |" % (args.jobs, native))
        print("| the page's Web Workers | %.1f s (%.2fx; goal 3x) |" % (page, page / native))
        print("| reports equal | %s |" % ("yes" if same else "NO"))
        for name in ("kelto-editor.wasm", "kelto-editor.js", "engine.js", "editor-worker.js"):
            data = open(os.path.join(args.site, name), "rb").read()
            print("| %s | %d bytes, %d gzipped |" % (name, len(data), len(gzip.compress(data, 9))))
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
