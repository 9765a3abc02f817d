"""The ten ticket designs and the card list."""
import art
import glyphs
import icons as ic
from card import Card, CLEAR, tiers_from_chances
from content import amount_text, band, fill, grid, hexcolor, image, node, record, rect, row, text


def theme(**kw):
    t = dict(bg1="#1b4f72", bg2="#0b2233", edge1="#e9c46a", edge2="#9c6b18", pattern="dots", pattern_color="#ffffff",
             pattern_opacity=0.07, rule="#e9c46a", play1="#f8eed6", play2="#e8d3a6", play_edge="#7a4a16",
             play_inner="#b08850", title1="#fff4b0", title2="#f0a820", title_edge="#3a1d00", title_shadow="#00000080",
             tagline="#ffffff", badge1="#fff2a8", badge2="#e0a020", badge_ring="#6b3e00", badge_text="#3a1d00",
             footer="#f0e6c8", caption="#3a2410", ribbon1="#c0392b", ribbon2="#8e2418", ribbon_edge="#3a1008",
             ribbon_text="#fff4d0", well1="#fffaf0", well2="#f0e2c0", well_edge="#8a5a2a", box1="#fff6dc",
             box2="#f2dca8", box_text="#5a3410", tile1="#fffdf6", tile2="#efe2c4", tile_ring="#c8a060",
             pill1="#5a2d0c", pill2="#2e1404", pill_ring="#f5e0a0", pill_text="#ffe9a0", foil1="#d8dde2",
             foil2="#8d979f", foil_ink="#3a434a")
    t.update(kw)
    return t


def legend(card, name, x, y, w, h, words, size=26, color=None):
    card.caption(name, x, y, w, h, words, size, color)


def number_symbols(card, prefix, picture_for, values, color="#ffffff", size=60, prize_child=False, label=str,
                   number_y=0.0):
    out = []
    for v in values:
        path = card.symbol(f"{prefix}{v}", picture_for(v), value=v, number=label(v), number_color=color,
                           number_size=size, prize_child=prize_child, number_y=number_y)
        out.append(record(f"{prefix}{v}", path, v))
    return out


def pictures(card, named):
    return [record(n, card.symbol(n, pic), 0) for n, pic in named]


# --- 1: a pirate cove; match three with a treasure hunt ------------------------------------

def bootycove():
    t = theme(bg1="#15607a", bg2="#06222e", pattern="waves", pattern_color="#8fd3e8", pattern_opacity=0.12,
              ribbon1="#1b6f8a", ribbon2="#0d4152", ribbon_edge="#06222e",
              foil1="#e4d3a0", foil2="#9a8450", foil_ink="#4a3510")
    c = Card("bootycove", "Booty Cove", 1, 10, t,
             [(10, .150), (20, .070), (50, .025), (100, .008), (250, .002), (1000, .0006)],
             "Dig up the pirates' gold! Match three symbols on the treasure map to win the prize shown, "
             "and find buried chests for a bonus.", "Arr! Match 3 to win!")
    c.frame([(ic.anchor(), 110, 110, 120, -20, 0.25), (ic.wheel(), 860, 1340, 130, 15, 0.2),
             (ic.starfish(), 90, 1350, 90, 10, 0.3)])
    amounts = c.amounts(54, (210, 120))
    symbols = pictures(c, [("skull", ic.skull()), ("anchor", ic.anchor()), ("wheel", ic.wheel()),
                           ("compass", ic.compass()), ("hat", ic.hat()), ("swords", ic.swords())])
    c.ribbon_caption("MainCaption", 0, 420, 700, 58, "MATCH 3 SYMBOLS, WIN THE PRIZE", 28)
    c.group("TreasureMap", 0, 115, 820, 540,
            {"type": "TCPanel", "PanelPanelType": "Match3", "NumberOfSymbols": 9, "PossibleSymbols": symbols},
            [node("ScratchIcons", rect(-135, 0, 520, 520), [grid(3, (160, 160), 12)]),
             node("ScratchPrize", rect(270, -10, 210, 120), [row()])],
            ground=[c.prize_box(270, -10, 230, 140)],
            cover_label="SCRATCH THE MAP", motif=ic.compass())
    c.ribbon_caption("BonusCaption", 0, -205, 700, 54, "BURIED TREASURE BONUS", 28)
    chest = record("chest", c.symbol("chest", ic.chest()), 0)
    fillers = pictures(c, [("shell", ic.shell()), ("bottle", ic.bottle()), ("starfish", ic.starfish()),
                           ("rock", ic.rock())])
    th = [(20, .05), (50, .02), (250, .003)]
    c.bonus.append(("table", tiers_from_chances(th)))
    c.group("BuriedTreasure", 0, -375, 820, 230,
            {"type": "TCBonusPanel", "panelType": "TreasureHunt", "NumberOfSymbols": 6,
             "WinningSymbols": [chest], "LosingSymbols": fillers,
             "Prizes": [{"Name": f"chests{v}", "MinScore": m, "Value": v} for v, m in tiers_from_chances(th)],
             "MinNumSymbolsForPrizeValue": [{"Name": "three", "MinNumSymbols": 3, "Value": 20},
                                            {"Name": "four", "MinNumSymbols": 4, "Value": 50},
                                            {"Name": "five", "MinNumSymbols": 5, "Value": 250}]},
            [node("ScratchIcons", rect(0, 0, 790, 130), [grid(6, (122, 122), 10)])],
            cover_label="DIG HERE", motif=ic.chest())
    legend(c, "BonusLegend", 0, -548, 820, 60, "3 CHESTS WIN 20  ·  4 WIN 50  ·  5 WIN 250", 28)
    return c



def prize_table(chances, label="win"):
    return [{"Name": f"{label}{v}", "MinScore": m, "Value": v} for v, m in tiers_from_chances(chances)]


# --- 2: a festive night; winning numbers with a yes-or-no sack -----------------------------

BAUBLES = [("#ff6b6b", "#b3001b"), ("#6bd68a", "#12703a"), ("#ffe27a", "#c88a00"), ("#7ab8ff", "#1846a8"),
           ("#e7a6ff", "#7a22a8")]


