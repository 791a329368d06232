#!/usr/bin/env python3
"""Packs PNG files in place: their image data deflated at the highest level, nothing else changed.
The Win32 screenshot tool writes stored (uncompressed) deflate blocks to keep its own code small."""
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)


def pack(path):
    data = open(path, 'rb').read()
    pos, others, image = 8, [], b''
    while pos < len(data):
        length, = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IDAT':
            image += body
        else:
            others.append((kind, body))
    out = data[:8]
    for kind, body in others:
        if kind == b'IEND':
            out += chunk(b'IDAT', zlib.compress(zlib.decompress(image), 9))
        out += chunk(kind, body)
    open(path, 'wb').write(out)


for name in sys.argv[1:]:
    pack(name)
