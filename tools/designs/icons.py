"""Symbol pictures: each function returns the body of a 200 x 200 SVG."""

INK = "#2a1a10"


def svg(body, w=200, h=200, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{d}{body}</svg>\n")


def lin(id_, c1, c2, x1=0, y1=0, x2=0, y2=200):
    return (f'<linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0%" stop-color="{c1}"/><stop offset="100%" stop-color="{c2}"/></linearGradient>')


def rad(id_, c1, c2, cx=100, cy=80, r=110):
    return (f'<radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0%" stop-color="{c1}"/><stop offset="100%" stop-color="{c2}"/></radialGradient>')


def S(w=6):
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


# --- dashes -------------------------------------------------------------------------------
# Dashed lines are drawn as separate strokes, never with stroke-dasharray: the game's SVG
# rasteriser reads memory it never set when it dashes a stroke, so the first dashed picture it
# draws after a launch comes out with stray solid bars.

def dashes(outline, dash, gap, closed=True):
    """The path data of the dashes along a polyline [(x, y), ...], each dash dash long and gap apart."""
    import math
    pts = list(outline) + ([outline[0]] if closed else [])
    period, pos, on = dash + gap, 0.0, []
    parts = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        t = 0.0
        while t < length:
            phase = pos % period
            drawing = phase < dash
            run = min((dash - phase) if drawing else (period - phase), length - t)
            if drawing:
                a = (x0 + (x1 - x0) * t / length, y0 + (y1 - y0) * t / length)
                b = (x0 + (x1 - x0) * (t + run) / length, y0 + (y1 - y0) * (t + run) / length)
                if not on:
                    on.append(a)
                on.append(b)
            elif on:
                parts.append(on)
                on = []
            t += run
            pos += run
    if on:
        parts.append(on)
    return " ".join("M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in part) for part in parts)


def round_rect_outline(x, y, w, h, r, step=4):
    """The outline of a rounded rectangle, clockwise from the top edge."""
    import math
    r = max(0.0, min(r, w / 2, h / 2))
    n = max(2, int(math.pi * r / 2 / step))
    pts = []
    for cx, cy, start in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(n + 1):
            a = math.radians(start + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def circle_outline(cx, cy, r, step=3):
    import math
    n = max(12, int(2 * math.pi * r / step))
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def quad_outline(p0, p1, p2, n=24):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]) for t in (i / n for i in range(n + 1))]


def dashed_rect(x, y, w, h, r, dash, gap, attrs):
    return f'<path d="{dashes(round_rect_outline(x, y, w, h, r), dash, gap)}" fill="none" {attrs}/>'


def dashed_circle(cx, cy, r, dash, gap, attrs):
    return f'<path d="{dashes(circle_outline(cx, cy, r), dash, gap)}" fill="none" {attrs}/>'


# --- pirate cove --------------------------------------------------------------------------

def skull():
    return svg(f'<path d="M100 22 C52 22 30 56 34 92 C36 112 46 122 56 128 L58 156 L142 156 L144 128 '
               f'C154 122 164 112 166 92 C170 56 148 22 100 22 Z" fill="url(#b)" {S()}/>'
               f'<ellipse cx="72" cy="94" rx="20" ry="22" fill="{INK}"/><ellipse cx="128" cy="94" rx="20" ry="22" fill="{INK}"/>'
               f'<path d="M100 110 L90 132 L110 132 Z" fill="{INK}"/>'
               f'<path d="M72 156 L72 178 M90 156 L90 180 M110 156 L110 180 M128 156 L128 178" {S(5)}/>'
               f'<path d="M62 160 L62 176 L138 176 L138 160" fill="none" {S()}/>',
               defs=rad("b", "#ffffff", "#d9d2c0", 90, 60, 120))


def anchor():
    return svg(f'<circle cx="100" cy="40" r="18" fill="none" stroke="{INK}" stroke-width="18"/>'
               f'<circle cx="100" cy="40" r="18" fill="none" stroke="url(#m)" stroke-width="10"/>'
               f'<path d="M100 58 L100 170 M62 84 L138 84" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
               f'<path d="M100 58 L100 170 M62 84 L138 84" stroke="url(#m)" stroke-width="12" stroke-linecap="round"/>'
               f'<path d="M30 120 Q40 178 100 178 Q160 178 170 120" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
               f'<path d="M30 120 Q40 178 100 178 Q160 178 170 120" fill="none" stroke="url(#m)" stroke-width="12" stroke-linecap="round"/>'
               f'<path d="M16 128 L30 104 L46 130 Z M154 130 L170 104 L184 128 Z" fill="url(#m)" {S(5)}/>',
               defs=lin("m", "#c9d6e0", "#4f6b80"))


