"""The PNG writer the picture tools share: a picture painted point by point, each pixel the
average of samples x samples points inside it, written as 8-bit RGBA."""
import struct
import zlib


def write_png(path, width, height, paint, samples=2):
    """Writes paint(x, y) -> (r, g, b[, a]) or None, in pixels from the top left, as an RGBA PNG."""
    rows = []
    n = samples * samples
    offsets = [((sx + 0.5) / samples, (sy + 0.5) / samples) for sy in range(samples) for sx in range(samples)]
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            r = g = b = a = 0.0
            for ox, oy in offsets:
                c = paint(x + ox, y + oy)
                if c is None:
                    continue
                ca = c[3] if len(c) > 3 else 1.0
                r += c[0] * ca
                g += c[1] * ca
                b += c[2] * ca
                a += ca
            if a > 0:
                row += bytes((int(round(r / a)), int(round(g / a)), int(round(b / a)), int(round(a / n * 255))))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    data = zlib.compress(b"".join(rows), 9)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))
