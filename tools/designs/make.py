#!/usr/bin/python3
"""Writes the ten ticket designs, their symbol templates, pictures and previews, and the card list.

    /usr/bin/python3 tools/designs/make.py          (needs python3-fonttools for the lettering)

Everything it writes is committed; the game never runs it. Edit the designs here, run it, and
look at the tickets with foil drive's screenshot."""
import sys

from card import odds
from content import dump, write
import designs


def main():
    cards = [build() for build in designs.ALL]
    designs.card_list_art()
    card_list = designs.card_list(cards)  # adds each entry's ground to its card's pictures
    for c in cards:
        c.save()
    write("resources/Cards.json", dump(card_list))
    for c in cards:
        rtp, hit = odds(c)
        print(f"{c.machine:14s} price {c.price:5d}  top {c.top_prize:7d} ({c.top_prize // c.price}x)  "
              f"return {rtp * 100:5.1f} %  wins {hit * 100:4.1f} %")


if __name__ == "__main__":
    sys.exit(main())
