#!/usr/bin/python3
# A DXF drawing of entities on other planes than the world's: a circle, an arc and a polyline
# mirrored (extrusion 0,0,-1), a circle on a plane turned about the y axis, a block inserted on a
# mirrored plane, a linear dimension, pattern hatches (lines, and dashes around a hole) and a
# solid hatch of CAD colour 114. Bytes follow its EOF, as some writers leave.
import sys

import ezdxf

doc = ezdxf.new("R2010")
m = doc.modelspace()
m.add_circle((80, 10), 8, dxfattribs={"extrusion": (0, 0, -1), "color": 1})
m.add_arc((40, 30), 10, 0, 120, dxfattribs={"extrusion": (0, 0, -1), "color": 2})
m.add_lwpolyline([(60, 0), (75, 0), (75, 12)], dxfattribs={"extrusion": (0, 0, -1), "color": 3})
m.add_circle((20, 0, 0), 10, dxfattribs={"extrusion": (0.6, 0, 0.8), "color": 4})
block = doc.blocks.new("MARK")
block.add_line((0, 0), (6, 3), dxfattribs={"color": 5})
block.add_circle((3, 0), 2, dxfattribs={"color": 6})
m.add_blockref("MARK", (30, 20), dxfattribs={"extrusion": (0, 0, -1), "rotation": 30})
dim = m.add_linear_dim(base=(0, -20), p1=(-40, -10), p2=(20, -10), dxfattribs={"color": 2})
dim.render()
lines = m.add_hatch(color=6)
lines.set_pattern_fill("ANSI31", color=6, scale=2)
lines.paths.add_polyline_path([(40, 20), (70, 20), (70, 45), (40, 45)])
dashes = m.add_hatch(color=4)
dashes.set_pattern_fill("ACAD_ISO03W100", color=4, scale=0.05, angle=30)
dashes.paths.add_polyline_path([(75, 20), (100, 20), (100, 45), (75, 45)])
dashes.paths.add_polyline_path([(82, 28), (92, 28), (92, 38), (82, 38)])
hatch = m.add_hatch(color=114)
hatch.paths.add_polyline_path([(-40, 20), (-10, 20), (-10, 45), (-40, 45)])
doc.saveas(sys.argv[1])
with open(sys.argv[1], "ab") as f:
    f.write(b"\x00\x1atrailing bytes a writer left\n")
