#!/usr/bin/env python3
"""Writes the printed-document templates resources/report/<name>.xml.

The document forms (purchase receipt and return, production receipt and rework, sale and
customer return, requisition and department return, and the variants without prices) share
one layout: a page header repeated on every page with the company, the document kind, the
header fields and the column headings; one bordered row per line of the dataset
"frxDBDataset1"; a summary after the last line with the totals, the amounts in words where the
print preparation gives them, the note and the signature lines; the page number at the foot.
The variants without prices leave out prices, amounts and balances altogether.

The output is written the way the report designer saves a template, so opening and saving a
template there leaves it unchanged. Run from anywhere:

    python3 scripts/make-document-templates.py
"""

import os
from xml.sax.saxutils import escape

DATASET = "frxDBDataset1"
FONT = "Noto Sans CJK SC"
WIDTH = 190.0  # A4 portrait less 10 mm margins

QTY = "#,0.####"
PRICE = "#,0.00##"
AMOUNT = "#,0.00"
RATE = "0.####"

ROW = 8.5  # a line of the table: room for a name wrapped onto two lines
INFO = 6.0  # a header field


def field(name):
    return '[%s."%s"]' % (DATASET, name)


def total(name):
    return '[SUM(%s."%s")]' % (DATASET, name)


def number(v):
    s = "%.2f" % round(v + 0.0, 2)
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Text:
    def __init__(self, x, y, w, h, text, size=10, bold=False, align="left", wrap=False,
                 borders="", fmt=""):
        self.x, self.y, self.w, self.h = x, y, w, h
        self.text, self.size, self.bold, self.align = text, size, bold, align
        self.wrap, self.borders, self.fmt = wrap, borders, fmt

    def xml(self):
        a = [("x", number(self.x)), ("y", number(self.y)), ("width", number(self.w)),
             ("height", number(self.h)), ("font", FONT), ("size", number(self.size))]
        if self.bold:
            a.append(("bold", "1"))
        a += [("align", self.align), ("valign", "center")]
        if self.wrap:
            a.append(("wrap", "1"))
        if self.borders:
            a += [("borders", self.borders), ("lineWidth", "0.5")]
        if self.fmt:
            a.append(("format", self.fmt))
        attrs = " ".join('%s="%s"' % (k, escape(v, {'"': "&quot;"})) for k, v in a)
        body = escape(self.text, {'"': "&quot;"})
        return "<text %s>%s</text>" % (attrs, body)


class Column:
    def __init__(self, caption, width, value, align="left", fmt="", total=None, wrap=False):
        self.caption, self.width, self.value = caption, width, value
        self.align, self.fmt, self.total, self.wrap = align, fmt, total, wrap


def columns(doc):
    """The columns of the lines table, filling the page width."""
    p = doc["prefix"]
    if not doc["priced"]:
        w = dict(line=8, sn=30, name=64, model=32, unit=14, qty=22, note=20)
    elif doc["rate"]:
        w = dict(line=8, sn=22, name=42, model=22, unit=10, qty=18, price=20, rate=11,
                 amount=24, note=13)
    else:
        w = dict(line=8, sn=24, name=46, model=24, unit=10, qty=18, price=20, amount=25,
                 note=15)
    cols = [Column("序号", w["line"], "[Line]", "center"),
            Column("商品编号", w["sn"], field("g_sn")),
            Column("商品名称", w["name"], field("g_name"), wrap=True),
            Column("规格型号", w["model"], field("gg_name"), wrap=True),
            Column("单位", w["unit"], field("dw_name"), "center"),
            Column("数量", w["qty"], field(p + "_sl"), "right", QTY, total(p + "_sl"))]
    if doc["priced"]:
        cols.append(Column("单价", w["price"], field(p + "_dj"), "right", PRICE))
        if doc["rate"]:
            cols.append(Column("折扣", w["rate"], field(p + "_dzl"), "right", RATE))
        cols.append(Column("金额", w["amount"], field(p + "_zje"), "right", AMOUNT,
                           total(p + "_zje")))
    cols.append(Column("备注", w["note"], field("t_ph"), wrap=True))
    return cols


