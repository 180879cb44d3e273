#!/usr/bin/python3
# Deterministic: re-running this script rewrites every picture and the icon here byte for byte the same.
"""Draws the main window's twelve pictures and writes the application icon.

Run with the system Python (python3-pil): /usr/bin/python3 draw_assets.py
Every scene is drawn SS times larger and scaled down, which smooths the edges.
"""

import math
import random
import struct
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = Path(__file__).resolve().parent
FONTS = Path("/usr/share/fonts/truetype/dejavu")
SS = 4

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def font(name, size):
    return ImageFont.truetype(str(FONTS / name), int(round(size * SS)))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def ramp(stops, t):
    """Colour at t (0..1) along [(t0, colour0), (t1, colour1), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def shade(col, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in col)


def rotate_pts(pts, centre, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    cx, cy = centre
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def ellipse_pts(cx, cy, rx, ry, degrees=0.0, n=72, start=0.0, end=360.0):
    pts = []
    for i in range(n + 1):
        t = math.radians(start + (end - start) * i / n)
        pts.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    return rotate_pts(pts, (cx, cy), degrees)


class Canvas:
    """An RGBA surface addressed in final pixels; drawing happens SS times larger."""

    def __init__(self, w, h, bg=None):
        """With bg, an opaque picture on which translucent colours blend; without, a clear layer."""
        self.w, self.h = w, h
        self.opaque = bg is not None
        if self.opaque:
            self.img = Image.new("RGB", (w * SS, h * SS), bg[:3])
        else:
            self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self._redraw()

    def _redraw(self):
        self.d = ImageDraw.Draw(self.img, "RGBA" if self.opaque else None)

    def layer(self):
        return Canvas(self.w, self.h)

    @staticmethod
    def _p(pts):
        return [(x * SS, y * SS) for x, y in pts]

    def vgrad(self, box, stops):
        x0, y0, x1, y1 = [int(round(v * SS)) for v in box]
        for y in range(y0, y1):
            self.d.line([(x0, y), (x1 - 1, y)], fill=ramp(stops, (y - y0) / max(1, y1 - y0 - 1)))

    def hgrad(self, box, stops):
        x0, y0, x1, y1 = [int(round(v * SS)) for v in box]
        for x in range(x0, x1):
            self.d.line([(x, y0), (x, y1 - 1)], fill=ramp(stops, (x - x0) / max(1, x1 - x0 - 1)))

    def rect(self, box, fill, outline=None, width=0):
        self.d.rectangle([v * SS for v in box], fill=fill, outline=outline, width=int(width * SS))

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        self.d.ellipse([(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS],
                       fill=fill, outline=outline, width=int(round(width * SS)))

    def circle(self, c, r, fill):
        self.ellipse(c[0], c[1], r, r, fill=fill)

    def poly(self, pts, fill, outline=None):
        self.d.polygon(self._p(pts), fill=fill, outline=outline)

    def line(self, pts, fill, width):
        self.d.line(self._p(pts), fill=fill, width=max(1, int(round(width * SS))), joint="curve")

    def limb(self, pts, width, fill):
        """A chain of rounded segments: arms, legs, poles."""
        self.line(pts, fill, width)
        for p in pts:
            self.circle(p, width / 2.0, fill)

    def taper(self, a, b, wa, wb, fill):
        """A segment whose width runs from wa at a to wb at b, with round ends."""
        ang = math.atan2(b[1] - a[1], b[0] - a[0]) + math.pi / 2
        dx, dy = math.cos(ang), math.sin(ang)
        self.poly([(a[0] + dx * wa / 2, a[1] + dy * wa / 2), (b[0] + dx * wb / 2, b[1] + dy * wb / 2),
                   (b[0] - dx * wb / 2, b[1] - dy * wb / 2), (a[0] - dx * wa / 2, a[1] - dy * wa / 2)], fill)
        self.circle(a, wa / 2.0, fill)
        self.circle(b, wb / 2.0, fill)

    def text(self, xy, s, f, fill, **kw):
        if "stroke_width" in kw:
            kw["stroke_width"] = int(round(kw["stroke_width"] * SS))
        self.d.text((xy[0] * SS, xy[1] * SS), s, font=f, fill=fill, **kw)

    def text_size(self, s, f, **kw):
        if "stroke_width" in kw:
            kw["stroke_width"] = int(round(kw["stroke_width"] * SS))
        x0, y0, x1, y1 = self.d.textbbox((0, 0), s, font=f, **kw)
        return x0 / SS, y0 / SS, (x1 - x0) / SS, (y1 - y0) / SS

    def paste(self, layer, blur=0.0, opacity=1.0):
        """Lays another canvas over this one, optionally blurred and faded."""
        top = layer.img
        if blur:
            top = blurred(top, blur)
        if opacity < 1.0:
            a = top.getchannel("A").point(lambda v: int(v * opacity))
            top = top.copy()
            top.putalpha(a)
        self.img = Image.alpha_composite(self.img.convert("RGBA"), top).convert("RGB")
        self._redraw()

    def add_light(self, layer, blur):
        """Adds a blurred layer as light (screen blend): glows, lamps, sun."""
        # Premultiplied bands are the layer as light over black.
        top = layer.img.convert("RGBa").filter(ImageFilter.GaussianBlur(blur * SS))
        light = Image.merge("RGB", top.split()[:3])
        self.img = ImageChops.screen(self.img, light)
        self._redraw()

    def finish(self, gray=False):
        out = self.img.convert("RGB").resize((self.w, self.h), Image.LANCZOS)
        if gray:
            out = out.convert("L").convert("RGB")
        return out


def blurred(rgba, radius):
    """Blurs a layer premultiplied, so clear pixels do not darken the edges of what is blurred."""
    return rgba.convert("RGBa").filter(ImageFilter.GaussianBlur(radius * SS)).convert("RGBA")


def speckle(c, box, count, colours, rmax, seed):
    """Dots scattered over a box: crowds, gravel, stars. Seeded, so the same every run."""
    rng = random.Random(seed)
    x0, y0, x1, y1 = box
    for _ in range(count):
        x = rng.uniform(x0, x1)
        y = rng.uniform(y0, y1)
        r = rng.uniform(rmax * 0.4, rmax)
        c.circle((x, y), r, colours[rng.randrange(len(colours))])


def racket(c, cx, cy, rx, ry, degrees, frame, strings, frame_w, n_main, n_cross, string_w, throat=None):
    """A racket head: an oval frame with a grid of strings, turned by degrees."""
    for i in range(1, n_main + 1):
        u = -rx + 2 * rx * i / (n_main + 1)
        v = ry * math.sqrt(max(0.0, 1 - (u / rx) ** 2))
        c.line(rotate_pts([(cx + u, cy - v), (cx + u, cy + v)], (cx, cy), degrees), strings, string_w)
    for i in range(1, n_cross + 1):
        v = -ry + 2 * ry * i / (n_cross + 1)
        u = rx * math.sqrt(max(0.0, 1 - (v / ry) ** 2))
        c.line(rotate_pts([(cx - u, cy + v), (cx + u, cy + v)], (cx, cy), degrees), strings, string_w)
    c.line(ellipse_pts(cx, cy, rx, ry, degrees, n=96), frame, frame_w)
    if throat:
        (hx, hy), handle_w, grip = throat
        base = rotate_pts([(cx, cy + ry)], (cx, cy), degrees)[0]
        assert math.hypot(base[0] - hx, base[1] - hy) < math.hypot(cx - hx, cy - hy), "handle must point away"
        c.limb([base, (hx, hy)], handle_w, frame)
        c.limb([mix_pt(base, (hx, hy), 0.55), (hx, hy)], handle_w * 1.3, grip)


def mix_pt(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# ---------------------------------------------------------------------------------------------
# The pictures
# ---------------------------------------------------------------------------------------------

def banner():
    bg = (64, 0, 64)
    c = Canvas(850, 100, bg)
    f = font("DejaVuSerif-Bold.ttf", 62)
    title = "Zizezav Dunvello"
    x0, y0, tw, th = c.text_size(title, f, stroke_width=2.5)
    pos = ((850 - tw) / 2 - x0, (100 - th) / 2 - y0)
    glow = c.layer()
    glow.text(pos, title, f, WHITE + (255,), stroke_width=4)
    c.paste(glow, blur=8)
    c.paste(glow, blur=3, opacity=0.8)
    c.text(pos, title, f, bg + (255,), stroke_width=2.5, stroke_fill=WHITE + (255,))
    return c.finish()


def site_logo():
    c = Canvas(300, 110, WHITE)
    teal, brown, grey = (0, 128, 128), (128, 72, 32), (128, 128, 128)
    big = font("DejaVuSansCondensed-Bold.ttf", 44)
    small = font("DejaVuSans-Bold.ttf", 26)
    wd = c.text_size("dunvello", big)
    wt = c.text_size("tips", big)
    we = c.text_size(".example", small)
    left = (300 - wd[2] - wt[2] - 2) / 2
    top = 14
    # Block letters: each word sits on a darker copy of itself, shifted down and right.
    for word, x, col, w in (("dunvello", left, teal, wd), ("tips", left + wd[2] + 2, brown, wt)):
        for k in range(3, 0, -1):
            c.text((x - w[0] + k * 0.8, top - w[1] + k * 0.8), word, big, shade(col, 0.55))
        c.text((x - w[0], top - w[1]), word, big, col)
    bar_y = top + max(wd[3], wt[3]) + 8
    c.rect((left, bar_y, left + wd[2], bar_y + 4), teal)
    c.rect((left + wd[2] + 2, bar_y, left + wd[2] + wt[2] + 2, bar_y + 4), brown)
    ex = left + wd[2] + wt[2] + 2 - we[2]
    ey = bar_y + 10
    for k in range(2, 0, -1):
        c.text((ex - we[0] + k * 0.7, ey - we[1] + k * 0.7), ".example", small, shade(grey, 0.6))
    c.text((ex - we[0], ey - we[1]), ".example", small, grey)
    return c.finish()


def figure_skater():
    w, h = 180, 222
    c = Canvas(w, h, BLACK)
    # The arena: dark stands, a lit band of boards, then the ice.
    c.vgrad((0, 0, w, 100), [(0, (30, 30, 30)), (1, (75, 75, 75))])
    speckle(c, (0, 10, w, 88), 260, [(95, 95, 95), (60, 60, 60), (120, 120, 120)], 1.3, seed=11)
    c.rect((0, 92, w, 110), (215, 215, 215))
    c.rect((0, 92, w, 95), (40, 40, 40))
    for x in range(0, w, 36):
        c.rect((x + 4, 98, x + 30, 106), (170, 170, 170))
    c.vgrad((0, 110, w, h), [(0, (185, 185, 185)), (1, (238, 238, 238))])
    # Marks cut by blades.
    for i, (cx, cy, rx, ry) in enumerate([(60, 170, 70, 18), (130, 200, 80, 14), (95, 150, 50, 8)]):
        c.line(ellipse_pts(cx, cy, rx, ry, 0, 40, 190 + i * 10, 330), (205, 205, 205), 0.8)
    # A spotlight on the ice around the skater.
    spot = c.layer()
    spot.ellipse(92, 196, 50, 10, fill=(255, 255, 255, 90))
    beam = c.layer()
    beam.poly([(80, 0), (106, 0), (150, 196), (36, 196)], (255, 255, 255, 40))
    c.paste(beam, blur=6)
    c.paste(spot, blur=6)

    sk = c.layer()
    skin, dress, tutu, boot = (205, 205, 205, 255), (245, 245, 245, 255), (250, 250, 250, 255), (25, 25, 25, 255)
    tights = (120, 120, 120, 255)
    dark = (20, 20, 20, 255)
    # Free leg stretched behind in an arabesque.
    sk.limb([(88, 112), (66, 113), (40, 108)], 7.5, shade(tights, 0.85))
    sk.poly([(46, 104), (31, 104.5), (28, 109), (46, 112)], boot)
    sk.line([(26, 114), (46, 115.5)], (90, 90, 90, 255), 1.2)
    # Standing leg and its skate.
    sk.taper((92, 112), (94, 152), 9, 6.5, tights)
    sk.taper((94, 152), (95, 184), 6.5, 4.5, tights)
    sk.poly([(90, 180), (99, 180), (104, 192), (89, 193)], boot)
    sk.line([(85, 196), (108, 196)], (110, 110, 110, 255), 1.3)
    sk.line([(89, 193), (89, 196)], (110, 110, 110, 255), 1)
    sk.line([(101, 193), (101, 196)], (110, 110, 110, 255), 1)
    # Arms: one reaching forward, one curved over the head.
    sk.limb([(99, 69), (116, 62), (135, 55)], 4.5, skin)
    sk.limb([(88, 69), (78, 52), (88, 34)], 4.5, skin)
    # Bodice.
    sk.poly([(86, 66), (102, 66), (99, 102), (86, 102)], dress)
    sk.line([(87, 84), (98, 84)], (200, 200, 200, 255), 0.8)
    # Tutu: a stiff flared skirt with pleats.
    tut = [(83, 98), (102, 98), (121, 109), (118, 115), (93, 119), (64, 115), (64, 109)]
    sk.poly(tut, tutu)
    for x in (70, 78, 86, 94, 102, 110, 116):
        sk.line([(92 + (x - 92) * 0.35, 101), (x, 115)], (175, 175, 175, 255), 0.7)
    sk.line(tut + [tut[0]], (160, 160, 160, 255), 0.7)
    # Head, neck and hair in a bun.
    sk.taper((94, 60), (94, 68), 4.5, 4.5, skin)
    sk.ellipse(97, 52, 8, 9, fill=skin)
    sk.poly([(89, 50), (92, 43), (100, 42), (105, 47), (102, 48), (95, 47), (91, 56)], dark)
    sk.circle((91, 45), 4.2, dark)
    sk.circle((104, 54), 0.9, (90, 90, 90, 255))
    # Its reflection in the ice, faint and flipped at the blade line.
    refl = c.layer()
    flipped = sk.img.transpose(Image.FLIP_TOP_BOTTOM)
    shift = int((2 * 196 - h) * SS)
    refl.img.paste(flipped, (0, shift), flipped)
    c.paste(refl, blur=1.2, opacity=0.22)
    c.paste(sk)
    return c.finish(gray=True)


def football_match():
    w, h = 220, 209
    c = Canvas(w, h, BLACK)
    # Stands full of spectators, advertising boards, striped grass.
    c.vgrad((0, 0, w, 62), [(0, (35, 35, 35)), (1, (70, 70, 70))])
    speckle(c, (0, 2, w, 60), 700, [(110, 110, 110), (150, 150, 150), (50, 50, 50), (200, 200, 200)], 1.2, seed=3)
    c.rect((0, 60, w, 72), (210, 210, 210))
    for x in range(0, w, 44):
        c.rect((x + 3, 62, x + 40, 70), (60, 60, 60))
    for i, y in enumerate(range(72, h, 14)):
        c.rect((0, y, w, y + 14), (120, 120, 120) if i % 2 else (105, 105, 105))
    # The goal: net behind, posts and crossbar in front.
    gx0, gx1, gy0, gy1 = 22, 198, 74, 150
    c.poly([(gx0, gy0), (gx1, gy0), (gx1 - 10, gy0 - 8), (gx0 + 10, gy0 - 8)], (140, 140, 140, 90))
    for x in range(gx0, gx1 + 1, 6):
        c.line([(x, gy0 - 6), (x, gy1 - 4)], (185, 185, 185), 0.6)
    for y in range(gy0 - 6, gy1 - 2, 6):
        c.line([(gx0 + 2, y), (gx1 - 2, y)], (185, 185, 185), 0.6)
    c.line([(0, gy1), (w, gy1)], (235, 235, 235), 1.5)
    c.line([(gx0, gy1 + 14), (gx1 + 6, gy1 + 14)], (225, 225, 225), 1.2)
    c.limb([(gx0, gy1), (gx0, gy0), (gx1, gy0), (gx1, gy1)], 4, (250, 250, 250))

    # The goalkeeper, flying full length towards the top corner.
    kit, glove, skin = (35, 35, 35), (245, 245, 245), (170, 170, 170)
    c.limb([(150, 101), (170, 109), (188, 112)], 6, (25, 25, 25))
    c.limb([(150, 99), (168, 95), (186, 88)], 6.5, (45, 45, 45))
    c.circle((190, 112), 3.2, (235, 235, 235))
    c.circle((189, 87), 3.2, (235, 235, 235))
    c.taper((121, 93), (150, 100), 14, 12, kit)
    c.rect((144, 94, 152, 106), (15, 15, 15))
    c.limb([(122, 90), (106, 84), (88, 80)], 5, kit)
    c.limb([(124, 96), (107, 92), (89, 88)], 5, kit)
    c.circle((86, 80), 3.6, glove)
    c.circle((87, 88), 3.6, glove)
    c.ellipse(113, 91, 6.5, 6, fill=skin)
    c.poly([(108, 86), (114, 84), (119, 88), (113, 89)], (30, 30, 30))
    # The ball, just beyond the fingertips.
    c.circle((76, 80), 6.5, (250, 250, 250))
    for a in (0, 72, 144, 216, 288):
        px = 76 + 3.8 * math.cos(math.radians(a - 90))
        py = 80 + 3.8 * math.sin(math.radians(a - 90))
        c.circle((px, py), 1.4, (40, 40, 40))
    c.circle((76, 80), 1.8, (40, 40, 40))
    for i in range(3):
        c.line([(84 + i * 2, 76 + i * 4), (104 + i * 4, 74 + i * 5)], (210, 210, 210), 0.6)

    # A defender chasing back on the left, small and further away.
    dk, ds = (55, 55, 55), (240, 240, 240)
    c.limb([(44, 152), (38, 166), (30, 178)], 4.5, (170, 170, 170))
    c.limb([(44, 152), (52, 165), (50, 180)], 4.5, (150, 150, 150))
    c.rect((26, 174, 34, 182), (20, 20, 20))
    c.rect((46, 176, 55, 183), (20, 20, 20))
    c.taper((46, 124), (44, 150), 12, 10, dk)
    c.rect((38, 146, 51, 156), ds)
    c.limb([(45, 126), (34, 136), (30, 146)], 3.8, dk)
    c.limb([(47, 126), (58, 134), (64, 128)], 3.8, dk)
    c.circle((47, 116), 5.5, skin)
    c.poly([(42, 113), (47, 109), (52, 112), (47, 114)], (30, 30, 30))

    # The striker in the foreground, following through after the shot.
    shirt, shorts, sock, boot = (245, 245, 245), (25, 25, 25), (235, 235, 235), (15, 15, 15)
    c.limb([(183, 161), (187, 182), (190, 199)], 8, skin)
    c.limb([(187, 184), (190, 199)], 8, sock)
    c.poly([(184, 198), (197, 198), (199, 205), (181, 205)], boot)
    c.limb([(181, 160), (164, 172), (148, 166)], 7.5, skin)
    c.limb([(158, 170), (148, 166)], 7.5, sock)
    c.poly([(140, 160), (149, 162), (148, 171), (138, 168)], boot)
    c.taper((176, 128), (183, 158), 19, 15, shirt)
    c.poly([(172, 152), (192, 152), (194, 170), (186, 172), (182, 165), (172, 167)], shorts)
    c.text((174, 133), "9", font("DejaVuSans-Bold.ttf", 12), (40, 40, 40))
    c.limb([(172, 131), (160, 140), (155, 152)], 5.5, skin)
    c.limb([(185, 128), (200, 136), (210, 128)], 5.5, skin)
    c.line([(172, 131), (166, 135)], shirt, 6)
    c.line([(185, 128), (191, 132)], shirt, 6)
    c.ellipse(176, 117, 8, 9, fill=skin)
    c.poly([(168, 114), (172, 107), (181, 107), (185, 113), (180, 112), (170, 117)], (30, 30, 30))
    # Turf kicked up by the boot.
    speckle(c, (130, 168, 150, 180), 14, [(70, 70, 70), (95, 95, 95)], 1.1, seed=5)
    return c.finish(gray=True)


def tennis_player():
    w, h = 230, 258
    c = Canvas(w, h, BLACK)
    # Dark green back screen, then a blue hard court with its white baseline.
    c.vgrad((0, 0, w, 96), [(0, (18, 60, 40)), (1, (30, 86, 58))])
    c.rect((0, 88, w, 96), (20, 50, 34))
    c.vgrad((0, 96, w, h), [(0, (48, 100, 160)), (1, (38, 84, 142))])
    c.poly([(0, 214), (w, 202), (w, 207), (0, 219)], (245, 245, 245))
    c.poly([(182, 96), (186, 96), (230, 180), (230, 190)], (235, 235, 235))
    # Shadow of the player on the court.
    sh = c.layer()
    sh.ellipse(120, 238, 70, 9, fill=(10, 30, 60, 120))
    c.paste(sh, blur=2)

    skin, skin_d = (229, 178, 140), (200, 148, 112)
    dress, dress_d = (250, 250, 250), (215, 220, 228)
    shoe, hair = (240, 240, 240), (110, 66, 30)
    # Back leg stretched behind, toe dragging.
    c.taper((104, 160), (82, 200), 15, 10, skin_d)
    c.taper((82, 200), (60, 230), 10, 7, skin_d)
    c.limb([(64, 226), (58, 233)], 7, (235, 235, 235))
    c.poly([(50, 230), (62, 228), (66, 238), (48, 240)], shoe)
    c.line([(48, 240), (66, 238)], (150, 150, 150), 1.2)
    # Front leg bent in a deep lunge.
    c.taper((114, 162), (148, 188), 17, 11, skin)
    c.taper((148, 188), (150, 226), 11, 7.5, skin)
    c.limb([(150, 222), (151, 229)], 8, (245, 245, 245))
    c.poly([(144, 228), (158, 228), (170, 238), (168, 242), (143, 242)], shoe)
    c.line([(143, 242), (168, 242)], (150, 150, 150), 1.4)
    # Back arm out for balance.
    c.limb([(120, 117), (100, 116), (84, 126)], 6, skin_d)
    # Torso leaning over the front knee.
    c.poly([(117, 109), (139, 116), (128, 160), (103, 156)], dress)
    c.line([(132, 116), (119, 156)], dress_d, 1.5)
    # Pleated skirt flaring behind.
    skirt = [(100, 150), (130, 156), (140, 176), (120, 180), (95, 180), (80, 174)]
    c.poly(skirt, dress)
    for t in (0.2, 0.4, 0.6, 0.8):
        top = mix_pt((100, 150), (130, 156), t)
        bot = mix_pt((80, 174), (140, 176), t)
        c.line([top, bot], dress_d, 1)
    # Racket arm reaching down for the low ball.
    c.limb([(134, 118), (156, 145), (170, 168)], 6.5, skin)
    c.limb([(168, 165), (171, 170)], 7.5, (250, 250, 250))
    racket(c, 192, 206, 14, 19, 150, (30, 30, 30), (235, 235, 235), 2.4, 7, 9, 0.7,
           throat=((172, 171), 3.5, (60, 60, 60)))
    # Ball with its shadow.
    c.ellipse(211, 239, 6, 2, fill=(20, 45, 80))
    c.circle((210, 226), 5.5, (214, 232, 40))
    c.line(ellipse_pts(208, 226, 5, 4, 30, 20, -60, 60), (250, 250, 245), 0.8)
    # Head with a visor and a flying ponytail.
    c.limb([(134, 106), (137, 114)], 6, skin)
    c.limb([(130, 96), (114, 92), (100, 96)], 5, hair)
    c.limb([(113, 92), (99, 99)], 3, shade(hair, 0.8))
    c.ellipse(140, 98, 10, 11, fill=skin)
    c.poly([(130, 96), (133, 87), (142, 85), (150, 90), (146, 92), (136, 92), (133, 101)], hair)
    c.line([(131, 91), (149, 89)], WHITE, 2.5)
    c.poly([(146, 88), (158, 90), (157, 93), (147, 92)], WHITE)
    c.circle((146, 98), 1.1, (60, 40, 30))
    return c.finish()


def wheel(c, cx, cy, r, spokes, tyre, rim, spoke_col):
    c.ellipse(cx, cy, r - 1.2, r - 1.2, outline=tyre, width=2.4)
    c.ellipse(cx, cy, r - 5.2, r - 5.2, outline=rim, width=6)
    c.ellipse(cx, cy, r - 2.6, r - 2.6, outline=(190, 190, 196), width=0.6)
    for i in range(spokes):
        a = math.radians(i * 360 / spokes + 7)
        c.line([(cx + 2 * math.cos(a + 0.3), cy + 2 * math.sin(a + 0.3)),
                (cx + (r - 8) * math.cos(a), cy + (r - 8) * math.sin(a))], spoke_col, 0.45)
    c.circle((cx, cy), 2.6, (170, 170, 170))
    c.circle((cx, cy), 1.1, (60, 60, 60))


def cycling():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    c.vgrad((0, 0, w, 90), [(0, (110, 160, 215)), (1, (200, 222, 238))])
    # Rocky ground: far boulders, a dusty track, rocks in front.
    rocks_far = [
        ([(0, 70), (20, 48), (52, 42), (78, 58), (96, 90), (0, 95)], (134, 120, 106)),
        ([(70, 90), (92, 58), (128, 52), (150, 70), (160, 92)], (150, 134, 116)),
        ([(150, 92), (176, 46), (210, 36), (246, 52), (262, 92)], (122, 110, 100)),
        ([(236, 92), (260, 60), (290, 54), (300, 60), (300, 95)], (142, 126, 110)),
    ]
    for pts, col in rocks_far:
        c.poly(pts, col)
        top = max(pts, key=lambda p: -p[1])
        c.poly([top, (top[0] + 18, top[1] + 10), (top[0] + 8, top[1] + 30), (top[0] - 10, top[1] + 26)],
               shade(col, 1.15))
        c.poly([(pts[-2][0] - 20, pts[-2][1] - 6), pts[-2], (pts[-2][0] - 30, pts[-2][1] + 2)], shade(col, 0.8))
    c.vgrad((0, 90, w, h), [(0, (176, 156, 128)), (1, (150, 128, 100))])
    speckle(c, (0, 92, w, h), 420, [(120, 104, 84), (196, 180, 156), (140, 124, 104)], 1.0, seed=9)
    # A rock at each lower corner, framing the bike.
    for pts, col in (([(0, 130), (18, 118), (40, 124), (50, 150), (44, 170), (0, 170)], (112, 102, 94)),
                     ([(262, 170), (268, 140), (288, 126), (300, 128), (300, 170)], (118, 106, 96))):
        c.poly(pts, col)
        c.poly(pts[:3] + [(pts[2][0] - 6, pts[2][1] + 14)], shade(col, 1.2))
    sh = c.layer()
    sh.ellipse(150, 160, 110, 6, fill=(60, 45, 30, 120))
    c.paste(sh, blur=2.5)

    # The racing bicycle.
    rear, front, bb = (92, 126), (210, 126), (146, 130)
    seat, head_top, head_bot = (136, 76), (194, 80), (198, 95)
    tyre, rim, frame, frame_d = (25, 25, 25), (60, 60, 64), (200, 30, 40), (150, 20, 30)
    for hub in (rear, front):
        wheel(c, hub[0], hub[1], 34, 20, tyre, rim, (205, 205, 205))
    chain = (90, 90, 90)
    c.line([(rear[0], rear[1] - 4), (bb[0], bb[1] - 8)], chain, 1)
    c.line([(rear[0], rear[1] + 4), (bb[0], bb[1] + 8)], chain, 1)
    c.circle(bb, 8.5, (120, 120, 124))
    c.circle(bb, 6, (70, 70, 74))
    c.limb([rear, bb], 3.2, frame_d)
    c.limb([rear, (seat[0] + 2, seat[1] + 10)], 3, frame_d)
    c.limb([bb, (seat[0] + 1, seat[1] + 6)], 4.5, frame)
    c.limb([(seat[0] + 1, seat[1] + 8), head_top], 4, frame)
    c.limb([bb, head_bot], 5.5, frame)
    c.limb([head_top, head_bot], 5, frame)
    c.limb([head_bot, front], 3.2, (40, 40, 40))
    c.limb([(seat[0] + 1, seat[1] + 6), (seat[0] - 1, seat[1])], 2.5, (170, 170, 170))
    c.poly([(seat[0] - 12, seat[1] - 3), (seat[0] + 6, seat[1] - 3), (seat[0] + 4, seat[1] + 1),
            (seat[0] - 10, seat[1] + 1)], (20, 20, 20))
    # Drop handlebars.
    c.limb([head_top, (196, 74), (205, 73)], 2.4, (60, 60, 60))
    c.line([(205, 73)] + ellipse_pts(205, 80, 6, 7, 0, 10, -90, 90)[1:] + [(199, 89)], (35, 35, 35), 2.6)

    # The rider, low over the bars.
    jersey, jersey_d, shorts = (250, 200, 20), (215, 160, 0), (25, 25, 30)
    skin, skin_d = (214, 160, 120), (182, 130, 96)
    crank = (bb[0] - 6, bb[1] + 9), (bb[0] + 6, bb[1] - 9)
    # Far leg and far arm first.
    c.taper((138, 72), (160, 96), 12, 8, shade(shorts, 1.4))
    c.taper((160, 96), crank[1], 7, 5, skin_d)
    c.poly([(crank[1][0] - 4, crank[1][1] - 1), (crank[1][0] + 9, crank[1][1] - 1),
            (crank[1][0] + 9, crank[1][1] + 3), (crank[1][0] - 4, crank[1][1] + 3)], (30, 30, 30))
    c.limb([(178, 56), (190, 68), (202, 76)], 4.5, skin_d)
    # Torso stretched flat.
    c.taper((137, 66), (180, 52), 17, 14, jersey)
    c.taper((133, 70), (145, 67), 13, 12, shorts)
    c.line([(142, 62), (178, 52)], jersey_d, 2.5)
    c.text((156, 53), "7", font("DejaVuSans-Bold.ttf", 9), (40, 40, 40))
    # Near leg pushing down.
    c.taper((136, 72), (158, 104), 13, 9, shorts)
    c.taper((158, 104), (150, 128), 9, 6, skin)
    c.taper((150, 128), crank[0], 6, 5, skin)
    c.poly([(crank[0][0] - 5, crank[0][1] - 2), (crank[0][0] + 9, crank[0][1] - 2),
            (crank[0][0] + 9, crank[0][1] + 3), (crank[0][0] - 5, crank[0][1] + 3)], (245, 245, 245))
    c.limb([bb, crank[0]], 2.5, (150, 150, 150))
    # Near arm and the head with helmet and glasses.
    c.limb([(176, 54), (188, 70), (203, 82)], 5, skin)
    c.line([(176, 54), (181, 60)], jersey, 6)
    c.circle((203, 83), 3, (30, 30, 30))
    c.ellipse(192, 45, 8.5, 8, fill=skin)
    c.poly([(181, 43), (186, 34), (198, 33), (206, 39), (203, 42), (184, 46)], (240, 240, 240))
    c.poly([(186, 34), (198, 33), (201, 36), (188, 38)], (220, 30, 40))
    c.line([(190, 36), (200, 38)], (40, 40, 40), 0.8)
    c.poly([(193, 44), (201, 44), (200, 47), (194, 47)], (30, 30, 40))
    return c.finish()


def skiing():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    c.vgrad((0, 0, w, 110), [(0, (20, 80, 190)), (1, (140, 195, 245))])
    sun = c.layer()
    sun.circle((262, 26), 12, (255, 255, 240, 255))
    c.add_light(sun, 1.0)
    halo = c.layer()
    halo.circle((262, 26), 26, (255, 250, 200, 200))
    c.add_light(halo, 10)
    # Peaks: rock faces with snow caps, blue shadows.
    c.poly([(-10, 90), (40, 40), (78, 62), (120, 30), (170, 74), (210, 50), (260, 82), (310, 70), (310, 100),
            (-10, 100)], (120, 135, 160))
    for peak, left, right in (((40, 40), (24, 56), (56, 52)), ((120, 30), (100, 50), (142, 52)),
                              ((210, 50), (196, 62), (228, 64))):
        c.poly([peak, right, (peak[0] + 4, right[1] - 4), (peak[0] - 2, left[1] - 2), left], (245, 248, 255))
        c.poly([peak, right, (peak[0] + 6, right[1] + 6)], (200, 212, 235))
    # The slope, falling from upper left to lower right.
    c.poly([(0, 82), (110, 74), (300, 108), (300, 170), (0, 170)], (246, 249, 255))
    c.poly([(0, 118), (160, 104), (300, 140), (300, 170), (0, 170)], (232, 238, 250))
    c.poly([(0, 148), (120, 140), (300, 166), (300, 170), (0, 170)], (220, 229, 246))
    # Little pines on the far slope.
    for i, (x, y, s) in enumerate([(18, 88, 10), (28, 92, 12), (40, 90, 9), (236, 106, 10), (250, 110, 12)]):
        c.poly([(x, y - s * 1.8), (x + s * 0.6, y), (x - s * 0.6, y)], (30, 80, 50))
        c.rect((x - 0.8, y, x + 0.8, y + 3), (90, 60, 40))
    # Tracks in the snow.
    c.line(ellipse_pts(70, 60, 110, 90, 0, 30, 40, 80), (205, 215, 235), 1.2)
    c.line(ellipse_pts(74, 62, 110, 90, 0, 30, 40, 80), (205, 215, 235), 1.2)

    # Spray thrown up by the carving skis.
    spray = c.layer()
    speckle(spray, (104, 104, 150, 138), 260, [(255, 255, 255, 255), (196, 212, 240, 255)], 2.0, seed=21)
    spray.ellipse(132, 128, 22, 9, fill=(255, 255, 255, 230))
    c.paste(spray, blur=1.0)
    c.paste(spray, blur=3.0)
    # Skis and poles.
    c.limb([(140, 140), (214, 124)], 2.6, (30, 30, 30))
    c.limb([(144, 134), (216, 118)], 2.6, (210, 30, 30))
    c.line([(214, 124), (219, 121)], (30, 30, 30), 2)
    c.limb([(178, 100), (200, 140)], 1.2, (60, 60, 70))
    c.circle((200, 140), 2, (60, 60, 70))
    c.limb([(150, 90), (128, 126)], 1.2, (60, 60, 70))
    c.circle((128, 126), 2, (60, 60, 70))
    # The skier, leaning into the turn.
    red, red_d, pants, pants_d = (220, 30, 30), (170, 16, 20), (40, 44, 60), (25, 28, 40)
    c.taper((160, 102), (170, 118), 11, 8, pants_d)
    c.taper((170, 118), (164, 134), 8, 7, pants_d)
    c.poly([(158, 130), (170, 128), (172, 138), (157, 139)], (60, 60, 70))
    c.taper((162, 100), (182, 112), 12, 9, pants)
    c.taper((182, 112), (180, 128), 9, 7, pants)
    c.poly([(174, 124), (186, 122), (188, 132), (173, 134)], (70, 70, 80))
    c.taper((165, 98), (178, 70), 18, 16, red)
    c.line([(168, 94), (179, 72)], red_d, 2)
    c.line([(172, 82), (177, 71)], (250, 250, 250), 1.2)
    c.limb([(174, 74), (162, 84), (150, 90)], 5.5, red_d)
    c.circle((150, 90), 2.8, (30, 30, 30))
    c.limb([(180, 74), (186, 88), (178, 100)], 5.5, red)
    c.circle((178, 100), 2.8, (30, 30, 30))
    c.ellipse(184, 62, 7.5, 7, fill=(230, 230, 235))
    c.poly([(177, 60), (182, 54), (190, 55), (192, 62), (180, 64)], (240, 240, 245))
    c.poly([(186, 61), (193, 60), (193, 66), (186, 66)], (240, 150, 30))
    c.line([(178, 62), (187, 62)], (40, 40, 40), 1.4)
    return c.finish()


def basketball():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    # Arena: dark stands with a crowd, glowing lights high up, polished floor.
    c.vgrad((0, 0, w, 118), [(0, (14, 16, 30)), (1, (44, 40, 58))])
    speckle(c, (0, 30, w, 114), 900, [(90, 80, 100), (130, 110, 100), (60, 60, 80), (170, 150, 130)], 1.3, seed=12)
    lights = c.layer()
    for x in range(20, 300, 48):
        lights.circle((x, 8), 3, (255, 250, 220, 255))
    c.add_light(lights, 3)
    c.rect((0, 112, w, 118), (20, 60, 140))
    c.vgrad((0, 118, w, h), [(0, (176, 118, 62)), (1, (214, 156, 92))])
    for i, y in enumerate([122, 127, 133, 140, 148, 157, 167]):
        c.line([(0, y), (w, y)], (160, 104, 52), 0.6)
    c.poly([(150, 118), (300, 118), (300, 170), (120, 170)], (196, 92, 50, 80))
    c.line([(150, 118), (120, 170)], (250, 250, 250), 1.5)
    glare = c.layer()
    glare.ellipse(200, 142, 60, 8, fill=(255, 240, 210, 90))
    c.paste(glare, blur=4)

    # Backboard on its arm, rim and net.
    c.limb([(300, 30), (284, 30)], 6, (80, 80, 90))
    c.rect((220, 6, 286, 52), (235, 240, 245, 230), outline=(40, 40, 50), width=1.5)
    c.rect((240, 24, 264, 46), None, outline=(220, 60, 30), width=1.5)
    c.rect((246, 52, 256, 56), (120, 120, 130))
    net_top = ellipse_pts(243, 58, 14, 3.4, 0, 16)
    net_bot = ellipse_pts(243, 80, 8, 2.2, 0, 16)
    for i in range(16):
        c.line([net_top[i], net_bot[(i + 2) % 16]], (250, 250, 250), 0.7)
        c.line([net_top[i], net_bot[(i - 2) % 16]], (250, 250, 250), 0.7)
    c.line(net_bot, (240, 240, 240), 0.7)

    # The player rising to dunk: far limbs first, then body, then near arm with the ball.
    skin, skin_d = (120, 76, 48), (96, 58, 36)
    jersey, jersey_d = (30, 90, 200), (20, 60, 150)
    sh = c.layer()
    sh.ellipse(190, 162, 30, 4, fill=(60, 30, 10, 140))
    c.paste(sh, blur=2)
    c.taper((186, 112), (172, 128), 11, 8, skin_d)
    c.taper((172, 128), (176, 146), 8, 6, skin_d)
    c.poly([(170, 144), (182, 143), (186, 150), (169, 151)], (240, 240, 240))
    c.limb([(196, 78), (182, 96), (176, 112)], 6, skin_d)
    c.taper((199, 80), (190, 114), 19, 16, jersey)
    c.line([(204, 84), (196, 112)], jersey_d, 2)
    c.text((187, 88), "23", font("DejaVuSans-Bold.ttf", 9), WHITE)
    c.poly([(178, 108), (200, 108), (204, 126), (190, 128), (188, 122), (180, 128), (174, 124)], jersey)
    c.taper((194, 120), (206, 136), 11, 8, skin)
    c.taper((206, 136), (196, 152), 8, 6, skin)
    c.poly([(190, 150), (202, 149), (204, 157), (188, 158)], (245, 245, 245))
    c.ellipse(193, 68, 8, 8.5, fill=skin)
    c.poly([(186, 64), (190, 59), (198, 60), (200, 64)], (20, 14, 10))
    c.rect((186, 64, 200, 66), WHITE)
    # The ball, gripped above the rim: arm drawn over it.
    c.circle((238, 52), 9, (230, 110, 30))
    c.line(ellipse_pts(238, 52, 9, 3, 25, 20, 0, 180), (40, 20, 10), 0.9)
    c.line([(232, 44), (244, 60)], (40, 20, 10), 0.9)
    c.line(ellipse_pts(230, 52, 4, 8, 0, 20, -70, 70), (40, 20, 10), 0.9)
    c.limb([(202, 76), (220, 58), (234, 46)], 6.5, skin)
    c.line([(202, 76), (206, 72)], jersey, 7)
    c.ellipse(236, 45, 4.5, 3.5, fill=skin)
    # The rim in front of the ball's lower half.
    c.line(ellipse_pts(243, 58, 14, 3.4, 0, 40, 0, 180), (230, 80, 20), 2)
    c.line(ellipse_pts(243, 58, 14, 3.4, 0, 40, 180, 360), (190, 60, 10), 1.4)
    return c.finish()


def tennis_ball():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    # The court far behind, out of focus.
    back = c.layer()
    back.vgrad((0, 0, w, h), [(0, (40, 110, 70, 255)), (0.55, (60, 130, 190, 255)), (1, (40, 90, 150, 255))])
    back.line([(0, 120), (300, 96)], (230, 240, 250, 255), 4)
    c.paste(back, blur=5)
    # A close view of the racket: its frame curves across the top left, strings fill the rest.
    cx, cy, rx, ry, rot = 170, 150, 240, 170, -12
    shadow_layer = c.layer()
    shadow_layer.circle((200, 96), 46, (0, 0, 0, 110))
    racket(c, cx, cy, rx, ry, rot, (20, 20, 24), (242, 242, 236), 14, 24, 17, 2.2)
    c.line(ellipse_pts(cx, cy, rx - 4, ry - 4, rot, 96, 180, 300), (200, 30, 40), 2.5)
    c.line(ellipse_pts(cx, cy, rx + 5, ry + 5, rot, 96, 180, 300), (70, 70, 76), 1.5)
    c.paste(shadow_layer, blur=6)
    # The ball pressed against the strings: fuzzy optic yellow with its white seam.
    ball = c.layer()
    bx, by, br = 190, 84, 44
    for i in range(40, 0, -1):
        t = i / 40
        col = mix((250, 255, 150), (150, 176, 10), t)
        ball.ellipse(bx - (1 - t) * 12, by - (1 - t) * 14, br * t, br * t * 0.96, fill=col + (255,))
    fuzz = c.layer()
    speckle(fuzz, (bx - br, by - br, bx + br, by + br), 1400,
            [(255, 255, 200, 120), (120, 140, 0, 110), (230, 245, 90, 120)], 0.7, seed=15)
    mask = Image.new("L", ball.img.size, 0)
    ImageDraw.Draw(mask).ellipse([(bx - br) * SS, (by - br * 0.96) * SS, (bx + br) * SS, (by + br * 0.96) * SS],
                                 fill=255)
    fuzz_img = blurred(fuzz.img, 0.5)
    fa = ImageChops.multiply(fuzz_img.getchannel("A"), mask)
    fuzz_img.putalpha(fa)
    ball.img = Image.alpha_composite(ball.img, fuzz_img)
    ball._redraw()
    seam = c.layer()
    seam.line(ellipse_pts(bx - 46, by + 4, 34, 40, -15, 40, -70, 70), (250, 250, 245, 255), 3)
    seam.line(ellipse_pts(bx + 46, by - 4, 34, 40, -15, 40, 110, 250), (250, 250, 245, 255), 3)
    seam.img.putalpha(ImageChops.multiply(seam.img.getchannel("A"), mask))
    ball.img = Image.alpha_composite(ball.img, seam.img)
    c.paste(ball)
    return c.finish()


def stadium():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    c.vgrad((0, 0, w, 60), [(0, (4, 8, 28)), (1, (24, 34, 72))])
    stars = c.layer()
    speckle(stars, (0, 0, w, 40), 40, [(255, 255, 255, 200), (200, 210, 255, 160)], 0.5, seed=14)
    c.paste(stars)
    # The far stand: roof, tiers of seats, spectators lit by the floodlights.
    c.poly([(0, 40), (300, 40), (300, 46), (0, 46)], (50, 54, 66))
    c.vgrad((0, 46, w, 96), [(0, (38, 40, 58)), (1, (70, 66, 84))])
    speckle(c, (0, 48, w, 92), 1100, [(150, 140, 150), (210, 190, 170), (110, 100, 120), (200, 60, 60),
                                      (230, 230, 240)], 0.8, seed=4)
    for y in (58, 70, 82):
        c.line([(0, y), (w, y)], (30, 30, 44), 1.0)
    c.rect((0, 92, w, 98), (30, 30, 120))
    for x in range(4, w, 50):
        c.rect((x, 93, x + 40, 97), (220, 200, 40) if (x // 50) % 2 else (220, 230, 240))
    # The pitch in perspective, mown in stripes.
    top, bot = 98, h
    for i in range(12):
        y0 = top + (bot - top) * (i / 12) ** 1.2
        y1 = top + (bot - top) * ((i + 1) / 12) ** 1.2
        c.rect((0, y0, w, y1 + 0.5), (38, 130, 50) if i % 2 else (30, 112, 42))
    white = (236, 240, 236)
    c.line([(18, 104), (282, 104)], white, 1)
    c.line([(18, 104), (-40, 170)], white, 1.2)
    c.line([(282, 104), (340, 170)], white, 1.2)
    c.line([(150, 104), (150, 170)], white, 1.2)
    c.line(ellipse_pts(150, 128, 34, 12, 0, 60), white, 1.2)
    c.circle((150, 128), 1.3, white)
    # Floodlight towers with their banks of lamps.
    for tx, lean in ((30, 1), (270, -1)):
        c.limb([(tx, 96), (tx + lean * 4, 18)], 2.4, (70, 74, 86))
        c.rect((tx + lean * 4 - 14, 4, tx + lean * 4 + 14, 20), (60, 62, 72))
    lamps = c.layer()
    for tx, lean in ((30, 1), (270, -1)):
        for r in range(3):
            for k in range(5):
                lamps.circle((tx + lean * 4 - 11 + k * 5.5, 7.5 + r * 5), 1.9, (255, 255, 245, 255))
    c.paste(lamps)
    glow = c.layer()
    for tx, lean in ((30, 1), (270, -1)):
        glow.ellipse(tx + lean * 4, 12, 20, 14, fill=(255, 250, 220, 230))
    c.add_light(glow, 9)
    beams = c.layer()
    beams.poly([(20, 14), (44, 14), (200, 170), (60, 170)], (255, 255, 230, 40))
    beams.poly([(256, 14), (280, 14), (240, 170), (100, 170)], (255, 255, 230, 40))
    c.add_light(beams, 8)
    # A few players in the light, and their long shadows.
    for x, y, col in ((110, 130, (220, 30, 30)), (170, 122, (240, 240, 240)), (196, 140, (220, 30, 30)),
                      (132, 116, (240, 240, 240))):
        s = 0.6 + (y - 110) / 60
        c.limb([(x, y - 2 * s), (x - 1.5 * s, y + 5 * s)], 1.4 * s, (30, 30, 30))
        c.limb([(x, y - 2 * s), (x + 1.5 * s, y + 5 * s)], 1.4 * s, (30, 30, 30))
        c.limb([(x, y - 8 * s), (x, y - 2 * s)], 3 * s, col)
        c.circle((x, y - 10.5 * s), 1.5 * s, (200, 150, 110))
    return c.finish()


def cricket():
    w, h = 300, 170
    c = Canvas(w, h, BLACK)
    c.vgrad((0, 0, w, 44), [(0, (120, 175, 230)), (1, (190, 215, 240))])
    # A stand of spectators under a roof, then the boundary boards.
    c.rect((0, 20, w, 26), (200, 200, 205))
    c.vgrad((0, 26, w, 58), [(0, (110, 100, 90)), (1, (150, 140, 120))])
    speckle(c, (0, 27, w, 57), 900, [(230, 230, 230), (60, 80, 160), (190, 160, 130), (220, 180, 60),
                                     (90, 70, 60)], 0.9, seed=13)
    c.rect((0, 58, w, 66), (20, 40, 110))
    for x in range(6, w, 60):
        c.rect((x, 59.5, x + 44, 64.5), (240, 240, 240))
    # The outfield in stripes and the pale strip of the pitch.
    for i, y in enumerate(range(66, h, 13)):
        c.rect((0, y, w, y + 13), (78, 150, 60) if i % 2 else (92, 166, 70))
    c.poly([(112, 66), (206, 66), (262, 170), (40, 170)], (206, 190, 140))
    c.line([(95, 136), (245, 136)], WHITE, 1.5)
    sh = c.layer()
    sh.ellipse(150, 152, 48, 6, fill=(40, 40, 20, 120))
    c.paste(sh, blur=2)
    # The stumps behind the batsman.
    for x in (86, 93, 100):
        c.rect((x - 1.4, 98, x + 1.4, 150), (245, 236, 210))
        c.rect((x - 1.4, 98, x + 1.4, 100), (200, 190, 160))
    c.rect((84, 96, 93, 98), (220, 200, 160))
    c.rect((93.5, 96, 102, 98), (220, 200, 160))

    blue, blue_d, pad, skin = (30, 70, 180), (20, 48, 130), (250, 250, 248), (204, 150, 110)
    # Back leg, then front leg striding down the pitch, both in pads.
    c.taper((136, 104), (124, 126), 14, 10, blue_d)
    c.taper((124, 126), (114, 148), 10.5, 9, pad)
    c.poly([(106, 146), (118, 145), (121, 152), (104, 153)], (240, 240, 240))
    c.taper((142, 104), (166, 122), 15, 11, blue)
    c.taper((166, 122), (174, 148), 11, 9.5, pad)
    c.line([(164, 130), (176, 128)], (210, 210, 210), 0.8)
    c.line([(167, 138), (178, 136)], (210, 210, 210), 0.8)
    c.poly([(168, 146), (182, 146), (186, 153), (167, 154)], (240, 240, 240))
    # Torso turned into the shot.
    c.taper((146, 68), (139, 104), 22, 17, blue)
    c.line([(151, 72), (143, 102)], blue_d, 2)
    c.line([(138, 70), (134, 100)], (250, 200, 40), 1.2)
    # Arms driving the bat through the line of the ball.
    c.limb([(150, 72), (160, 86), (172, 96)], 6, blue_d)
    c.limb([(142, 74), (156, 90), (171, 98)], 6.5, blue)
    c.poly([(170, 93), (177, 94), (178, 101), (170, 101)], (250, 250, 250))
    c.limb([(175, 97), (184, 104)], 3, (40, 40, 40))
    c.poly(rotate_pts([(184, 101), (236, 101), (238, 104), (236, 108), (184, 108)], (184, 104.5), 34),
           (232, 206, 150))
    c.line(rotate_pts([(186, 106), (235, 106)], (184, 104.5), 34), (196, 166, 110), 1)
    # Helmet with its grille.
    c.ellipse(150, 58, 9.5, 9.5, fill=skin)
    c.poly([(140, 58), (141, 48), (150, 45), (159, 48), (162, 54), (163, 57), (150, 55)], blue_d)
    c.line([(150, 55), (165, 55)], blue_d, 2)
    for x in (155, 158, 161):
        c.line([(x, 56), (x, 66)], (90, 90, 100), 0.8)
    c.line([(154, 61), (162, 61)], (90, 90, 100), 0.8)
    # The red ball leaving the bat, with a trail.
    trail = c.layer()
    trail.line([(222, 128), (262, 150)], (255, 255, 255, 160), 3)
    c.paste(trail, blur=1.5)
    c.circle((220, 126), 3.4, (190, 20, 30))
    c.line([(217.5, 125), (222.5, 127)], (250, 230, 230), 0.5)
    return c.finish()


def horse(c, x, y, s, coat, mane, silks, cap, number, legs_phase):
    """A galloping horse facing left with its jockey crouched in the irons; (x, y) is mid-body."""
    def P(px, py):
        return (x + px * s, y + py * s)

    dark = shade(coat, 0.7)
    leg = shade(coat, 0.85)
    # Far legs.
    if legs_phase == 0:
        far_front = [P(-24, 8), P(-36, 18), P(-50, 22)]
        far_hind = [P(24, 6), P(38, 14), P(50, 26)]
    else:
        far_front = [P(-22, 8), P(-26, 22), P(-20, 32)]
        far_hind = [P(22, 8), P(28, 20), P(18, 30)]
    c.limb(far_front, 4.2 * s, dark)
    c.limb(far_hind, 5 * s, dark)
    # Tail streaming behind.
    c.poly([P(32, -8), P(50, -4), P(60, 6), P(48, 2), P(34, 0)], shade(mane, 1.0))
    # Body, chest, quarters.
    c.ellipse(x, y, 33 * s, 13 * s, fill=coat)
    c.circle(P(-22, -1), 12 * s, coat)
    c.circle(P(23, -1), 12.5 * s, coat)
    # Neck reaching forward, head low.
    c.poly([P(-20, -10), P(-34, -22), P(-46, -26), P(-50, -18), P(-34, 6), P(-26, 6)], coat)
    c.poly([P(-42, -26), P(-50, -27), P(-66, -14), P(-64, -8), P(-56, -8), P(-44, -16)], coat)
    c.poly([P(-44, -27), P(-42, -33), P(-39, -27)], coat)
    c.poly([P(-20, -11), P(-32, -22), P(-44, -28), P(-40, -21), P(-28, -12)], mane)
    c.circle(P(-50, -21), 1.2 * s, (20, 20, 20))
    c.line([P(-64, -12), P(-50, -18), P(-24, -18)], (30, 30, 30), 0.8 * s)
    # Near legs.
    if legs_phase == 0:
        near_front = [P(-20, 8), P(-32, 20), P(-46, 30)]
        near_hind = [P(26, 6), P(30, 22), P(24, 32)]
    else:
        near_front = [P(-26, 8), P(-40, 16), P(-54, 16)]
        near_hind = [P(28, 6), P(42, 16), P(54, 22)]
    c.limb(near_front, 4.5 * s, leg)
    c.limb(near_hind, 5.2 * s, leg)
    for foot in (near_front[-1], near_hind[-1], far_front[-1], far_hind[-1]):
        c.circle(foot, 2.4 * s, (40, 36, 34))
    # Saddle cloth with the number, then the jockey.
    c.poly([P(-8, -12), P(14, -12), P(16, 6), P(-8, 6)], (250, 250, 250))
    c.limb([P(2, -16), P(-8, -10), P(-4, -6)], 5 * s, (245, 245, 240))
    num_font = font("DejaVuSans-Bold.ttf", 10 * s)
    nx, ny, nw, nh = c.text_size(str(number), num_font)
    c.text((x + 6 * s - nw / 2 - nx, y - 1 * s - nh / 2 - ny), str(number), num_font, (30, 30, 30))
    c.taper(P(6, -20), P(-16, -30), 11 * s, 10 * s, silks)
    c.limb([P(-14, -28), P(-26, -20), P(-36, -22)], 3.6 * s, silks)
    c.circle(P(-36, -22), 1.8 * s, (240, 240, 240))
    c.circle(P(-22, -34), 5 * s, (220, 170, 130))
    c.poly([P(-28, -35), P(-25, -41), P(-17, -41), P(-15, -35), P(-29, -33)], cap)
    c.line([P(-29, -35), P(-33, -34)], cap, 1.2 * s)


def horse_racing():
    w, h = 300, 171
    c = Canvas(w, h, BLACK)
    c.vgrad((0, 0, w, 50), [(0, (140, 185, 230)), (1, (205, 225, 240))])
    # Trees and a distant grandstand beyond the far rail.
    for i, x in enumerate(range(-10, 320, 22)):
        c.circle((x, 44 - (i % 3) * 4), 16, (46, 100, 50) if i % 2 else (60, 116, 60))
    c.rect((190, 22, 300, 50), (220, 220, 216))
    c.poly([(186, 22), (300, 14), (300, 22), (190, 24)], (130, 40, 40))
    speckle(c, (192, 26, 300, 48), 260, [(120, 120, 140), (200, 160, 130), (80, 80, 90)], 0.8, seed=2)
    c.vgrad((0, 50, w, h), [(0, (80, 150, 60)), (1, (60, 128, 44))])
    for y in (70, 96, 128):
        c.line([(0, y), (w, y - 6)], (96, 164, 72), 5)
    # The far rail.
    c.line([(0, 58), (w, 54)], WHITE, 2.4)
    for x in range(4, w, 24):
        c.line([(x, 58 - x / 75), (x, 66 - x / 75)], WHITE, 1.6)
    for i, (sx, sy, ss) in enumerate(((96, 150, 30), (196, 158, 28), (150, 116, 22))):
        sh = c.layer()
        sh.ellipse(sx, sy, 2.0 * ss, 0.18 * ss, fill=(20, 50, 10, 120))
        c.paste(sh, blur=2)
    # The field, furthest first.
    horse(c, 150, 92, 0.7, (60, 36, 22), (20, 14, 10), (240, 200, 30), (30, 60, 180), 3, 1)
    horse(c, 214, 118, 0.95, (130, 62, 28), (70, 30, 12), (30, 60, 200), (240, 240, 240), 5, 0)
    horse(c, 104, 116, 1.0, (40, 30, 26), (16, 12, 10), (210, 30, 40), (250, 250, 250), 1, 1)
    # Clods of turf kicked up behind.
    speckle(c, (150, 126, 184, 146), 20, [(90, 70, 40), (70, 110, 40)], 1.1, seed=7)
    speckle(c, (256, 132, 290, 154), 20, [(90, 70, 40), (70, 110, 40)], 1.1, seed=8)
    return c.finish()


PICTURES = [
    ("image8_banner.jpg", banner, (850, 100)),
    ("image1_figure_skater.jpg", figure_skater, (180, 222)),
    ("image3_football_match.jpg", football_match, (220, 209)),
    ("image4_tennis_player.jpg", tennis_player, (230, 258)),
    ("image9_cycling.jpg", cycling, (300, 170)),
    ("image11_skiing.jpg", skiing, (300, 170)),
    ("image12_basketball.jpg", basketball, (300, 170)),
    ("image15_tennis_ball.jpg", tennis_ball, (300, 170)),
    ("image14_stadium.jpg", stadium, (300, 170)),
    ("image13_cricket.jpg", cricket, (300, 170)),
    ("image10_site_logo.jpg", site_logo, (300, 110)),
    ("image2_horse_racing.jpg", horse_racing, (300, 171)),
]


# ---------------------------------------------------------------------------------------------
# The application icon: 32x32 and 16x16, 8 bits per pixel with a palette, plus the AND mask.
# ---------------------------------------------------------------------------------------------

LAVENDER = (181, 126, 220)


def icon_palette():
    """256 colours: a 6x6x6 colour cube (index 0 is black), lavender, then a grey ramp."""
    pal = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    pal.append(LAVENDER)
    while len(pal) < 256:
        v = int(round(255 * (len(pal) - 216) / 39))
        pal.append((v, v, v))
    return pal


def icon_pixels(size):
    """Rows of palette indices, top row first; None marks a transparent pixel.

    A lower-case i (black) with a small lavender dot under its foot; shapes are sampled 4x4 per
    pixel and a pixel is set where at least half of it is covered.
    """
    black, lavender = 0, 216
    if size == 32:
        shapes = [
            ("circle", (16.0, 6.5, 2.7), black),            # the i's own dot
            ("rect", (14.0, 11.0, 18.0, 24.0), black),      # stem
            ("rect", (11.5, 11.0, 14.0, 13.0), black),      # top serif
            ("rect", (11.5, 22.0, 20.5, 24.0), black),      # foot
            ("rect", (15.0, 26.0, 17.0, 30.0), lavender),   # the lavender dot beneath: a 4x4
            ("rect", (14.0, 27.0, 18.0, 29.0), lavender),   # square without its corners
        ]
    else:
        shapes = [
            ("rect", (7.0, 1.0, 9.0, 3.0), black),
            ("rect", (7.0, 5.0, 9.0, 12.0), black),
            ("rect", (6.0, 5.0, 7.0, 6.0), black),
            ("rect", (6.0, 11.0, 10.0, 12.0), black),
            ("rect", (7.0, 13.0, 9.0, 15.0), lavender),
        ]

    def covers(kind, geo, px, py):
        if kind == "circle":
            cx, cy, r = geo
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        x0, y0, x1, y1 = geo
        return x0 <= px < x1 and y0 <= py < y1

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            best = None
            for kind, geo, idx in shapes:
                hits = sum(covers(kind, geo, x + (i + 0.5) / 4, y + (j + 0.5) / 4)
                           for i in range(4) for j in range(4))
                if hits >= 8:
                    best = idx
            row.append(best)
        rows.append(row)
    return rows


def icon_entry(size, palette):
    rows = icon_pixels(size)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):  # DIB rows run bottom-up
        xor.extend(0 if idx is None else idx for idx in row)
        bits = bytearray(mask_stride)
        for x, idx in enumerate(row):
            if idx is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 0, 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + pal + bytes(xor) + bytes(mask)


def write_icon(path):
    palette = icon_palette()
    entries = [(s, icon_entry(s, palette)) for s in (32, 16)]
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        # Width, height, colour count (0 = 256), reserved, planes, bits per pixel, size, offset.
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    for _, data in entries:
        out += data
    path.write_bytes(bytes(out))


def main():
    for name, draw, size in PICTURES:
        img = draw()
        assert img.size == size, (name, img.size)
        img.save(HERE / name, "JPEG", quality=90, subsampling=0, progressive=False, optimize=False)
    write_icon(HERE / "dunvello.ico")


if __name__ == "__main__":
    main()
