"""Capital letters, digits and a few signs drawn as strokes, for the words and numbers painted into
the stand-in's pictures (prize values on a wheel, digits of a prize, captions). A glyph is a list of
polylines on a grid 4 wide and 6 high (y down); `painter` turns a text into a paint function that
gives the ink's coverage of a point."""
import math


def _arc(cx, cy, rx, ry, start, end, steps=10):
    """Points on an ellipse from `start` to `end` degrees (0 = right, 90 = down)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


GLYPHS = {
    "0": [_arc(2, 3, 2, 3, 0, 360, 24)],
    "1": [[(0.8, 1.2), (2.2, 0), (2.2, 6)], [(0.8, 6), (3.4, 6)]],
    "2": [_arc(2, 1.8, 1.9, 1.8, 190, 360, 10) + [(3.9, 2.2), (0, 6), (4, 6)]],
    "3": [_arc(2, 1.5, 1.8, 1.5, 200, 450, 12), _arc(2, 4.4, 2, 1.6, 270, 520, 12)],
    "4": [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    "5": [[(3.8, 0), (0.4, 0), (0.2, 2.6)] + _arc(1.9, 4.1, 2.05, 1.9, 235, 500, 14)],
    "6": [_arc(2, 4.1, 1.95, 1.9, 0, 360, 20), _arc(3.6, 4.1, 3.6, 4.1, 180, 260, 8)],
    "7": [[(0, 0), (4, 0), (1.4, 6)]],
    "8": [_arc(2, 1.45, 1.6, 1.45, 0, 360, 18), _arc(2, 4.4, 2, 1.6, 0, 360, 20)],
    "9": [_arc(2, 1.9, 1.95, 1.9, 0, 360, 20), _arc(0.4, 1.9, 3.6, 4.1, 0, 80, 8)],
    "x": [[(0.4, 2.4), (3.6, 6)], [(3.6, 2.4), (0.4, 6)]],
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.7, 4), (3.3, 4)]],
    "B": [[(0, 0), (0, 6)], [(0, 0), (2.6, 0)] + _arc(2.6, 1.4, 1.2, 1.4, 270, 450, 8) + [(0, 2.8)],
          [(0, 2.8), (2.7, 2.8)] + _arc(2.7, 4.4, 1.3, 1.6, 270, 450, 8) + [(0, 6)]],
    "C": [_arc(2.2, 3, 2.2, 3, 40, 320, 20)],
    "D": [[(0, 0), (0, 6), (1.6, 6)] + _arc(1.6, 3, 2.4, 3, 90, -90, 14) + [(0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [_arc(2.2, 3, 2.2, 3, 320, 40, 20)[::-1] + [(4.2, 3.6), (4.2, 3.4), (2.4, 3.4)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(2, 0), (2, 6)], [(0.8, 0), (3.2, 0)], [(0.8, 6), (3.2, 6)]],
    "J": [[(1.4, 0), (4, 0)], [(3.2, 0), (3.2, 4.3)] + _arc(1.7, 4.3, 1.5, 1.7, 0, 180, 10)],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.6)], [(1.3, 2.5), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3.6), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [_arc(2, 3, 2, 3, 0, 360, 24)],
    "P": [[(0, 6), (0, 0), (2.4, 0)] + _arc(2.4, 1.6, 1.6, 1.6, 270, 450, 10) + [(0, 3.2)]],
    "Q": [_arc(2, 3, 2, 3, 0, 360, 24), [(2.4, 4.3), (4.2, 6.3)]],
    "R": [[(0, 6), (0, 0), (2.4, 0)] + _arc(2.4, 1.6, 1.6, 1.6, 270, 450, 10) + [(0, 3.2)], [(2, 3.2), (4, 6)]],
    "S": [_arc(2, 1.5, 1.9, 1.5, -30, -270, 14) + _arc(2, 4.5, 2, 1.5, -90, 160, 14)],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 4)] + _arc(2, 4, 2, 2, 180, 0, 12) + [(4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 2.4), (3, 6), (4, 0)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "!": [[(2, 0), (2, 4.2)], [(2, 5.8), (2, 6)]],
    "+": [[(0.5, 3), (3.5, 3)], [(2, 1.5), (2, 4.5)]],
}
ADVANCE = 5.4  # a glyph's width and the gap after it, in grid units
SPACE = 3.2


def _segments(text):
    """The strokes of `text` as segments in grid units, and the text's width."""
    segs, x = [], 0.0
    for ch in text:
        if ch == " ":
            x += SPACE
            continue
        for line in GLYPHS[ch]:
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                segs.append((ax + x, ay, bx + x, by))
        x += ADVANCE
    return segs, max(0.0, x - (ADVANCE - 4.0))


def fitted_height(text, width, height):
    """The largest letter height up to `height` at which `text` is no wider than `width` pixels."""
    return min(height, width / max(1e-6, _segments(text)[1]) * 6.0)


def _distance(px, py, s):
    ax, ay, bx, by = s
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def painter(text, cx, cy, height, weight=0.16, angle=0.0):
    """A function (x, y) -> True where the ink of `text` lies: centred on (cx, cy), `height` pixels
    tall, strokes `weight` of the height thick, turned `angle` degrees clockwise about its centre."""
    segs, width = _segments(text)
    unit = height / 6.0
    half = weight * height / 2.0 / unit
    cos, sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    # Each segment's box, to pass over the far ones quickly.
    boxes = [(min(s[0], s[2]) - half, min(s[1], s[3]) - half, max(s[0], s[2]) + half, max(s[1], s[3]) + half, s)
             for s in segs]

    def ink(x, y):
        # Into the text's own grid: turned back, then scaled.
        dx, dy = x - cx, y - cy
        u = (dx * cos + dy * sin) / unit + width / 2.0
        v = (-dx * sin + dy * cos) / unit + 3.0
        if u < -half or v < -half or u > width + half or v > 6 + half:
            return False
        for x0, y0, x1, y1, s in boxes:
            if x0 <= u <= x1 and y0 <= v <= y1 and _distance(u, v, s) <= half:
                return True
        return False
    return ink
