#!/usr/bin/env python3
"""Writes runvex.ico: the program icon (32x32 and 16x16, 32-bit with alpha).

Run once by hand when the icon changes; the build only uses the committed
.ico file. The picture is a dark blue disc with a white play triangle.
"""
import struct
import sys


def pixel(x, y, size):
    """BGRA of one pixel, sampled 4x4 per pixel for smooth edges."""
    cover_disc = 0
    cover_tri = 0
    n = 4
    for sy in range(n):
        for sx in range(n):
            u = (x + (sx + 0.5) / n) / size  # 0..1, left to right
            v = (y + (sy + 0.5) / n) / size  # 0..1, top to bottom
            dx, dy = u - 0.5, v - 0.5
            if dx * dx + dy * dy <= 0.47 * 0.47:
                cover_disc += 1
                # Triangle pointing right: (0.38,0.27) (0.38,0.73) (0.74,0.5).
                if u >= 0.38 and abs(v - 0.5) <= (0.74 - u) * (0.23 / 0.36):
                    cover_tri += 1
    if cover_disc == 0:
        return (0, 0, 0, 0)
    t = cover_tri / cover_disc
    blue = (0x80, 0x28, 0x10)  # BGR of a dark blue
    b, g, r = (round(c * (1 - t) + 255 * t) for c in blue)
    a = round(255 * cover_disc / (n * n))
    return (b, g, r, a)


def image(size):
    """One ICO image: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    mask_rows = []
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(size):
            b, g, r, a = pixel(x, y, size)
            row += bytes((b, g, r, a))
            if a == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    return header + b"".join(rows) + b"".join(mask_rows)


def main(path):
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "runvex.ico")
