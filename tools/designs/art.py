"""Ticket-wide pictures: backs, play areas, wells, covers, tiles, amount pills, badges, titles.

Each maker returns the inside of an SVG in the coordinates of a given width and height, so that
the same piece can be written as a file of its own or placed in a preview."""
import math
import re

import glyphs
from icons import INK, dashed_circle, dashed_rect, lin, rad, star_points


class Piece:
    def __init__(self, w, h, defs="", body=""):
        self.w, self.h, self.defs, self.body = w, h, defs, body

    def file(self):
        d = f"<defs>{self.defs}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w:g}" height="{self.h:g}" '
                f'viewBox="0 0 {self.w:g} {self.h:g}">{d}{self.body}</svg>\n')

    def placed(self, prefix, x, y, w=None, h=None):
        """(defs, body) with ids made unique and the piece scaled into the box at (x, y)."""
        w = self.w if w is None else w
        h = self.h if h is None else h
        defs, body = prefixed(self.defs, prefix), prefixed(self.body, prefix)
        sx, sy = w / self.w, h / self.h
        return defs, f'<g transform="translate({x:.1f} {y:.1f}) scale({sx:.4f} {sy:.4f})">{body}</g>'


def prefixed(text, prefix):
    text = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', text)
    return re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", text)


def icon_body(icon_svg):
    """The defs and body of one of icons.py's pictures."""
    m = re.match(r"<svg[^>]*>(?:<defs>(.*?)</defs>)?(.*)</svg>", icon_svg.strip(), re.S)
    return Piece(200, 200, m.group(1) or "", m.group(2))


def embed(icon_svg, prefix, x, y, size, rotate=0, opacity=1.0):
    p = icon_body(icon_svg)
    defs, body = p.placed(prefix, 0, 0, size, size)
    op = f' opacity="{opacity}"' if opacity < 1 else ""
    return defs, (f'<g transform="translate({x - size / 2:.1f} {y - size / 2:.1f}) rotate({rotate} {size / 2} {size / 2})"'
                  f'{op}>{body}</g>')


# The band of a card's back, from its top edge, that the title and the tagline are printed on.
HEADER_TOP, HEADER_BOTTOM = 36, 262


def back(t, w, h, motifs):
    """The card itself: a gradient stock, a printed border and scattered motifs."""
    defs = lin("bg", t["bg1"], t["bg2"], 0, 0, 0, h) + lin("edge", t["edge1"], t["edge2"], 0, 0, w, h)
    body = [f'<rect x="0" y="0" width="{w}" height="{h}" rx="36" fill="url(#edge)"/>',
            f'<rect x="14" y="14" width="{w - 28}" height="{h - 28}" rx="26" fill="url(#bg)"/>']
    pattern = t.get("pattern", "dots")
    if pattern == "rays":
        cx, cy = w / 2, h * 0.18
        for i in range(24):
            a0, a1 = math.radians(i * 15), math.radians(i * 15 + 7)
            r = 1800
            body.append(f'<path d="M{cx} {cy} L{cx + r * math.cos(a0):.0f} {cy + r * math.sin(a0):.0f} '
                        f'L{cx + r * math.cos(a1):.0f} {cy + r * math.sin(a1):.0f} Z" fill="{t["pattern_color"]}" '
                        f'fill-opacity="{t.get("pattern_opacity", 0.08)}"/>')
    elif pattern == "stripes":
        for i in range(-20, 40):
            x = i * 60
            body.append(f'<path d="M{x} 14 L{x + 30} 14 L{x + 30 - h} {h - 14} L{x - h} {h - 14} Z" '
                        f'fill="{t["pattern_color"]}" fill-opacity="{t.get("pattern_opacity", 0.08)}"/>')
    elif pattern == "waves":
        for j in range(12):
            y = 80 + j * 120
            body.append(f'<path d="M14 {y} Q{w / 4} {y - 30} {w / 2} {y} T{w - 14} {y}" fill="none" '
                        f'stroke="{t["pattern_color"]}" stroke-opacity="{t.get("pattern_opacity", 0.1)}" stroke-width="10"/>')
    elif pattern == "stars":
        import random
        rnd = random.Random(7)
        for _ in range(90):
            x, y, r = rnd.uniform(20, w - 20), rnd.uniform(20, h - 20), rnd.uniform(2, 6)
            if HEADER_TOP < y < HEADER_BOTTOM:
                continue  # a dot on the title or the tagline reads as a letter mark
            body.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.1f}" fill="#ffffff" fill-opacity="{rnd.uniform(0.3, 0.9):.2f}"/>')
    elif pattern == "diamonds":
        for i in range(0, int(w / 80) + 2):
            for j in range(0, int(h / 80) + 2):
                x, y = i * 80 + (40 if j % 2 else 0), j * 80
                body.append(f'<path d="M{x} {y - 26} L{x + 18} {y} L{x} {y + 26} L{x - 18} {y} Z" '
                            f'fill="{t["pattern_color"]}" fill-opacity="{t.get("pattern_opacity", 0.08)}"/>')
    else:
        for i in range(0, int(w / 60) + 1):
            for j in range(0, int(h / 60) + 1):
                body.append(f'<circle cx="{i * 60 + (30 if j % 2 else 0)}" cy="{j * 60}" r="6" '
                            f'fill="{t["pattern_color"]}" fill-opacity="{t.get("pattern_opacity", 0.08)}"/>')
    # A printed double rule just inside the edge.
    body.append(f'<rect x="30" y="30" width="{w - 60}" height="{h - 60}" rx="20" fill="none" '
                f'stroke="{t["rule"]}" stroke-width="6"/>')
    body.append(f'<rect x="42" y="42" width="{w - 84}" height="{h - 84}" rx="14" fill="none" '
                f'stroke="{t["rule"]}" stroke-opacity="0.5" stroke-width="2"/>')
    for k, (icon, x, y, size, rot, op) in enumerate(motifs):
        d, b = embed(icon, f"m{k}", x, y, size, rot, op)
        defs += d
        body.append(b)
    return Piece(w, h, defs, "".join(body))