def wheel():
    spokes = "".join(
        f'<path d="M100 100 L{100 + 88 * c:.1f} {100 + 88 * s:.1f}" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
        f'<path d="M100 100 L{100 + 88 * c:.1f} {100 + 88 * s:.1f}" stroke="#b5722f" stroke-width="8" stroke-linecap="round"/>'
        for c, s in [(1, 0), (0.707, 0.707), (0, 1), (-0.707, 0.707), (-1, 0), (-0.707, -0.707), (0, -1), (0.707, -0.707)])
    return svg(spokes + f'<circle cx="100" cy="100" r="60" fill="none" stroke="{INK}" stroke-width="26"/>'
               f'<circle cx="100" cy="100" r="60" fill="none" stroke="#8a4f1c" stroke-width="16"/>'
               f'<circle cx="100" cy="100" r="20" fill="#e0b050" {S()}/>')


def compass():
    return svg(f'<circle cx="100" cy="100" r="80" fill="url(#c)" {S(8)}/>'
               f'<circle cx="100" cy="100" r="62" fill="#f7ecd0" {S(4)}/>'
               f'<polygon points="100,38 114,100 100,162 86,100" fill="#c0392b" {S(4)}/>'
               f'<polygon points="100,100 114,100 100,162 86,100" fill="#ffffff" {S(4)}/>'
               f'<polygon points="38,100 100,88 162,100 100,112" fill="#3a4a5a" {S(3)}/>'
               f'<circle cx="100" cy="100" r="8" fill="{INK}"/>',
               defs=rad("c", "#ffe08a", "#b07818"))


def hat():
    return svg(f'<path d="M20 128 Q100 20 180 128 Q100 108 20 128 Z" fill="#23232b" {S()}/>'
               f'<path d="M10 130 Q100 100 190 130 Q170 160 100 152 Q30 160 10 130 Z" fill="#33333d" {S()}/>'
               f'<path d="M26 122 Q100 100 174 122" fill="none" stroke="#e0b050" stroke-width="6"/>'
               f'<circle cx="100" cy="86" r="18" fill="#ffffff" {S(4)}/>'
               f'<path d="M90 82 L94 86 M110 82 L106 86" {S(3)}/>'
               f'<path d="M82 112 L118 100 M82 100 L118 112" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')


def swords():
    def blade(rot):
        return (f'<g transform="rotate({rot} 100 100)">'
                f'<path d="M94 20 L106 20 L106 132 L100 142 L94 132 Z" fill="url(#s)" {S(4)}/>'
                f'<rect x="72" y="132" width="56" height="12" rx="5" fill="#d4a22c" {S(4)}/>'
                f'<rect x="93" y="144" width="14" height="30" rx="4" fill="#6b3a16" {S(4)}/>'
                f'<circle cx="100" cy="180" r="9" fill="#d4a22c" {S(4)}/></g>')
    return svg(blade(-40) + blade(40), defs=lin("s", "#ffffff", "#8a9aa8", 0, 0, 200, 0))


def chest():
    return svg(f'<path d="M28 92 Q28 40 100 40 Q172 40 172 92 Z" fill="#9a5a24" {S()}/>'
               f'<rect x="28" y="92" width="144" height="76" rx="6" fill="#8a4a1a" {S()}/>'
               f'<path d="M40 92 Q40 52 100 50 Q160 52 160 92" fill="none" stroke="#e0b050" stroke-width="6"/>'
               f'<rect x="28" y="86" width="144" height="14" fill="#e0b050" {S(4)}/>'
               f'<rect x="86" y="92" width="28" height="34" rx="4" fill="#ffd45a" {S(4)}/>'
               f'<circle cx="100" cy="106" r="5" fill="{INK}"/>'
               f'<circle cx="58" cy="76" r="10" fill="#ffd45a" {S(3)}/><circle cx="142" cy="76" r="10" fill="#ffd45a" {S(3)}/>'
               f'<polygon points="{star_points(100, 30, 16, 7)}" fill="#fff7c0" {S(3)}/>')


def shell():
    ribs = "".join(f'<path d="M100 170 L{100 + 70 * dx:.0f} {60 + 30 * abs(dx):.0f}" {S(4)}/>'
                   for dx in (-0.9, -0.5, -0.15, 0.15, 0.5, 0.9))
    return svg(f'<path d="M100 170 L22 92 Q30 30 100 28 Q170 30 178 92 Z" fill="url(#h)" {S()}/>' + ribs +
               f'<rect x="80" y="160" width="40" height="20" rx="6" fill="#f0a090" {S(4)}/>',
               defs=lin("h", "#ffe4d6", "#f08a78"))


def bottle():
    return svg(f'<path d="M84 24 L116 24 L116 64 Q150 80 150 118 L150 168 Q150 180 138 180 L62 180 Q50 180 50 168 '
               f'L50 118 Q50 80 84 64 Z" fill="#3c8a5a" fill-opacity="0.85" {S()}/>'
               f'<rect x="80" y="14" width="40" height="18" rx="4" fill="#b07a40" {S(4)}/>'
               f'<rect x="66" y="110" width="68" height="46" rx="4" fill="#f3e3b5" {S(4)}/>'
               f'<path d="M76 124 L124 124 M76 140 L112 140" {S(3)}/>')


