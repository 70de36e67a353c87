"""A private X server for end-to-end tests: Xvfb on a display number it picks
itself, windows found by name, typed at with xdotool, read back straight
from the server (XGetImage, a few times faster than starting a capture
program each time, so that short-lived screens are caught), and closed the way a window manager's close button
does it (a WM_DELETE_WINDOW message)."""

import argparse
import ctypes
import ctypes.util
import io
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


class XServer:
    def __init__(self):
        self.proc = None
        self.display = None

    def start(self):
        if not shutil.which("Xvfb"):
            skip("no X server can be started: Xvfb is not installed")
        r, w = os.pipe()
        # -noreset: a server that resets when its last client leaves (the
        # game, xdotool, import each come and go) refuses the next for a moment.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 60
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 0.5)
            if ready:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
        os.close(r)
        if not number.strip().isdigit():
            err = b""
            if self.proc.poll() is not None:
                err = self.proc.stderr.read()
            self.stop()
            skip("no X server can be started: Xvfb failed: "
                 + err.decode(errors="replace").strip()[-300:])
        self.display = ":" + number.decode().strip()
        self.config_home = tempfile.mkdtemp(prefix="kelto-config-")
        return self

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        # The player's own settings stay out of the tests, and the tests'
        # out of the player's.
        env["XDG_CONFIG_HOME"] = self.config_home
        # In the sanitizer build, D-Bus and the GL driver (unloaded before
        # exit, so their stacks cannot even be named) leave allocations that
        # the leak checker reports as ours and turns into exit status 1. Our
        # own code is leak-checked by the unit tests; here every other check
        # stays on.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        # The game's sound goes to SDL's silent device unless a test asks for
        # another: a machine with no sound would say so on standard error.
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        return env

    def run(self, *args):
        out = subprocess.run(list(args), env=self.env(), capture_output=True, timeout=60)
        if out.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(args), out.stderr.decode(errors="replace")))
        return out.stdout.decode(errors="replace")

    def windows(self, name):
        """Ids of the mapped windows whose title is exactly name."""
        for _ in range(10):
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                                 env=self.env(), capture_output=True, timeout=30)
            # A window that goes away while the search walks the tree (SDL
            # opens and closes helper windows) makes it fail with BadWindow:
            # look again. Anything else on stderr is a real failure.
            if b"BadWindow" not in out.stderr:
                break
        if out.returncode != 0 and out.stderr:  # not just "none found"
            raise RuntimeError("xdotool search failed: " + out.stderr.decode(errors="replace"))
        return [int(line) for line in out.stdout.split()]

    def wait_window(self, name, proc, timeout=60):
        """The id of the program's window titled name, once it is there to stay."""
        # SDL may put a window up and replace it at once (a new X window for
        # the renderer's visual): the one to use is the one still there
        # a moment later.
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            ids = self.windows(name)
            if len(ids) == 1 and ids[0] == last:
                return last
            last = ids[0] if len(ids) == 1 else None
            if proc.poll() is not None:
                raise AssertionError("the program ended (status %d) before its window appeared"
                                     % proc.returncode)
            time.sleep(0.3)
        raise AssertionError("no window titled %r within %d s" % (name, timeout))

    def geometry(self, wid):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(wid))
        fields = dict(line.split("=", 1) for line in out.split())
        return int(fields["WIDTH"]), int(fields["HEIGHT"])

    def focus(self, wid):
        w, h = self.geometry(wid)
        self.run("xdotool", "mousemove", "--window", str(wid), str(w // 2), str(h // 2))
        self.run("xdotool", "windowfocus", "--sync", str(wid))

    def key(self, *names, delay=20):
        """Types keys on the keyboard (XTEST), into the focused window,
        `delay` ms apart."""
        self.run("xdotool", "key", "--delay", str(delay), *names)

    def capture(self, wid):
        """The window's picture as an RGB image."""
        if getattr(self, "grabber", None) is None:
            self.grabber = _Grabber(self.display)
        return self.grabber.grab(wid)

    def close_window(self, wid):
        """What a window manager sends when the close button is clicked."""
        send_delete_window(self.display, wid)

    def stop(self):
        if getattr(self, "grabber", None) is not None:
            self.grabber.close()
            self.grabber = None
        if getattr(self, "config_home", None):
            shutil.rmtree(self.config_home, ignore_errors=True)
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p)]

_ERRORHANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class _Grabber:
    """One connection to the server that reads windows' pixels back."""

    def __init__(self, display):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler.argtypes = [_ERRORHANDLER]
        x11.XSetErrorHandler.restype = ctypes.c_void_p
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.failed = False
        # A window that goes away under a read is an X error, which would end
        # the process by default: note it and fail the read instead.
        def on_error(dpy, ev):
            self.failed = True
            return 0
        self._handler = _ERRORHANDLER(on_error)
        x11.XSetErrorHandler(self._handler)
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)

    def grab(self, wid):
        x11 = self.x11
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.failed = False
        ok = x11.XGetGeometry(self.dpy, wid, *(ctypes.byref(v) for v in (root, x, y, w, h, border, depth)))
        if not ok or self.failed:
            raise RuntimeError("window %d is gone" % wid)
        all_planes = ctypes.c_ulong(-1).value
        img = x11.XGetImage(self.dpy, wid, 0, 0, w.value, h.value, all_planes, 2)  # ZPixmap
        x11.XSync(self.dpy, 0)
        if not img or self.failed:
            raise RuntimeError("cannot read window %d" % wid)
        try:
            im = img.contents
            # The server's screen is 24-bit: 32-bit pixels, blue in the low byte.
            if im.bits_per_pixel != 32 or im.red_mask != 0xff0000 or im.blue_mask != 0xff or im.byte_order:
                raise RuntimeError("window %d: %d-bit pixels, masks %x/%x/%x" % (
                    wid, im.bits_per_pixel, im.red_mask, im.green_mask, im.blue_mask))
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            return Image.frombuffer("RGB", (im.width, im.height), raw, "raw", "BGRX", im.bytes_per_line, 1)
        finally:
            x11.XFree(ctypes.cast(img.contents.data, ctypes.c_void_p))
            x11.XFree(ctypes.cast(img, ctypes.c_void_p))


def send_delete_window(display, wid):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display)
    try:
        ev = _Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = wid
        ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, wid, 0, 0, ctypes.byref(ev))
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


class Program:
    """A program of ours with a window on the server x, started by command in
    a folder of its own: its window found and given the keyboard, looked
    at, and ended."""

    def __init__(self, x, command, folder, env=None):
        self.x, self.folder = x, folder
        self.started = time.monotonic()
        self.proc = subprocess.Popen(list(command), cwd=folder, env=env or x.env(), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.wid = None

    def open(self):
        self.wid = self.x.wait_window("Kelto", self.proc)
        # how long this machine, as loaded as it is now, took to start the
        # program: the yardstick for how long it may take to end it
        self.opening = time.monotonic() - self.started
        self.x.focus(self.wid)
        return self

    def path(self, name):
        return os.path.join(self.folder, name)

    def screen(self):
        """The 320x240 screen the window shows, as RGB bytes."""
        return screen_of(self.x.capture(self.wid)).tobytes()

    def wait_end(self, timeout):
        """The exit status once the program has ended, None if it still
        runs after timeout seconds."""
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        return self.proc.returncode

    def end(self, timeout=60):
        """Waits for the program to end; returns (status, stderr)."""
        status = self.wait_end(timeout)
        if status is None:
            self.kill()
            raise AssertionError("the game still runs %d s after it should have ended" % timeout)
        return status, self.proc.stderr.read().decode(errors="replace")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def screen_of(img):
    """The 320x240 picture a window shows, read back from its whole-multiple,
    letterboxed, nearest-neighbour scaling: each screen pixel is the colour at
    the centre of its block. Raises if any block is not of one colour (a
    blurred or fractional scaling) or the letterbox is not black."""
    w, h = img.size
    s = min(w // 320, h // 240)
    if s < 1:
        raise AssertionError("window %dx%d is smaller than the 320x240 screen" % (w, h))
    ox, oy = (w - 320 * s) // 2, (h - 240 * s) // 2
    # A nearest-neighbour reduction by s takes pixel x * s + s // 2 of each
    # block: its centre.
    out = img.crop((ox, oy, ox + 320 * s, oy + 240 * s)).resize((320, 240), Image.NEAREST)
    # The whole picture must be exactly the screen blown up, inside black bars.
    expect = Image.new("RGB", (w, h))
    expect.paste(out.resize((320 * s, 240 * s), Image.NEAREST), (ox, oy))
    if expect.tobytes() != img.tobytes():
        bad = sum(1 for a, b in zip(expect.getdata(), img.getdata()) if a != b)
        raise AssertionError("the window (%dx%d, scale %d) is not the screen scaled by whole "
                             "pixels in black bars: %d pixels differ" % (w, h, s, bad))
    return out


def run_case(cases):
    """The command line of a window test, --kelto K --replay R --dat
    kelto.dat --work DIR CASE: runs cases["case_" + CASE](x, args) on a
    fresh X server, in an emptied DIR."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--kelto", required=True)
    ap.add_argument("--replay", required=True)
    ap.add_argument("--dat", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("case", choices=sorted(k[5:] for k in cases if k.startswith("case_")))
    args = ap.parse_args()
    for name in ("kelto", "replay", "dat", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    with XServer() as x:
        cases["case_" + args.case](x, args)
    print("passed")
