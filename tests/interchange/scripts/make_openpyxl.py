"""Writes a workbook with openpyxl holding one example of each feature the importer reads.

usage: make_openpyxl.py OUT.xlsx
"""
import datetime
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side

wb = Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"] = "Name"
ws["B1"] = "Amount"
ws["C1"] = "When"
ws["A2"] = "Bolts"
ws["B2"] = 1234.5
ws["B2"].number_format = "#,##0.00"
ws["C2"] = datetime.datetime(2024, 3, 15, 18, 30, 0)
ws["C2"].number_format = "yyyy-mm-dd hh:mm"
ws["D2"] = datetime.date(2023, 1, 31)
ws["D2"].number_format = "dd.mm.yyyy"
ws["A3"] = "Nuts"
ws["B3"] = 42
ws["E3"] = True
ws["F3"] = "=B2*2"

ws.merge_cells("B5:D6")
ws["B5"] = "merged"
ws["A1"].font = Font(name="Arial", size=14, bold=True, italic=True, color="FF0000")
ws["B1"].fill = PatternFill("solid", fgColor="FFFF00")
ws["B1"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
thin = Side(style="thin", color="0000FF")
ws["C1"].border = Border(left=thin, top=Side(style="medium", color="00FF00"), right=Side(style="double"), bottom=thin)
ws["A2"].comment = Comment("A hint", "tester")
ws.column_dimensions["A"].width = 20
ws.row_dimensions[3].height = 30
ws.freeze_panes = "B2"
ws.page_margins.left = 0.5
ws.page_margins.top = 1.0
ws["G1"] = 0.25
ws["G1"].number_format = "0%"
ws["A7"] = "locked"
ws["A7"].protection = Protection(locked=True, hidden=False)
ws.sheet_properties.tabColor = "1072BA"
wb.create_sheet("Other")["A1"] = "ignored"
wb.save(sys.argv[1])
