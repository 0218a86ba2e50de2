#!/usr/bin/env python3
"""Writes the template workbooks of the Excel imports, resources/模板文件/<name>.xlsx.

Each template is one sheet whose first row carries the captions the import reads: the goods,
supplier and customer imports map a column by its caption (the captions of the import
catalogue jxc_import), the bill-of-materials and purchase imports read their columns by
position. Captions of columns that must be filled are red. The workbooks are written with
libxlsxwriter (the library the program links) through ctypes, with a fixed creation date, so
running the script again gives the same files. Run from anywhere:

    python3 scripts/make-import-templates.py
"""

import ctypes
import ctypes.util
import os

RED = 0xFF0000
FONT = b"\xe5\xae\x8b\xe4\xbd\x93"  # 宋体, the face Excel shows Chinese in

# (file, sheet, [(caption, required, width)])
TEMPLATES = [
    ("商品信息模板.xlsx", "商品信息", [
        ("商品编号", False, 14), ("商品名称", True, 24), ("单位", False, 8),
        ("规格型号", False, 14), ("颜色", False, 8), ("预设进价", False, 10),
        ("预设售价", False, 10), ("一级价格", False, 10), ("二级价格", False, 10),
        ("三级价格", False, 10), ("四级价格", False, 10), ("五级价格", False, 10),
        ("零售价", False, 10), ("成本均价", False, 10), ("成本总额", False, 10),
        ("最低库存", False, 10), ("期初库存", False, 10), ("商品条码", False, 16),
        ("所在货架", False, 10), ("生产厂商", False, 20), ("备注", False, 20),
    ]),
    ("供货商模板.xlsx", "供货商", [
        ("供货商名称", True, 28), ("联系人", False, 10), ("联系电话", False, 16),
        ("期初应付", False, 12), ("供货商类型", False, 12), ("所属地区", False, 12),
        ("联系地址", False, 32), ("备注", False, 24),
    ]),
    ("客户模板.xlsx", "客户", [
        ("客户名称", True, 28), ("联系人", False, 10), ("联系电话", False, 16),
        ("期初应收", False, 12), ("客户类型", False, 12), ("所属地区", False, 12),
        ("联系地址", False, 32), ("备注", False, 24),
    ]),
    ("配料模板.xlsx", "配料", [
        ("商品编号", True, 16), ("数量", True, 10),
    ]),
    ("采购进货单模板.xlsx", "采购进货单", [
        ("商品编号", True, 16), ("商品名称", False, 24), ("单价", False, 10),
        ("数量", True, 10), ("备注", False, 24),
    ]),
    ("商品销售单模板.xlsx", "商品销售单", [
        ("商品编号", True, 16), ("商品名称", False, 24), ("单价", True, 10),
        ("折扣", False, 8), ("数量", True, 10), ("备注", False, 24),
    ]),
    ("库存调拨单模板.xlsx", "库存调拨单", [
        ("商品编号", True, 16), ("商品名称", True, 24), ("单位", False, 8),
        ("规格型号", False, 14), ("单价", False, 10), ("数量", True, 10),
    ]),
    ("库存盘点模板.xlsx", "库存盘点", [
        ("盘点数量", True, 12), ("商品编号", True, 16),
    ]),
]


class DocProperties(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in (
        "title", "subject", "author", "manager", "company", "category", "keywords",
        "comments", "status", "hyperlink_base")] + [("created", ctypes.c_int64)]


def library():
    path = ctypes.util.find_library("xlsxwriter") or "libxlsxwriter.so"
    lib = ctypes.CDLL(path)
    p = ctypes.c_void_p
    lib.workbook_new.restype = p
    lib.workbook_new.argtypes = [ctypes.c_char_p]
    lib.workbook_add_worksheet.restype = p
    lib.workbook_add_worksheet.argtypes = [p, ctypes.c_char_p]
    lib.workbook_add_format.restype = p
    lib.workbook_add_format.argtypes = [p]
    lib.workbook_set_properties.argtypes = [p, ctypes.POINTER(DocProperties)]
    lib.workbook_close.argtypes = [p]
    lib.format_set_bold.argtypes = [p]
    lib.format_set_font_name.argtypes = [p, ctypes.c_char_p]
    lib.format_set_font_color.argtypes = [p, ctypes.c_uint32]
    lib.worksheet_write_string.argtypes = [p, ctypes.c_uint32, ctypes.c_uint16,
                                           ctypes.c_char_p, p]
    lib.worksheet_set_column.argtypes = [p, ctypes.c_uint16, ctypes.c_uint16,
                                         ctypes.c_double, p]
    lib.worksheet_freeze_panes.argtypes = [p, ctypes.c_uint32, ctypes.c_uint16]
    return lib


def write(lib, path, sheet, columns):
    wb = lib.workbook_new(path.encode("utf-8"))
    if not wb:
        raise SystemExit("cannot write " + path)
    props = DocProperties(title=sheet.encode("utf-8"), author="进销存管理系统".encode("utf-8"),
                          created=1704067200)  # 2024-01-01
    lib.workbook_set_properties(wb, ctypes.byref(props))
    ws = lib.workbook_add_worksheet(wb, sheet.encode("utf-8"))
    plain = lib.workbook_add_format(wb)
    lib.format_set_bold(plain)
    lib.format_set_font_name(plain, FONT)
    required = lib.workbook_add_format(wb)
    lib.format_set_bold(required)
    lib.format_set_font_name(required, FONT)
    lib.format_set_font_color(required, RED)
    for col, (caption, must, width) in enumerate(columns):
        lib.worksheet_set_column(ws, col, col, float(width), None)
        lib.worksheet_write_string(ws, 0, col, caption.encode("utf-8"),
                                   required if must else plain)
    lib.worksheet_freeze_panes(ws, 1, 0)
    if lib.workbook_close(wb) != 0:
        raise SystemExit("cannot write " + path)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "resources", "模板文件")
    os.makedirs(folder, exist_ok=True)
    lib = library()
    for name, sheet, columns in TEMPLATES:
        write(lib, os.path.join(folder, name), sheet, columns)
        print("wrote", os.path.join("resources", "模板文件", name))


if __name__ == "__main__":
    main()