def merrymoney():
    t = theme(bg1="#b3122b", bg2="#5a0714", edge1="#f5d76e", edge2="#a07810", pattern="stars",
              play1="#fdfaf3", play2="#e9f1ea", play_edge="#1d6b3a", play_inner="#7fb08a",
              ribbon1="#1d7a42", ribbon2="#0e4a26", ribbon_edge="#06240f", caption="#7a0f1f",
              well1="#ffffff", well2="#eef5ef", well_edge="#1d6b3a", box_text="#1d6b3a",
              tile1="#ffffff", tile2="#e8f0ea", tile_ring="#c9a227",
              pill1="#1d7a42", pill2="#0b4424", pill_ring="#f5d76e", pill_text="#ffffff",
              foil1="#e6e9ee", foil2="#9aa3ad", foil_ink="#8a1020")
    c = Card("merrymoney", "Merry Money", 1, 20, t,
             [(20, .16), (40, .07), (100, .03), (200, .01), (400, .003), (2000, .0008)],
             "A ticket full of festive cheer. Match any of your numbers to a winning number and win the amount "
             "under it, and look in Santa's sack for a present worth 100 coins.", "Ho ho ho! Match your numbers")
    c.frame([(ic.gift(), 100, 1345, 110, -12, 0.35), (ic.snowflake(), 880, 1350, 100, 0, 0.5),
             (ic.snowflake(), 80, 120, 80, 20, 0.4), (ic.bauble(*BAUBLES[2]), 880, 110, 90, 10, 0.35)])
    c.amounts(30, (170, 50))
    numbers = number_symbols(c, "ball", lambda v: ic.bauble(*BAUBLES[v % len(BAUBLES)]), range(1, 21),
                             size=44, prize_child=True, number_y=-6)
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "MATCH A WINNING NUMBER, WIN THE PRIZE", 27)
    c.group("Numbers", 0, 85, 820, 640,
            {"type": "TCPanel", "PanelPanelType": "WinningNumbers", "NumberOfSymbols": 8, "NumberOfWinningNumbers": 2,
             "PossibleSymbols": numbers},
            [node("ScratchWinners", rect(0, 190, 400, 150), [grid(2, (150, 150), 40)]),
             node("ScratchIcons", rect(0, -135, 760, 380), [grid(4, (176, 180), 12)])],
            ground=[node("WinLabel", rect(0, 290, 500, 36), [text("WINNING NUMBERS", 28, hexcolor("#7a0f1f"))]),
                    node("Rule", rect(0, 106, 720, 6), [image(color=hexcolor("#c9a227"))]),
                    node("YourLabel", rect(0, 82, 500, 30), [text("YOUR NUMBERS", 26, hexcolor("#1d6b3a"))])],
            cover_label="SCRATCH", cover_sub="WINNING NUMBERS  ·  YOUR NUMBERS", motif=ic.snowflake())
    c.ribbon_caption("BonusCaption", 0, -285, 700, 54, "SANTA'S SACK BONUS", 28)
    yn = [(100, .04)]
    c.bonus.append(("table", tiers_from_chances(yn)))
    gift = record("gift", c.symbol("gift", ic.gift()), 0)
    losers = pictures(c, [("coal", ic.coal()), ("stocking", ic.stocking())])
    c.group("SantasSack", -210, -435, 300, 240,
            {"type": "TCBonusPanel", "panelType": "YesOrNo", "WinningSymbols": [gift], "LosingSymbols": losers,
             "Prizes": prize_table(yn, "gift")},
            [node("ScratchIcons", rect(0, 0, 200, 200), [grid(1, (190, 190))])],
            cover_label="OPEN", motif=ic.gift())
    legend(c, "BonusLegend", 190, -435, 440, 200, "Find a present in the sack and win 100 coins! Coal wins nothing.", 30)
    return c


# --- 3: the luck of the clovers; the symbol is the amount, with bonus coins -----------------

def luckyclovers():
    t = theme(bg1="#2f9e44", bg2="#0f4a1e", edge1="#ffe066", edge2="#b08a00", pattern="rays", pattern_color="#ffffff",
              pattern_opacity=0.08, play1="#f3fbe9", play2="#d9efc8", play_edge="#1e6b2e", play_inner="#8cc48a",
              ribbon1="#f0b400", ribbon2="#b07800", ribbon_edge="#4a3200", ribbon_text="#2a1a00", caption="#1e5a2a",
              well1="#ffffff", well2="#eaf6e2", well_edge="#1e6b2e", tile1="#ffffff", tile2="#eaf6e2",
              tile_ring="#2f9e44", foil1="#f3e39b", foil2="#b8962a", foil_ink="#1e5a2a", tagline="#000000")
    c = Card("luckyclovers", "Lucky Clovers", 2, 30, t,
             [(30, .15), (60, .07), (150, .03), (300, .01), (1500, .002), (3000, .001)],
             "Find three gold coins of the same amount and win that amount. A rainbow in the bonus pays 60, "
             "and the pot of gold holds the coins a red envelope brings.", "Match 3 coins, win that amount")
    c.frame([(ic.clover(), 100, 1340, 110, -15, 0.4), (ic.clover(), 870, 120, 100, 20, 0.35),
             (ic.rainbow(), 860, 1350, 120, 0, 0.35)])
    c.amounts(40, (200, 80))
    coins = []
    for v in c.denominations:
        label = amount_text(v)
        # The amount stays inside the coin's inner ring, about 76 units across on the symbol.
        path = c.symbol(f"coin{v}", ic.coin(), value=v, number=label, number_color="#5a3a00",
                        number_size=min(48, int(76 / glyphs.text_path(label, 1)[1])))
        coins.append(record(f"coin{v}", path, v))
    c.ribbon_caption("MainCaption", 0, 420, 700, 58, "MATCH 3 COINS, WIN THAT AMOUNT", 28)
    c.group("GoldCoins", -110, 110, 600, 560,
            {"type": "TCPanel", "PanelPanelType": "Match3SymbolPrize", "NumberOfSymbols": 9, "PossibleSymbols": coins},
            [node("ScratchIcons", rect(0, 0, 560, 540), [grid(3, (170, 170), 14)])],
            cover_label="SCRATCH", cover_sub="THE LUCK OF THE CLOVERS", motif=ic.clover())
    c.children.append(node("Pot", rect(315, 170, 200, 200), [image(c.add_art("deco_pot", ic.pot()), preserve=True)]))
    c.children.append(node("Clover", rect(315, -20, 170, 170), [image(c.add_art("deco_clover", ic.clover()), preserve=True)]))
    c.caption("Side", 315, -150, 200, 80, "3 alike wins!", 28)
    c.ribbon_caption("BonusCaption", 0, -245, 760, 54, "POT O' GOLD  ·  RAINBOW BONUS", 28)
    c.group("PotOfGold", -215, -400, 390, 250,
            {"type": "TCBonusPanel", "panelType": "NumberOfCoins"},
            [node("ScratchIcons", rect(0, -10, 360, 200), None, [
                # An envelope's gift can reach 29,999: the amount keeps clear of the pot at that width.
                node("Amount", rect(55, -10, 250, 90), [dict(text("0", 60, hexcolor("#8a5a00"), wrap=False), groupDigits=True, shrinkToFit=True)]),
                node("Caption", rect(0, 70, 340, 40), [text("ENVELOPE COINS", 30, hexcolor("#1e5a2a"))]),
                node("Pot", rect(-128, -10, 96, 96), [image(c.add_art("sym_pot", ic.pot()), preserve=True)])])],
            cover_label="POT O' GOLD", motif=ic.pot())
    yn = [(60, .06)]
    c.bonus.append(("table", tiers_from_chances(yn)))
    rainbow = record("rainbow", c.symbol("rainbow", ic.rainbow()), 0)
    losers = pictures(c, [("cloud", ic.cloud()), ("greycloud", ic.cloud("#b8c2cc", rain=False))])
    c.group("Rainbow", 215, -400, 390, 250,
            {"type": "TCBonusPanel", "panelType": "YesOrNo", "WinningSymbols": [rainbow], "LosingSymbols": losers,
             "Prizes": prize_table(yn, "rainbow")},
            [node("ScratchIcons", rect(0, 0, 200, 200), [grid(1, (190, 190))])],
            cover_label="RAINBOW?", motif=ic.rainbow())
    legend(c, "BonusLegend", 0, -570, 820, 50, "A RAINBOW WINS 60  ·  RED ENVELOPES FILL THE POT", 24)
    return c


