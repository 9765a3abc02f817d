"""One ticket design being authored: its tree, its templates, its pictures and its preview."""
import art
import glyphs
import icons
from content import (amount_text, band, dump, fill, grid, hexcolor, image, node, record, rect, row, text,
                     tier, write)

W, H = 960, 1440
CLEAR = [1, 1, 1, 0]
GLOW, PILL_GLOW = 9, 4  # room around a symbol's ground and an amount's pill for the halo of a win


def tiers_from_chances(chances):
    """[(value, chance of paying it)] -> tiers whose MinScore leaves that chance above each."""
    out, cum = [], 0.0
    for value, chance in sorted(chances, key=lambda vc: -vc[0]):
        cum += chance
        out.append((value, round(1 - cum, 6)))
    return sorted(out, key=lambda vm: vm[1])


class Card:
    def __init__(self, machine, name, level, price, theme, chances, description, tagline):
        self.machine, self.name, self.level, self.price = machine, name, level, price
        self.t = theme
        self.tiers = tiers_from_chances(chances)
        self.top_prize = max(v for v, _ in self.tiers)
        self.denominations = sorted(v for v, _ in self.tiers)
        self.description, self.tagline = description, tagline
        self.files = {}      # path below assets -> text
        self.children = []   # the root's children, in drawing order
        self.preview = []    # (piece, x, y, w, h) in card coordinates, drawn in order
        self.bonus = []      # (type, chances or data) for the odds summary
        self.multipliers = None
        self.amount_font = 40
        self.amount_size = (220, 110)
        self.add_art("tile", art.tile(theme["tile1"], theme["tile2"], theme["tile_ring"]))
        self.add_art("glow", art.glow(160, 160, 24, GLOW))

    # -- files ------------------------------------------------------------------------------

    def add_art(self, name, piece_or_svg):
        path = f"art/{self.machine}/{name}.svg"
        self.files[path] = piece_or_svg.file() if isinstance(piece_or_svg, art.Piece) else piece_or_svg
        return path

    def add_template(self, name, tree):
        path = f"Symbols/{self.machine}/{name}"
        self.files[f"resources/{path}.json"] = dump(tree)
        return path

    # -- templates --------------------------------------------------------------------------

    def symbol(self, name, picture, value=None, number=None, number_color="#ffffff", number_size=60,
               prize_child=False, tile=True, inset=14, number_y=0.0):
        """A symbol template: a light tile, the picture, and the number it shows, if any."""
        art_path = self.add_art(f"sym_{name}", picture)
        # The symbol's own image is its halo, clear until the check highlights a win: the highlight
        # tints it and leaves the ground and the picture in the design's colours.
        comps = [image(f"art/{self.machine}/glow.svg", color=CLEAR), {"type": "GeneratedSymbol"}]
        if value is not None:
            comps.append({"type": "SymbolValue", "Value": value})
        kids = [node("Tile", fill(GLOW), [image(f"art/{self.machine}/tile.svg")])] if tile else []
        picture_rect = band(0.3, 1.0, 8 + GLOW / 2) if prize_child else fill(inset + GLOW / 2)
        kids.append(node("Art", picture_rect, [image(art_path, preserve=True)]))
        if number is not None:
            r = dict(picture_rect)
            shadow = dict(r, position=[3, -3 + number_y])
            front = dict(r, position=[0, number_y])
            dark = sum(hexcolor(number_color)[:3]) < 1.2
            shade = hexcolor("#ffffff", 0.7) if dark else hexcolor("#000000", 0.55)
            kids.append(node("Shade", shadow, [text(number, number_size, shade)]))
            kids.append(node("Number", front, [text(number, number_size, hexcolor(number_color))]))
        if prize_child:
            kids.append(node("prize", band(0.0, 0.34, 2)))
        return self.add_template(name, node(name, rect(0, 0, 160, 160), comps, kids))

    def amounts(self, font, size):
        """The amount templates, one per denomination, fitted to the smallest box that shows them."""
        self.amount_font, self.amount_size = font, size
        w, h = size
        pill = self.add_art("pill", art.pill(w, h, self.t["pill1"], self.t["pill2"], self.t["pill_ring"]))
        halo = self.add_art("pill_glow", art.glow(w, h, h / 2 - 4 - PILL_GLOW, PILL_GLOW))
        out = []
        for v in self.denominations:
            label = amount_text(v)
            f = min(font, w * 1.3 / max(len(label), 1))
            tree = node(f"amount_{v}", fill(),
                        [image(halo, color=CLEAR), {"type": "GeneratedSymbol"}, {"type": "SymbolValue", "Value": v}],
                        [node("Pill", fill(PILL_GLOW), [image(pill)]),
                         node("Label", fill(1 + PILL_GLOW), [text(label, round(f), hexcolor(self.t["pill_text"]))])])
            out.append(record(f"amount{v}", self.add_template(f"amount_{v}", tree), v))
        self.denomination_records = out
        return out

    # -- the card ---------------------------------------------------------------------------

    def frame(self, motifs, play=(0, -95, 880, 1070)):
        t = self.t
        self.play = play
        back = art.back(t, W, H, motifs)
        self.back_path = self.add_art("back", back)
        self.preview.append((back, 0, 0, W, H))
        x, y, w, h = play
        plate = art.plate(w, h, t["play1"], t["play2"], t["play_edge"], 30, 8, inner=t["play_inner"])
        self.children.append(node("ScratchBackground", rect(x, y, w, h), [image(self.add_art("play", plate))]))
        self.preview.append((plate, x, y, w, h))

        ttl = art.title(self.name.upper(), t)
        tw, th = ttl.w, ttl.h
        k = min(660 / tw, 150 / th)
        self.children.append(node("Title", rect(-70, 600, tw * k, th * k), [image(self.add_art("title", ttl), preserve=True)]))
        self.preview.append((ttl, -70, 600, tw * k, th * k))

        self.children.append(node("Tagline", rect(-80, 500, 660, 56),
                                  [text(self.tagline, 34, hexcolor(t["tagline"]), bold=True)]))
        bd = art.badge(t)
        self.children.append(node("PriceBadge", rect(350, 500, 150, 150), [image(self.add_art("badge", bd))], [
            node("Caption", rect(0, 34, 120, 30), [text("PRICE", 22, hexcolor(t["badge_text"]))]),
            node("Price", rect(0, -8, 130, 60), [dict(text(str(self.price), 50 if self.price < 1000 else 34,
                                                           hexcolor(t["badge_text"])), groupDigits=True)]),
            node("Unit", rect(0, -44, 120, 26), [text("COINS", 18, hexcolor(t["badge_text"]))])]))
        self.preview.append((bd, 350, 500, 150, 150))
        ink = t["badge_text"]
        self.price_seal = len(self.preview)  # the piece that a gift of this ticket leaves out
        self.preview.append((art.Piece(150, 150, "", glyphs.centred(amount_text(self.price), 75, 92, 48, max_width=120,
                                                                    attrs=f'fill="{ink}"')), 350, 500, 150, 150))
        self.free_seal = (art.Piece(150, 150, "", glyphs.centred("FREE", 75, 90, 40, max_width=120,
                                                                 attrs=f'fill="{ink}"')), 350, 500, 150, 150)
        self.preview.append((art.Piece(660, 56, "", glyphs.centred(self.tagline, 330, 40, 34, max_width=640,
                                                                   attrs=f'fill="{t["tagline"]}"')), -80, 500, 660, 56))

        foot = hexcolor(t["footer"])
        self.children.append(node("Footer", rect(0, -668, 860, 44), None, [
            node("GameCaption", rect(-340, 0, 140, 40), [text("GAME NO.", 24, foot, align="MiddleRight")]),
            node("GameNumber", rect(-140, 0, 240, 40), [text("0000-0000-0000", 24, foot, bold=False, align="MiddleLeft")]),
            node("TopPrize", rect(250, 0, 360, 40), [text(f"TOP PRIZE {amount_text(self.top_prize)}", 24, foot,
                                                          align="MiddleRight")])]))

    def caption(self, name, x, y, w, h, words, size=30, color=None, align=None):
        self.children.append(node(name, rect(x, y, w, h),
                                  [text(words, size, hexcolor(color or self.t["caption"]), align=align)]))

    def ribbon_caption(self, name, x, y, w, h, words, size=30):
        rb = art.ribbon(w, h, self.t["ribbon1"], self.t["ribbon2"], self.t["ribbon_edge"])
        self.children.append(node(name, rect(x, y, w, h), [image(self.add_art(f"ribbon_{name.lower()}", rb))],
                                  [node("Text", fill(8), [text(words, size, hexcolor(self.t["ribbon_text"]))])]))
        self.preview.append((rb, x, y, w, h))
        # The preview is one picture, so its lettering is drawn in it.
        self.preview.append((art.Piece(w, h, "", glyphs.centred(words, w / 2, h / 2 + size * 0.36, size, max_width=w * 0.8,
                                                                  attrs=f'fill="{self.t["ribbon_text"]}"')), x, y, w, h))

    def well(self, name, w, h, radius=20):
        return self.add_art(f"well_{name}", art.plate(w, h, self.t["well1"], self.t["well2"], self.t["well_edge"], radius, 5))

    def prize_box(self, x, y, w, h, label="PRIZE"):
        """A printed box for the amount a panel pays, with its label; part of the panel's ground."""
        box = self.add_art(f"box_{w}x{h}", art.plate(w, h + 44, self.t["box1"], self.t["box2"], self.t["well_edge"], 16, 4))
        return node("PrizeBox", rect(x, y + 16, w, h + 44), [image(box)],
                    [node("Label", {"anchorMin": [0, 1], "anchorMax": [1, 1], "position": [0, -22], "size": [0, 36]},
                          [text(label, 24, hexcolor(self.t["box_text"]))])])

    def group(self, name, x, y, w, h, component, containers, ground=(), cover_label="SCRATCH HERE", cover_sub=None,
              motif=None, front=()):
        """A playing area: its printed ground, the panel (whose containers move beside it) and its cover.

        The ground is the group's first child, so the containers (given sibling index 1 when the panel
        is created) are drawn over it and under the panel."""
        w, h = round(w / 4) * 4, round(h / 4) * 4  # whole cells of the scratch-off mask
        well = self.well(name.lower(), w, h)
        back = node("Ground", fill(), [image(well)], list(ground))
        cover = art.cover(self.t, w, h, cover_label, cover_sub, motif)
        component = dict(component, ScratchableImage=self.add_art(f"cover_{name.lower()}", cover))
        panel = node(name, fill(), [image(color=CLEAR), component], containers)
        self.children.append(node(name + "Area", rect(x, y, w, h), None, [back, panel] + list(front)))
        self.preview.append((cover, x, y, w, h))

    def design(self):
        comp = {"type": "TCScratchCardDesign", "Name": self.name, "Price": self.price,
                "Prizes": [tier(f"tier{amount_text(v)}", m, v) for v, m in self.tiers],
                "PrizeDenominations": self.denomination_records,
                "BackgroundImage": self.back_path,
                "PreviewImage": f"resources/Previews/{self.machine}.svg",
                "PriceText": {"ref": "PriceBadge/Price"},
                "GameNumberText": {"ref": "Footer/GameNumber"}}
        return node(self.machine, rect(0, 0, W, H), [image(self.back_path, raycast=True), comp], self.children)

    def preview_svg(self, gift=False):
        """The whole ticket as one picture; a gift's (a red envelope's free ticket) seal reads FREE."""
        pieces = list(self.preview)
        if gift:
            pieces[self.price_seal] = self.free_seal
        defs, body = [], []
        for k, (piece, x, y, w, h) in enumerate(pieces):
            d, b = piece.placed(f"p{k}", x + W / 2 - w / 2, H / 2 - y - h / 2, w, h)
            defs.append(d)
            body.append(b)
        return art.Piece(W, H, "".join(defs), "".join(body)).file()

    def save(self):
        self.files[f"resources/Cards/{self.machine}.json"] = dump(self.design())
        self.files[f"resources/Previews/{self.machine}.svg"] = self.preview_svg()
        self.files[f"art/{self.machine}/gift.svg"] = self.preview_svg(gift=True)
        for path, content in self.files.items():
            write(path, content)


