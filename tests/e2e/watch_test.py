#!/usr/bin/python3
"""kelto --watch TABLE in a real window (its own Xvfb): the table's file is
rewritten under the running game, which starts over on it and shows the new
board, held against kelto-replay's screen of the new table; a file that
does not load leaves the game playing the table before, the window's title
saying why. Exit 77: no X server (skipped).

    watch_test.py --kelto K --replay R --dat kelto.dat --work DIR CASE"""

import os
import struct
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "harness"))
import replay as rp  # noqa: E402
from window_test import Game, wait_screen  # noqa: E402
from xsession import run_case  # noqa: E402


def members(data):
    """[(name, bytes)] of an archive, each up to the next offset."""
    count = struct.unpack_from("<h", data, 2)[0]
    entries = [struct.unpack_from("<16si", data, 4 + 20 * i) for i in range(count)]
    ends = sorted(offset for _, offset in entries) + [len(data)]
    return [(name.rstrip(b"\0"), data[offset:min(e for e in ends if e > offset)]) for name, offset in entries]


def pack(parts):
    """The archive keltodat packs of [(name, bytes)]."""
    head = struct.pack("<hh", 0, len(parts))
    offset = 4 + 20 * len(parts)
    for name, data in parts:
        head += struct.pack("<16si", name, offset)
        offset += len(data)
    return head + b"".join(data for _, data in parts)


def write(path, data):
    """Writes as a paint program saves: in place, in two goes."""
    with open(path, "wb") as f:
        f.write(data[:len(data) // 2])
        f.flush()
        f.write(data[len(data) // 2:])


def case_rewrite(x, args):
    old = open(args.dat, "rb").read()
    parts = dict(members(old))
    # The new board is the old object picture: every pixel a code, nearly black.
    new = pack([(n, parts[b"POBJ0.PCX"] if n == b"PBOARD0.PCX" else d) for n, d in members(old)])
    newdat = os.path.join(args.work, "new.dat")
    with open(newdat, "wb") as f:
        f.write(new)
    before = rp.Resting(args.replay, args.dat, os.path.join(args.work, "before")).rest_picture
    after = rp.Resting(args.replay, newdat, os.path.join(args.work, "after")).rest_picture
    assert before != after
    folder = os.path.join(args.work, "game")
    os.makedirs(folder)
    table = os.path.join(folder, "table.dat")
    with open(table, "wb") as f:
        f.write(old)
    game = Game(x, args.kelto, folder, args.work, ["--watch", "table.dat"]).open()
    wait_screen(game, lambda s: s == before, "the table's resting screen", timeout=60)
    # Cut short before its palette: not taken, and said in the title.
    write(table, new[:1000])
    deadline = time.monotonic() + 60
    while not x.windows("Kelto - table.dat: .*palette.*"):
        assert time.monotonic() < deadline, "the title never said the cut table has no palette"
        assert game.proc.poll() is None, "the game ended on a cut table"
        time.sleep(0.2)
    assert game.screen() == before, "the game did not play on with the table before"
    write(table, new)
    wait_screen(game, lambda s: s == after, "the new table's resting screen", timeout=60)
    assert x.windows("Kelto"), "the title still names a failure"
    x.key("Escape")
    status = game.wait_end(60)
    assert status == 0, "exit status %r" % status
    assert sorted(os.listdir(folder)) == ["table.dat"], "left behind: %s" % os.listdir(folder)
    print("the game started over on the rewritten table and showed its board")


if __name__ == "__main__":
    run_case(globals())
