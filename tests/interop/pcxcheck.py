"""Checks one PCX file through keltodat against Pillow and ImageMagick.

The picture is packed with its palette (cut to six bits) into an archive;
`keltodat decode` must give back exactly the pixels Pillow reads from the
original, with the palette's low two bits dropped, in a file that Pillow and
ImageMagick both read the same; `keltodat topbm` must give the planar bitmap
of the same pixels.
"""
import os
import random
import subprocess
import sys

try:
    from PIL import Image
except ImportError:
    print("SKIP: Pillow is not installed for /usr/bin/python3 (Debian package python3-pil)")
    sys.exit(77)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def keltodat(tool, *args):
    r = subprocess.run([tool, *args], capture_output=True, text=True)
    if r.returncode != 0:
        fail("keltodat %s: status %d: %s" % (" ".join(args), r.returncode, r.stderr.strip()))


def picture(width, height, seed, colours=256):
    """A palette picture of runs of random lengths, some past 63 and past
    the line end, and a random palette."""
    rnd = random.Random(seed)
    pixels = []
    while len(pixels) < width * height:
        pixels += [rnd.randrange(colours)] * rnd.choice([1, 1, 2, 5, 62, 63, 64, 130])
    if colours == 256 and width * height >= 256:
        pixels[:256] = range(256)  # every palette entry shown
    im = Image.new("P", (width, height))
    im.putpalette([rnd.randrange(256) for _ in range(768)])
    im.putdata(pixels[: width * height])
    return im


def palette768(im):
    pal = list(im.getpalette() or [])
    return (pal + [0] * 768)[:768]


def imagemagick_rgb(convert, path):
    r = subprocess.run([convert, path, "-depth", "8", "rgb:-"], capture_output=True)
    if r.returncode != 0:
        fail("%s could not read %s: %s" % (convert, path, r.stderr.decode().strip()))
    return r.stdout


def planar(pixels, width, height):
    w = width // 4
    out = bytearray([w, height]) + bytearray(width * height)
    for y in range(height):
        for x in range(width):
            out[2 + (x % 4) * w * height + y * w + x // 4] = pixels[y * width + x]
    return bytes(out)


def check(tool, convert, pcx, work, label):
    orig = Image.open(pcx)
    if orig.mode != "P":
        fail("%s: Pillow reads it as %s, not a palette picture" % (label, orig.mode))
    width, height = orig.size
    pixels = list(orig.getdata())
    pal = palette768(orig)

    with open(os.path.join(work, "pic.pcx"), "wb") as f:
        f.write(open(pcx, "rb").read())
    with open(os.path.join(work, "dirva.pal"), "wb") as f:
        f.write(bytes(v >> 2 for v in pal))
    archive = os.path.join(work, "kelto.dat")
    out = os.path.join(work, "out.pcx")
    keltodat(tool, "pack", archive, os.path.join(work, "pic.pcx"), os.path.join(work, "dirva.pal"))
    keltodat(tool, "decode", archive, "pic.pcx", out)

    back = Image.open(out)
    if back.size != (width, height) or back.mode != "P":
        fail("%s: decoded as %s %s" % (label, back.mode, back.size))
    got = list(back.getdata())
    if got != pixels:
        at = next(i for i in range(len(got)) if got[i] != pixels[i])
        fail("%s: pixel (%d, %d) is %d, Pillow read %d"
             % (label, at % width, at // width, got[at], pixels[at]))
    if palette768(back) != [v & 0xFC for v in pal]:
        fail("%s: palette differs from the six-bit original" % label)
    if imagemagick_rgb(convert, out) != back.convert("RGB").tobytes():
        fail("%s: ImageMagick and Pillow read our file differently" % label)

    if width % 4 == 0 and width <= 252 and height <= 255:
        pbm = os.path.join(work, "out.pbm")
        keltodat(tool, "topbm", archive, "pic.pcx", pbm)
        if open(pbm, "rb").read() != planar(pixels, width, height):
            fail("%s: planar bitmap differs" % label)
    print("ok   %s %dx%d" % (label, width, height))