# --- 4: a haunted night; beat the ghost four times, and a witch's brew ---------------------

def spookycash():
    t = theme(bg1="#4a1f6e", bg2="#140722", edge1="#ff9c2a", edge2="#a04a00", pattern="stars",
              play1="#2c1a40", play2="#1a0e28", play_edge="#ff9c2a", play_inner="#6a4a8a",
              ribbon1="#ff8c1a", ribbon2="#c05a00", ribbon_edge="#3a1600", ribbon_text="#2a0e00", caption="#ffd9a8",
              well1="#3a2454", well2="#281640", well_edge="#ff9c2a", box1="#4a2d66", box2="#321c4a", box_text="#ffd9a8",
              tile1="#f4f0ff", tile2="#cfc6e6", tile_ring="#ff9c2a", pill1="#ff9c2a", pill2="#c05a00",
              pill_ring="#2a0e00", pill_text="#2a0e00", title1="#ffe0a0", title2="#ff7a00", title_edge="#1a0730",
              badge1="#ffd08a", badge2="#ff7a00", badge_ring="#3a1600", badge_text="#2a0e00",
              foil1="#9a8fb0", foil2="#4a3f60", foil_ink="#ffd9a8")
    c = Card("spookycash", "Spooky Cash", 3, 50, t,
             [(50, .15), (100, .075), (250, .025), (500, .008), (1000, .003), (5000, .001)],
             "Four ghosts haunt this ticket. Beat a ghost's number with yours to win that row's prize, "
             "and brew three potions that add up to exactly 13 for 100 more.", "Beat the ghost's number!")
    c.frame([(ic.bat(), 120, 1340, 120, -10, 0.5), (ic.pumpkin(), 860, 1345, 110, 10, 0.45),
             (ic.ghost(), 880, 110, 90, 12, 0.3), (ic.bat(), 90, 100, 90, 20, 0.4)])
    c.amounts(40, (230, 90))
    stones = number_symbols(c, "stone", lambda v: ic.tombstone(), range(1, 16), color="#2a1640", size=54,
                            number_y=-14)
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "BEAT THE GHOST'S NUMBER, WIN THE PRIZE", 27)
    for label, x in (("YOU", -260), ("GHOST", -60), ("PRIZE", 250)):
        c.caption(f"Head{label}", x, 372, 180, 36, label, 28)
    for k, y in enumerate((285, 125, -35, -195)):
        name = f"Ghost{k + 1}"
        c.group(name, 0, y, 820, 150,
                {"type": "TCPanel", "PanelPanelType": "HigherNumber", "PossibleSymbols": stones},
                [node("ScratchIcons", rect(-160, 0, 340, 136), [grid(2, (130, 130), 70)]),
                 node("ScratchPrize", rect(250, 0, 230, 90), [row()])],
                ground=[node("Vs", rect(-160, 0, 70, 50), [text("VS", 32, hexcolor("#ff9c2a"))])],
                cover_label=f"GHOST {k + 1}", motif=ic.ghost())
    c.ribbon_caption("BonusCaption", 0, -305, 760, 54, "WITCH'S BREW: 3 POTIONS MAKING 13 WIN 100", 25)
    es = [(100, .10)]
    c.bonus.append(("table", tiers_from_chances(es)))
    colours = [("#b5ff9a", "#2e8a1a"), ("#ffb0f0", "#a0208a"), ("#a8e4ff", "#1a6aa0")]
    potions = number_symbols(c, "potion", lambda v: ic.potion(*colours[v % 3]), range(1, 10), size=56, number_y=-20)
    c.group("WitchesBrew", -90, -455, 620, 220,
            {"type": "TCBonusPanel", "panelType": "ExactSum", "NumberOfSymbols": 3, "TargetSum": 13,
             "WinningSymbols": potions, "Prizes": prize_table(es, "brew")},
            [node("ScratchIcons", rect(0, 0, 560, 170), [grid(3, (160, 160), 24)])],
            cover_label="BREW", motif=ic.potion("#b5ff9a", "#2e8a1a"))
    c.caption("BrewGoal", 325, -455, 170, 200, "= 13\nWINS 100", 40, "#ffd9a8")
    return c


# --- 5: a gold mine; find three nuggets in two mines, and a gold-rush multiplier ------------

