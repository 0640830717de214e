"""The parts of a prize wheel the picture tools share: the disc of sectors with each one's words, the
rim with its bulbs, the sparks round it, the pointer, the glow over the sector under the pointer and a
round-cornered key, each a paint(x, y) for picture_png.write_png."""
import math

from stroke_font import painter

GOLD = (240, 190, 60)
DARK_GOLD = (150, 100, 20)
WHITE = (255, 255, 255)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def disc(size, labels, colours, clockwise):
    """A wheel of len(labels) equal sectors, sector i centred i sectors from the top (clockwise or
    anticlockwise on the screen), so that a turn of i sectors the other way brings it under a pointer
    at the top; each sector's words read upright there. A label is [(text, radius, height)], radius a
    share of the wheel's half and height in pixels."""
    half = size / 2.0
    step = 360.0 / len(labels)
    side = 1.0 if clockwise else -1.0
    inks = []
    for i, words in enumerate(labels):
        a = math.radians(step * i)
        turn = side * step * i

        def at(r, a=a):
            return half + side * math.sin(a) * r, half - math.cos(a) * r
        row = []
        for text, radius, height in words:
            x, y = at(half * radius)
            row.append(painter(text, x, y, height, 0.2, turn))
        inks.append(row)

    def paint(x, y):
        u, v = x - half, y - half
        r = math.hypot(u, v) / half
        if r > 1.0:
            return None
        if r > 0.965:
            return GOLD
        if r < 0.14:
            return mix(GOLD, DARK_GOLD, r / 0.14)
        # Round from the top the way the sectors go, sectors centred on multiples of the step.
        angle = math.degrees(math.atan2(side * u, -v)) % 360.0
        sector = int(((angle + step / 2) % 360.0) // step)
        within = (angle + step / 2) % step
        if within < 0.6 or within > step - 0.6:
            return GOLD
        for ink in inks[sector]:
            if ink(x, y):
                return WHITE
        return mix(colours[sector], mix(colours[sector], WHITE, 0.25), 1.0 - r)
    return paint


def rim(size, wheel):
    """The gold ring round a wheel `wheel` pixels wide, with twenty bulbs."""
    half = size / 2.0
    inner = wheel / 2.0 / half * 0.985

    def paint(x, y):
        u, v = x - half, y - half
        r = math.hypot(u, v) / half
        if r > 1.0 or r < inner:
            return None
        angle = math.degrees(math.atan2(u, -v)) % 360.0
        nearest = round(angle / 18.0) * 18.0
        bx, by = math.sin(math.radians(nearest)) * 0.94, -math.cos(math.radians(nearest)) * 0.94
        if math.hypot(u / half - bx, v / half - by) < 0.025:
            return (255, 245, 200)
        return mix(DARK_GOLD, GOLD, 1.0 - abs(r - 0.94) / 0.08)
    return paint


def sparks(size):
    half = size / 2.0

    def paint(x, y):
        u, v = (x - half) / half, (y - half) / half
        for k in range(24):
            a = math.radians(k * 15 + 7.5)
            sx, sy = math.sin(a) * 0.985, -math.cos(a) * 0.985
            d = abs(u - sx) + abs(v - sy)
            if d < 0.02 + 0.01 * (k % 3):
                return (255, 255, 220, 1.0 - d / 0.04)
        return None
    return paint


def pointer(x, y):
    """A gold arrow pointing down at the wheel, 80 x 100."""
    u = abs(x - 40.0)
    if y < 90 and u < 36 * (1.0 - y / 95.0) + 4 * (y < 30):
        edge = 36 * (1.0 - y / 95.0) - u
        return DARK_GOLD if edge < 4 else mix(GOLD, (255, 240, 170), 1 - y / 90.0)
    if math.hypot(x - 40, y - 18) < 16:
        return DARK_GOLD
    return None


def highlight(size, half_angle):
    """The won sector's glow: a bright outline of the top sector, `half_angle` degrees to each side,
    and light within it."""
    half = size / 2.0

    def paint(x, y):
        u, v = x - half, y - half
        r = math.hypot(u, v) / half
        if r > 1.0 or r < 0.12:
            return None
        angle = (math.degrees(math.atan2(-u, -v)) + 180.0) % 360.0 - 180.0
        edge = min(abs(abs(angle) - half_angle) * math.radians(1) * r * half, abs(r - 0.97) * half)
        if abs(angle) > half_angle and edge > 6:
            return None
        if edge < 6:
            return (255, 250, 200, 1.0 - edge / 6.0)
        return (255, 255, 220, 0.22)
    return paint


def key(top, bottom, w=300, h=120):
    """A round-cornered key with a gold edge, `top` fading to `bottom` (its words are the key's text)."""
    def paint(x, y):
        dx = max(20 - x, 0.0, x - (w - 20))
        dy = max(20 - y, 0.0, y - (h - 20))
        d = math.hypot(dx, dy) - 20
        if d > 0:
            return None
        if d > -6:
            return GOLD
        return mix(top, bottom, y / h)
    return paint
