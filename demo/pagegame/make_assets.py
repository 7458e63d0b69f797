#!/usr/bin/env python3
"""Writes the demo page game's files into OUT: the loader movie, its modules, pictures and sounds,
and versions.txt, the version list that the loader reads (one "path version" a line). About 40 MB
in about 200 files; the same bytes at every build, so that a rebuilt game is a cached game.

Usage: make_assets.py OUT HAXE HEADER_DEFINE(ON|OFF) SOURCE_DIR
"""
import os
import random
import struct
import subprocess
import sys
import zlib

MODULES, PICTURES, SOUNDS = 8, 150, 40
PICTURE_SIDE = 256           # noise, which no compression shrinks: about 197 KB each
SOUND_FRAMES = 480           # about 200 KB of silent MPEG-1 layer III frames each
MODULE_BLOB = 240 * 1024


def png(side, rng):
    rows = b"".join(b"\0" + rng.randbytes(side * 3) for _ in range(side))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b"")


def mp3(frames):
    # 128 kbit/s, 44.1 kHz, mono, no padding: 417 bytes a frame; zero side information is silence.
    frame = b"\xff\xfb\x90\xc0" + bytes(413)
    return frame * frames


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def haxe(haxe_exe, header_define, classpath, main, out, header):
    flag = ["-D", f"swf-header={header}"] if header_define == "ON" else ["-swf-header", header]
    subprocess.run([haxe_exe, "-cp", classpath, "-main", main, "-swf", out, "-swf-version", "11"] + flag, check=True)


def main():
    out, haxe_exe, header_define, source = sys.argv[1:5]
    rng = random.Random(512)
    files = []
    for i in range(PICTURES):
        name = f"img/p{i:03d}.png"
        write(os.path.join(out, name), png(PICTURE_SIDE, rng))
        files.append(name)
    for i in range(SOUNDS):
        name = f"snd/s{i:02d}.mp3"
        write(os.path.join(out, name), mp3(SOUND_FRAMES))
        files.append(name)
    template = open(os.path.join(source, "Part.hx.in"), encoding="utf-8").read()
    src = os.path.join(out, "src")
    for i in range(MODULES):
        module = f"mod{i}"
        blob = os.path.join(src, module, "data.bin")
        write(blob, rng.randbytes(MODULE_BLOB))
        text = (template.replace("@MODULE@", module).replace("@BLOB@", blob)
                .replace("@COLOR@", "0x%06X" % rng.randrange(0x202020, 0xE0E0E0)))
        write(os.path.join(src, module, "Part.hx"), text.encode("utf-8"))
        haxe(haxe_exe, header_define, src, f"{module}.Part", os.path.join(out, "modules", f"{module}.swf"), "160:90:30:000000")
        files.append(f"modules/{module}.swf")
    haxe(haxe_exe, header_define, source, "Loader", os.path.join(out, "loader.swf"), "800:500:30:101820")
    write(os.path.join(out, "versions.txt"), "".join(f"{name} 1\n" for name in files).encode())


if __name__ == "__main__":
    main()