def golddigger():
    t = theme(bg1="#6b4a2e", bg2="#2a1a0e", edge1="#ffd54a", edge2="#a07010", pattern="diamonds",
              pattern_color="#000000", pattern_opacity=0.12, play1="#4a3726", play2="#2e2218", play_edge="#ffd54a",
              play_inner="#8a6a3a", ribbon1="#ffd54a", ribbon2="#c08a10", ribbon_edge="#3a2400", ribbon_text="#2a1800",
              caption="#ffe8a8", well1="#5a4430", well2="#3e2e20", well_edge="#c09a50", box1="#6a5038",
              box2="#4a3826", box_text="#ffe8a8", tile1="#fff8e8", tile2="#d8c8a8", tile_ring="#8a6a3a",
              pill1="#ffe27a", pill2="#c88a10", pill_ring="#3a2400", pill_text="#2a1800",
              foil1="#b0a89a", foil2="#5e564a", foil_ink="#2a2016")
    c = Card("golddigger", "Gold Digger", 4, 100, t,
             [(100, .16), (200, .08), (500, .03), (1000, .01), (2500, .002), (10000, .0007)],
             "Two mine shafts, each with a prize. Find three or more gold nuggets in a shaft to win its prize, "
             "and strike a gold rush to multiply everything you win by 2, 3 or 5.", "Strike it rich!")
    c.frame([(ic.pickaxe(), 110, 1340, 120, -10, 0.35), (ic.lantern(), 870, 1340, 110, 0, 0.4),
             (ic.nugget(), 860, 110, 90, 10, 0.4)])
    c.amounts(44, (170, 100))
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "FIND 3 NUGGETS IN A MINE, WIN ITS PRIZE", 27)
    for k, y in enumerate((235, -85)):
        name = f"Mine{k + 1}"
        nugget = record("nugget", c.symbol("nugget", ic.nugget()), 0)
        fillers = pictures(c, [("rock", ic.rock()), ("coal", ic.coal()), ("pickaxe", ic.pickaxe()),
                               ("lantern", ic.lantern()), ("cart", ic.cart()), ("dynamite", ic.dynamite())])
        c.group(name, 0, y, 820, 300,
                {"type": "TCPanel", "PanelPanelType": "MinNumberOfSymbols", "NumberOfSymbols": 8,
                 "MinNumberOfSymbolsNeeded": 3, "WinningSymbols": [nugget], "PossibleSymbols": fillers},
                [node("ScratchIcons", rect(-110, 0, 570, 280), [grid(4, (130, 130), 12)]),
                 node("ScratchPrize", rect(300, -16, 170, 100), [row()])],
                ground=[c.prize_box(300, -16, 190, 120)],
                cover_label=f"MINE {k + 1}", motif=ic.pickaxe())
    c.ribbon_caption("BonusCaption", 0, -272, 700, 54, "GOLD RUSH MULTIPLIER", 28)
    mult = [(2, .12), (3, .04), (5, .01)]
    c.bonus.append(("multiplier", tiers_from_chances(mult)))
    badges = number_symbols(c, "rush", lambda v: ic.nugget(), (2, 3, 5), color="#5a3a00", size=64,
                            label=lambda v: f"x{v}")
    dust = pictures(c, [("sack", ic.sack())])
    c.group("GoldRush", -230, -440, 280, 240,
            {"type": "TCBonusPanel", "panelType": "Multiplier", "WinningSymbols": badges, "LosingSymbols": dust,
             "Prizes": [{"Name": f"times{v}", "MinScore": m, "Value": v} for v, m in
                        sorted(tiers_from_chances(mult), key=lambda vm: vm[0])]},
            [node("ScratchIcons", rect(0, 0, 200, 200), [grid(1, (190, 190))])],
            cover_label="RUSH", motif=ic.nugget())
    legend(c, "BonusLegend", 160, -440, 460, 220,
           "Find x2, x3 or x5 and all your winnings on this ticket are multiplied!", 30)
    return c


# --- 6: a sweet shop; three jars of match three, and golden bars to find -------------------

def candycash():
    t = theme(bg1="#ff7eb9", bg2="#c2185b", edge1="#ffffff", edge2="#ffb3d9", pattern="stripes",
              pattern_color="#ffffff", pattern_opacity=0.16, rule="#ffffff", play1="#fff7fb", play2="#ffe3f0",
              play_edge="#c2185b", play_inner="#ff9ccb", ribbon1="#7e3ff2", ribbon2="#4a1aa8", ribbon_edge="#220a55",
              caption="#8a1050", well1="#ffffff", well2="#fff0f7", well_edge="#e04a94", box_text="#8a1050",
              box1="#fff4fa", box2="#ffd6ea", tile1="#ffffff", tile2="#ffeef6", tile_ring="#ff7eb9",
              pill1="#7e3ff2", pill2="#4a1aa8", pill_ring="#ffffff", pill_text="#ffffff",
              title1="#ffffff", title2="#ffd1ec", title_edge="#8a1050", badge1="#ffffff", badge2="#ffc2e0",
              badge_ring="#8a1050", badge_text="#8a1050", footer="#ffffff",
              foil1="#f2d7ff", foil2="#b48ad8", foil_ink="#5a1a80", tagline="#5a0a33")
    c = Card("candycash", "Candy Cash", 5, 150, t,
             [(150, .17), (300, .07), (750, .025), (1500, .008), (5000, .002), (15000, .0006)],
             "Three jars of sweets, each with its own prize: find three of the same sweet in a jar to win it. "
             "Golden bars in the bonus pay up to 3,000.", "Three jars of sweet prizes")
    c.frame([(ic.lollipop(), 110, 1340, 110, -15, 0.6), (ic.candycane(), 860, 1340, 110, 15, 0.6),
             (ic.donut(), 870, 110, 90, 0, 0.5)])  # the top left is the title's
    c.amounts(40, (140, 90))
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "MATCH 3 SWEETS IN A JAR, WIN ITS PRIZE", 27)
    sweets = [("lollipop", ic.lollipop()), ("candycane", ic.candycane()), ("wrapped", ic.wrapped()),
              ("cupcake", ic.cupcake()), ("donut", ic.donut()), ("gumdrop", ic.gumdrop())]
    for k, y in enumerate((300, 95, -110)):
        name = f"Jar{k + 1}"
        chosen = [sweets[(k + j) % len(sweets)] for j in range(5)]
        c.group(name, 0, y, 820, 190,
                {"type": "TCPanel", "PanelPanelType": "Match3", "NumberOfSymbols": 6,
                 "PossibleSymbols": pictures(c, chosen)},
                [node("ScratchIcons", rect(-80, 0, 640, 110), [grid(6, (100, 100), 8)]),
                 node("ScratchPrize", rect(320, -14, 140, 90), [row()])],
                ground=[c.prize_box(320, -14, 150, 110)],
                cover_label=f"JAR {k + 1}", motif=ic.lollipop())
    c.ribbon_caption("BonusCaption", 0, -262, 700, 54, "GOLDEN BARS BONUS", 28)
    th = [(300, .05), (750, .015), (3000, .002)]
    c.bonus.append(("table", tiers_from_chances(th)))
    bar = record("goldbar", c.symbol("goldbar", ic.goldbar()), 0)
    fillers = pictures(c, [("mint", ic.mint()), ("jellybean", ic.gumdrop("#ffb0d0", "#d0407a")),
                           ("chocolate", ic.chocolate())])
    c.group("GoldenBars", 0, -420, 820, 200,
            {"type": "TCBonusPanel", "panelType": "TreasureHunt", "NumberOfSymbols": 8,
             "WinningSymbols": [bar], "LosingSymbols": fillers, "Prizes": prize_table(th, "bars"),
             "MinNumSymbolsForPrizeValue": [{"Name": "three", "MinNumSymbols": 3, "Value": 300},
                                            {"Name": "four", "MinNumSymbols": 4, "Value": 750},
                                            {"Name": "five", "MinNumSymbols": 5, "Value": 3000}]},
            [node("ScratchIcons", rect(0, 0, 790, 110), [grid(8, (90, 90), 8)])],
            cover_label="UNWRAP", motif=ic.goldbar())
    legend(c, "BonusLegend", 0, -560, 820, 50, "3 BARS WIN 300  ·  4 WIN 750  ·  5 WIN 3,000", 28)
    return c


