#!/usr/bin/python3
"""Reads an .xlsx back for the export tests and prints one JSON object.

For every sheet: each non-empty cell with its formula (if any), the value
stored in the file, the value a spreadsheet engine (gnumeric's ssconvert)
recomputes, and its number format; plus freeze panes and print set-up.
Runs with Debian's own python3, where python3-openpyxl lives.
"""
import csv
import glob
import json
import os
import subprocess
import sys
import tempfile

import openpyxl


def recalculated(path):
    """Sheet index -> rows of values after a full recalculation."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(
            ["ssconvert", "--recalc", "-S", path, os.path.join(out, "sheet.%n.csv")],
            check=True, capture_output=True)
        sheets = {}
        for name in glob.glob(os.path.join(out, "sheet.*.csv")):
            index = int(name.rsplit(".", 2)[1])
            with open(name, newline="", encoding="utf-8") as f:
                sheets[index] = list(csv.reader(f))
        return sheets


def as_value(text):
    if text == "":
        return None
    try:
        return float(text)
    except ValueError:
        return text


def main(path):
    formulas = openpyxl.load_workbook(path, data_only=False)
    stored = openpyxl.load_workbook(path, data_only=True)
    engine = recalculated(path)
    result = {"sheets": formulas.sheetnames, "cells": {}, "setup": {}}
    for index, name in enumerate(formulas.sheetnames):
        ws, wv = formulas[name], stored[name]
        rows = engine.get(index, [])
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                entry = {"stored": wv[cell.coordinate].value, "format": cell.number_format}
                if cell.comment is not None:
                    entry["comment"] = cell.comment.text
                if isinstance(cell.value, str) and cell.value.startswith("="):
                    entry["formula"] = cell.value
                r, c = cell.row - 1, cell.column - 1
                entry["recalculated"] = as_value(rows[r][c]) if r < len(rows) and c < len(rows[r]) else None
                cells[cell.coordinate] = entry
        result["cells"][name] = cells
        setup = ws.page_setup
        result["setup"][name] = {
            "state": ws.sheet_state,
            "freeze": ws.freeze_panes,
            "orientation": setup.orientation,
            "paper": setup.paperSize,
            "fit_width": setup.fitToWidth,
            "fit_height": setup.fitToHeight,
            "fit_to_page": ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None,
            "print_titles": ws.print_title_rows,
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
        }
    json.dump(result, sys.stdout, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
