"""Pictures written by ImageMagick's convert, odd widths included, decode
through keltodat to the pixels Pillow reads."""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
import pcxcheck  # noqa: E402

# At least 17 colours each: with fewer, convert writes fewer bits per pixel.
SIZES = [(3, 6), (5, 4), (17, 9), (64, 5), (128, 200), (301, 3), (320, 480)]


def main(tool, convert):
    if not os.access(convert, os.X_OK):
        print("SKIP: %s not found (Debian package imagemagick)" % convert)
        return 77
    with tempfile.TemporaryDirectory() as work:
        for seed, (w, h) in enumerate(SIZES):
            png = os.path.join(work, "source.png")
            path = os.path.join(work, "magick.pcx")
            pcxcheck.picture(w, h, 100 + seed, colours=min(256, w * h)).save(png)
            subprocess.run([convert, png, "-type", "Palette", "PCX:" + path], check=True)
            head = open(path, "rb").read(128)
            if head[3] != 8 or head[65] != 1:
                pcxcheck.fail("convert wrote %d bits in %d planes" % (head[3], head[65]))
            pcxcheck.check(tool, convert, path, work, "ImageMagick")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
