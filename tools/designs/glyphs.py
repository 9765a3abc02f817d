"""Lettering as SVG paths, so that titles and cover texts render where SVG text cannot."""
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

_fonts = {}


def _font(path):
    if path not in _fonts:
        font = TTFont(path)
        _fonts[path] = (font, font.getGlyphSet(), font.getBestCmap(), font["hmtx"], font["head"].unitsPerEm)
    return _fonts[path]


def text_path(text, size, font=BOLD, spacing=0.0):
    """The path data of a line of text whose baseline starts at (0, 0), and its width.

    size is the em size in SVG units; spacing is extra room between letters, in ems."""
    _, glyphs, cmap, hmtx, upem = _font(font)
    scale = size / upem
    parts = []
    x = 0.0
    for ch in text:
        name = cmap.get(ord(ch))
        if name is None:
            continue
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(pen)
        d = pen.getCommands()
        if d:
            parts.append((x, d))
        x += hmtx[name][0] * scale + spacing * size
    width = x - spacing * size if text else 0.0
    out = []
    for gx, d in parts:
        out.append(f'<path transform="translate({gx:.2f} 0) scale({scale:.5f} {-scale:.5f})" d="{d}"/>')
    return "".join(out), width


def centred(text, cx, baseline, size, font=BOLD, spacing=0.0, max_width=None, attrs=""):
    """A group of the text centred on cx; shrunk to max_width when it is wider."""
    paths, width = text_path(text, size, font, spacing)
    k = 1.0
    if max_width and width > max_width:
        k = max_width / width
    x0 = cx - width * k / 2
    return f'<g transform="translate({x0:.2f} {baseline:.2f}) scale({k:.4f})" {attrs}>{paths}</g>'
