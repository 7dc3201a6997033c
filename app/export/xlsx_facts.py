"""Reads an exported workbook with openpyxl, a reader independent of the writer, and prints
what the export tests check as JSON: usage `xlsx_facts.py FILE`."""
import json
import re
import sys
import warnings
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter

# Pictures are read from the package below; openpyxl's own drawing reader only warns about them.
warnings.simplefilter("ignore")


def colour(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def cell_facts(cell):
    return {
        "value": cell.value,
        "format": cell.number_format,
        "font": [cell.font.name, cell.font.sz, bool(cell.font.b), colour(cell.font.color)],
        "fill": colour(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None,
        "align": [cell.alignment.horizontal, cell.alignment.indent],
    }


def widths(ws):
    """Column widths by letter; openpyxl reads a run of equal columns as one dimension."""
    out = {}
    for dim in ws.column_dimensions.values():
        if dim.width and dim.min:
            for i in range(dim.min, (dim.max or dim.min) + 1):
                out[get_column_letter(i)] = dim.width
    return dict(sorted(out.items(), key=lambda kv: (len(kv[0]), kv[0])))


def drawings(path):
    """Picture anchors straight from the package (openpyxl drops pictures without Pillow)."""
    out = []
    with zipfile.ZipFile(path) as z:
        for name in sorted(n for n in z.namelist() if re.match(r"xl/drawings/drawing\d+\.xml$", n)):
            xml = z.read(name).decode()
            for m in re.finditer(r"<xdr:(oneCellAnchor|twoCellAnchor)\b.*?</xdr:\1>", xml, re.S):
                a = m.group(0)
                num = lambda tag: [int(v) for v in re.findall(rf"<xdr:{tag}>(-?\d+)</xdr:{tag}>", a)]
                ext = re.search(r'<xdr:ext cx="(\d+)" cy="(\d+)"', a) or re.search(r'<a:ext cx="(\d+)" cy="(\d+)"', a)
                out.append({
                    "drawing": name,
                    "kind": m.group(1),
                    "col": num("col")[0], "colOff": num("colOff")[0],
                    "row": num("row")[0], "rowOff": num("rowOff")[0],
                    "px": [round(int(ext.group(1)) / 9525), round(int(ext.group(2)) / 9525)] if ext else None,
                })
        media = sorted(n for n in z.namelist() if n.startswith("xl/media/") and not n.endswith("/"))
    return out, media


def main(path):
    wb = openpyxl.load_workbook(path)
    sheets = []
    for ws in wb.worksheets:
        ps = ws.page_setup
        sheets.append({
            "title": ws.title,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "freeze": ws.freeze_panes,
            "widths": widths(ws),
            "heights": {str(k): v.height for k, v in sorted(ws.row_dimensions.items()) if v.height},
            "page": {
                "orientation": ps.orientation,
                "fitToWidth": ps.fitToWidth,
                "fitToHeight": ps.fitToHeight,
                "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
            },
            "max_row": ws.max_row,
            "cells": {c.coordinate: cell_facts(c) for row in ws.iter_rows() for c in row if c.value is not None or c.fill.fill_type == "solid"},
        })
    pictures, media = drawings(path)
    print(json.dumps({"creator": wb.properties.creator, "sheets": sheets, "pictures": pictures, "media": media}, default=str))


if __name__ == "__main__":
    main(sys.argv[1])
