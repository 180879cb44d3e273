#!/usr/bin/python3
# Deterministic: re-running this script rewrites uninstall.ico here byte for byte the same.
"""Draws the uninstaller's icon and writes it as an ICO file of four images.

The picture: a program window with a blue title bar, and over its lower right corner a red disc
with a white cross, the usual sign for taking something away. The large size is drawn four times
larger and reduced, the small one pixel by pixel; each is stored twice: with 16 colours (the standard VGA palette, 4 bits per pixel) and
with 256 colours (its own palette, 8 bits per pixel). Transparency is the 1-bit AND mask.
"""
import struct
from pathlib import Path

from PIL import Image, ImageDraw

HERE = Path(__file__).resolve().parent
SCALE = 4

# The sixteen colours every display adapter shows the same way.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def draw_large(size):
    """RGBA picture of the 32x32 design at `size` pixels, drawn four times larger and reduced."""
    s = size * SCALE
    u = s / 32.0  # one pixel of the 32x32 design
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def box(x0, y0, x1, y1):
        return [round(x0 * u), round(y0 * u), round(x1 * u) - 1, round(y1 * u) - 1]

    # The program window: dark frame, white body, title bar with a lighter band.
    d.rectangle(box(1, 3, 26, 26), fill=(40, 40, 48, 255))
    d.rectangle(box(2, 4, 25, 25), fill=(250, 250, 250, 255))
    d.rectangle(box(2, 4, 25, 9), fill=(0, 40, 160, 255))
    d.rectangle(box(2, 4, 25, 6), fill=(30, 100, 230, 255))
    # Lines of text in the window.
    for y in (12, 15, 18):
        d.rectangle(box(5, y, 17, y + 1.5), fill=(150, 150, 160, 255))

    # The red disc with its white cross.
    d.ellipse(box(13, 13, 31.5, 31.5), fill=(120, 0, 0, 255))
    d.ellipse(box(14, 14, 30.5, 30.5), fill=(220, 20, 20, 255))
    d.ellipse(box(15.5, 15, 27, 22), fill=(240, 90, 80, 255))
    d.ellipse(box(14.5, 17, 30.5, 30.5), fill=(220, 20, 20, 255))
    w = max(2, round(2.6 * u))
    a, b = 18.2, 26.8
    d.line([(a * u, a * u), (b * u, b * u)], fill=(255, 255, 255, 255), width=w)
    d.line([(a * u, b * u), (b * u, a * u)], fill=(255, 255, 255, 255), width=w)
    return img.resize((size, size), Image.LANCZOS)


def draw_small():
    """The 16x16 picture, set pixel by pixel: reduced from the large one it would blur."""
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 1, 12, 12], fill=(40, 40, 48, 255))
    d.rectangle([1, 2, 11, 11], fill=(250, 250, 250, 255))
    d.rectangle([1, 2, 11, 4], fill=(0, 40, 160, 255))
    d.line([(1, 2), (11, 2)], fill=(30, 100, 230, 255))
    for y in (6, 8):
        d.line([(3, y), (8, y)], fill=(150, 150, 160, 255))
    d.ellipse([6, 6, 15, 15], fill=(120, 0, 0, 255))
    d.ellipse([7, 7, 14, 14], fill=(220, 20, 20, 255))
    for i in range(4):
        for x, y in ((9 + i, 9 + i), (9 + i, 12 - i)):
            d.point((x, y), fill=(255, 255, 255, 255))
    return img


def draw(size):
    return draw_small() if size == 16 else draw_large(size)


def opaque_pixels(img):
    """Colours of the opaque pixels (alpha at least half), None where transparent; rows top down."""
    px = img.load()
    n = img.size[0]
    return [[px[x, y][:3] if px[x, y][3] >= 128 else None for x in range(n)] for y in range(n)]


def nearest(colour, palette):
    r, g, b = colour
    return min(range(len(palette)),
               key=lambda i: ((palette[i][0] - r) ** 2 + (palette[i][1] - g) ** 2
                              + (palette[i][2] - b) ** 2, i))


def palette_256(rows):
    """The VGA colours first, then the picture's own colours reduced to fill the rest."""
    n = len(rows)
    pic = Image.new("RGB", (n, n), (0, 0, 0))
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c is not None:
                pic.putpixel((x, y), c)
    reduced = pic.quantize(colors=240, method=Image.MEDIANCUT, dither=Image.NONE)
    extra = reduced.getpalette()[: 240 * 3]
    own = [tuple(extra[i:i + 3]) for i in range(0, len(extra), 3)]
    palette = list(VGA16)
    for c in own:
        if c not in palette and len(palette) < 256:
            palette.append(c)
    while len(palette) < 256:
        palette.append((0, 0, 0))
    return palette


def dib(rows, bits, palette):
    """The BITMAPINFOHEADER, palette, colour bits and AND mask of one icon image."""
    n = len(rows)
    index_rows = [[0 if c is None else nearest(c, palette) for c in row] for row in rows]

    def pack(values, bpp):
        out = bytearray()
        acc, used = 0, 0
        for v in values:
            acc = (acc << bpp) | v
            used += bpp
            if used == 8:
                out.append(acc)
                acc, used = 0, 0
        if used:
            out.append(acc << (8 - used))
        while len(out) % 4:
            out.append(0)
        return bytes(out)

    xor = b"".join(pack(r, bits) for r in reversed(index_rows))
    mask = b"".join(pack([1 if c is None else 0 for c in r], 1) for r in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    quads = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + quads + xor + mask


def write_icon(path):
    images = []
    for size in (32, 16):
        rows = opaque_pixels(draw(size))
        images.append((size, 16, dib(rows, 4, VGA16)))
        images.append((size, 0, dib(rows, 8, palette_256(rows))))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, colours, image in images:
        bits = 4 if colours == 16 else 8
        directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    path.write_bytes(directory + data)


if __name__ == "__main__":
    write_icon(HERE / "uninstall.ico")