# --- 7: high stakes; beat the banker's hand on four rows, and a cash-stack multiplier -------

def cashmoney():
    t = theme(bg1="#1f5e2e", bg2="#0a2412", edge1="#e9c46a", edge2="#8a6a20", pattern="dots",
              pattern_color="#9ad69a", pattern_opacity=0.12, play1="#f4f8ee", play2="#dfe9d2", play_edge="#1f5e2e",
              play_inner="#8ab07a", ribbon1="#111111", ribbon2="#2a2a2a", ribbon_edge="#e9c46a",
              ribbon_text="#e9c46a", caption="#1f4a26", well1="#ffffff", well2="#edf3e6", well_edge="#1f5e2e",
              tile1="#ffffff", tile2="#e8f0e0", tile_ring="#1f5e2e", pill1="#e9c46a", pill2="#b08a2a",
              pill_ring="#1a1a1a", pill_text="#1a1a1a", title1="#d8ffd0", title2="#3fae4a", title_edge="#0a2412",
              foil1="#c8d0c0", foil2="#6e7a66", foil_ink="#12301a")
    c = Card("cashmoney", "Cash Money", 6, 200, t,
             [(200, .16), (400, .08), (1000, .03), (2000, .01), (5000, .003), (20000, .0008)],
             "Play four hands against the banker. Any hand whose bills add up to more than the banker's wins "
             "its prize, and a cash stack multiplies your winnings by up to 10.", "Beat the banker!")
    c.frame([(ic.bill(), 120, 1340, 140, -12, 0.35), (ic.bill(), 850, 1345, 140, 10, 0.35),
             (ic.chip("#ffe680", "#c88a10"), 870, 110, 90, 0, 0.4)])
    c.amounts(40, (170, 80))
    bills = number_symbols(c, "bill", lambda v: ic.bill(), range(1, 10), color="#0e3a18", size=60)
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "BEAT THE BANKER'S TOTAL, WIN THE PRIZE", 27)
    rows = [("Banker", 250)] + [(f"Hand{k}", y) for k, y in zip(range(1, 5), (110, -5, -120, -235))]
    subs = []
    for name, y in rows[1:]:
        subs.append(node(name, fill(), [{"type": "TCSubPanel", "symbolContainer": {"ref": f"CashTableArea/CashTable/{name}/Bills"},
                                          "prizeContainer": {"ref": f"CashTableArea/CashTable/{name}/Prize"}}],
                         [node("Bills", rect(-110, y, 450, 104), [grid(3, (140, 100), 10)]),
                          node("Prize", rect(240, y, 170, 80), [row()])]))
    c.group("CashTable", 60, 70, 720, 640,
            {"type": "TCPanel", "PanelPanelType": "HigherSum", "NumberOfSymbols": 3, "HasSubPanels": True,
             "PossibleSymbols": bills},
            [node("ScratchIcons", rect(-110, 250, 450, 104), [grid(3, (140, 100), 10)])] + subs,
            ground=[node("Rule", rect(0, 182, 660, 5), [image(color=hexcolor("#1f5e2e"))]),
                    node("Total", rect(240, 250, 170, 60), [text("TO BEAT", 30, hexcolor("#1f4a26"))])],
            cover_label="SCRATCH", cover_sub="BANKER  ·  4 HANDS", motif=ic.bill())
    for name, y in rows:
        c.caption(f"Label{name}", -370, 70 + y, 130, 60, name.upper().replace("HAND", "HAND "), 26)
    c.ribbon_caption("BonusCaption", 0, -292, 700, 54, "CASH STACK MULTIPLIER", 28)
    mult = [(2, .10), (5, .02), (10, .005)]
    c.bonus.append(("multiplier", tiers_from_chances(mult)))
    stacks = number_symbols(c, "stack", lambda v: ic.chip("#ffe680", "#c88a10", "#1f5e2e"), (2, 5, 10),
                            color="#1a1a1a", size=58, label=lambda v: f"x{v}")
    empty = pictures(c, [("wallet", ic.wallet())])
    c.group("CashStack", -230, -450, 280, 230,
            {"type": "TCBonusPanel", "panelType": "Multiplier", "WinningSymbols": stacks, "LosingSymbols": empty,
             "Prizes": [{"Name": f"times{v}", "MinScore": m, "Value": v} for v, m in
                        sorted(tiers_from_chances(mult), key=lambda vm: vm[0])]},
            [node("ScratchIcons", rect(0, 0, 200, 200), [grid(1, (180, 180))])],
            cover_label="STACK", motif=ic.chip("#ffe680", "#c88a10"))
    legend(c, "BonusLegend", 160, -450, 460, 210, "Find x2, x5 or x10 to multiply all your winnings!", 30)
    return c


# --- 8: a night sky; lucky star numbers, and three moon rocks making 21 ---------------------

PLANETS = [("#ffb07a", "#b8440a", False), ("#8ad0ff", "#1a5aa8", False), ("#f5d88a", "#b08020", True),
           ("#c8a0ff", "#5a2aa8", False), ("#9af0c8", "#1a8a5a", True)]


