#!/usr/bin/python3
"""Every program of the Windows zip answers --version as its Linux twin
does, and --help with its twin's text in CRLF lines.

    tools_test.py --root DIR --native-bin DIR

--native-bin holds the Linux build's programs (game/kelto, tools/...)."""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine  # noqa: E402

# program, its Linux twin under the build, whether the help is the twin's
# word for word (the game's names where it looks for the table, which are
# Windows' own folders)
PROGRAMS = [
    ("kelto", "game/kelto", False),
    ("keltodat", "tools/keltodat", True),
    ("kelto-replay", "tools/kelto-replay", True),
    ("kelto-playtest", "tools/kelto-playtest", True),
]


def check(args, name, twin, same_help):
    native = os.path.join(args.native_bin, twin)
    version = wine.run(args.root, name, "--version")
    want = subprocess.run([native, "--version"], capture_output=True, timeout=60).stdout
    assert version.returncode == 0, "%s --version: status %d" % (name, version.returncode)
    assert version.stdout == want, "%s --version printed %r, Linux %r" % (name, version.stdout, want)
    out = wine.run(args.root, name, "--help")
    assert out.returncode == 0, "%s --help: status %d" % (name, out.returncode)
    lines = out.stdout.split(b"\r\n")
    assert lines[-1] == b"" and all(b"\n" not in l for l in lines), "%s --help: not all CRLF lines" % name
    assert out.stdout.startswith(b"usage: " + name.encode() + b" "), "%s --help: %r" % (name, out.stdout[:80])
    if same_help:
        want = subprocess.run([native, "--help"], capture_output=True, timeout=60).stdout
        assert out.stdout.replace(b"\r\n", b"\n") == want, "%s --help is not the Linux text" % name
    print("%s: --version %s, --help in %d CRLF lines" % (name, version.stdout.decode().strip(), len(lines) - 1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--native-bin", required=True)
    args = ap.parse_args()
    wine.skip_without_wine()
    for row in PROGRAMS:
        check(args, *row)


if __name__ == "__main__":
    main()
