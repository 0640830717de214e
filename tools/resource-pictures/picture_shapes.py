"""Shapes the picture tools share: colours mixed and shaded, rounded boxes, a key with an icon and
the speaker icons, each a paint(x, y) for picture_png.write_png."""
import math


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(c, k):
    return tuple(max(0.0, min(255.0, ch * k)) for ch in c)


def rounded_box(x, y, left, top, right, bottom, radius):
    """Distance outside a rounded rectangle (negative inside)."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) - radius


def button(width, height, colour, icon=None, radius=14):
    def paint(x, y):
        d = rounded_box(x, y, 1, 1, width - 1, height - 1, radius)
        if d > 0:
            return None
        if d > -3:
            return (250, 220, 120)
        c = shade(colour, 1.15 - 0.45 * y / height)
        if icon and icon(x - width / 2.0, y - height / 2.0):
            return (255, 255, 255)
        return c
    return paint


def speaker(with_waves):
    def icon(dx, dy):
        if -24 < dx < -10 and abs(dy) < 10:
            return True
        if -10 <= dx < 4 and abs(dy) < 10 + (dx + 10) * 1.2:
            return True
        r = math.hypot(dx - 4, dy)
        if with_waves:
            return dx > 8 and any(abs(r - k) < 3 for k in (14, 24))
        return 12 < dx < 30 and abs(abs(dx - 21) - abs(dy)) < 3 and abs(dy) < 10
    return icon