def overthemoon():
    t = theme(bg1="#1a1f5e", bg2="#05061a", edge1="#c0c8ff", edge2="#5a62a8", pattern="stars", rule="#c0c8ff",
              play1="#151a48", play2="#0a0d2a", play_edge="#c0c8ff", play_inner="#3a4290",
              ribbon1="#ffd54a", ribbon2="#c08a10", ribbon_edge="#2a1a00", ribbon_text="#1a1000", caption="#e0e4ff",
              well1="#1f2660", well2="#131840", well_edge="#8a94e0", box_text="#e0e4ff",
              tile1="#f4f6ff", tile2="#c8cef0", tile_ring="#8a94e0", pill1="#2a3480", pill2="#141a50",
              pill_ring="#ffd54a", pill_text="#ffffff", title1="#ffffff", title2="#a8b4ff", title_edge="#05061a",
              badge1="#fff6c0", badge2="#ffd54a", foil1="#b8c0e8", foil2="#5a6298", foil_ink="#10143a")
    c = Card("overthemoon", "Over the Moon", 8, 300, t,
             [(300, .17), (600, .07), (1500, .025), (3000, .008), (6000, .003), (30000, .001)],
             "Three lucky stars shine over twelve planets. Any planet that matches a lucky star wins the amount "
             "under it, and three moon rocks adding up to exactly 21 pay 600.", "Reach for the stars!")
    c.frame([(ic.moon(), 110, 1330, 130, 0, 0.6), (ic.rocket(), 870, 1330, 120, 30, 0.5)])
    c.amounts(28, (170, 44))
    planets = number_symbols(c, "planet", lambda v: ic.planet(*PLANETS[v % len(PLANETS)]), range(1, 31),
                             size=40, prize_child=True, number_y=-2)
    c.ribbon_caption("MainCaption", 0, 420, 760, 58, "MATCH A LUCKY STAR, WIN THE PRIZE", 27)
    c.group("StarChart", 0, 75, 820, 650,
            {"type": "TCPanel", "PanelPanelType": "WinningNumbers", "NumberOfSymbols": 12, "NumberOfWinningNumbers": 3,
             "PossibleSymbols": planets},
            [node("ScratchWinners", rect(0, 215, 480, 140), [grid(3, (130, 130), 30)]),
             node("ScratchIcons", rect(0, -106, 760, 416), [grid(4, (176, 136), 4)])],
            ground=[node("WinLabel", rect(0, 305, 500, 32), [text("LUCKY STARS", 28, hexcolor("#ffd54a"))]),
                    node("Rule", rect(0, 148, 720, 5), [image(color=hexcolor("#8a94e0"))]),
                    node("YourLabel", rect(0, 128, 500, 28), [text("YOUR PLANETS", 24, hexcolor("#c0c8ff"))])],
            cover_label="SCRATCH", cover_sub="LUCKY STARS  ·  YOUR PLANETS", motif=ic.star())
    c.ribbon_caption("BonusCaption", 0, -290, 760, 54, "MOON ROCKS: MAKE 21, WIN 600", 28)
    es = [(600, .09)]
    c.bonus.append(("table", tiers_from_chances(es)))
    rocks = number_symbols(c, "moonrock", lambda v: ic.rock("#e8e4d8", "#8a8678"), range(1, 10), color="#10143a",
                           size=60, number_y=-10)
    c.group("MoonRocks", -90, -445, 620, 210,
            {"type": "TCBonusPanel", "panelType": "ExactSum", "NumberOfSymbols": 3, "TargetSum": 21,
             "WinningSymbols": rocks, "Prizes": prize_table(es, "rocks")},
            [node("ScratchIcons", rect(0, 0, 560, 170), [grid(3, (160, 160), 24)])],
            cover_label="MOON ROCKS", motif=ic.moon())
    c.caption("RockGoal", 325, -445, 170, 200, "= 21\nWINS 600", 40, "#ffd54a")
    return c


# --- 9: a private club; gems, a hand against the dealer, and a high-roller multiplier ------

CARD_RANKS = {11: "J", 12: "Q", 13: "K", 14: "A"}


def luxuryclub():
    t = theme(bg1="#2a2a2a", bg2="#050505", edge1="#f5d67a", edge2="#9a7420", pattern="diamonds",
              pattern_color="#f5d67a", pattern_opacity=0.06, rule="#f5d67a", play1="#5a0f1e", play2="#2e0610",
              play_edge="#f5d67a", play_inner="#a0803a", ribbon1="#f5d67a", ribbon2="#b08a2a", ribbon_edge="#2a1a00",
              ribbon_text="#1a1000", caption="#f5d67a", well1="#3a0a16", well2="#24050c", well_edge="#c8a04a",
              box1="#4a1020", box2="#2e0810", box_text="#f5d67a", tile1="#ffffff", tile2="#e8e2d2",
              tile_ring="#c8a04a", pill1="#1a1a1a", pill2="#000000", pill_ring="#f5d67a", pill_text="#f5d67a",
              title1="#fff6d0", title2="#d4a020", title_edge="#000000", tagline="#f5d67a",
              foil1="#e8d8a0", foil2="#8a7430", foil_ink="#2a1a00")
    c = Card("luxuryclub", "Luxury Club", 9, 500, t,
             [(500, .16), (1000, .08), (2500, .03), (5000, .01), (10000, .003), (50000, .0008)],
             "Members only. Match three treasures in the lounge to win its prize, beat the dealer's card with yours "
             "for another, and the high roller multiplies all your winnings by up to 10.", "Members only")
    c.frame([(ic.gem("#e8f8ff", "#6ab0d8"), 110, 1340, 100, -10, 0.45), (ic.crown(), 860, 1340, 120, 10, 0.45)])
    c.amounts(40, (200, 100))
    gems = pictures(c, [("diamond", ic.gem("#ffffff", "#8ad0f0")), ("ruby", ic.gem("#ff8a9a", "#a0001a")),
                        ("emerald", ic.gem("#a0ffb8", "#0a7a30")), ("sapphire", ic.gem("#a0c0ff", "#0a2aa0")),
                        ("crown", ic.crown()), ("ring", ic.ring()), ("watch", ic.watch())])
    c.ribbon_caption("MainCaption", 0, 420, 700, 58, "THE LOUNGE: MATCH 3, WIN THE PRIZE", 28)
    c.group("Lounge", 0, 190, 820, 410,
            {"type": "TCPanel", "PanelPanelType": "Match3", "NumberOfSymbols": 9, "PossibleSymbols": gems},
            [node("ScratchIcons", rect(-160, 0, 400, 400), [grid(3, (122, 122), 8)]),
             node("ScratchPrize", rect(230, -14, 200, 100), [row()])],
            ground=[c.prize_box(230, -14, 230, 130)],
            cover_label="THE LOUNGE", motif=ic.gem("#ffffff", "#8ad0f0"))
    c.ribbon_caption("DealerCaption", -100, -66, 600, 50, "BEAT THE DEALER'S CARD", 26)
    cards = number_symbols(c, "card", lambda v: ic.card_face("#c62828" if v % 2 else "#1a1a1a"), range(2, 15),
                           color="#1a1a1a", size=70, label=lambda v: CARD_RANKS.get(v, str(v)))
    c.group("Dealer", -100, -250, 620, 280,
            {"type": "TCPanel", "PanelPanelType": "HigherNumber", "PossibleSymbols": cards},
            [node("ScratchIcons", rect(-130, 10, 340, 200), [grid(2, (130, 180), 60)]),
             node("ScratchPrize", rect(190, -14, 180, 100), [row()])],
            ground=[node("You", rect(-225, -118, 140, 34), [text("YOU", 26, hexcolor("#f5d67a"))]),
                    node("Them", rect(-35, -118, 140, 34), [text("DEALER", 26, hexcolor("#f5d67a"))]),
                    c.prize_box(190, -14, 200, 120)],
            cover_label="THE TABLE", motif=ic.card_face())
    mult = [(2, .10), (3, .03), (5, .01), (10, .002)]
    c.bonus.append(("multiplier", tiers_from_chances(mult)))
    chips = number_symbols(c, "chip", lambda v: ic.chip("#fff0a0", "#b08a2a", "#1a1a1a"), (2, 3, 5, 10),
                           color="#1a1a1a", size=54, label=lambda v: f"x{v}")
    blank = pictures(c, [("blackchip", ic.chip("#5a5a5a", "#1a1a1a", "#888888"))])
    c.group("HighRoller", 325, -235, 190, 220,
            {"type": "TCBonusPanel", "panelType": "Multiplier", "WinningSymbols": chips, "LosingSymbols": blank,
             "Prizes": [{"Name": f"times{v}", "MinScore": m, "Value": v} for v, m in
                        sorted(tiers_from_chances(mult), key=lambda vm: vm[0])]},
            [node("ScratchIcons", rect(0, 0, 170, 170), [grid(1, (160, 160))])],
            cover_label="BONUS", motif=ic.chip("#fff0a0", "#b08a2a"))
    c.caption("RollerCaption", 325, -385, 200, 70, "HIGH ROLLER", 28)
    legend(c, "BonusLegend", 0, -515, 820, 100,
           "The high roller's x2, x3, x5 or x10 multiplies all your winnings on this ticket.", 28)
    return c


