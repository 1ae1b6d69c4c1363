"""Writes damaged and hostile workbooks into a folder, one file per case, for the importer's tests.

usage: make_hostile.py FOLDER
"""
import os
import sys
import zipfile

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                 'content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
ROOT_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
             '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
             '2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
            '2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            '<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
BOOK_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
             '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
             '2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
HEAD = '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'


def book(path, sheet, extra=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", (extra or {}).pop("xl/_rels/workbook.xml.rels", BOOK_RELS))
        if callable(sheet):
            with z.open("xl/worksheets/sheet1.xml", "w") as f:
                sheet(f)
        else:
            z.writestr("xl/worksheets/sheet1.xml", sheet)
        for name, data in (extra or {}).items():
            z.writestr(name, data)


out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def bomb(f):
    f.write(HEAD.encode())
    chunk = b" " * (1 << 20)
    for _ in range(120):
        f.write(chunk)
    f.write(b"<sheetData/></worksheet>")


book(os.path.join(out, "bomb.xlsx"), bomb)
book(os.path.join(out, "dimension.xlsx"),
     HEAD + '<dimension ref="A1:XFD1048576"/><sheetData><row r="1048576"><c r="XFD1048576"><v>7</v></c></row>'
     '</sheetData></worksheet>')


def merges(f):
    f.write((HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><mergeCells count="1000000">').encode())
    for i in range(1000000):
        f.write(('<mergeCell ref="A%d:B%d"/>' % (i + 1, i + 1)).encode())
    f.write(b"</mergeCells></worksheet>")


book(os.path.join(out, "merges.xlsx"), merges)
book(os.path.join(out, "malformed.xlsx"), HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row><row>')
book(os.path.join(out, "beyond.xlsx"),
     HEAD + '<sheetData><row r="1"><c r="XFE1"><v>1</v></c><c r="B1"><v>2</v></c></row>'
     '<row r="2000000"><c r="A2000000"><v>3</v></c></row><row r="3"><c r="A1048577"><v>4</v></c>'
     '<c r="C3"><v>5</v></c></row></sheetData><mergeCells><mergeCell ref="A1:XFE2"/></mergeCells></worksheet>')
book(os.path.join(out, "entities.xlsx"),
     '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
     ']><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1">'
     '<c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>')
# A colored cell merged over 17 columns of every row: the merge would spread its background over 17 million
# positions.
STYLES = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
          '2006/main"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="3">'
          '<fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill>'
          '<patternFill patternType="solid"><fgColor rgb="FFFFFF00"/></patternFill></fill></fills><borders count="1">'
          '<border/></borders><cellXfs count="2"><xf/><xf fillId="2"/></cellXfs></styleSheet>')
STYLED_RELS = BOOK_RELS.replace('</Relationships>', '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/'
                                'officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>')
book(os.path.join(out, "widemerge.xlsx"),
     HEAD + '<sheetData><row r="1"><c r="A1" s="1"><v>1</v></c><c r="R1"><v>2</v></c></row></sheetData>'
     '<mergeCells><mergeCell ref="A1:Q1048576"/></mergeCells></worksheet>',
     {"xl/styles.xml": STYLES, "xl/_rels/workbook.xml.rels": STYLED_RELS})
with zipfile.ZipFile(os.path.join(out, "noworkbook.xlsx"), "w") as z:
    z.writestr("hello.txt", "no workbook here")
with open(os.path.join(out, "notazip.xlsx"), "wb") as f:
    f.write(b"PK\x03\x04 this is not really a zip file at all" * 10)
