"""Prints what openpyxl reads from a workbook, one fact per line, for a test to compare.

usage: read_openpyxl.py IN.xlsx
"""
import sys

from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print("title", ws.title)
print("freeze", ws.freeze_panes)
print("print_rows", ws.print_title_rows)
print("print_cols", ws.print_title_cols)
print("margins %.3f %.3f %.3f %.3f" % (ws.page_margins.left, ws.page_margins.top, ws.page_margins.right,
                                       ws.page_margins.bottom))
print("protected", int(bool(ws.protection.sheet)))
for r in sorted(str(m) for m in ws.merged_cells.ranges):
    print("merge", r)
for letter, dim in sorted(ws.column_dimensions.items()):
    if dim.width:
        print("width %s %.4f" % (letter, dim.width))
for row in ws.iter_rows():
    for c in row:
        if c.value is None and c.comment is None:
            continue
        v = c.value
        kind = type(v).__name__
        f = c.font
        print("cell %s %s %r fmt=%r font=%s/%s/%d/%d color=%s fill=%s h=%s v=%s wrap=%d locked=%d hidden=%d"
              % (c.coordinate, kind, v, c.number_format, f.name, f.sz, int(bool(f.b)), int(bool(f.i)),
                 f.color.rgb if f.color is not None and f.color.type == "rgb" else None,
                 c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None, c.alignment.horizontal,
                 c.alignment.vertical, int(bool(c.alignment.wrap_text)), int(bool(c.protection.locked)),
                 int(bool(c.protection.hidden))))
        b = c.border
        sides = [(n, getattr(b, n)) for n in ("left", "top", "right", "bottom", "diagonal")]
        for n, s in sides:
            if s is not None and s.style:
                print("border %s %s %s %s" % (c.coordinate, n, s.style, s.color.rgb if s.color is not None else None))
        if b.diagonalUp or b.diagonalDown:
            print("diagonal %s up=%d down=%d" % (c.coordinate, int(bool(b.diagonalUp)), int(bool(b.diagonalDown))))
        if c.comment is not None:
            print("comment %s %r" % (c.coordinate, c.comment.text))