# --- 10: sweethearts; a lucky-charms bonus first, match three, a heart hunt and a kiss ------

def hearts():
    t = theme(bg1="#e0115f", bg2="#7a0a34", edge1="#ffd1dc", edge2="#c2185b", pattern="dots",
              pattern_color="#ffffff", pattern_opacity=0.12, rule="#ffd1dc", play1="#fff5f8", play2="#ffe0ea",
              play_edge="#a0103f", play_inner="#ff9ab6", ribbon1="#a0103f", ribbon2="#6a0828", ribbon_edge="#2a0010",
              ribbon_text="#ffe8ee", caption="#8a0f38", well1="#ffffff", well2="#fff0f4", well_edge="#e0115f",
              box1="#fff4f7", box2="#ffd6e2", box_text="#8a0f38", tile1="#ffffff", tile2="#ffeef3",
              tile_ring="#ff6b8a", pill1="#a0103f", pill2="#6a0828", pill_ring="#ffd1dc", pill_text="#ffffff",
              title1="#ffffff", title2="#ffc2d4", title_edge="#5a0624", badge1="#ffffff", badge2="#ffc2d4",
              badge_ring="#5a0624", badge_text="#5a0624", foil1="#f0d0dc", foil2="#b07a8e", foil_ink="#5a0624")
    c = Card("hearts", "Hearts", 10, 1000, t,
             [(1000, .18), (2000, .08), (5000, .03), (10000, .01), (25000, .003), (100000, .0008)],
             "Our grandest ticket. Match three sweethearts to win the prize, find four hearts in the heart hunt "
             "for another, and a kiss pays 2,000. Lucky charms from a red envelope show here too.",
             "Find your true fortune")
    c.frame([(ic.heart(), 110, 1340, 110, -15, 0.5), (ic.heart(), 860, 1340, 110, 15, 0.5),
             (ic.rose(), 870, 110, 90, 0, 0.4)])
    c.amounts(40, (180, 100))
    c.ribbon_caption("MainCaption", 0, 420, 700, 58, "SWEETHEARTS: MATCH 3, WIN THE PRIZE", 27)
    loves = pictures(c, [("rose", ic.rose()), ("ring", ic.ring()), ("arrow", ic.arrow()), ("chocbox", ic.chocbox()),
                         ("letter", ic.letter()), ("padlock", ic.padlock())])
    c.group("Sweethearts", 0, 215, 820, 360,
            {"type": "TCPanel", "PanelPanelType": "Match3", "NumberOfSymbols": 9, "PossibleSymbols": loves},
            [node("ScratchIcons", rect(-170, 0, 350, 350), [grid(3, (110, 110), 6)]),
             node("ScratchPrize", rect(230, -14, 220, 100), [row()])],
            ground=[c.prize_box(230, -14, 240, 130)],
            cover_label="SWEETHEARTS", motif=ic.heart())
    c.ribbon_caption("HuntCaption", 0, 0, 720, 50, "HEART HUNT: FIND 4 HEARTS, WIN THE PRIZE", 25)
    heart = record("heart", c.symbol("heart", ic.heart()), 0)
    fillers = pictures(c, [("brokenheart", ic.broken_heart()), ("star", ic.star("#ffb0c8")),
                           ("rose2", ic.rose()), ("letter2", ic.letter())])
    c.group("HeartHunt", 0, -150, 820, 250,
            {"type": "TCPanel", "PanelPanelType": "MinNumberOfSymbols", "NumberOfSymbols": 10,
             "MinNumberOfSymbolsNeeded": 4, "WinningSymbols": [heart], "PossibleSymbols": fillers},
            [node("ScratchIcons", rect(-110, 0, 560, 230), [grid(5, (104, 104), 8)]),
             node("ScratchPrize", rect(300, -14, 180, 100), [row()])],
            ground=[c.prize_box(300, -14, 190, 120)],
            cover_label="HEART HUNT", motif=ic.heart())
    c.ribbon_caption("BonusCaption", 0, -318, 760, 50, "LUCKY CHARMS  ·  KISS FOR 2,000", 26)
    c.group("LuckyCharms", -215, -455, 390, 190,
            {"type": "TCBonusPanel", "panelType": "NumberOfCharms"},
            [node("ScratchIcons", rect(0, -6, 360, 170), None, [
                node("Amount", rect(50, -18, 220, 84), [dict(text("0", 70, hexcolor("#2e7d32")), groupDigits=True)]),
                node("Caption", rect(0, 54, 340, 40), [text("ENVELOPE CHARMS", 28, hexcolor("#8a0f38"))]),
                node("Charm", rect(-110, -18, 96, 96), [image(c.add_art("sym_charm", ic.charm()), preserve=True)])])],
            cover_label="LUCKY CHARMS", motif=ic.charm())
    yn = [(2000, .05)]
    c.bonus.append(("table", tiers_from_chances(yn)))
    kiss = record("kiss", c.symbol("kiss", ic.lips()), 0)
    nokiss = pictures(c, [("heartbreak", ic.broken_heart())])
    c.group("Kiss", 215, -455, 390, 190,
            {"type": "TCBonusPanel", "panelType": "YesOrNo", "WinningSymbols": [kiss], "LosingSymbols": nokiss,
             "Prizes": prize_table(yn, "kiss")},
            [node("ScratchIcons", rect(0, 0, 170, 170), [grid(1, (160, 160))])],
            cover_label="KISS?", motif=ic.lips())
    legend(c, "BonusLegend", 0, -580, 820, 44, "A KISS WINS 2,000  ·  RED ENVELOPES FILL THE CHARMS", 24)
    return c


