"""Reads an .xlsx file with openpyxl and prints its first sheet: the row
count, the frozen cell, the column widths, and every cell that holds a value
as "row column type hex-of-GBK-bytes", a bold cell marked "bold", so that a
test can compare the texts exactly."""

import sys

import openpyxl
from openpyxl.utils.escape import unescape

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
print("sheet", sheet.title.encode("gbk").hex())
print("rows", sheet.max_row)
print("frozen", sheet.freeze_panes)
print("widths", " ".join(
    str(int(sheet.column_dimensions[letter].width))
    for letter in "ABCDEFG"))
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        # openpyxl 3.0 leaves the _xHHHH_ escapes of control characters as
        # they are in the file; Excel reads them as the characters.
        text = unescape(cell.value) if isinstance(cell.value, str) else str(cell.value)
        line = [str(cell.row - 1), str(cell.column - 1), cell.data_type,
                text.encode("gbk").hex()]
        if cell.font.b:
            line.append("bold")
        print(" ".join(line))
