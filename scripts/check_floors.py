#!/usr/bin/python3
"""Fails when a file includes across a floor the wrong way.

    check_floors.py [SOURCE_DIR]

Every file of the tree belongs to the first unit of UNITS whose pattern its
path matches; a quoted include names a file of another unit, which must be
one the including unit may use (MAY_USE). Prints each include that runs the
wrong way, FILE:LINE, and exits 1 when there is one."""

import fnmatch
import os
import re
import sys

# The floors, bottom up. A unit is a folder, or the part of one that sits on
# another floor: the drivers live in platform/ beside the Mode X they drive,
# but a floor above the siblings, since they hand the sound stream out,
# read the settings and save screenshots.
UNITS = [
    ("base", ["base/posix/*", "base/windows/*", "base/*"]),
    ("cmdline", ["cmdline/*"]),
    ("audio", ["audio/*"]),
    ("config", ["config/*"]),
    ("drivers", ["platform/sdl/*", "platform/web/*", "platform/null/*", "platform/headless.*",
                 "platform/screenshots.*"]),
    ("platform", ["platform/*"]),
    ("data", ["data/*"]),
    ("game", ["game/*"]),
    ("tools", ["tools/*"]),
    ("tests", ["tests/*", "bench/*", "fuzz/*", "harness/*"]),
]

# Which unit may include which, besides itself. cmdline, audio and platform
# (the Mode X) stand side by side on base, whose system calls (system.h)
# are written for POSIX and for Windows, and use none of each other; config
# stands on both, since the key bindings name the Mode X keyboard's codes; data
# draws its pictures on the Mode X pages; the drivers sit over all four;
# the game over everything but the drivers, which a binary picks.
MAY_USE = {
    "base": set(),
    "cmdline": {"base"},
    "audio": {"base"},
    "config": {"base", "platform"},
    "platform": {"base"},
    "data": {"base", "platform"},
    "drivers": {"base", "platform", "audio", "config", "data"},
    "game": {"base", "cmdline", "audio", "config", "platform", "data"},
    "tools": {"base", "cmdline", "audio", "config", "platform", "data", "drivers", "game"},
    "tests": {"base", "cmdline", "audio", "config", "platform", "data", "drivers", "game", "tools"},
}

# Known includes that still run the wrong way, each until its fix lands.
EXCEPTIONS = set()

SOURCES = (".c", ".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    for name, patterns in UNITS:
        if any(fnmatch.fnmatch(path, p) for p in patterns):
            return name
    return None


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for f in files:
            if f.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, f), root)


def wrong_way(root):
    found = []
    for path in sorted(sources(root)):
        unit = unit_of(path)
        if unit is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                other = unit_of(target)
                if other is None or other == unit or other in MAY_USE[unit]:
                    continue
                if (path, target) in EXCEPTIONS:
                    continue
                found.append("%s:%d: %s (%s) includes %s (%s)" % (path, number, path, unit, target, other))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = wrong_way(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print("%d include(s) run the wrong way: see scripts/check_floors.py for the floors" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
