"""Games played in the real window (Xvfb) with typed keys and recorded by the
game itself (kelto --record), for the recording tests and for the shelf of
recorded games in tests/recordings/."""

import os
import shutil
import tempfile
import time

from xsession import Program

RATE = 25175000 / 420000  # retraces a second


class Window(Program):
    """kelto with arguments, started in a folder of its own that holds the
    table as kelto.dat, its window open."""

    def __init__(self, x, kelto, dat, work, args=()):
        folder = tempfile.mkdtemp(dir=work)
        shutil.copy(dat, os.path.join(folder, "kelto.dat"))
        super().__init__(x, [kelto] + list(args), folder)
        self.open()

    def steady(self, timeout=60):
        """The screen once it has stayed the same for about a second (the
        ball at rest, the camera still)."""
        deadline = time.monotonic() + timeout
        last, same = None, 0
        while time.monotonic() < deadline:
            picture = self.screen()
            same = same + 1 if picture == last else 0
            if same == 3:
                return picture
            last = picture
            time.sleep(0.3)
        raise AssertionError("the window never came to rest within %d s" % timeout)

    def play(self, steps):
        """Runs steps: a key name to type, a number of seconds to wait, or
        "rest" to wait for a still screen."""
        for step in steps:
            if step == "rest":
                self.steady()
            elif isinstance(step, (int, float)):
                time.sleep(step)
            else:
                self.x.key(step)



def record(x, kelto, dat, work, steps, name="game.txt"):
    """Plays steps in a window that records into name, waits for a still
    screen, takes it as the game's last picture and ends the game with
    Escape. Returns (window, path of the recording, last picture)."""
    game = Window(x, kelto, dat, work, ["--record", name])
    try:
        game.play(steps)
        last = game.steady()
        x.key("Escape")
        status, err = game.end()
    finally:
        game.kill()
    if status != 0:
        raise AssertionError("kelto --record ended with status %d: %s" % (status, err))
    return game, game.path(name), last


def keylines(path):
    """[(frame, code)] of a recording, and {frame: screenshot file} of its
    screenshot notes."""
    keys, shots = [], {}
    with open(path) as f:
        for line in f:
            text = line.split("#", 1)[0].split()
            if text:
                keys.append((int(text[0]), int(text[1])))
            elif line.startswith("# screenshot ") and ": frame " in line:
                name, rest = line[len("# screenshot "):].split(": frame ", 1)
                shots[int(rest.split()[0])] = name
    return keys, shots
