#!/usr/bin/env python3
"""Packs the browser build's baked pictures for offline play, so that a phone keeps what it can
play in a few downloads instead of hundreds.

    pack_pictures.py ASSETS SITE

The pictures of SITE/assets are grouped by design (art/<design>/ and the design's preview) and
one shared group (everything else: the card list, the menus, the shops); each group is packed once
per picture size the painter asks for (the full bitmaps, and the half and quarter ones where a
picture has them, else the next larger), into SITE/assets/packs/<group>.<division>.pack:

    4 bytes: the length N of the index (little-endian)
    N bytes: the index, JSON: [[path, bytes], ...] in the order of the bodies, paths from SITE
    the files' bytes, one after another

SITE/offline.json says which design a level opens and what each pack holds:
    {"designs": {"bootycove": 1, ...}, "packs": {"bootycove.1": [path, ...], ...}}
A pack is written only when its bytes change.
"""
import json
import os
import struct
import sys

DIVISIONS = (1, 2, 4)


def designs(assets):
    """Each design's machine name and the level that opens it, from the card list."""
    found = {}

    def walk(node):
        if isinstance(node, dict):
            if "MachineName" in node and "MinimumLevel" in node:
                found[node["MachineName"]] = int(node["MinimumLevel"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    with open(os.path.join(assets, "resources", "Cards.json"), encoding="utf-8") as f:
        walk(json.load(f))
    return found


def stem_and_division(relative):
    """"assets/art/x.2.webp" -> ("assets/art/x", 2)."""
    base = relative[: -len(".webp")]
    for division in DIVISIONS[1:]:
        if base.endswith(f".{division}"):
            return base[: -len(f".{division}")], division
    return base, 1


def group_of(stem, names):
    parts = stem.split("/")
    if len(parts) >= 4 and parts[1] == "art" and parts[2] in names:
        return parts[2]
    if len(parts) == 4 and parts[1:3] == ["resources", "Previews"] and parts[3] in names:
        return parts[3]
    return "shared"


def packed(names, bodies):
    """One pack's bytes: the index's length, the index ([[name, bytes], ...]) and the bodies."""
    index = json.dumps([[n, len(b)] for n, b in zip(names, bodies)], separators=(",", ":")).encode()
    return struct.pack("<I", len(index)) + index + b"".join(bodies)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def main():
    if len(sys.argv) != 3:
        print("usage: pack_pictures.py ASSETS SITE", file=sys.stderr)
        return 2
    assets, site = sys.argv[1:]
    names = designs(assets)
    sizes = {}  # stem -> {division: relative path}
    for folder, _, files in os.walk(os.path.join(site, "assets")):
        for name in files:
            if not name.endswith(".webp"):
                continue
            relative = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            stem, division = stem_and_division(relative)
            sizes.setdefault(stem, {})[division] = relative
    packs = {}
    for stem in sorted(sizes):
        group = group_of(stem, names)
        for division in DIVISIONS:
            # The size asked for, or else the next larger one the picture has: the page draws a
            # larger bitmap at the size it needs.
            choice = next((sizes[stem][d] for d in sorted(sizes[stem]) [::-1] if d <= division), None)
            if choice:
                packs.setdefault(f"{group}.{division}", []).append(choice)
    os.makedirs(os.path.join(site, "assets", "packs"), exist_ok=True)
    kept = set()
    for key, files in packs.items():
        bodies = []
        for relative in files:
            with open(os.path.join(site, relative), "rb") as f:
                bodies.append(f.read())
        write_if_changed(os.path.join(site, "assets", "packs", key + ".pack"), packed(files, bodies))
        kept.add(key + ".pack")
    for name in os.listdir(os.path.join(site, "assets", "packs")):
        if name not in kept:
            os.remove(os.path.join(site, "assets", "packs", name))
    offline = {"designs": names, "packs": packs}
    write_if_changed(os.path.join(site, "offline.json"), (json.dumps(offline, indent=0, sort_keys=True) + "\n").encode())
    total = sum(os.path.getsize(os.path.join(site, "assets", "packs", k)) for k in kept)
    print(f"web: {len(packs)} picture packs for offline play ({total // 1024} KiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
