"""Pictures written by Pillow, odd widths included (Pillow pads each line to
an even length), decode through keltodat to the pixels Pillow reads."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
import pcxcheck  # noqa: E402

SIZES = [(1, 1), (3, 2), (5, 3), (8, 2), (17, 9), (63, 4), (64, 5), (252, 255), (319, 7),
         (320, 480)]


def main(tool, convert):
    with tempfile.TemporaryDirectory() as work:
        for seed, (w, h) in enumerate(SIZES):
            path = os.path.join(work, "pillow.pcx")
            pcxcheck.picture(w, h, seed).save(path)
            pcxcheck.check(tool, convert, path, work, "Pillow")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
