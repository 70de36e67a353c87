#!/usr/bin/python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/NAME/.

    fuzz/make_corpus.py [BUILD/kelto.dat]

Small hand-made inputs for every target; given the default table that the
build draws, also its members, so that the fuzzers start from real pictures.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def encode_line(line):
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and line[i + run] == line[i] and run < 63:
            run += 1
        if run == 1 and line[i] < 192:
            out.append(line[i])
        else:
            out += bytes([192 + run, line[i]])
        i += run
    return bytes(out)


def pcx(width, height, pixel, bytes_per_line=None, planes=1, xmin=0, ymin=0, palette=True):
    bpl = width if bytes_per_line is None else bytes_per_line
    head = struct.pack('<4B6h48sBBhh58s', 10, 5, 1, 8, xmin, ymin, xmin + width - 1,
                       ymin + height - 1, 0, 0, bytes(48), 0, planes, bpl, 1, bytes(58))
    body = bytearray()
    for y in range(height):
        body += encode_line(bytes(pixel(x, y) for x in range(bpl * planes)))
    if palette:
        body += bytes([12]) + bytes((i * 4) % 256 for i in range(768))
    return head + bytes(body)


def top_rows(picture, rows):
    """The first rows of a PCX picture (header, those lines' codes, its palette)."""
    head = bytearray(picture[:128])
    xmin, ymin, xmax, ymax = struct.unpack_from('<hhhh', head, 4)
    totalbps = struct.unpack_from('<h', head, 66)[0] * head[65]
    at = 128
    for _ in range(min(rows, ymax - ymin + 1)):
        pos = 0
        while pos < totalbps:
            code = picture[at]
            at += 2 if code >= 192 else 1
            pos += code - 192 if code >= 192 else 1
    struct.pack_into('<h', head, 10, ymin + rows - 1)
    return bytes(head) + picture[128:at] + picture[-769:]


def archive(members):
    out = struct.pack('<hh', 0x4b4c, len(members))
    offset = 4 + 20 * len(members)
    for name, data in members:
        out += struct.pack('<16si', name.encode(), offset)
        offset += len(data)
    return out + b''.join(data for _, data in members)


def ball():
    # a 20 x 20 disc: 5 bytes per plane row, 20 rows
    pixels = [[15 if (x - 9.5) ** 2 + (y - 9.5) ** 2 < 42 else 0 for x in range(20)]
              for y in range(20)]
    planes = b''.join(bytes(pixels[y][x] for y in range(20) for x in range(p, 20, 4))
                      for p in range(4))
    return bytes([5, 20]) + planes


def wav(samples, channels=1, rate=48000, bits=16):
    width = bits // 8
    if width == 1:
        data = bytes((v + 128) & 255 for v in samples)
    else:
        data = b''.join(struct.pack('<h', v) for v in samples)
    fmt = struct.pack('<4sIHHIIHH', b'fmt ', 16, 1, channels, rate, rate * channels * width,
                      channels * width, bits)
    body = b'WAVE' + fmt + struct.pack('<4sI', b'data', len(data)) + data
    return struct.pack('<4sI', b'RIFF', len(body)) + body


def members_of(path):
    data = open(path, 'rb').read()
    _, files = struct.unpack_from('<hh', data)
    entries = [struct.unpack_from('<16si', data, 4 + 20 * i) for i in range(files)]
    offsets = sorted(o for _, o in entries) + [len(data)]
    out = {}
    for name, offset in entries:
        end = min(o for o in offsets if o > offset)
        out[name.split(b'\0')[0].decode()] = data[offset:end]
    return data, out


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def loadgraphics_input(board, obj, pal, pbm):
    parts = [board, obj, pal, pbm]
    return struct.pack('<4I', *(len(p) for p in parts)) + b''.join(parts)