def starfish():
    return svg(f'<polygon points="{star_points(100, 104, 88, 36)}" fill="url(#f)" {S()}/>'
               f'<circle cx="100" cy="104" r="6" fill="#a04010"/>'
               f'<circle cx="100" cy="64" r="4" fill="#a04010"/><circle cx="64" cy="94" r="4" fill="#a04010"/>'
               f'<circle cx="136" cy="94" r="4" fill="#a04010"/><circle cx="80" cy="136" r="4" fill="#a04010"/>'
               f'<circle cx="120" cy="136" r="4" fill="#a04010"/>',
               defs=rad("f", "#ffb070", "#e0602a"))


def rock(c1="#b9b2a6", c2="#6f685e"):
    return svg(f'<path d="M30 150 L44 84 L88 48 L140 60 L172 108 L164 156 Z" fill="url(#r)" {S()}/>'
               f'<path d="M88 48 L96 100 L44 84 M96 100 L164 156 M96 100 L140 60" fill="none" {S(3)}/>',
               defs=lin("r", c1, c2))


# --- festive ------------------------------------------------------------------------------

def bauble(c1, c2):
    return svg(f'<rect x="84" y="12" width="32" height="22" rx="4" fill="#e0b050" {S(4)}/>'
               f'<circle cx="100" cy="112" r="80" fill="url(#g)" {S()}/>'
               f'<ellipse cx="72" cy="80" rx="18" ry="12" fill="#ffffff" fill-opacity="0.55"/>',
               defs=rad("g", c1, c2, 80, 80, 120))


def gift():
    return svg(f'<rect x="30" y="78" width="140" height="100" rx="6" fill="#d62828" {S()}/>'
               f'<rect x="22" y="58" width="156" height="30" rx="6" fill="#e63a3a" {S()}/>'
               f'<rect x="88" y="58" width="24" height="120" fill="#ffd45a" {S(4)}/>'
               f'<path d="M100 58 Q60 10 50 40 Q50 60 100 58 Q140 60 150 40 Q140 10 100 58 Z" fill="#ffd45a" {S(5)}/>')


def coal():
    return svg(f'<path d="M34 140 L48 80 L96 52 L146 70 L170 118 L150 160 L70 166 Z" fill="url(#k)" {S()}/>'
               f'<path d="M96 52 L104 110 L48 80 M104 110 L150 160 M104 110 L146 70" fill="none" stroke="#555" stroke-width="3"/>',
               defs=lin("k", "#4a4a52", "#121216"))


def stocking():
    return svg(f'<path d="M66 20 L136 20 L136 118 Q136 180 82 180 Q38 180 36 150 Q36 126 66 118 Z" fill="#c62828" {S()}/>'
               f'<rect x="58" y="16" width="86" height="32" rx="8" fill="#ffffff" {S(5)}/>'
               f'<path d="M62 150 Q70 128 96 130" fill="none" stroke="#ffffff" stroke-width="8"/>')


def snowflake():
    arms = "".join(f'<g transform="rotate({a} 100 100)"><path d="M100 100 L100 24 M100 48 L84 34 M100 48 L116 34" '
                   f'stroke="#ffffff" stroke-width="8" stroke-linecap="round"/></g>' for a in range(0, 360, 60))
    return svg(arms)


# --- clovers ------------------------------------------------------------------------------

def coin(c1="#fff2a8", c2="#d49a1c"):
    return svg(f'<circle cx="100" cy="100" r="88" fill="url(#c)" {S(7)}/>' +
               dashed_circle(100, 100, 70, 8, 8, 'stroke="#b07810" stroke-width="5"'),
               defs=rad("c", c1, c2, 80, 70, 130))


def pot():
    return svg(f'<ellipse cx="100" cy="70" rx="70" ry="22" fill="#ffd45a" {S()}/>'
               f'<circle cx="70" cy="58" r="14" fill="#ffe680" {S(4)}/><circle cx="104" cy="50" r="14" fill="#ffe680" {S(4)}/>'
               f'<circle cx="134" cy="60" r="14" fill="#ffe680" {S(4)}/>'
               f'<path d="M30 74 Q20 140 60 172 L140 172 Q180 140 170 74 Q100 96 30 74 Z" fill="#2b2b2b" {S()}/>'
               f'<path d="M40 96 Q100 114 160 96" fill="none" stroke="#555" stroke-width="6"/>')


def clover(fill="#2e9e44"):
    leaf = 'M100 100 C70 90 50 60 70 44 C86 32 100 50 100 64 C100 50 114 32 130 44 C150 60 130 90 100 100 Z'
    leaves = "".join(f'<path transform="rotate({a} 100 100)" d="{leaf}" fill="{fill}" {S(5)}/>' for a in (0, 90, 180, 270))
    return svg(f'<path d="M100 110 Q110 160 136 184" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
               f'<path d="M100 110 Q110 160 136 184" fill="none" stroke="#2e7d32" stroke-width="6" stroke-linecap="round"/>'
               + leaves + f'<circle cx="100" cy="100" r="8" fill="#8bd18b"/>')


