"""Reads an .xls file with xlrd, its texts taken as GBK, and prints the row
count and then every cell that holds text as "row column hex-of-GBK-bytes",
so that a test can compare the bytes exactly."""

import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], encoding_override="gbk")
sheet = book.sheet_by_index(0)
print("rows", sheet.nrows)
for row in range(sheet.nrows):
    for column in range(sheet.row_len(row)):
        cell = sheet.cell(row, column)
        if cell.ctype == xlrd.XL_CELL_TEXT:
            print(row, column, cell.value.encode("gbk").hex())
        elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            print(row, column, "unexpected type", cell.ctype)