def plate(w, h, fill1, fill2, stroke, radius=24, stroke_width=6, inner=None):
    """A rounded printed plate: the play area, a well behind symbols, a caption ribbon."""
    defs = lin("pl", fill1, fill2, 0, 0, 0, h)
    sw = stroke_width
    body = f'<rect x="{sw / 2}" y="{sw / 2}" width="{w - sw}" height="{h - sw}" rx="{radius}" fill="url(#pl)" stroke="{stroke}" stroke-width="{sw}"/>'
    if inner:
        body += dashed_rect(sw + 8, sw + 8, w - 2 * sw - 16, h - 2 * sw - 16, max(radius - 8, 4), 10, 8,
                            f'stroke="{inner}" stroke-width="2"')
    return Piece(w, h, defs, body)


def cover(t, w, h, label, sub=None, motif=None):
    """The scratch-off foil over a panel: metallic sheen, a fine hatch, the theme's motif and lettering."""
    defs = (lin("foil", t["foil1"], t["foil2"], 0, 0, w, h) +
            f'<linearGradient id="sheen" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{h}">'
            f'<stop offset="0%" stop-color="#ffffff" stop-opacity="0.35"/>'
            f'<stop offset="55%" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    body = [f'<rect x="0" y="0" width="{w}" height="{h}" rx="18" fill="url(#foil)"/>']
    step = 16
    for i in range(-int(h / step), int(w / step) + 1):
        x = i * step
        body.append(f'<path d="M{x} 0 L{x + h} {h}" stroke="#ffffff" stroke-opacity="0.10" stroke-width="3"/>')
    body.append(f'<rect x="0" y="0" width="{w}" height="{h}" rx="18" fill="url(#sheen)"/>')
    if motif:
        size = min(h * 0.55, 120)
        n = max(1, int(w / (size * 2.2)))
        for k in range(n):
            x = w * (k + 0.5) / n
            d, b = embed(motif, f"cm{k}", x, h / 2, size, -12 if k % 2 else 12, 0.22)
            defs += d
            body.append(b)
    body.append(dashed_rect(6, 6, w - 12, h - 12, 14, 18, 10,
                            f'stroke="{t["foil_ink"]}" stroke-opacity="0.45" stroke-width="4"'))
    size = min(h * 0.22, 54)
    if sub:
        body.append(glyphs.centred(label, w / 2, h / 2 - size * 0.1, size, max_width=w * 0.86,
                                   attrs=f'fill="{t["foil_ink"]}" fill-opacity="0.85"'))
        body.append(glyphs.centred(sub, w / 2, h / 2 + size * 0.95, size * 0.55, max_width=w * 0.86,
                                   attrs=f'fill="{t["foil_ink"]}" fill-opacity="0.7"'))
    else:
        body.append(glyphs.centred(label, w / 2, h / 2 + size * 0.36, size, max_width=w * 0.86,
                                   attrs=f'fill="{t["foil_ink"]}" fill-opacity="0.85"'))
    return Piece(w, h, defs, "".join(body))


def glow(w, h, radius, margin):
    """The halo of a winning symbol: white rings, so that the highlight's colour tints them, brightest
    at the edge of the symbol's ground (margin in from the edge) and fading outwards; clear in the
    middle, under the ground."""
    rings = []
    steps = 6
    width = margin / steps * 1.6
    for k in range(steps):
        inset = 0.5 + width / 2 + k * (margin + 1) / steps
        rings.append(f'<rect x="{inset:.1f}" y="{inset:.1f}" width="{w - 2 * inset:.1f}" height="{h - 2 * inset:.1f}" '
                     f'rx="{max(radius + margin - inset, 2):.1f}" fill="none" stroke="#ffffff" stroke-width="{width:.1f}" '
                     f'stroke-opacity="{0.3 + 0.7 * (k / (steps - 1)) ** 1.5:.2f}"/>')
    return Piece(w, h, "", "".join(rings))


def tile(fill1, fill2, ring):
    """The ground of a symbol: light, so that the blue of a highlight reads at once."""
    defs = rad("tg", fill1, fill2, 70, 60, 170)
    return Piece(200, 200, defs,
                 f'<rect x="6" y="6" width="188" height="188" rx="34" fill="url(#tg)" stroke="{ring}" stroke-width="8"/>'
                 f'<rect x="18" y="18" width="164" height="164" rx="26" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="3"/>')


def pill(w, h, fill1, fill2, ring):
    """The ground of an amount."""
    defs = lin("pg", fill1, fill2, 0, 0, 0, h)
    r = h / 2 - 4
    return Piece(w, h, defs,
                 f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{r:.0f}" fill="url(#pg)" stroke="{ring}" stroke-width="6"/>'
                 f'<rect x="12" y="10" width="{w - 24}" height="{h * 0.3:.0f}" rx="{h * 0.15:.0f}" fill="#ffffff" fill-opacity="0.25"/>')


def badge(t):
    """The price seal in the top corner."""
    defs = rad("bd", t["badge1"], t["badge2"], 100, 80, 120)
    pts = star_points(100, 100, 96, 84, 18)
    return Piece(200, 200, defs,
                 f'<polygon points="{pts}" fill="url(#bd)" stroke="{t["badge_ring"]}" stroke-width="5"/>' +
                 dashed_circle(100, 100, 70, 6, 5, f'stroke="{t["badge_ring"]}" stroke-width="3"'))


def title(text, t, size=120, font=glyphs.BOLD, spacing=0.02):
    """The ticket's name in heavy lettering: a dark outline, a drop shadow and a gradient face."""
    paths, width = glyphs.text_path(text, size, font, spacing)
    pad = size * 0.18
    w, h = width + 2 * pad, size * 1.25
    base = size * 0.98
    defs = lin("tf", t["title1"], t["title2"], 0, base - size * 0.75, 0, base)
    g = f'translate({pad:.1f} {base:.1f})'
    body = (f'<g transform="translate({pad + size * 0.05:.1f} {base + size * 0.06:.1f})" fill="{t["title_shadow"]}" '
            f'stroke="{t["title_shadow"]}" stroke-width="{size * 0.16:.1f}" stroke-linejoin="round">{paths}</g>'
            f'<g transform="{g}" fill="{t["title_edge"]}" stroke="{t["title_edge"]}" stroke-width="{size * 0.12:.1f}" '
            f'stroke-linejoin="round">{paths}</g>'
            f'<g transform="{g}" fill="url(#tf)">{paths}</g>')
    return Piece(w, h, defs, body)


def ribbon(w, h, fill1, fill2, edge):
    """A banner behind a caption."""
    defs = lin("rb", fill1, fill2, 0, 0, 0, h)
    n = h * 0.35
    return Piece(w, h, defs,
                 f'<path d="M0 {h * 0.15:.0f} L{n:.0f} {h / 2:.0f} L0 {h * 0.85:.0f} L{n * 1.4:.0f} {h * 0.85:.0f} '
                 f'L{n * 1.4:.0f} {h * 0.15:.0f} Z M{w} {h * 0.15:.0f} L{w - n:.0f} {h / 2:.0f} L{w} {h * 0.85:.0f} '
                 f'L{w - n * 1.4:.0f} {h * 0.85:.0f} L{w - n * 1.4:.0f} {h * 0.15:.0f} Z" fill="{fill2}" stroke="{edge}" stroke-width="3"/>'
                 f'<rect x="{n:.0f}" y="3" width="{w - 2 * n:.0f}" height="{h - 6:.0f}" rx="8" fill="url(#rb)" stroke="{edge}" stroke-width="4"/>')


__all__ = ["Piece", "back", "plate", "cover", "glow", "tile", "pill", "badge", "title", "ribbon", "embed", "icon_body", "INK"]
