"""Writes a workbook with xlsxwriter: shared strings, number and date formats, merged cells, comments,
frozen panes, diagonal borders, sizes in pixels, a formula with its cached value and a conditional format
(which the importer skips and counts).

usage: make_xlsxwriter.py OUT.xlsx
"""
import datetime
import sys

import xlsxwriter

wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet("Report")
bold = wb.add_format({"bold": True, "font_name": "Courier New", "font_size": 10})
money = wb.add_format({"num_format": "0.000"})
date = wb.add_format({"num_format": "d mmm yyyy"})
time = wb.add_format({"num_format": "hh:mm:ss"})
diag = wb.add_format({"diag_type": 3, "diag_border": 2, "diag_color": "#FF0000"})
merge = wb.add_format({"align": "center", "valign": "vcenter", "bg_color": "#C0C0C0"})
ws.write_string(0, 0, "Title", bold)
ws.write_string(0, 1, "Title")
ws.write_number(1, 0, 3.14159, money)
ws.write_datetime(1, 1, datetime.datetime(1999, 12, 31), date)
ws.write_datetime(1, 2, datetime.time(6, 0, 0), time)
ws.write_boolean(1, 3, False)
ws.write_number(2, 0, -7)
ws.write_blank(2, 1, None, diag)
ws.merge_range("B4:D4", "Across", merge)
ws.write_comment(2, 0, "negative")
ws.freeze_panes(2, 1)
ws.set_column_pixels(1, 1, 100)
ws.set_row_pixels(1, 40)
ws.write_formula(5, 0, "=1+1", None, 2)
ws.conditional_format("A1:A3", {"type": "cell", "criteria": ">", "value": 1, "format": bold})
wb.close()
