#!/usr/bin/python3
"""Replays one recorded game of the shelf and compares its trace with the
one on the shelf, row for row:

    tests/recordings/check.py KELTO_REPLAY KELTO_DAT NAME.txt

NAME.csv beside the recording is the trace it must give."""

import os
import shutil
import subprocess
import sys
import tempfile
import zlib


def tablecrc(recording):
    with open(recording) as f:
        for line in f:
            if line.startswith("# table ") and ", CRC-32 " in line:
                return int(line.rsplit(", CRC-32 ", 1)[1], 16)
    return None


def main():
    replay, dat, recording = (os.path.abspath(a) for a in sys.argv[1:4])
    shelf = os.path.splitext(recording)[0] + ".csv"
    name = os.path.basename(recording)
    with open(dat, "rb") as f:
        crc = zlib.crc32(f.read())
    if tablecrc(recording) != crc:
        sys.exit("%s was recorded on another table (CRC-32 %08x, %s is %08x): if the "
                 "table was meant to change, make the shelf's traces again with tests/recordings/make.py "
                 "--traces, or record the games afresh"
                 % (name, tablecrc(recording) or 0, os.path.basename(dat), crc))
    folder = tempfile.mkdtemp()
    try:
        shutil.copy(dat, os.path.join(folder, "kelto.dat"))
        with open(shelf) as f:
            want = f.read().splitlines()
        # One pass more than the shelf's trace: the recorded Escape, not the
        # count, must end the replay.
        subprocess.run([replay, "--keys", recording, "--frames", str(len(want)), "--trace", "trace.csv"],
                       cwd=folder, check=True, timeout=300)
        with open(os.path.join(folder, "trace.csv")) as f:
            got = f.read().splitlines()
    finally:
        shutil.rmtree(folder)
    fields = want[0].split(",")
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            diff = ["%s %s, not %s" % (k, a, b) for k, a, b in zip(fields, g.split(","), w.split(",")) if a != b]
            sys.exit("%s: row %d of the trace differs: %s" % (name, i, "; ".join(diff)))
    if len(got) != len(want):
        sys.exit("%s: the replay has %d rows, the shelf %d" % (name, len(got) - 1, len(want) - 1))
    print("%s: %d passes, every row as on the shelf" % (name, len(got) - 1))


if __name__ == "__main__":
    main()
