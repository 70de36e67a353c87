#!/usr/bin/python3
"""Reads the JUnit files of a soak's rounds (ctest --output-junit) and lists
every test that failed at least once: how often, and the end of what it
printed the first time. Exits 1 when any failed."""

import sys
import xml.etree.ElementTree as ET


def main(paths):
    runs, failed, said = {}, {}, {}
    for path in paths:
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError) as e:
            print("%s: no results (%s)" % (path, e))
            failed.setdefault("(a whole round)", []).append(path)
            continue
        for case in root.iter("testcase"):
            name = case.get("name")
            status = case.get("status", "")
            if status in ("disabled", "notrun"):
                continue
            runs[name] = runs.get(name, 0) + 1
            if case.find("failure") is not None or status in ("fail", "failed"):
                failed.setdefault(name, []).append(path)
                if name not in said:
                    out = case.findtext("system-out") or ""
                    said[name] = "\n".join(out.rstrip().splitlines()[-12:])
    total = sum(runs.values())
    print("Soak: %d runs of %d tests in %d rounds" % (total, len(runs), len(paths)))
    if not failed:
        print("Soak: no test failed")
        return 0
    for name, where in sorted(failed.items()):
        print("FAILED %d of %d: %s" % (len(where), runs.get(name, len(where)), name))
        for line in said.get(name, "").splitlines():
            print("    " + line)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