def main():
    stripes = pcx(8, 2, lambda x, y: 16 * y + x)
    runs = pcx(13, 3, lambda x, y: 200 if x < 7 else y, bytes_per_line=14)
    offset = pcx(12, 4, lambda x, y: (x * y) % 256, xmin=5, ymin=7, palette=False)
    planes = pcx(4, 2, lambda x, y: x, planes=3)
    small_board = pcx(40, 40, lambda x, y: (x // 8 + y // 8) % 4 + 1)
    small_obj = pcx(40, 40, lambda x, y: 1 if x < 2 or y > 37 else (2 if 18 < x < 22 else 0))
    palette = bytes(i % 64 for i in range(768))
    pbm = struct.pack('<h', 1) + ball() + bytes(402 - len(ball()))
    small_wad = archive([('PBOARD0.PCX', small_board), ('POBJ0.PCX', small_obj),
                         ('DIRVA.PAL', palette), ('BALL.PBM', pbm)])

    for name, data in [('stripes-8x2', stripes), ('runs-13x3-bpl14', runs),
                       ('offset-12x4', offset), ('planes-4x2x3', planes)]:
        write('draw_pcx', name, data)
        write('pcxtopbm', name, data)
    # a 20,000 x 20,000 header over a few runs: the data end long before
    huge = bytearray(pcx(1, 1, lambda x, y: 0, palette=False)[:128])
    struct.pack_into('<hhhh', huge, 4, 0, 0, 19999, 19999)
    struct.pack_into('<h', huge, 66, 20000)
    write('draw_pcx', 'huge-header-few-runs', bytes(huge) + bytes([0xFF, 7]) * 40)
    for pick, name in enumerate(['board', 'object', 'palette', 'ball']):
        write('wopen', 'small-' + name, bytes([pick]) + small_wad)
    write('wopen', 'request-from-input', bytes([8 + 9]) + b'DIRVA.PAL' + small_wad)
    write('loadpbm', 'ball-402', struct.pack('<h', 402) + pbm)
    write('loadpbm', 'two-items', struct.pack('<hh', 402, 2) + ball() * 2)
    write('loadgraphics', 'small-table',
          loadgraphics_input(small_board, small_obj, palette, pbm))
    write('check', 'small-table', loadgraphics_input(small_board, small_obj, palette, pbm))
    write('loadfault', 'small-table', loadgraphics_input(small_board, small_obj, palette, pbm))
    write('loadfault', 'short-palette', loadgraphics_input(small_board, small_obj, palette[:700], b''))
    write('unpack', 'small-table', small_wad)
    write('unpack', 'cut-directory', small_wad[:30])
    no_objects = loadgraphics_input(small_board, b'', palette, pbm)
    write('check', 'no-objects', no_objects[:4] + struct.pack('<I', 0x80000000) + no_objects[8:])
    write('encodeline', 'mixed', bytes([5, 5, 5, 200, 7]) + bytes(70) + bytes(range(256)))
    write('encodeline', 'one-high', bytes([200]))
    # launch, nudges both ways, camera keys, a cursor key, upper case
    write('keys', 'launch-and-nudge', bytes([10, 32, 60, 97, 30, 100, 40, 115, 5, 43, 5, 45,
                                             20, 0, 0, 72, 10, 65]))
    write('keys', 'held-space', bytes([0, 32] * 40))
    write('soundmember', 'mono16-48k', wav([(i * 997) % 20000 - 10000 for i in range(300)]))
    write('soundmember', 'stereo8-11k', wav([(i * 37) % 200 - 100 for i in range(400)], 2, 11025, 8))
    write('soundmember', 'stereo16-44k', wav([(i * 91) % 6000 for i in range(200)], 2, 44100))
    write('soundmember', 'cut-short', wav([5] * 300)[:200])
    write('soundmember', 'no-channels', wav([5] * 30, channels=0))

    if len(sys.argv) > 1:
        _, members = members_of(sys.argv[1])
        board, obj = members['PBOARD0.PCX'], members['POBJ0.PCX']
        # The board's top rows: a painted picture's runs, at a sixth of the
        # cost of the whole board (which the table targets read whole).
        write('draw_pcx', 'default-board-top', top_rows(board, 80))
        write('loadpbm', 'default-ball', struct.pack('<h', 402) + members['BALL.PBM'])
        write('soundmember', 'default-wall', members['WALL.WAV'])
        write('loadgraphics', 'default-table',
              loadgraphics_input(board, obj, members['DIRVA.PAL'], members['BALL.PBM']))
        write('loadfault', 'default-table',
              loadgraphics_input(board, obj, members['DIRVA.PAL'], members['BALL.PBM']))
        write('unpack', 'default-table', open(sys.argv[1], 'rb').read())


if __name__ == '__main__':
    main()
