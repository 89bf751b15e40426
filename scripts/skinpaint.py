"""Anti-aliased drawing on an RGB picture in plain Python, for the house skin
generator. Shapes are signed distance functions; a pixel takes the shape's
colour in proportion to the part of it the shape covers, so edges are smooth
and every run gives the same bytes (no library, no randomness).
"""

import math
import struct


def mix(a, b, t):
    """Colour a moved toward b by t (0..1)."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def to_bytes(c):
    return tuple(max(0, min(255, int(math.floor(v + 0.5)))) for v in c)


class Picture:
    def __init__(self, width, height, colour=(255, 0, 255)):
        self.width, self.height = width, height
        self.px = [[tuple(float(v) for v in colour)] * width for _ in range(height)]

    def get(self, x, y):
        return to_bytes(self.px[y][x])

    def set(self, x, y, colour):
        self.px[y][x] = tuple(float(v) for v in colour)

    def fill(self, rect, colour):
        left, top, right, bottom = rect
        c = tuple(float(v) for v in colour)
        for y in range(top, bottom):
            row = self.px[y]
            for x in range(left, right):
                row[x] = c

    def blend(self, x, y, colour, alpha):
        if alpha <= 0:
            return
        if alpha >= 1:
            self.px[y][x] = tuple(float(v) for v in colour)
        else:
            self.px[y][x] = mix(self.px[y][x], colour, alpha)

    def shape(self, rect, sdf, paint):
        """Paints every pixel of rect by coverage of sdf(x, y) (negative
        inside, in pixels); paint(x, y) gives the colour at a pixel."""
        left, top, right, bottom = rect
        for y in range(top, bottom):
            for x in range(left, right):
                d = sdf(x + 0.5, y + 0.5)
                alpha = min(1.0, max(0.0, 0.5 - d))
                if alpha > 0:
                    self.blend(x, y, paint(x, y), alpha)

    def rounded(self, rect, radius, fill, border=None, width=1.0, corners=(1, 1, 1, 1)):
        """A rounded rectangle: fill is a colour or a function of (x, y); the
        border, when given, is a line of `width` pixels inside the edge.
        corners says which of top-left, top-right, bottom-right, bottom-left
        are rounded."""
        paint = fill if callable(fill) else (lambda x, y: fill)
        outer = rounded_sdf(rect, radius, corners)
        if border is None:
            self.shape(rect, outer, paint)
            return
        self.shape(rect, outer, lambda x, y: border)
        l, t, r, b = rect
        inner_rect = (l + width, t + width, r - width, b - width)
        inner = rounded_sdf(inner_rect, max(0.0, radius - width), corners)
        self.shape(rect, inner, paint)

    def stroke(self, points, width, colour, clip):
        """A polyline of round-capped segments, `width` pixels thick."""
        half = width / 2.0

        def sdf(x, y):
            return min(segment_distance(x, y, a, b) for a, b in zip(points, points[1:])) - half

        self.shape(clip, sdf, lambda x, y: colour)

    def polygon(self, points, colour, clip):
        """A filled convex polygon, points in clockwise screen order."""

        def sdf(x, y):
            inside = True
            dmin = 1e9
            for a, b in zip(points, points[1:] + points[:1]):
                dmin = min(dmin, segment_distance(x, y, a, b))
                ex, ey = b[0] - a[0], b[1] - a[1]
                if ex * (y - a[1]) - ey * (x - a[0]) < 0:
                    inside = False
            return -dmin if inside else dmin

        self.shape(clip, sdf, lambda x, y: colour)

    def circle(self, cx, cy, radius, colour, clip):
        self.shape(clip, lambda x, y: math.hypot(x - cx, y - cy) - radius, lambda x, y: colour)

    def ring(self, cx, cy, radius, width, colour, clip):
        self.shape(clip, lambda x, y: abs(math.hypot(x - cx, y - cy) - (radius - width / 2)) - width / 2,
                   lambda x, y: colour)

    def copy(self, source, rect, at):
        left, top, right, bottom = rect
        for y in range(top, bottom):
            for x in range(left, right):
                self.px[at[1] + y - top][at[0] + x - left] = source.px[y][x]

    def save(self, path):
        stride = (self.width * 3 + 3) & ~3
        pixels = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for x in range(self.width):
                r, g, b = to_bytes(self.px[y][x])
                row += bytes((b, g, r))
            row += b"\0" * (stride - self.width * 3)
            pixels += row
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + pixels)


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def rounded_sdf(rect, radius, corners=(1, 1, 1, 1)):
    l, t, r, b = rect
    cx, cy = (l + r) / 2.0, (t + b) / 2.0
    hw, hh = (r - l) / 2.0, (b - t) / 2.0

    def sdf(x, y):
        right = x >= cx
        bottom = y >= cy
        corner = corners[(1 if right else 0) if not bottom else (2 if right else 3)]
        rad = radius if corner else 0.0
        qx = abs(x - cx) - hw + rad
        qy = abs(y - cy) - hh + rad
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - rad

    return sdf


def vertical(top_colour, bottom_colour, top, bottom):
    """A fill function: a vertical gradient between rows top and bottom."""
    span = max(1, bottom - top - 1)
    return lambda x, y: mix(top_colour, bottom_colour, min(1.0, max(0.0, (y - top) / span)))


# WCAG 2 relative luminance and contrast ratio.
def luminance(c):
    def channel(v):
        v = v / 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4

    r, g, b = to_bytes(c)
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def tcolor(c):
    """The description's colour number: red in the low byte."""
    r, g, b = to_bytes(c)
    return r | (g << 8) | (b << 16)
