#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) and the
regression inputs that are made rather than found (fuzz/regression/<target>/).
The found damaged files are copied into the regression folders as they are.

Usage: python3 fuzz/make_corpus.py   (from anywhere; rewrites the files it makes)
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(kind, target, name, data):
    folder = os.path.join(HERE, kind, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


# ---- BMP ---------------------------------------------------------------------

def bmp(w, h, bpp=24, pixels=None, core=False, palette=None, top_down=False, masked=False,
        rle=None):
    """pixels: rows from the top, each a list of 0xRRGGBB (or palette indices
    for bpp <= 8). rle: ready-made RLE8 bytes (bpp 8, compression 1)."""
    if pixels is None:
        pixels = [[((x * 40) << 16) | ((y * 60) << 8) | 0x80 for x in range(w)] for y in range(h)]
    if bpp <= 8 and palette is None:
        palette = [0xff00ff, 0x000000, 0xffffff, 0x3060c0] + [(i * 0x010101) & 0xffffff for i in range(4, 256)]
        palette = palette[:1 << bpp]
    if rle is not None:
        data = bytes(rle)
    else:
        data = bytearray()
        rows = pixels if top_down else list(reversed(pixels))
        for row in rows:
            bits = bytearray()
            if bpp == 24:
                for p in row:
                    bits += bytes([p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff])
            elif bpp == 32:
                for p in row:
                    bits += bytes([p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, 0])
            elif bpp == 16:  # 5-5-5
                for p in row:
                    v = (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31)
                    bits += struct.pack("<H", v)
            else:
                acc, n = 0, 0
                for p in row:
                    acc = (acc << bpp) | p
                    n += bpp
                    if n == 8:
                        bits.append(acc)
                        acc, n = 0, 0
                if n:
                    bits.append(acc << (8 - n))
            while len(bits) % 4:
                bits.append(0)
            data += bits
    if core:
        info = struct.pack("<IHHHH", 12, w, h, 1, bpp)
        pal = b"".join(struct.pack("<BBB", c & 0xff, (c >> 8) & 0xff, c >> 16) for c in (palette or []))
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bpp, 1 if rle is not None else 0,
                           len(data), 2835, 2835, len(palette or []), 0)
        pal = b"".join(struct.pack("<BBBB", c & 0xff, (c >> 8) & 0xff, c >> 16, 0) for c in (palette or []))
    offset = 14 + len(info) + len(pal)
    head = (b"  " if masked else b"BM") + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return head + info + pal + data


def draws(*records):
    """The bmp_compositor trailer: records given first to last."""
    out = b""
    for flags, alpha, x, y, sx, sy, w, h in reversed(records):
        out += struct.pack("<BBiiiiii", flags, alpha, x, y, sx, sy, w, h)
    return out + bytes([len(records)])


MIRRORED, KEYED, BLENDED, WIDE, BASELINE = 1, 2, 4, 8, 16

# ---- WAV ---------------------------------------------------------------------

def wav(fmt_tag, channels, rate, bits, data, block=None, extra=b""):
    block = block or channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(n, scale, phase=0.0):
    return [scale * math.sin(phase + 2 * math.pi * 440 * i / 22050) for i in range(n)]


def play(volume=10000, pan=0, flags=0, frames=512, mixes=4):
    """The wav_mixer trailer."""
    return struct.pack("<iiBHB", volume, pan, flags, frames - 1, mixes - 1)