def rainbow():
    bands = ["#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa"]
    arcs = "".join(f'<path d="M{20 + 10 * i} 150 A{80 - 10 * i} {80 - 10 * i} 0 0 1 {180 - 10 * i} 150" fill="none" '
                   f'stroke="{c}" stroke-width="11"/>' for i, c in enumerate(bands))
    return svg(arcs + f'<ellipse cx="38" cy="152" rx="30" ry="18" fill="#ffffff" {S(4)}/>'
               f'<ellipse cx="162" cy="152" rx="30" ry="18" fill="#ffffff" {S(4)}/>')


def cloud(fill="#e8eef2", rain=True):
    drops = "".join(f'<path d="M{x} 148 L{x - 8} 172" stroke="#4a90d9" stroke-width="8" stroke-linecap="round"/>'
                    for x in (70, 100, 130)) if rain else ""
    return svg(f'<path d="M44 128 Q20 128 22 104 Q26 80 52 84 Q58 46 96 48 Q132 50 138 80 Q176 76 178 106 '
               f'Q178 130 152 130 Z" fill="{fill}" {S()}/>' + drops)


# --- spooky -------------------------------------------------------------------------------

def tombstone():
    return svg(f'<path d="M40 184 L40 70 Q40 18 100 18 Q160 18 160 70 L160 184 Z" fill="url(#t)" {S()}/>'
               f'<rect x="20" y="176" width="160" height="14" rx="5" fill="#4e6b3a" {S(4)}/>',
               defs=lin("t", "#c9c7d6", "#7d7a92"))


def pumpkin():
    return svg(f'<path d="M96 42 Q96 20 112 14" fill="none" stroke="#3d6b22" stroke-width="12" stroke-linecap="round"/>'
               f'<ellipse cx="70" cy="112" rx="46" ry="62" fill="#f08a1c" {S()}/>'
               f'<ellipse cx="130" cy="112" rx="46" ry="62" fill="#f08a1c" {S()}/>'
               f'<ellipse cx="100" cy="112" rx="40" ry="66" fill="#ff9c2a" {S()}/>'
               f'<polygon points="62,92 84,92 73,74" fill="#3a1a00"/><polygon points="116,92 138,92 127,74" fill="#3a1a00"/>'
               f'<path d="M58 124 Q100 160 142 124 L130 132 L120 124 L110 134 L100 126 L90 134 L80 124 L70 132 Z" fill="#3a1a00"/>')


def ghost():
    return svg(f'<path d="M40 180 L40 86 Q40 24 100 24 Q160 24 160 86 L160 180 L140 164 L120 180 L100 164 L80 180 L60 164 Z" '
               f'fill="#f4f4ff" {S()}/>'
               f'<ellipse cx="78" cy="90" rx="12" ry="18" fill="{INK}"/><ellipse cx="122" cy="90" rx="12" ry="18" fill="{INK}"/>'
               f'<ellipse cx="100" cy="134" rx="14" ry="18" fill="{INK}"/>')


def potion(c1, c2):
    return svg(f'<path d="M82 20 L118 20 L118 66 Q168 86 168 134 Q168 184 100 184 Q32 184 32 134 Q32 86 82 66 Z" '
               f'fill="url(#p)" {S()}/>'
               f'<rect x="76" y="10" width="48" height="18" rx="4" fill="#8a5a2a" {S(4)}/>'
               f'<ellipse cx="72" cy="116" rx="12" ry="20" fill="#ffffff" fill-opacity="0.4"/>',
               defs=rad("p", c1, c2, 100, 110, 90))


def bat():
    return svg(f'<path d="M100 74 Q80 60 58 64 Q40 44 10 56 Q30 80 26 108 Q48 98 60 112 Q72 98 88 110 Q96 96 100 104 '
               f'Q104 96 112 110 Q128 98 140 112 Q152 98 174 108 Q170 80 190 56 Q160 44 142 64 Q120 60 100 74 Z" fill="#2a1a3a" {S(4)}/>'
               f'<circle cx="92" cy="84" r="4" fill="#ffcc00"/><circle cx="108" cy="84" r="4" fill="#ffcc00"/>')


# --- mine ---------------------------------------------------------------------------------

def nugget():
    return svg(f'<path d="M28 128 Q20 84 58 66 Q84 30 126 46 Q172 58 176 104 Q182 150 130 162 Q74 176 28 128 Z" '
               f'fill="url(#n)" {S(7)}/>'
               f'<path d="M62 86 Q80 66 104 70" fill="none" stroke="#fffbe0" stroke-width="10" stroke-linecap="round"/>'
               f'<circle cx="132" cy="118" r="8" fill="#b07a10"/><circle cx="86" cy="130" r="6" fill="#b07a10"/>',
               defs=rad("n", "#fff3a0", "#d99a10", 80, 70, 130))


