#!/usr/bin/python3
"""Prints what a spreadsheet program reads of an .xlsx, as JSON, for the tests to compare.

For each sheet: its name, the frozen cell, the column widths, and each row as a list of cells
[value, type, number format]; type is "n" (number), "s" (text), "d" (date) or "" (empty), and
a date's value is written dd/mm/yyyy.
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                cells.append([None, "", cell.number_format])
            elif cell.is_date:
                cells.append([cell.value.strftime("%d/%m/%Y"), "d", cell.number_format])
            elif isinstance(cell.value, (int, float)):
                cells.append([cell.value, "n", cell.number_format])
            else:
                cells.append([str(cell.value), "s", cell.number_format])
        rows.append(cells)
    widths = [sheet.column_dimensions[get_column_letter(c)].width
              for c in range(1, sheet.max_column + 1)]
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "widths": widths,
                   "bold": [bool(c.font and c.font.b) for c in sheet[1]], "rows": rows})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
