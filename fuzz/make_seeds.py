#!/usr/bin/env python3
"""Writes the generated seeds of the fuzz targets into OUT/<target>/ (the hand-written ones
live in fuzz/seeds/): small PNG images, the engine's own Ogg sounds (from the build's
generated source) with a copy whose stated length is forged, and the atlas fixtures of the
tests, each behind the byte that picks its reader.

usage: make_seeds.py OUT GENERATED_SOUNDS_CPP
"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def png(width, height, color_type, bit_depth, rows, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\0" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def png_seeds(out):
    write(f"{out}/rgba.png", png(3, 2, 6, 8, [bytes(range(12)), bytes(range(12, 24))]))
    write(f"{out}/gray.png", png(4, 1, 0, 8, [b"\x00\x40\x80\xff"]))
    palette = struct.pack(">I", 6) + b"PLTE" + b"\xff\x00\x00\x00\xff\x00" + struct.pack(">I", zlib.crc32(b"PLTE\xff\x00\x00\x00\xff\x00"))
    write(f"{out}/palette.png", png(2, 2, 3, 8, [b"\x00\x01", b"\x01\x00"], palette))
    # States a size far larger than its data.
    write(f"{out}/huge_header.png", png(65535, 65535, 6, 8, [b"\x00" * 8]))


OGG_CRC = []
for i in range(256):
    r = i << 24
    for _ in range(8):
        r = ((r << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if r & 0x80000000 else (r << 1) & 0xFFFFFFFF
    OGG_CRC.append(r)


def ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC[((crc >> 24) & 0xFF) ^ b]
    return crc


def forge_last_granule(ogg, granule):
    """The same stream with its last page's granule position (the stated length) replaced."""
    pages = []
    at = 0
    while at + 27 <= len(ogg) and ogg[at:at + 4] == b"OggS":
        segments = ogg[at + 26]
        size = 27 + segments + sum(ogg[at + 27:at + 27 + segments])
        pages.append((at, size))
        at += size
    start, size = pages[-1]
    page = bytearray(ogg[start:start + size])
    page[6:14] = struct.pack("<q", granule)
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", ogg_crc(bytes(page)))
    return ogg[:start] + bytes(page) + ogg[start + size:]


def vorbis_seeds(out, generated):
    with open(generated) as f:
        source = f.read()
    for name, body in re.findall(r"VxEmbeddedSounds::(\w+)\[\]\s*=\s*\{([^}]*)\}", source):
        data = bytes(int(v) for v in body.replace("\n", "").split(",") if v.strip())
        write(f"{out}/{name}.ogg", data)
        # Several pages of audio, so that the last granule position states the length.
        if name == "vexel":
            write(f"{out}/vexel_forged_length.ogg", forge_last_granule(data, 1 << 40))


def atlas_seeds(out):
    fixtures = os.path.join(ROOT, "tests/vexel/graphics/frames/atlases")
    readers = {".xml": None, ".json": 2, ".atlas": 4}
    for name in sorted(os.listdir(fixtures)):
        ext = os.path.splitext(name)[1]
        reader = readers.get(ext)
        if ext == ".xml":
            reader = 0 if name.startswith("sparrow") else 3
        if reader is None:
            continue
        with open(os.path.join(fixtures, name), "rb") as f:
            write(f"{out}/{name}", bytes([reader]) + f.read())


def main():
    out, generated = sys.argv[1], sys.argv[2]
    png_seeds(f"{out}/png_decode")
    vorbis_seeds(f"{out}/vorbis_decode", generated)
    atlas_seeds(f"{out}/atlas_frames")


if __name__ == "__main__":
    main()