def pickaxe():
    return svg(f'<path d="M42 178 L136 62" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
               f'<path d="M42 178 L136 62" stroke="#9a6a3a" stroke-width="12" stroke-linecap="round"/>'
               f'<path d="M60 40 Q130 14 184 70 Q140 44 110 60 Q96 58 60 40 Z" fill="url(#a)" {S()}/>',
               defs=lin("a", "#e0e6ea", "#6f7d88"))


def lantern():
    return svg(f'<path d="M74 40 Q100 4 126 40" fill="none" {S(8)}/>'
               f'<rect x="62" y="40" width="76" height="20" rx="4" fill="#5a5a5a" {S(5)}/>'
               f'<rect x="66" y="60" width="68" height="90" rx="10" fill="url(#l)" {S()}/>'
               f'<path d="M100 80 Q88 104 100 126 Q112 104 100 80 Z" fill="#ff8c1a"/>'
               f'<rect x="58" y="150" width="84" height="24" rx="4" fill="#5a5a5a" {S(5)}/>',
               defs=rad("l", "#fff8c0", "#f0b030", 100, 104, 60))


def cart():
    return svg(f'<path d="M24 74 L176 74 L160 148 L40 148 Z" fill="#7a7f86" {S()}/>'
               f'<path d="M40 74 Q70 40 100 60 Q130 34 160 74 Z" fill="#4a4540" {S(5)}/>'
               f'<circle cx="66" cy="160" r="18" fill="#3a3a3a" {S(5)}/><circle cx="134" cy="160" r="18" fill="#3a3a3a" {S(5)}/>'
               f'<path d="M10 184 L190 184" {S(8)}/>')


def dynamite():
    sticks = "".join(f'<rect x="{x}" y="70" width="36" height="110" rx="8" fill="#d32f2f" {S(5)}/>' for x in (46, 82, 118))
    return svg(sticks + f'<rect x="40" y="110" width="120" height="16" fill="#3a3a3a" {S(4)}/>'
               f'<path d="M100 70 Q104 40 130 30" fill="none" {S(5)}/>'
               f'<polygon points="{star_points(136, 26, 18, 7, 6)}" fill="#ffcc00" {S(3)}/>')


def sack():
    return svg(f'<path d="M60 60 Q30 100 36 150 Q44 184 100 184 Q156 184 164 150 Q170 100 140 60 Z" fill="#c8a46a" {S()}/>'
               f'<path d="M66 60 Q100 44 134 60 L124 40 Q100 52 76 40 Z" fill="#b08850" {S(5)}/>'
               f'<path d="M80 120 Q100 110 120 120" fill="none" {S(4)}/>')


# --- candy --------------------------------------------------------------------------------

def lollipop():
    swirl = "".join(f'<path d="M100 76 m0 -{r} a{r} {r} 0 1 1 -0.1 0" fill="none" stroke="{c}" stroke-width="10"/>'
                    for r, c in ((52, "#ff4f9a"), (34, "#ffffff"), (16, "#ff4f9a")))
    return svg(f'<rect x="94" y="120" width="12" height="70" rx="5" fill="#f4f0e8" {S(4)}/>'
               f'<circle cx="100" cy="76" r="62" fill="#ffd1e6" {S()}/>' + swirl)


def candycane():
    cane = [(120, 184)] + quad_outline((120, 70), (120, 26), (86, 26)) + quad_outline((86, 26), (52, 26), (52, 64))[1:]
    return svg(f'<path d="M120 184 L120 70 Q120 26 86 26 Q52 26 52 64" fill="none" stroke="{INK}" stroke-width="34" stroke-linecap="round"/>'
               f'<path d="M120 184 L120 70 Q120 26 86 26 Q52 26 52 64" fill="none" stroke="#ffffff" stroke-width="22" stroke-linecap="round"/>'
               f'<path d="{dashes(cane, 14, 14, closed=False)}" fill="none" stroke="#e53935" stroke-width="22"/>')


def wrapped(c1="#8e44ff", c2="#c39bff"):
    return svg(f'<path d="M50 100 L14 70 L22 100 L14 130 Z M150 100 L186 70 L178 100 L186 130 Z" fill="{c2}" {S(5)}/>'
               f'<ellipse cx="100" cy="100" rx="54" ry="40" fill="url(#w)" {S()}/>'
               f'<path d="M76 72 Q70 100 76 128 M124 72 Q130 100 124 128" fill="none" stroke="#ffffff" stroke-width="6"/>',
               defs=rad("w", c2, c1, 90, 84, 70))


def cupcake():
    return svg(f'<path d="M44 110 L60 182 L140 182 L156 110 Z" fill="#f7c46c" {S()}/>'
               f'<path d="M70 114 L76 178 M100 114 L100 178 M130 114 L124 178" {S(4)}/>'
               f'<path d="M36 112 Q28 80 60 72 Q64 40 100 40 Q136 40 140 72 Q172 80 164 112 Z" fill="#ff8ac4" {S()}/>'
               f'<circle cx="100" cy="34" r="14" fill="#e53935" {S(4)}/>'
               f'<path d="M66 90 L72 84 M96 70 L102 64 M124 92 L132 88 M90 100 L96 96" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')