def page_header(doc, cols):
    out = []
    y = 0.0
    out.append(Text(0, y, WIDTH, 9, "[comName]", 16, True, "center"))
    y += 9
    out.append(Text(0, y, WIDTH, 8, doc["title"], 14, True, "center"))
    y += 8
    if doc["address"]:
        out.append(Text(0, y, WIDTH, 5, "地址：[comAddress]　　电话：[comTele]", 9,
                        align="center"))
        y += 5
    y += 1
    xs = (0.0, 75.0, 135.0)
    ws = (75.0, 60.0, 55.0)
    for row in doc["info"]:
        i = 0
        for cell in row:
            span = cell[1] if isinstance(cell, tuple) else 1
            text = cell[0] if isinstance(cell, tuple) else cell
            w = sum(ws[i:i + span])
            if text:
                out.append(Text(xs[i], y, w, INFO, text, 10))
            i += span
        y += INFO
    y += 2
    x = 0.0
    for c in cols:
        out.append(Text(x, y, c.width, ROW, c.caption, 9, True, "center", borders="ltrb"))
        x += c.width
    y += ROW
    return out, y


def master(cols):
    out = []
    x = 0.0
    for c in cols:
        out.append(Text(x, 0, c.width, ROW, c.value, 9, align=c.align, wrap=c.wrap,
                        borders="ltrb", fmt=c.fmt))
        x += c.width
    return out


def summary(doc, cols):
    out = []
    # The totals row continues the table: "合计" under the leading columns, then the sums.
    first_total = next(i for i, c in enumerate(cols) if c.total)
    lead = sum(c.width for c in cols[:first_total])
    out.append(Text(0, 0, lead, ROW, "合　计", 9, True, "center", borders="ltrb"))
    x = lead
    for c in cols[first_total:]:
        out.append(Text(x, 0, c.width, ROW, c.total or "", 9, c.total is not None,
                        c.align, borders="ltrb", fmt=c.fmt if c.total else ""))
        x += c.width
    y = ROW
    # Amounts, balances and the note: bordered rows under the table.
    for row in doc["footer"]:
        x = 0.0
        for text, width, fmt in row:
            out.append(Text(x, y, width, ROW, text, 10, borders="ltrb", fmt=fmt,
                            wrap=text.startswith("备注")))
            x += width
        y += ROW
    y += 4
    # Signature lines: a caption and an underlined field in each of four equal slots.
    slot = WIDTH / len(doc["signatures"])
    for i, (label, value) in enumerate(doc["signatures"]):
        x = i * slot
        lw = len(label) * 3.55 + 1.5
        out.append(Text(x, y, lw, ROW, label, 10))
        out.append(Text(x + lw, y, slot - lw - 3, ROW, value, 10, borders="b"))
    y += ROW + 2
    return out, y


def page_footer():
    return [Text(0, 1, WIDTH, 6, "第[Page]页　共[TotalPages]页", 9, align="center")], 8.0


def band(kind, height, objects, dataset=None):
    head = '  <band kind="%s" height="%s"' % (kind, number(height))
    if dataset:
        head += ' dataset="%s"' % dataset
    lines = [head + ">"]
    lines += ["    " + o.xml() for o in objects]
    lines.append("  </band>")
    return lines


def document(doc):
    cols = columns(doc)
    assert abs(sum(c.width for c in cols) - WIDTH) < 0.001, doc["name"]
    header, header_height = page_header(doc, cols)
    footer, footer_height = page_footer()
    summ, summary_height = summary(doc, cols)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<report version="1">',
             '  <page paper="A4" orientation="portrait" marginLeft="10" marginTop="10" '
             'marginRight="10" marginBottom="10"/>']
    lines += band("pageHeader", header_height, header)
    lines += band("masterData", ROW, master(cols), DATASET)
    lines += band("summary", summary_height, summ)
    lines += band("pageFooter", footer_height, footer)
    lines.append("</report>")
    return "\n".join(lines) + "\n"


NUMBER = "单据编号：" + field("gl_djh")

SUPPLIER_INFO = [["供货商：[ghsName]", "日期：[jhDate]", NUMBER],
                 ["联系人：[ghsLxr]", "电话：[ghsTele]", "仓库：[ckName]"],
                 [("地址：[ghsAddress]", 2), "经办人：[uName]"]]
CUSTOMER_INFO = [["客户：[khName]", "日期：[jhDate]", NUMBER],
                 ["联系人：[khLxr]", "电话：[khTele]", "仓库：[ckName]"],
                 [("地址：[khAddress]", 2), "经办人：[uName]"]]