def odds(card):
    """Return to player and hit rate of a normal ticket, from the tables (a tier with MinScore m is
    reached with chance 1 - m; the bonus panels draw on their own)."""
    ev = 0.0
    # Highest tier reached: tiers are monotone (a larger prize needs a larger score).
    ordered = sorted(card.tiers, key=lambda vm: vm[1])
    for i, (v, m) in enumerate(ordered):
        upper = ordered[i + 1][1] if i + 1 < len(ordered) else 1.0
        ev += v * (upper - m)
    p_base = 1 - ordered[0][1]
    ev_bonus, p_none = 0.0, 1 - p_base
    mult = 1.0
    for kind, data in card.bonus:
        if kind == "multiplier":
            e = 0.0
            ms = sorted(data, key=lambda vm: vm[1])
            for i, (v, m) in enumerate(ms):
                upper = ms[i + 1][1] if i + 1 < len(ms) else 1.0
                e += (v - 1) * (upper - m)
            mult += e
        elif kind == "table":
            ms = sorted(data, key=lambda vm: vm[1])
            p = 1 - ms[0][1]
            for i, (v, m) in enumerate(ms):
                upper = ms[i + 1][1] if i + 1 < len(ms) else 1.0
                ev_bonus += v * (upper - m)
            p_none *= 1 - p
    total = ev * mult + ev_bonus
    return total / card.price, 1 - p_none