def donut():
    return svg(f'<circle cx="100" cy="104" r="80" fill="#e0a860" {S()}/>'
               f'<path d="M28 98 Q30 36 100 30 Q170 36 172 98 Q168 134 146 128 Q130 150 112 132 Q92 150 78 130 Q54 146 28 98 Z" '
               f'fill="#7a4a2a" {S(5)}/>'
               f'<circle cx="100" cy="96" r="24" fill="#fff4e6" {S(5)}/>'
               f'<path d="M56 70 L64 66 M80 50 L86 56 M126 52 L132 46 M146 80 L152 86 M70 110 L76 104 M130 112 L136 108" '
               f'stroke="#ffd45a" stroke-width="6" stroke-linecap="round"/>')


def gumdrop(c1="#5ad17a", c2="#1f8a3e"):
    return svg(f'<path d="M30 170 Q30 40 100 36 Q170 40 170 170 Z" fill="url(#d)" {S()}/>'
               f'<circle cx="70" cy="90" r="6" fill="#ffffff"/><circle cx="110" cy="70" r="6" fill="#ffffff"/>'
               f'<circle cx="130" cy="120" r="6" fill="#ffffff"/><circle cx="84" cy="136" r="6" fill="#ffffff"/>',
               defs=rad("d", c1, c2, 80, 70, 140))


def goldbar():
    return svg(f'<path d="M20 150 L54 70 L146 70 L180 150 Z" fill="url(#g)" {S()}/>'
               f'<path d="M54 70 L70 100 L130 100 L146 70 M70 100 L52 150 M130 100 L148 150" fill="none" {S(3)}/>'
               f'<polygon points="{star_points(100, 124, 16, 7)}" fill="#fff7c0" {S(3)}/>',
               defs=lin("g", "#fff0a0", "#c88a10"))


def mint():
    return svg(f'<circle cx="100" cy="100" r="80" fill="#ffffff" {S()}/>'
               + "".join(f'<path transform="rotate({a} 100 100)" d="M100 100 L100 24 Q130 30 146 50 Z" fill="#e53935"/>'
                         for a in range(0, 360, 72)) + f'<circle cx="100" cy="100" r="80" fill="none" {S()}/>')


def chocolate():
    squares = "".join(f'<rect x="{46 + 38 * i}" y="{46 + 38 * j}" width="32" height="32" rx="4" fill="#8a5430" {S(3)}/>'
                      for i in range(3) for j in range(3))
    return svg(f'<rect x="38" y="38" width="124" height="124" rx="10" fill="#5a3018" {S()}/>' + squares)


# --- money --------------------------------------------------------------------------------

def bill():
    return svg(f'<rect x="8" y="42" width="184" height="116" rx="10" fill="url(#b)" {S(6)}/>'
               f'<rect x="22" y="56" width="156" height="88" rx="6" fill="none" stroke="#1e5e2e" stroke-width="4"/>'
               f'<circle cx="100" cy="100" r="36" fill="#d7f0d0" stroke="#1e5e2e" stroke-width="4"/>',
               defs=lin("b", "#b8e6a8", "#5fae5a", 0, 40, 0, 160), w=200, h=200)


def wallet():
    return svg(f'<rect x="24" y="56" width="152" height="110" rx="14" fill="#6b4a2a" {S()}/>'
               f'<path d="M24 80 Q100 40 176 80" fill="none" {S(5)}/>'
               f'<rect x="120" y="92" width="60" height="40" rx="10" fill="#8a6238" {S(5)}/>'
               f'<circle cx="140" cy="112" r="7" fill="#e0b050"/>'
               f'<path d="M60 178 Q70 190 80 178 M100 182 Q110 194 120 182" fill="none" stroke="#888" stroke-width="4"/>')


def chip(c1, c2, edge="#ffffff"):
    notches = "".join(f'<rect transform="rotate({a} 100 100)" x="92" y="14" width="16" height="26" fill="{edge}"/>'
                      for a in range(0, 360, 45))
    return svg(f'<circle cx="100" cy="100" r="86" fill="url(#c)" {S(6)}/>' + notches +
               f'<circle cx="100" cy="100" r="58" fill="{c2}"/>' + dashed_circle(100, 100, 58, 10, 6, f'stroke="{edge}" stroke-width="5"'),
               defs=rad("c", c1, c2, 80, 70, 140))


# --- space --------------------------------------------------------------------------------

def planet(c1, c2, ring=False):
    r = (f'<ellipse cx="100" cy="104" rx="96" ry="26" fill="none" stroke="#f5e6b8" stroke-width="8" '
         f'transform="rotate(-18 100 104)"/>') if ring else ""
    return svg(f'<circle cx="100" cy="104" r="72" fill="url(#p)" {S(6)}/>' + r +
               f'<path d="M40 90 Q100 70 160 96" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="10"/>',
               defs=rad("p", c1, c2, 74, 74, 110))