def department_info(caption):
    return [[caption + "：[deName]", "日期：[jhDate]", NUMBER],
            ["仓库：[ckName]", "经办人：[uName]", ""]]


NOTE = [("备注：[Note]", WIDTH, "")]
MAKER = ("制单人：", field("a_name"))

DOCS = []


def doc(name, title, prefix, info, footer, signatures, priced=True, address=True, rate=False):
    DOCS.append(dict(name=name, title=title, prefix=prefix, info=info, footer=footer,
                     signatures=signatures, priced=priced, address=address, rate=rate))


# Purchase receipts and returns.
PURCHASE_AMOUNTS = [[("应付金额(大写)：[yf]", 125, ""), ("应付金额：[xxyf]", 65, AMOUNT)],
                    [("实付金额(大写)：[sf]", 125, ""), ("实付金额：[xxsf]", 65, AMOUNT)],
                    [("备注：[Note]", 125, ""), ("优惠金额：[xxyh]", 65, AMOUNT)]]
RETURN_AMOUNTS = [[("应付金额(大写)：[yf]", WIDTH, "")],
                  [("实付金额(大写)：[sf]", WIDTH, "")],
                  NOTE]
doc("cgjh", "采购入库单", "jh", SUPPLIER_INFO, PURCHASE_AMOUNTS,
    [MAKER, ("审核人：", "[checker]"), ("经办人：", "[uName]"), ("供货商签字：", "")])
doc("cgjh2", "采购入库单", "jh", SUPPLIER_INFO, [NOTE],
    [MAKER, ("审核人：", "[checker]"), ("经办人：", "[uName]"), ("供货商签字：", "")],
    priced=False)
doc("cgth", "采购退货单", "th", SUPPLIER_INFO, RETURN_AMOUNTS,
    [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), ("供货商签字：", "")])
doc("cgth2", "采购退货单", "th", SUPPLIER_INFO, [NOTE],
    [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), ("供货商签字：", "")], priced=False)

# Sales and customer returns.
SALES_AMOUNTS = [[("应收金额(大写)：[yf]", 125, ""), ("应收金额：[xxyf]", 65, AMOUNT)],
                 [("实收金额(大写)：[sf]", 125, ""), ("实收金额：[xxsf]", 65, AMOUNT)],
                 [("上次欠款：[khqk]", 63, AMOUNT), ("本单优惠：[xxyh]", 62, AMOUNT),
                  ("累计欠款：[ljqkje]", 65, AMOUNT)],
                 NOTE]
CUSTOMER_RETURN_AMOUNTS = [[("应退金额(大写)：[yf]", WIDTH, "")],
                           [("实退金额(大写)：[sf]", WIDTH, "")],
                           [("上次欠款：[khqk]", 125, AMOUNT), ("累计欠款：[ljqkje]", 65, AMOUNT)],
                           NOTE]
doc("spxs", "商品销售单", "ls", CUSTOMER_INFO, SALES_AMOUNTS,
    [MAKER, ("审核人：", "[checker]"), ("经办人：", "[uName]"), ("客户签收：", "")], rate=True)
doc("spxs4", "商品销售单", "ls", CUSTOMER_INFO, [NOTE],
    [MAKER, ("审核人：", "[checker]"), ("经办人：", "[uName]"), ("客户签收：", "")],
    priced=False)
doc("xsth", "顾客退货单", "th", CUSTOMER_INFO, CUSTOMER_RETURN_AMOUNTS,
    [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), ("客户签字：", "")], rate=True)
doc("xsth4", "顾客退货单", "th", CUSTOMER_INFO, [NOTE],
    [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), ("客户签字：", "")], priced=False)

# Production receipts and rework, requisitions and department returns.
for name, title, prefix, dept, last in (
        ("scrkd", "生产入库单", "sc", "生产部门", "仓库签收："),
        ("sctkd", "次品返工单", "sc", "返工部门", "部门签收："),
        ("bmlyd", "部门领用单", "ly", "领用部门", "领用人签字："),
        ("bmthd", "部门退回单", "ly", "退回部门", "仓库签收：")):
    doc(name, title, prefix, department_info(dept), [NOTE],
        [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), (last, "")], address=False)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "report")
    os.makedirs(root, exist_ok=True)
    for d in DOCS:
        path = os.path.join(root, d["name"] + ".xml")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(document(d))
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
