#!/usr/bin/python3
# Writes, with ezdxf, a drawing that holds every entity kind sldimport reads, in CAD colours of
# their own, of their layer and of their block's insertion. Usage: dxf_every_entity.py OUT.DXF
import math
import sys

import ezdxf

doc = ezdxf.new("R2010")
doc.layers.add("CYANS", color=4)
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0), dxfattribs={"color": 1})
msp.add_line((0, 0), (0, 80), dxfattribs={"layer": "CYANS"})
msp.add_lwpolyline([(10, 10, 0, 0, 0.5), (40, 10, 0, 0, 0), (40, 30, 0, 0, -1), (10, 30)],
                   format="xyseb", close=True, dxfattribs={"color": 2})
pl = msp.add_polyline2d([(50, 10), (70, 10), (70, 25)], dxfattribs={"color": 3})
pl.vertices[0].dxf.bulge = 0.3
msp.add_arc((80, 60), 12, 30, 250, dxfattribs={"color": 5})
msp.add_circle((20, 60), 10, dxfattribs={"color": 6})
msp.add_ellipse((55, 60), major_axis=(15, 5), ratio=0.4, dxfattribs={"color": 30})
msp.add_open_spline([(5, 75), (25, 95), (45, 70), (65, 95), (85, 75)], degree=3,
                    dxfattribs={"color": 200})
msp.add_solid([(90, 5), (120, 5), (90, 25), (120, 30)], dxfattribs={"color": 1})
msp.add_3dface([(90, 35), (120, 35), (125, 50), (92, 52)], dxfattribs={"color": 2})
hatch = msp.add_hatch(color=3)
hatch.paths.add_polyline_path([(100, 60), (130, 60), (130, 90), (100, 90)], is_closed=True)
hatch.paths.add_polyline_path([(110, 70), (120, 70), (120, 80), (110, 80)], is_closed=True)
flag = doc.blocks.new("FLAG", base_point=(0, 0))
flag.add_line((0, 0), (0, 6), dxfattribs={"color": 0})
flag.add_lwpolyline([(0, 6), (4, 5), (0, 4)], dxfattribs={"color": 1})
flag.add_circle((0, 0), 0.8, dxfattribs={"color": 0})
msp.add_blockref("FLAG", (140, 10), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30,
                                                 "color": 6})
grid = msp.add_blockref("FLAG", (140, 50), dxfattribs={"color": 5, "rotation": -10})
grid.grid(size=(2, 3), spacing=(15, 10))
doc.saveas(sys.argv[1])