def star(fill="#ffe066"):
    return svg(f'<polygon points="{star_points(100, 106, 92, 40)}" fill="url(#s)" {S(6)}/>',
               defs=rad("s", "#fffbe0", fill, 100, 90, 100))


def moon():
    return svg(f'<path d="M130 20 Q60 30 56 100 Q60 170 130 180 Q40 196 24 110 Q20 30 130 20 Z" fill="#f6e7a6" {S()}/>'
               f'<circle cx="60" cy="80" r="8" fill="#d8c47a"/><circle cx="48" cy="128" r="6" fill="#d8c47a"/>')


def rocket():
    return svg(f'<path d="M100 14 Q146 56 140 132 L60 132 Q54 56 100 14 Z" fill="#f2f2f8" {S()}/>'
               f'<circle cx="100" cy="74" r="18" fill="#4fc3f7" {S(5)}/>'
               f'<path d="M60 108 L30 150 L64 140 Z M140 108 L170 150 L136 140 Z" fill="#e53935" {S(5)}/>'
               f'<path d="M78 132 Q100 196 122 132 Z" fill="#ffb300" {S(5)}/>')


# --- luxury -------------------------------------------------------------------------------

def gem(c1, c2):
    return svg(f'<polygon points="40,70 70,34 130,34 160,70 100,176" fill="url(#g)" {S()}/>'
               f'<path d="M40 70 L160 70 M70 34 L84 70 L100 176 L116 70 L130 34 M84 70 L100 34 L116 70" fill="none" '
               f'stroke="{INK}" stroke-width="3"/>'
               f'<polygon points="70,34 84,70 100,34" fill="#ffffff" fill-opacity="0.45"/>',
               defs=lin("g", c1, c2, 40, 30, 160, 176))


def crown():
    return svg(f'<path d="M24 150 L16 58 L62 100 L100 36 L138 100 L184 58 L176 150 Z" fill="url(#c)" {S()}/>'
               f'<rect x="22" y="148" width="156" height="26" rx="6" fill="#d49a1c" {S(5)}/>'
               f'<circle cx="100" cy="120" r="12" fill="#e53935" {S(4)}/><circle cx="58" cy="126" r="9" fill="#1e88e5" {S(4)}/>'
               f'<circle cx="142" cy="126" r="9" fill="#43a047" {S(4)}/>'
               f'<circle cx="16" cy="56" r="9" fill="#ffe680" {S(4)}/><circle cx="100" cy="32" r="9" fill="#ffe680" {S(4)}/>'
               f'<circle cx="184" cy="56" r="9" fill="#ffe680" {S(4)}/>',
               defs=lin("c", "#fff0a0", "#d49a1c"))


def ring():
    return svg(f'<circle cx="100" cy="124" r="56" fill="none" stroke="{INK}" stroke-width="24"/>'
               f'<circle cx="100" cy="124" r="56" fill="none" stroke="url(#r)" stroke-width="14"/>'
               f'<polygon points="74,56 86,36 114,36 126,56 100,86" fill="#d8f4ff" {S(5)}/>',
               defs=lin("r", "#fff0a0", "#c88a10"))


def card_face(suit="#c62828"):
    return svg(f'<rect x="30" y="10" width="140" height="180" rx="14" fill="#ffffff" {S(6)}/>'
               f'<rect x="42" y="22" width="116" height="156" rx="8" fill="none" stroke="{suit}" stroke-width="3"/>',
               w=200, h=200)


def watch():
    return svg(f'<rect x="72" y="10" width="56" height="180" rx="14" fill="#3a3a3a" {S(5)}/>'
               f'<circle cx="100" cy="100" r="54" fill="url(#w)" {S(7)}/>'
               f'<circle cx="100" cy="100" r="40" fill="#fffdf4" {S(3)}/>'
               f'<path d="M100 100 L100 70 M100 100 L122 108" {S(5)}/>',
               defs=lin("w", "#fff0a0", "#c88a10"))


# --- hearts -------------------------------------------------------------------------------

HEART = "M100 178 C40 130 14 100 14 66 C14 36 38 18 62 18 C80 18 94 28 100 44 C106 28 120 18 138 18 C162 18 186 36 186 66 C186 100 160 130 100 178 Z"


def heart(c1="#ff6b8a", c2="#c2185b"):
    return svg(f'<path d="{HEART}" fill="url(#h)" {S(7)}/>'
               f'<ellipse cx="58" cy="56" rx="18" ry="12" fill="#ffffff" fill-opacity="0.5" transform="rotate(-30 58 56)"/>',
               defs=rad("h", c1, c2, 80, 60, 140))


