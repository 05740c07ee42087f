#!/usr/bin/python3
# A DXF drawing written again by ezdxf without what its reading as SVG (dxf_reference.py) leaves
# out: text of every kind, attributes, points and images, in the model space and in every block,
# so that both drawings span the same extents. Usage: dxf_without_text.py IN.DXF OUT.DXF
import sys

from ezdxf import recover

LEFT_OUT = ("TEXT", "MTEXT", "ATTRIB", "ATTDEF", "POINT", "IMAGE")

doc, _ = recover.readfile(sys.argv[1])
for layout in [doc.modelspace()] + list(doc.blocks):
    for e in list(layout):
        if e.dxftype() in LEFT_OUT:
            layout.delete_entity(e)
        elif e.dxftype() == "INSERT":
            for a in list(e.attribs):
                e.delete_attrib(a.dxf.tag)
doc.saveas(sys.argv[2])
