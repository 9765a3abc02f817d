#!/usr/bin/env python3
"""The yardstick for the simulator's speed: a plain Python Monte Carlo that works out only what
tickets pay, straight from a design's JSON, as a designer's quick script would (the score and its
lucky boost, the prize table, the bonus panels' own draws). It lays nothing out and proves nothing;
bench/tools_bench's SimFullPath does both, and is held against this script's tickets per second.

    bench/sim_peer.py [--lucky] [--tickets N] [--assets DIR] DESIGN ...

Prints one line per design: its name, tickets per second on one core and the mean prize."""
import argparse
import json
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def components(node, kind, out):
    for c in node.get("components", []):
        if c.get("type") == kind:
            out.append(c)
    for child in node.get("children", []):
        components(child, kind, out)
    return out


def tiers(records):
    return [(float(p.get("MinScore", 0)), int(p.get("Value", 0))) for p in records or [] if p]


def rounded(draw):
    return round(draw * 1e6) / 1e6


def lucky_score(rand, score):
    s = score if score > 0 else 0.5
    while s < 0.5:
        s += s
    score = (s + 9) / 10
    if rand() < 0.5:
        return score
    for _ in range(5):
        score = (score + 1) * 0.5
        if rand() < 0.5:
            break
    return score


def simulate(design, tickets, lucky, seed):
    root = json.load(open(design))
    card = components(root, "TCScratchCardDesign", [])[0]
    prizes = tiers(card.get("Prizes"))
    top = max([v for _, v in prizes], default=0)
    bonuses = [(b.get("panelType", "YesOrNo"), tiers(b.get("Prizes"))) for b in components(root, "TCBonusPanel", [])]
    rand = random.Random(seed).random
    total = 0
    for _ in range(tickets):
        score = rounded(rand())
        if lucky:
            score = lucky_score(rand, score)
        base = max([v for m, v in prizes if m < score], default=0)
        bonus = 0
        for kind, table in bonuses:
            s = rounded(rand())
            if kind == "Multiplier":
                multiplier = 1
                for m, v in table:
                    if v > multiplier and s > m and multiplier * v <= top:
                        multiplier = v
                bonus += base * (multiplier - 1)
            elif kind in ("YesOrNo", "TreasureHunt", "ExactSum"):
                bonus += max([v for m, v in table if s > m], default=0)
        total += base + bonus
    return total / tickets if tickets else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("designs", nargs="+")
    parser.add_argument("--lucky", action="store_true")
    parser.add_argument("--tickets", type=int, default=200000)
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    for name in args.designs:
        path = os.path.join(args.assets, "resources", "Cards", name + ".json")
        start = time.perf_counter()
        mean = simulate(path, args.tickets, args.lucky, args.seed)
        seconds = time.perf_counter() - start
        print(f"{name} {'lucky' if args.lucky else 'normal'} {args.tickets / seconds:.0f} tickets/s mean {mean:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
