#!/usr/bin/python3
# The geometry of a DXF drawing as SVG, read by ezdxf (not by the importer's library): blocks
# laid down by ezdxf, curves flattened by ezdxf, each entity in the colour the player shows for
# its CAD colour number: one of the 16 as it is, one past them the nearest of the 16 to its CAD
# colour (by ezdxf's own table). Usage: dxf_reference.py IN.DXF OUT.SVG COLOUR0 ... COLOUR15
# [IGNORED [LINE]] (each colour as RRGGBB; a seventeenth argument is ignored; LINE is the width
# of lines in pixels of a 640 x 480 screen, 1 unless given).
import sys

import ezdxf
from ezdxf import colors, path, recover
from ezdxf.render import hatching

src, out = sys.argv[1], sys.argv[2]
shown = sys.argv[3:19]
line_pixels = float(sys.argv[20]) if len(sys.argv) > 20 else 1.0


def nearest(aci):
    r, g, b = colors.aci2rgb(aci)
    rgb = [tuple(int(h[i : i + 2], 16) for i in (0, 2, 4)) for h in shown]
    d = [(r - s[0]) ** 2 + (g - s[1]) ** 2 + (b - s[2]) ** 2 for s in rgb]
    return shown[d.index(min(d))]


# The recovering reader takes the older and looser files that CAD programs wrote.
doc, _ = recover.readfile(src)
layers = {layer.dxf.name: abs(layer.dxf.color) for layer in doc.layers}


def number(e, by_block):
    c = e.dxf.get("color", 256)
    if c == 256:
        layer = e.dxf.get("layer", "0")
        c = by_block if layer == "0" and by_block is not None else layers.get(layer, 7)
    if c == 0:
        c = by_block if by_block is not None else 7
    return c


def walk(entities, by_block):
    """The entities with blocks laid down, each with the colour BYBLOCK stands for there."""
    for e in entities:
        if e.dxftype() == "DIMENSION":
            # Drawn as its block, which ezdxf lays down itself.
            yield from walk(e.virtual_entities(), number(e, by_block))
            continue
        if e.dxftype() != "INSERT":
            yield e, by_block
            continue
        inner = number(e, by_block)
        for one in (e.multi_insert() if e.mcount > 1 else [e]):
            yield from walk(one.virtual_entities(), inner)


shapes = []  # (points of each ring, filled, colour)
for e, by_block in walk(doc.modelspace(), None):
    c = number(e, by_block)
    colour = lambda _: "#" + (shown[c] if 0 <= c <= 15 else nearest(c))
    kind = e.dxftype()
    if kind in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF", "DIMENSION", "POINT", "IMAGE", "INSERT"):
        continue
    if kind == "HATCH":
        if not e.dxf.solid_fill:
            # A pattern's lines as ezdxf's own hatching draws them.
            for a, b in hatching.hatch_entity(e):
                shapes.append(([[a, b]], False, colour(e)))
            continue
        rings = [list(p.flattening(0.001)) for p in path.from_hatch(e)]
        shapes.append((rings, True, colour(e)))
    elif kind in ("SOLID", "TRACE"):
        v = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx3, e.dxf.vtx2]
        shapes.append(([v], True, colour(e)))
    else:
        try:
            p = path.make_path(e)
        except TypeError:
            continue
        shapes.append(([list(p.flattening(0.001))], False, colour(e)))

if not shapes:
    shapes.append(([[ezdxf.math.Vec3(0, 0), ezdxf.math.Vec3(1, 1)]], False, "#000000"))
xs = [v.x for rings, _, _ in shapes for r in rings for v in r]
ys = [v.y for rings, _, _ in shapes for r in rings for v in r]
x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
w, h = x1 - x0, y1 - y0
if w < 1e-9 or h < 1e-9:
    side = max(w, h, 1.0)
    x0, y0, w, h = x0 - (side - w) / 2, y0 - (side - h) / 2, side, side
pixel = line_pixels / min(640 / w, 480 / h)
with open(out, "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%r" height="%r" viewBox="%r %r %r %r">\n'
            % (w, h, x0, -(y0 + h), w, h))
    for rings, filled, c in shapes:
        d = " ".join("M " + " L ".join("%r %r" % (v.x, -v.y) for v in r) + (" Z" if filled else "")
                     for r in rings if r)
        if filled:
            f.write('<path d="%s" fill="%s" fill-rule="evenodd"/>\n' % (d, c))
        else:
            f.write('<path d="%s" fill="none" stroke="%s" stroke-width="%r"/>\n' % (d, c, pixel))
    f.write("</svg>\n")
