#!/usr/bin/env python3
"""Packs what the browser build reads at start (the baked assets and the fonts) into one file that
the page downloads beside the module and unpacks into the game's file system a slice at a time:

    pack_data.py PACK OUTPUT

PACK is the baker's folder (PACK/assets becomes /assets, PACK/fonts /fonts). OUTPUT has the
picture packs' layout:

    4 bytes: the length N of the index (little-endian)
    N bytes: the index, JSON: [[path, bytes], ...] in the order of the bodies, absolute paths
    the files' bytes, one after another

The file is written only when its bytes change, so that an unchanged build keeps its version.
"""
import os
import sys

from pack_pictures import packed, write_if_changed


def files(pack):
    for top in ("assets", "fonts"):
        root = os.path.join(pack, top)
        for folder, dirs, names in os.walk(root):
            dirs.sort()
            for name in sorted(names):
                full = os.path.join(folder, name)
                yield "/" + os.path.relpath(full, pack).replace(os.sep, "/"), full


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_data.py PACK OUTPUT")
    pack, output = sys.argv[1:]
    paths, bodies = [], []
    for path, full in files(pack):
        with open(full, "rb") as f:
            bodies.append(f.read())
        paths.append(path)
    if not paths:
        sys.exit(f"pack_data.py: nothing to pack in {pack}")
    write_if_changed(output, packed(paths, bodies))


if __name__ == "__main__":
    main()