ALL = [bootycove, merrymoney, luckyclovers, spookycash, golddigger, candycash, cashmoney, overthemoon,
       luxuryclub, hearts]


# The bonus coins panel sits below the list, at a fixed distance from the screen's centre so that
# every ticket covers it; the rows end this far below the centre of the list (which is the centre
# of the screen less half the top bar's strip).
LIST_FOOT = 480
BANNER = 150  # the banner advertisement's height at the bottom of the screen
ROWS = 5


def card_list(cards):
    """The list of tickets: two columns of entries, each opening its preview.

    The rows share the height between the header and the bonus panel, so that a tall screen
    spreads them instead of leaving a gap. The header and the footer line slide in; the entries
    stay where a tap finds them from the list's first frame."""
    entries = []
    cols, cw, gap = 2, 500, 18
    for i, c in enumerate(cards):
        col, rw = i % cols, i // cols
        x = (col - 0.5) * (cw + gap)
        entries.append(entry(c, x, rw, cw))
    header = node("Header", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, -10],
                             "size": [0, 60]},
                  [text("CHOOSE YOUR TICKET", 44, hexcolor("#ffe9a0")), {"type": "AnimatedEntry"}])
    top = 84
    grid_node = node("Entries", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5],
                                 "position": [0, (-LIST_FOOT - top) / 2], "size": [1040, LIST_FOOT - top]},
                     None, entries)
    # Between the bonus panel and the banner, a line on what the panel gives: a tall screen has
    # room there, a short one just enough for the line.
    bottom, top = BANNER, -(LIST_FOOT + 200)
    footer = node("Footer", {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                             "position": [0, (bottom + top) / 2], "size": [1000, top - bottom]},
                  [text("Bonus coins build up every hour, for up to three hours", 28, hexcolor("#ffe9a0", 0.7)),
                   {"type": "AnimatedEntry"}])
    return node("Cards", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                [{"type": "Cards"}, {"type": "ButtonActions"}], [header, grid_node, footer])


def luminance(h):
    h = h.lstrip("#")
    c = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    c = [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in c]
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]


def under_white(h, ratio=5.0):
    """The colour, darkened as little as it takes for white letters on it to read (contrast ratio)."""
    h = h.lstrip("#")
    rgb = [int(h[i:i + 2], 16) for i in (0, 2, 4)]
    while 1.05 / (luminance("".join(f"{v:02x}" for v in rgb)) + 0.05) < ratio:
        rgb = [int(v * 0.95) for v in rgb]
    return "#" + "".join(f"{v:02x}" for v in rgb)


def fitted(words, size, width, smallest):
    """The largest size up to size at which the words fit the width on one line, else smallest."""
    w1 = glyphs.text_path(words, 1)[1]
    return max(smallest, min(size, int(width / w1)))


def entry(c, x, row_index, w):
    """One entry: its row's share of the list's height (a row is 1/ROWS of it, with a margin)."""
    t = c.t
    tap = [{"call": "ButtonActions.ShowCardPreview", "target": {"ref": ""}, "arg": {"ref": f"Entries/{c.machine}"}}]
    share, margin = 1 / ROWS, 0.012
    top = 1 - row_index * share - margin
    bottom = 1 - (row_index + 1) * share + margin
    r = {"anchorMin": [0.5, bottom], "anchorMax": [0.5, top], "pivot": [0.5, 0.5], "position": [x, 0], "size": [w, 0]}
    name = c.name.upper()
    info_x, info_w = 70, 330
    title_size = fitted(name, 40, info_w - 10, 28)
    # The lock hides everything but the picture of the ticket, and dims that: the entry reads as
    # one thing, locked, with the level that opens it.
    lock = node("LevelLock", fill(), [image(color=[0.02, 0.01, 0.05, 0.55], raycast=True)],
                [node("Cover", {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [info_x + 5, 0],
                                "size": [-(w - info_w - 20), -20]},
                      [dict(image(color=hexcolor(under_white(t["bg2"], 6.5))), cornerRadius=16)]),
                 # The first text below the lock is the one the game writes the level into.
                 node("Text", rect(info_x + 36, -36, 250, 56), [text(f"LEVEL {c.level}", 40, hexcolor("#ffe9a0"))]),
                 node("Name", rect(info_x, 48, info_w - 20, 44),
                      [text(name, fitted(name, 30, info_w - 30, 22), hexcolor("#ffffff", 0.9), wrap=False)]),
                 node("Icon", rect(info_x - 100, -36, 58, 58), [image("art/cardlist/lock.svg", preserve=True)])])
    return node(c.machine, r,
                [image("art/cardlist/entry.svg", color=hexcolor(t["edge1"]), raycast=True),
                 {"type": "Button", "onClick": tap},
                 {"type": "PurchasableTicket", "Name": c.name, "MachineName": c.machine, "Description": c.description,
                  "Price": c.price, "TopPrize": c.top_prize, "PreviewImage": c.machine,
                  "MinimumLevel": c.level}],
                [node("Inner", fill(8), [image(c.add_art("entry", art.plate(w - 16, 234, under_white(t["bg1"]), under_white(t["bg2"]), t["rule"], 18, 4)))]),
                 node("Thumb", rect(-160, 0, 140, 210), [image(f"resources/Previews/{c.machine}.svg", preserve=True)]),
                 node("Name", rect(info_x, 62, info_w, 52), [text(name, title_size, hexcolor("#ffffff"), wrap=False)]),
                 node("Top", rect(info_x, 16, info_w, 36), [text(f"TOP PRIZE {amount_text(c.top_prize)}", 26,
                                                              hexcolor(t["title1"]))]),
                 node("Button", rect(info_x, -54, 260, 70),
                      [image("art/cardlist/button.svg", raycast=True), {"type": "Button", "onClick": tap}],
                      [node("Price", fill(), [text(f"PLAY · {amount_text(c.price)}", 32, hexcolor("#3a1d00"))])]),
                 lock])


def card_list_art():
    """Pictures the card list shares: the entry frame, the play button and the lock."""
    from content import write
    write("art/cardlist/entry.svg", art.plate(500, 250, "#ffffff", "#d8d8d8", "#222222", 22, 6).file())
    write("art/cardlist/button.svg", art.pill(260, 74, "#ffe680", "#e0a020", "#6b3e00").file())
    write("art/cardlist/lock.svg", ic.svg(
        f'<path d="M62 92 L62 62 Q62 22 100 22 Q138 22 138 62 L138 92" fill="none" stroke="#ffffff" stroke-width="18"/>'
        f'<rect x="40" y="88" width="120" height="96" rx="14" fill="#ffffff"/>'
        f'<circle cx="100" cy="126" r="12" fill="#333"/><rect x="95" y="128" width="10" height="28" fill="#333"/>'))