def broken_heart():
    return svg(f'<path d="M92 172 C40 128 14 100 14 66 C14 36 38 18 62 18 C80 18 92 28 96 40 L84 80 L104 104 L88 140 Z" '
               f'fill="#8a8a9a" {S(6)}/>'
               f'<path d="M108 172 C160 128 186 100 186 66 C186 36 162 18 138 18 C120 18 108 28 104 40 L96 80 L116 104 L100 140 Z" '
               f'fill="#8a8a9a" {S(6)}/>')


def rose():
    return svg(f'<path d="M100 110 Q96 150 104 190" fill="none" stroke="#2e7d32" stroke-width="10" stroke-linecap="round"/>'
               f'<path d="M102 150 Q130 130 150 146 Q128 166 102 150 Z" fill="#43a047" {S(4)}/>'
               f'<path d="M52 70 Q50 130 100 128 Q150 130 148 70 Q130 90 100 86 Q70 90 52 70 Z" fill="#d81b60" {S()}/>'
               f'<path d="M62 64 Q70 24 100 30 Q130 24 138 64 Q120 86 100 80 Q80 86 62 64 Z" fill="#f06292" {S()}/>'
               f'<path d="M84 60 Q100 40 116 60" fill="none" {S(4)}/>')


def letter():
    return svg(f'<rect x="20" y="48" width="160" height="112" rx="10" fill="#fff4f0" {S()}/>'
               f'<path d="M20 56 L100 118 L180 56" fill="none" {S()}/>'
               f'<path d="M100 132 C80 116 72 108 72 98 C72 88 80 82 88 82 C94 82 98 86 100 90 C102 86 106 82 112 82 '
               f'C120 82 128 88 128 98 C128 108 120 116 100 132 Z" fill="#e53935" {S(3)}/>')


def padlock():
    return svg(f'<path d="M62 92 L62 62 Q62 22 100 22 Q138 22 138 62 L138 92" fill="none" stroke="{INK}" stroke-width="22"/>'
               f'<path d="M62 92 L62 62 Q62 22 100 22 Q138 22 138 62 L138 92" fill="none" stroke="#c0c6cc" stroke-width="12"/>'
               f'<path d="M100 184 C46 146 30 120 30 96 Q30 80 46 80 L154 80 Q170 80 170 96 C170 120 154 146 100 184 Z" '
               f'fill="url(#p)" {S()}/>'
               f'<circle cx="100" cy="116" r="10" fill="{INK}"/><rect x="96" y="118" width="8" height="24" fill="{INK}"/>',
               defs=lin("p", "#ffe680", "#d49a1c"))


def arrow():
    return svg(f'<path d="M26 174 L166 34" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
               f'<path d="M26 174 L166 34" stroke="#f5d28a" stroke-width="6" stroke-linecap="round"/>'
               f'<polygon points="180,20 134,34 166,66" fill="#c0c6cc" {S(5)}/>'
               f'<path d="M26 174 L14 150 L40 160 Z M40 160 L28 136 L54 146 Z" fill="#ff6b8a" {S(4)}/>'
               f'<path d="M100 150 C60 118 44 100 44 80 C44 62 58 52 72 52 C84 52 94 58 100 70 C106 58 116 52 128 52 '
               f'C142 52 156 62 156 80 C156 100 140 118 100 150 Z" fill="#e53935" fill-opacity="0.85" {S(5)}/>')


def chocbox():
    return svg(f'<path d="{HEART}" fill="#8a1c3a" {S(6)}/>'
               + "".join(f'<circle cx="{x}" cy="{y}" r="15" fill="#5a2c14" {S(3)}/>'
                         for x, y in ((64, 66), (100, 80), (136, 66), (76, 108), (124, 108), (100, 140))))


def lips():
    return svg(f'<path d="M14 100 Q50 50 84 64 Q100 72 116 64 Q150 50 186 100 Q150 160 100 160 Q50 160 14 100 Z" fill="#e0115f" {S()}/>'
               f'<path d="M14 100 Q100 118 186 100" fill="none" {S(5)}/>'
               f'<ellipse cx="72" cy="128" rx="20" ry="8" fill="#ffffff" fill-opacity="0.4"/>')


def charm():
    return svg(f'<circle cx="100" cy="100" r="84" fill="url(#c)" {S(6)}/>'
               f'<path d="M100 100 C80 90 64 66 78 54 C90 44 100 58 100 68 C100 58 110 44 122 54 C136 66 120 90 100 100 Z '
               f'M100 100 C110 80 134 64 146 78 C156 90 142 100 132 100 C142 100 156 110 146 122 C134 136 110 120 100 100 Z '
               f'M100 100 C120 110 136 134 122 146 C110 156 100 142 100 132 C100 142 90 156 78 146 C64 134 80 110 100 100 Z '
               f'M100 100 C90 120 66 136 54 122 C44 110 58 100 68 100 C58 100 44 90 54 78 C66 64 90 80 100 100 Z" '
               f'fill="#2e9e44" {S(4)}/>',
               defs=rad("c", "#fff6c8", "#e0b050", 90, 80, 110))
