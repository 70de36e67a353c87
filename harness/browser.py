"""Headless Chromium driven over its devtools protocol: one page, keys and
touches sent as input events, scripts evaluated in the page. Also the local
server for the site (scripts/serve-web.py)."""

import argparse
import base64
import gzip
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = "/usr/bin/chromium"
SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "serve-web.py")


def file_sizes(site, names):
    """Each named file of the site that is there: (bytes, bytes gzipped -9)."""
    out = {}
    for name in names:
        path = os.path.join(site, name)
        if os.path.exists(path):
            data = open(path, "rb").read()
            out[name] = (len(data), len(gzip.compress(data, 9)))
    return out


def case_arguments(cases, paths):
    """A page test's command line: --NAME for each of paths (made absolute)
    and the case to run, one of cases; the work folder starts empty."""
    ap = argparse.ArgumentParser()
    for name in paths:
        ap.add_argument("--" + name, required=True)
    ap.add_argument("case", choices=sorted(cases))
    args = ap.parse_args()
    for name in paths:
        setattr(args, name, os.path.abspath(getattr(args, name)))
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    return args


class Server:
    """The site served on 127.0.0.1, any free port."""

    def __init__(self, folder):
        self.proc = subprocess.Popen(["/usr/bin/python3", SERVE, folder, "--port", "0"],
                                     stdout=subprocess.PIPE, text=True)
        self.url = self.proc.stdout.readline().strip()
        if not self.url:
            raise RuntimeError("the site server did not start")

    def close(self):
        self.proc.terminate()
        self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def frames_at(hz):
    """A script that replaces the browser's animation frames, before the
    page loads, with frames at hz stamped on the frame clock's own grid, as
    a display of that rate would stamp them. While window.framesPaused is
    true none come, as for a page hidden in a background tab."""
    return r"""
(() => {
  const period = 1000 / %s;
  let queue = [], id = 0;
  const run = () => {
    const t = Math.floor(performance.now() / period) * period;
    if (!window.framesPaused) {
      const now = queue;
      queue = [];
      now.forEach(([, cb]) => cb(t));
    }
    setTimeout(run, Math.max(0, t + period - performance.now()));
  };
  setTimeout(run, 0);
  window.requestAnimationFrame = cb => { queue.push([++id, cb]); return id; };
  window.cancelAnimationFrame = n => { queue = queue.filter(([k]) => k !== n); };
})();
""" % hz


# Keys as a US keyboard sends them: key, code, text, legacy key code.
KEYS = {
    " ": ("Space", " ", 32), "s": ("KeyS", "s", 83), "a": ("KeyA", "a", 65), "d": ("KeyD", "d", 68),
    "+": ("NumpadAdd", "+", 107), "-": ("Minus", "-", 189), "x": ("KeyX", "x", 88),
    "Escape": ("Escape", "", 27), "F11": ("F11", "", 122), "F12": ("F12", "", 123),
    "p": ("KeyP", "p", 80), "Pause": ("Pause", "", 19), "Tab": ("Tab", "", 9),
    "F7": ("F7", "", 118), "F8": ("F8", "", 119), "F9": ("F9", "", 120),
}


class Browser:
    def __init__(self, width=1000, height=800, touch=False, flags=()):
        self.profile = tempfile.mkdtemp(prefix="kelto-chromium-")
        args = [CHROMIUM, "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--mute-audio",
                "--window-size=%d,%d" % (width, height)] + list(flags) + ["about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port = self._port()
        self.ws = None
        deadline = time.monotonic() + 30
        while True:
            with urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=10) as r:
                page = next((t for t in json.load(r) if t["type"] == "page"), None)
            if page:
                break
            if time.monotonic() > deadline:
                raise RuntimeError("Chromium shows no page")
            time.sleep(0.1)
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=touch)
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)

    def _port(self):
        path = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(path) or not open(path).read().strip():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("Chromium did not start")
            time.sleep(0.05)
        return int(open(path).read().split()[0])

    def call(self, method, **params):
        self.next_id += 1
        me = self.next_id
        self.ws.send(json.dumps({"id": me, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == me:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            self.events.append(msg)

    def evaluate(self, script):
        """The value of a script (an expression, awaited if a promise)."""
        r = self.call("Runtime.evaluate", expression=script, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in r:
            raise RuntimeError("in the page: %s" % r["exceptionDetails"])
        return r["result"].get("value")

    def before_load(self, script):
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def go(self, url):
        self.call("Page.navigate", url=url)

    def wait(self, condition, timeout=30, what=None):
        """Waits until a script's value is true; returns it."""
        return self.wait_for(condition, bool, timeout, what)

    def wait_for(self, script, good, timeout=30, what=None):
        """Waits until good(the script's value) holds; returns the value.
        Fails with the last value seen."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(script)
            except RuntimeError as e:
                value = e  # the page is still loading
            if not isinstance(value, RuntimeError) and good(value):
                return value
            if time.monotonic() > deadline:
                raise AssertionError("waited %d s for %s; the last look gave %r"
                                     % (timeout, what or script, value))
            time.sleep(0.02)

    def key(self, name):
        code, text, vk = KEYS[name]
        down = dict(type="keyDown", key=name, code=code, windowsVirtualKeyCode=vk)
        if text:
            down.update(text=text, unmodifiedText=text)
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=code, windowsVirtualKeyCode=vk)

    def throttle(self, bytes_per_second):
        """Every download of the page at most this fast."""
        self.call("Network.enable")
        self.call("Network.emulateNetworkConditions", offline=False, latency=0,
                  downloadThroughput=bytes_per_second, uploadThroughput=-1)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def touch(self, points):
        """One finger along [(x, y), ...]: down at the first, up after the last."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=points[0][0], y=points[0][1])])
        for x, y in points[1:]:
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[dict(x=x, y=y)])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def choose_file(self, selector, path, timeout=30):
        """Gives the file input at selector the file at path. A page still
        loading replaces its document's nodes under the calls that name
        them: the whole choice is made again until it holds."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                root = self.call("DOM.getDocument")["root"]["nodeId"]
                node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
                if node:
                    self.call("DOM.setFileInputFiles", files=[os.path.abspath(path)], nodeId=node)
                    return
                why = "no %s on the page" % selector
            except RuntimeError as e:
                why = str(e)
            if time.monotonic() > deadline:
                raise AssertionError("could not choose %s in %s for %d s: %s" % (path, selector, timeout, why))
            time.sleep(0.05)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def pids(self):
        """The browser's processes: its own and all their descendants."""
        found, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(c) for c in f.read().split()]
            except OSError:
                pass
        return found

    def close(self):
        if self.ws:
            self.ws.close()
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
