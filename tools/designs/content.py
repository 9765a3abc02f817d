"""Building blocks of the content format: nodes, rectangles, components, templates."""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def write(path, text):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def dump(node):
    return json.dumps(node, indent=1, ensure_ascii=False) + "\n"


def rect(x=0, y=0, w=100, h=100):
    """Centred on (x, y) of the parent's centre."""
    return {"position": [x, y], "size": [w, h]}


def fill(inset=0):
    """Stretched over the parent, inset on every side."""
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-2 * inset, -2 * inset]}


def band(y0, y1, inset=0):
    """Stretched across the parent between two fractions of its height."""
    return {"anchorMin": [0, y0], "anchorMax": [1, y1], "size": [-2 * inset, -2 * inset]}


def node(name, r=None, components=None, children=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if r is not None:
        n["rect"] = r
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=None, raycast=False, preserve=False):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if color is not None:
        c["color"] = color
    if preserve:
        c["preserveAspect"] = True
    return c


def text(t, size, color, bold=True, align=None, wrap=True):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "bold": bold}
    if align:
        c["alignment"] = align
    if not wrap:
        c["wrap"] = False
    return c


def grid(columns, cell, spacing=10):
    return {"type": "LayoutGroup", "kind": "Grid", "columns": columns, "cellSize": list(cell), "spacing": spacing}


def row(spacing=0):
    return {"type": "LayoutGroup", "kind": "Row", "spacing": spacing}


def hexcolor(h, a=1.0):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


def amount_text(v):
    return f"{v:,}"


def record(name, resource, value):
    return {"Name": name, "Symbol": {"resource": resource}, "Value": value}


def tier(name, min_score, value):
    return {"Name": name, "MinScore": min_score, "Value": value}