def main():
    # save_file: what the game writes, and the byte patterns the rule is about.
    game = [1, 0, 0, 0, 16, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0] + [0] * 28
    put("corpus", "save_file", "written-by-the-game", game)
    put("corpus", "save_file", "delay-10-as-13-10", [1, 0, 0, 0, 13, 10, 1] + [0] * 38)
    put("corpus", "save_file", "13-then-13-10", [1, 0, 0, 0, 13, 13, 10] + [0] * 38)
    put("corpus", "save_file", "lone-13-at-the-end-of-the-read", [0] * 40 + [13, 10, 5, 5])
    put("corpus", "save_file", "delay-just-past-its-bound", [1, 0, 0, 0, 60, 1] + [0xff] * 38)
    put("corpus", "save_file", "short", [1, 0, 0, 0, 26])
    put("corpus", "save_file", "empty", [])

    # masked_image: masked files of every kind the decoder takes.
    put("corpus", "masked_image", "rgb24-3x2", bmp(3, 2, masked=True))
    put("corpus", "masked_image", "rgb32-top-down-4x3", bmp(4, 3, 32, top_down=True, masked=True))
    put("corpus", "masked_image", "rgb16-5x2", bmp(5, 2, 16, masked=True))
    put("corpus", "masked_image", "pal8-4x4", bmp(4, 4, 8, [[(x + y) % 4 for x in range(4)] for y in range(4)],
                                              masked=True))
    put("corpus", "masked_image", "pal4-5x2", bmp(5, 2, 4, [[x % 4 for x in range(5)]] * 2, masked=True))
    put("corpus", "masked_image", "pal1-9x2", bmp(9, 2, 1, [[x % 2 for x in range(9)]] * 2, masked=True))
    put("corpus", "masked_image", "rle8-6x3", bmp(6, 3, 8, rle=[3, 1, 3, 2, 0, 0, 6, 3, 0, 0, 2, 1, 0, 2, 2, 0, 0, 1],
                                              masked=True))
    put("corpus", "masked_image", "os2-core-rgb24-3x2", bmp(3, 2, core=True, masked=True))
    put("corpus", "masked_image", "os2-core-pal8-2x2", bmp(2, 2, 8, [[0, 1], [2, 3]], core=True, masked=True))
    put("corpus", "masked_image", "left-as-BM-2x2", bmp(2, 2))
    put("corpus", "masked_image", "not-an-image", b"  not an image at all")

    # bmp_compositor: images with draws of every kind.
    sprite = [[0xff00ff, 0x102030, 0x405060, 0xff00ff],
              [0x708090, 0xff00ff, 0xa0b0c0, 0xd0e0f0],
              [0x112233, 0x445566, 0xff00ff, 0x778899]]
    put("corpus", "bmp_compositor", "rgb24-opaque-and-keyed",
        bmp(4, 3, 24, sprite) + draws((0, 0, 10, 20, 0, 0, 4, 3), (KEYED, 0, 100, 50, 1, 0, 3, 3)))
    put("corpus", "bmp_compositor", "rgb32-blended",
        bmp(4, 3, 32, sprite) + draws((BLENDED, 128, 0, 0, 0, 0, 4, 3), (BLENDED | KEYED, 77, 5, 5, 0, 0, 4, 3),
                                      (BLENDED | BASELINE, 200, 300, 200, 0, 0, 4, 3)))
    put("corpus", "bmp_compositor", "mirrored-inside",
        bmp(4, 3, 24, sprite) + draws((MIRRORED, 0, 30, 30, 0, 0, 4, 3),
                                      (MIRRORED | KEYED | BLENDED, 99, 40, 30, 1, 1, 3, 2)))
    wide = [[(x * 7) << 8 | (y * 11) for x in range(40)] for y in range(9)]
    put("corpus", "bmp_compositor", "clipped-at-the-edges",
        bmp(40, 9, 24, wide) + draws((0, 0, 620, 475, 0, 0, 40, 9), (0, 0, -10, -3, 0, 0, 40, 9),
                                     (KEYED | BLENDED, 60, 610, -4, 2, 1, 38, 8),
                                     (WIDE, 0, -2147483647, 2147483600, 2147483000, -5, 2147483647, 2147483647)))
    put("corpus", "bmp_compositor", "pal8-row-kernels",
        bmp(16, 2, 8, [[x % 4 for x in range(16)]] * 2) +
        draws((KEYED, 0, 1, 1, 0, 0, 16, 2), (KEYED | BASELINE, 0, 1, 5, 0, 0, 16, 2),
              (BLENDED | KEYED, 255, 3, 9, 0, 0, 16, 2), (BLENDED, 0, 3, 12, 0, 0, 16, 2)))
    put("corpus", "bmp_compositor", "baseline-row-kernels",
        bmp(40, 9, 24, wide) + draws((BLENDED | BASELINE, 77, 0, 0, 0, 0, 40, 9),
                                     (BLENDED | KEYED | BASELINE, 200, 3, 2, 0, 0, 40, 9),
                                     (KEYED | BASELINE, 0, 50, 7, 1, 0, 39, 9), (BASELINE, 0, 90, 0, 0, 0, 40, 9)))
    put("corpus", "bmp_compositor", "os2-core-rgb24-3x2", bmp(3, 2, core=True))

    # A mirrored draw that starts left of x = 0 on the top row.
    put("regression", "bmp_compositor", "mirrored-left-of-0-on-the-top-row",
        bmp(4, 3, 24, sprite) + draws((MIRRORED, 0, -3, 0, 0, 0, 4, 3)))

    # wav_mixer: the formats decoding takes, played in the ways the mixer has.
    s16 = b"".join(struct.pack("<h", int(v)) for v in tone(300, 32767))
    put("corpus", "wav_mixer", "pcm16-mono-22050", wav(1, 1, 22050, 16, s16) + play())
    st = b"".join(struct.pack("<hh", int(a), int(b)) for a, b in zip(tone(200, 30000), tone(200, -32768)))
    put("corpus", "wav_mixer", "pcm16-stereo-44100-looped-panned",
        wav(1, 2, 44100, 16, st) + play(9000, -1500, 1 | 2 | 4, 700, 8))
    u8 = bytes(int(128 + v) for v in tone(150, 127))
    put("corpus", "wav_mixer", "pcm8-mono-11025-skipping", wav(1, 1, 11025, 8, u8) + play(10000, 300, 8, 64, 6))
    s24 = b"".join(struct.pack("<i", int(v))[:3] for v in tone(100, 8388607))
    put("corpus", "wav_mixer", "pcm24-mono-48000", wav(1, 1, 48000, 24, s24) + play(12000, 10000))
    f32 = b"".join(struct.pack("<ff", v, -v) for v in tone(120, 1.0))
    put("corpus", "wav_mixer", "float32-stereo-8000", wav(3, 2, 8000, 32, f32) + play(5000, -20000, 1))
    put("corpus", "wav_mixer", "mulaw-mono-8000", wav(7, 1, 8000, 8, bytes(range(0, 256, 3))) + play())
    put("corpus", "wav_mixer", "alaw-mono-8000", wav(6, 1, 8000, 8, bytes(range(255, 0, -3))) + play(0, 0, 2))
    # IMA ADPCM, one 256-byte block of mono: 4 header bytes, then 2 samples a byte.
    ima_block = struct.pack("<hBB", 0, 0, 0) + bytes((i * 37) & 0xff for i in range(252))
    put("corpus", "wav_mixer", "ima-adpcm-mono-22050",
        wav(0x11, 1, 22050, 4, ima_block, block=256, extra=struct.pack("<HH", 2, 505)) + play())
    put("corpus", "wav_mixer", "empty-data", wav(1, 1, 22050, 16, b"") + play())


if __name__ == "__main__":
    main()
