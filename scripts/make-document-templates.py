#!/usr/bin/env python3
"""Writes the printed-document templates resources/report/<name>.xml.

The document forms (purchase receipt and return, production receipt and rework, sale and
customer return, requisition and department return, and the variants without prices) share
one layout: a page header repeated on every page with the company, the document kind, the
header fields and the column headings; one bordered row per line of the dataset
"frxDBDataset1"; a summary after the last line with the totals, the amounts in words where the
print preparation gives them, the note and the signature lines; the page number at the foot.
The variants without prices leave out prices, amounts and balances altogether.

The lists and vouchers of the receivable and payable windows are written here too: a landscape
table of the list's rows with its totals, and a bordered voucher of one registration, receipt
or payment; so are the lists of the salesperson statistics, of the stock alarm and of the
customer return window.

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
    if doc["cols"]:
        return doc["cols"]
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


def doc(name, title, prefix, info, footer, signatures, priced=True, address=True, rate=False,
        cols=None):
    DOCS.append(dict(name=name, title=title, prefix=prefix, info=info, footer=footer,
                     signatures=signatures, priced=priced, address=address, rate=rate,
                     cols=cols))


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


# Transfers between warehouses: moved at the unit cost (kcdbd), or shown at the sales price
# when the transfer price rule prices them so (kcdbd2).
TRANSFER_INFO = [["调出仓库：[ckOut]", "日期：[jhDate]", NUMBER],
                 ["调入仓库：[ckIn]", "经办人：[uName]", ""]]
TRANSFER_SIGNATURES = [MAKER, ("审核人：", ""), ("调出签字：", ""), ("调入签字：", "")]


def transfer_columns(price_caption, price_field):
    return [Column("序号", 8, "[Line]", "center"),
            Column("商品编号", 24, field("g_sn")),
            Column("商品名称", 46, field("g_name"), wrap=True),
            Column("规格型号", 24, field("gg_name"), wrap=True),
            Column("单位", 10, field("dw_name"), "center"),
            Column("数量", 18, field("db_sl"), "right", QTY, total("db_sl")),
            Column(price_caption, 20, field(price_field), "right", PRICE),
            Column("金额", 25, field("db_zje"), "right", AMOUNT, total("db_zje")),
            Column("备注", 15, field("t_ph"), wrap=True)]


doc("kcdbd", "库存调拨单", "db", TRANSFER_INFO, [NOTE], TRANSFER_SIGNATURES, address=False,
    cols=transfer_columns("单价", "db_dj"))
doc("kcdbd2", "库存调拨单", "db", TRANSFER_INFO, [[("售价金额(大写)：[yf]", WIDTH, "")], NOTE],
    TRANSFER_SIGNATURES, address=False, cols=transfer_columns("售价", "db_sj"))

# Stocktakes: each line's count against the book, the difference, the cost and the profit or
# loss (the cost columns blanked without the right to see purchase prices).
doc("kcpdd", "库存盘点单", "pd",
    [["盘点仓库：[ckName]", "盘点日期：[jhDate]", NUMBER], ["经办人：[uName]", "", ""]], [NOTE],
    [MAKER, ("审核人：", ""), ("经办人：", "[uName]"), ("盘点人签字：", "")], address=False,
    cols=[Column("序号", 8, "[Line]", "center"),
          Column("商品编号", 24, field("g_sn")),
          Column("商品名称", 44, field("g_name"), wrap=True),
          Column("规格型号", 22, field("gg_name"), wrap=True),
          Column("单位", 10, field("dw_name"), "center"),
          Column("盘点数量", 16, field("pd_sl"), "right", QTY, total("pd_sl")),
          Column("库存数量", 16, field("kc_sl"), "right", QTY, total("kc_sl")),
          Column("差异数量", 16, field("cysl"), "right", QTY, total("cysl")),
          Column("核算单价", 16, field("pd_dj"), "right", PRICE),
          Column("盈亏金额", 18, field("pd_zje"), "right", AMOUNT, total("pd_zje"))])


# Losses and overflows: one form for both kinds, titled by the variable "title"; the lines'
# unit cost and amount, or (bsby2) the quantities alone.
LOSS_INFO = [["仓库：[ckName]", "日期：[jhDate]", NUMBER], ["经办人：[uName]", "制单人：[aName]", ""]]
LOSS_SIGNATURES = [("制单人：", "[aName]"), ("审核人：", ""), ("经办人：", "[uName]"),
                   ("仓库签字：", "")]
doc("bsby", "[title]", "bs", LOSS_INFO, [[("备注：[dNote]", WIDTH, "")]], LOSS_SIGNATURES,
    address=False,
    cols=[Column("序号", 8, "[Line]", "center"),
          Column("商品编号", 24, field("g_sn")),
          Column("商品名称", 46, field("g_name"), wrap=True),
          Column("规格型号", 24, field("gg_name"), wrap=True),
          Column("单位", 10, field("dw_name"), "center"),
          Column("数量", 18, field("sl"), "right", QTY, total("sl")),
          Column("单价", 20, field("dj"), "right", PRICE),
          Column("金额", 25, field("zje"), "right", AMOUNT, total("zje")),
          Column("备注", 15, field("dnote"), wrap=True)])
doc("bsby2", "[title]", "bs", LOSS_INFO, [[("备注：[dNote]", WIDTH, "")]], LOSS_SIGNATURES,
    address=False,
    cols=[Column("序号", 8, "[Line]", "center"),
          Column("商品编号", 30, field("g_sn")),
          Column("商品名称", 64, field("g_name"), wrap=True),
          Column("规格型号", 32, field("gg_name"), wrap=True),
          Column("单位", 14, field("dw_name"), "center"),
          Column("数量", 22, field("sl"), "right", QTY, total("sl")),
          Column("备注", 20, field("dnote"), wrap=True)])


# Lists of the receivable and payable windows: a landscape table of the list's rows under the
# title and the period, with the totals after the last row. Each binds the dataset of its own
# name.
LIST_WIDTH = 277.0
LIST_ROW = 7.0


def list_report(name, title, cols, subtitle="查询时间：[date1] 至 [date2]"):
    """cols: (caption, relative width, field, align, format, summed)."""
    scale = LIST_WIDTH / sum(c[1] for c in cols)
    widths = [c[1] * scale for c in cols]

    def lfield(f):
        return '[%s."%s"]' % (name, f)

    header = [Text(0, 0, LIST_WIDTH, 9, title, 16, True, "center"),
              Text(0, 9, LIST_WIDTH, 6, subtitle, 10, align="center")]
    master, summ = [], []
    x = 0.0
    for i, (caption, _, f, align, fmt, summed) in enumerate(cols):
        w = widths[i]
        header.append(Text(x, 16, w, 8, caption, 9, True, "center", borders="ltrb"))
        master.append(Text(x, 0, w, LIST_ROW, "[Line]" if f == "#" else lfield(f), 9, align=align,
                           borders="ltrb", fmt=fmt, wrap=(align == "left" and f != "#")))
        if i == 0:
            text = "合计"
        elif summed:
            text = '[SUM(%s."%s")]' % (name, f)
        else:
            text = ""
        summ.append(Text(x, 0, w, 8, text, 9, bool(summed) or i == 0,
                         "center" if i == 0 else align, borders="ltrb",
                         fmt=fmt if summed else ""))
        x += w
    footer = [Text(0, 1, LIST_WIDTH, 6, "第[Page]页　共[TotalPages]页", 9, align="center")]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<report version="1">',
             '  <page paper="A4" orientation="landscape" marginLeft="10" marginTop="10" '
             'marginRight="10" marginBottom="10"/>']
    lines += band("pageHeader", 24, header)
    lines += band("masterData", LIST_ROW, master, name)
    lines += band("summary", 8, summ)
    lines += band("pageFooter", 8, footer)
    lines.append("</report>")
    return "\n".join(lines) + "\n"


LINE = ("序号", 8, "#", "center", "", False)


def registration_list(party, amount_caption, amount_field, fkfs_caption=None):
    cols = [LINE, ("单据编号", 26, "gl_djh", "left", "", False),
            ("开单日期", 18, "k_rq", "center", "", False),
            (party, 40, party_field(party), "left", "", False),
            (amount_caption, 22, amount_field, "right", AMOUNT, True)]
    if fkfs_caption:
        cols.append((fkfs_caption, 16, "k_fkfs", "left", "", False))
    cols += [("经办人", 14, "u_name", "left", "", False),
             ("操作员", 14, "a_name", "left", "", False),
             ("备注", 50, "k_note", "left", "", False)]
    return cols


def party_field(caption):
    return "kh_name" if caption.startswith("客户") else "ghs_name"


def ledger_detail(word, pay):
    return [LINE, (word + "编号", 16, "k_ghskh", "left", "", False),
            (word + "名称", 34, party_field(word), "left", "", False),
            ("单据号", 26, "gl_djh", "left", "", False),
            ("开单日期", 18, "k_rq", "center", "", False),
            ("单据类型", 18, "k_djtxt", "left", "", False),
            ("期初" + pay, 20, "k_qcje", "right", AMOUNT, True),
            ("本期" + pay, 20, "k_yfje", "right", AMOUNT, True),
            ("本期已" + pay[1], 20, "k_sfje", "right", AMOUNT, True),
            ("期末" + pay, 20, "k_ljje", "right", AMOUNT, False),
            ("经办人", 13, "u_name", "left", "", False),
            ("备注", 28, "k_note", "left", "", False)]


def ledger_summary(word, pay):
    return [LINE, (word + "编号", 20, "k_ghskh", "left", "", False),
            (word + "名称", 60, party_field(word), "left", "", False),
            ("期初" + pay, 26, "qcje", "right", AMOUNT, True),
            ("本期" + pay, 26, "yfje", "right", AMOUNT, True),
            ("本期已" + pay[1], 26, "sfje", "right", AMOUNT, True),
            ("期末" + pay, 26, "wfje", "right", AMOUNT, True)]


LISTS = [
    ("yskdj", "应收款登记表", registration_list("客户名称", "应收金额", "k_yfje")),
    ("yfkdj", "应付款登记表", registration_list("供货商名称", "应付金额", "k_yfje")),
    ("ysksk", "收款登记表", registration_list("客户名称", "收款金额", "k_sfje", "收款方式")),
    ("yfkfk", "付款登记表", registration_list("供货商名称", "付款金额", "k_sfje", "付款方式")),
    ("yskmxb", "应收款明细表", ledger_detail("客户", "应收")),
    ("yfkmxb", "应付款明细表", ledger_detail("供货商", "应付")),
    ("yskglhzb", "应收款汇总表", ledger_summary("客户", "应收")),
    ("yfkglhzb", "应付款汇总表", ledger_summary("供货商", "应付")),
]


# Lists of the salesperson statistics and of the stock alarm. The statistics' titles come
# with the salesperson's name in the variable "title".
def text_col(caption, width, f, align="left"):
    return (caption, width, f, align, "", False)


def sum_col(caption, width, f, fmt=AMOUNT):
    return (caption, width, f, "right", fmt, True)


REPORT_LISTS = [
    ("ywyxsdjb", "[title]",
     [LINE, text_col("单据号", 26, "djh"), text_col("开单日期", 28, "rq", "center"),
      text_col("业务员", 14, "uname"), text_col("客户名称", 34, "khname"),
      text_col("仓库名称", 18, "ckname"), text_col("单据说明", 16, "fktype"),
      sum_col("应付金额", 20, "yfje"), sum_col("实付金额", 20, "sfje"), sum_col("毛利", 18, "lr"),
      ("毛利率(%)", 14, "lrl", "right", "0.00", False), text_col("操作员", 14, "aname")]),
    ("ywyxshzb", "[title]",
     [LINE, text_col("商品编号", 22, "g_sn"), text_col("商品名称", 44, "g_name"),
      text_col("规格型号", 24, "gg_name"), text_col("单位", 10, "dw_name", "center"),
      sum_col("销售数量", 20, "sl", QTY), sum_col("销售总金额", 24, "zje"),
      sum_col("毛利", 20, "lr"), ("库存数量", 20, "g_kc", "right", QTY, False)]),
    ("ywyxsmxb", "[title]",
     [LINE, text_col("单据号", 26, "gl_djh"), text_col("销售日期", 28, "gl_kdrq", "center"),
      text_col("商品名称", 36, "g_name"), text_col("规格型号", 20, "gg_name"),
      text_col("单位", 10, "dw_name", "center"), ("单价", 16, "gl_dj", "right", PRICE, False),
      sum_col("数量", 16, "gl_sl", QTY), sum_col("总金额", 20, "gl_zje"),
      sum_col("毛利", 18, "gl_lr"), text_col("客户名称", 30, "ghs_name")]),
    ("ywyxstc", "业务员业绩统计表",
     [LINE, text_col("业务员名称", 24, "u_name"), sum_col("销售金额", 22, "yfje"),
      sum_col("退货金额", 22, "thje"), sum_col("合计金额", 22, "hjje"),
      sum_col("已回收金额", 22, "sfje"), sum_col("未回收金额", 22, "wfje"),
      ("提成比例(%)", 16, "u_tc", "right", RATE, False), sum_col("提成金额", 22, "tcje")]),
]
# Lists of the sales window: the pending list (under the company's name) and the three
# views of its query tab.
SALES_LISTS = [
    ("spxsdsh", "待审核商品销售单", "[comName]",
     [LINE, text_col("单据号", 30, "gl_djh"), text_col("开单日期", 26, "ls_xsrq", "center"),
      text_col("客户名称", 40, "kh_name"), text_col("仓库名称", 22, "ck_name"),
      text_col("经办人", 16, "u_name"), text_col("操作员", 16, "a_name"),
      sum_col("应收金额", 22, "ls_yfje"), sum_col("实收金额", 22, "ls_sfje"),
      sum_col("未付金额", 20, "wfje"), text_col("备注", 35, "ls_note")]),
    ("spxsdjb", "[bTitle]", "查询时间：[date1] 至 [date2]",
     [LINE, text_col("客户名称", 38, "kh_name"), text_col("日期", 24, "rq", "center"),
      text_col("单据号", 28, "djh"), sum_col("应收金额", 20, "yfje"),
      sum_col("实收金额", 20, "sfje"), sum_col("优惠金额", 18, "yhje"),
      sum_col("欠款金额", 20, "wfje"), text_col("仓库名称", 20, "ck_name"),
      text_col("经办人", 14, "u_name"), text_col("操作员", 14, "a_name"),
      text_col("备注", 30, "dnote")]),
    ("spxshzb", "商品销售汇总表", "查询时间：[date1] 至 [date2]",
     [LINE, text_col("商品编号", 24, "g_sn"), text_col("商品名称", 50, "g_name"),
      text_col("单位", 10, "dw_name", "center"), text_col("规格型号", 26, "gg_name"),
      text_col("颜色", 14, "color_name"), sum_col("数量", 20, "sl", QTY),
      sum_col("总金额", 24, "zje"), ("库存数量", 20, "g_kc", "right", QTY, False)]),
    ("spxsmxb", "商品销售明细表", "查询时间：[date1] 至 [date2]",
     [LINE, text_col("开单日期", 30, "gl_kdrq", "center"), text_col("单据号", 28, "gl_djh"),
      text_col("商品编号", 20, "g_sn"), text_col("商品名称", 36, "g_name"),
      ("单价", 16, "gl_dj", "right", PRICE, False), sum_col("数量", 16, "gl_sl", QTY),
      sum_col("总金额", 20, "gl_zje"), sum_col("毛利", 18, "lr"),
      text_col("单位", 10, "dw_name", "center"), text_col("客户名称", 30, "ghs_name"),
      text_col("仓库", 18, "ck_name")]),
]
# Lists of the transfer window: its pending transfers and the three query views.
TRANSFER_LISTS = [
    ("kcdbdsh", "待审核库存调拨单",
     [LINE, text_col("单据号", 28, "gl_djh"), text_col("调出仓库", 24, "dcck"),
      text_col("调入仓库", 24, "drck"), text_col("调拨日期", 22, "db_dbrq", "center"),
      text_col("经办人", 16, "u_name"), text_col("操作员", 16, "a_name"),
      text_col("备注", 50, "db_note")], "[comName]"),
    ("kcdbdjb", "库存调拨单据表",
     [LINE, text_col("单据号", 28, "djh"), text_col("调出仓库", 24, "dcck"),
      text_col("调入仓库", 24, "drck"), text_col("调拨日期", 22, "db_dbrq", "center"),
      text_col("审核人", 16, "db_checker"), text_col("审核日期", 22, "db_chkrq", "center"),
      text_col("经办人", 16, "u_name"), text_col("操作员", 16, "a_name"),
      text_col("备注", 40, "db_note")], "查询时间：[date1] 至 [date2]"),
    ("kcdbhzb", "库存调拨汇总表",
     [LINE, text_col("商品编号", 24, "g_sn"), text_col("商品名称", 50, "g_name"),
      text_col("单位", 10, "dw_name", "center"), text_col("规格型号", 26, "gg_name"),
      text_col("颜色", 14, "color_name"), sum_col("调拨数量", 20, "sl", QTY),
      sum_col("总金额", 22, "zje"), text_col("备注", 30, "g_bz")], "查询时间：[date1] 至 [date2]"),
    ("kcdbmxb", "库存调拨明细表",
     [LINE, text_col("调拨单号", 26, "gl_djh"), text_col("调拨日期", 20, "db_dbrq", "center"),
      text_col("商品编号", 20, "g_sn"), text_col("商品名称", 36, "g_name"),
      text_col("调出仓库", 20, "dcck"), text_col("调入仓库", 20, "drck"),
      ("单价", 16, "db_dj", "right", PRICE, False), sum_col("调拨数量", 18, "db_sl", QTY),
      sum_col("总金额", 20, "db_zje"), text_col("经办人", 14, "u_name"),
      text_col("备注", 26, "db_note")], "查询时间：[date1] 至 [date2]"),
]
# Lists of the stocktake window: the pending stocktakes, and the query tab's 单据表 and 明细表.
STOCKTAKE_HEADER = [text_col("单据号", 28, "gl_djh"), text_col("盘点日期", 20, "pd_rq", "center"),
                    sum_col("盘点数量", 20, "pd_sl", QTY), sum_col("库存数量", 20, "kc_sl", QTY),
                    sum_col("差异数量", 20, "cysl", QTY), text_col("仓库名称", 22, "ck_name"),
                    text_col("操作员", 14, "a_name")]
STOCKTAKE_LISTS = [
    ("kcpddsh", "待审核库存盘点单", [LINE] + STOCKTAKE_HEADER + [text_col("备注", 40, "pd_note")],
     "[comName]"),
    ("kcpddjb", "库存盘点单据表",
     [LINE] + STOCKTAKE_HEADER + [text_col("审核人", 14, "pd_checker"),
                                  text_col("审核日期", 20, "pd_chkrq", "center"),
                                  text_col("备注", 30, "pd_note")],
     "查询时间：[date1] 至 [date2]"),
    ("kcpdmxb", "库存盘点明细表",
     [LINE, text_col("单据号", 26, "gl_djh"), text_col("盘点日期", 18, "pd_rq", "center"),
      text_col("商品编号", 20, "g_sn"), text_col("商品名称", 34, "g_name"),
      text_col("单位", 9, "dw_name", "center"), text_col("规格型号", 18, "gg_name"),
      sum_col("盘点数量", 16, "pd_sl", QTY), sum_col("库存数量", 16, "kc_sl", QTY),
      sum_col("差异数量", 16, "cysl", QTY), ("核算单价", 15, "pd_dj", "right", PRICE, False),
      sum_col("盈亏金额", 18, "pd_zje"), text_col("仓库名称", 18, "ck_name"),
      text_col("审核人", 12, "pd_checker")],
     "查询时间：[date1] 至 [date2]"),
]
# Lists of the loss and overflow window: the pending documents of both kinds, and the query
# tab's three views of one kind, titled by "bTitle".
LOSS_LEDGER = [text_col("仓库名称", 18, "ck_name"), text_col("审核人", 12, "checker"),
               text_col("审核日期", 18, "chkrq", "center"), text_col("经办人", 12, "u_name"),
               text_col("操作员", 12, "a_name"), text_col("备注", 26, "dnote")]
LOSS_LISTS = [
    ("bsbydsh", "待审核报损报溢单",
     [LINE, text_col("单据号", 28, "gl_djh"), text_col("日期", 20, "rq", "center"),
      text_col("单据类型", 18, "djlx"), text_col("仓库名称", 22, "ck_name"),
      text_col("经办人", 14, "u_name"), text_col("操作员", 14, "a_name"),
      text_col("备注", 50, "dnote")],
     "打印时间：[Date] [Time]"),
    ("bsbydjb", "[bTitle]",
     [LINE, text_col("单据号", 28, "gl_djh"), text_col("日期", 20, "rq", "center"),
      text_col("仓库名称", 22, "ck_name"), text_col("审核人", 14, "checker"),
      text_col("审核日期", 20, "chkrq", "center"), text_col("经办人", 14, "u_name"),
      text_col("操作员", 14, "a_name"), text_col("备注", 50, "dnote")],
     "查询日期：[date1] 至 [date2]　　打印时间：[Date] [Time]"),
    ("bsbyhzb", "[bTitle]",
     [LINE, text_col("商品编号", 24, "g_sn"), text_col("商品名称", 50, "g_name"),
      sum_col("数量", 20, "sl", QTY), text_col("单位", 10, "dw_name", "center"),
      text_col("规格型号", 28, "gg_name"), text_col("颜色", 14, "color_name"),
      text_col("备注", 40, "g_bz")],
     "查询日期：[date1] 至 [date2]　　打印时间：[Date] [Time]"),
    ("bsbymxb", "[bTitle]",
     [LINE, text_col("单据号", 26, "gl_djh"), text_col("日期", 18, "rq", "center"),
      text_col("商品编号", 20, "g_sn"), text_col("商品名称", 34, "g_name"),
      ("单价", 15, "dj", "right", PRICE, False), sum_col("数量", 16, "sl", QTY),
      sum_col("总金额", 18, "zje")] + LOSS_LEDGER,
     "查询日期：[date1] 至 [date2]　　打印时间：[Date] [Time]"),
]
# Lists of the customer return window: its pending returns, and the three views of its query.
RETURN_LISTS = [
    ("xsthdsh", "待审核顾客退货单",
     [LINE, text_col("单据号", 30, "gl_djh"), text_col("开单日期", 22, "th_xsrq", "center"),
      text_col("客户名称", 40, "kh_name"), text_col("仓库名称", 22, "ck_name"),
      text_col("经办人", 16, "u_name"), text_col("操作员", 16, "a_name"),
      sum_col("应付金额", 22, "th_yfje"), sum_col("实付金额", 22, "th_sfje"),
      sum_col("未付金额", 22, "wfje"), text_col("备注", 50, "th_note")],
     "[comName]"),
    ("xsthdjb", "顾客退货单据表",
     [LINE, text_col("单据号", 30, "djh"), text_col("开单日期", 22, "rq", "center"),
      text_col("客户名称", 40, "kh_name"), sum_col("应付金额", 22, "yfje"),
      sum_col("实付金额", 22, "sfje"), sum_col("欠款金额", 22, "wfje"),
      text_col("仓库名称", 22, "ck_name"), text_col("经办人", 16, "u_name"),
      text_col("备注", 50, "dnote")],
     "查询时间：[date1] 至 [date2]"),
    ("xsthhzb", "顾客退货汇总表",
     [LINE, text_col("商品编号", 26, "g_sn"), text_col("商品名称", 56, "g_name"),
      text_col("规格型号", 30, "gg_name"), text_col("单位", 12, "dw_name", "center"),
      sum_col("数量", 22, "sl", QTY), sum_col("总金额", 26, "zje"),
      ("库存数量", 22, "g_kc", "right", QTY, False)],
     "查询时间：[date1] 至 [date2]"),
    ("xsthmxb", "顾客退货明细表",
     [LINE, text_col("销售日期", 22, "gl_kdrq", "center"), text_col("单据号", 30, "gl_djh"),
      text_col("商品编号", 24, "g_sn"), text_col("商品名称", 44, "g_name"),
      text_col("单位", 12, "dw_name", "center"), ("单价", 18, "gl_dj", "right", PRICE, False),
      sum_col("数量", 18, "sl", QTY), sum_col("总金额", 22, "zje"),
      text_col("客户名称", 36, "ghs_name"), text_col("仓库名称", 20, "ck_name")],
     "查询时间：[date1] 至 [date2]"),
]
STOCK_ALARM = ("sjtxkc", "商品库存报警表",
               [LINE, text_col("商品编号", 24, "g_sn"), text_col("商品名称", 50, "g_name"),
                text_col("单位", 10, "dw_name", "center"), text_col("规格型号", 28, "gg_name"),
                text_col("颜色", 14, "color_name"), sum_col("当前库存", 20, "kc", QTY),
                ("最低库存", 20, "g_zdkc", "right", QTY, False)])

# The current stock list of the stock window (库存信息表).
STOCK_LIST = ("kccx", "库存信息表",
              [LINE, text_col("商品编号", 22, "g_sn"), text_col("商品名称", 40, "g_name"),
               sum_col("当前库存", 16, "kcsl", QTY), sum_col("销售总数", 16, "xssl", QTY),
               ("上次进价", 15, "g_scjj", "right", PRICE, False),
               ("成本均价", 15, "cbjj", "right", PRICE, False),
               ("预设售价", 15, "g_sj", "right", PRICE, False), sum_col("售价总值", 18, "xszje"),
               sum_col("库存总值", 18, "kczje"), text_col("单位", 9, "dw_name", "center"),
               text_col("规格型号", 20, "gg_name"), text_col("颜色", 11, "color_name"),
               text_col("备注", 20, "g_bz")])


# Vouchers of one registration, receipt or payment (dataset "ysyfkd"): the company and the
# kind, then a bordered block with the number, date, party, amount in figures and in words,
# the party's balance, handler and note, and the signature lines.
VOUCHER = "ysyfkd"


def voucher(title, party, amount_caption, amount_field, balance_caption):
    def vfield(f):
        return '[%s."%s"]' % (VOUCHER, f)

    header = [Text(0, 0, WIDTH, 9, "[comName]", 16, True, "center"),
              Text(0, 9, WIDTH, 8, title, 14, True, "center")]
    rows = [[("单据编号：" + vfield("gl_djh"), 95, ""), ("开单日期：" + vfield("k_rq"), 95, "")],
            [(party + "：" + vfield(party_field(party)), 190, "")],
            [(amount_caption + "：" + vfield(amount_field), 95, AMOUNT),
             (balance_caption + "：[ysyfje]", 95, AMOUNT)],
            [("金额(大写)：[yf]", 190, "")],
            [("经办人：" + vfield("u_name"), 95, ""), ("操作员：" + vfield("a_name"), 95, "")],
            [("备注：" + vfield("k_note"), 190, "")]]
    body = []
    y = 0.0
    for row in rows:
        x = 0.0
        for text, w, fmt in row:
            body.append(Text(x, y, w, ROW, text, 10, borders="ltrb", fmt=fmt,
                             wrap=text.startswith("备注")))
            x += w
        y += ROW
    y += 4
    slot = WIDTH / 3
    for i, label in enumerate(("制单人：", "审核人：", party[:-2] + "签字：")):
        lw = len(label) * 3.55 + 1.5
        body.append(Text(i * slot, y, lw, ROW, label, 10))
        body.append(Text(i * slot + lw, y, slot - lw - 3, ROW,
                         vfield("a_name") if i == 0 else (vfield("k_checker") if i == 1 else ""),
                         10, borders="b"))
    y += ROW + 4
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<report version="1">',
             '  <page paper="A4" orientation="portrait" marginLeft="10" marginTop="10" '
             'marginRight="10" marginBottom="10"/>']
    lines += band("pageHeader", 18, header)
    lines += band("masterData", y, body, VOUCHER)
    lines.append("</report>")
    return "\n".join(lines) + "\n"


VOUCHERS = [
    ("ysyfysk", voucher("客户欠款单", "客户名称", "应收金额", "k_yfje", "累计应收")),
    ("ysyfyfk", voucher("欠款单", "供货商名称", "应付金额", "k_yfje", "累计应付")),
    ("ysyfskd", voucher("客户收款单", "客户名称", "收款金额", "k_sfje", "当前应收")),
    ("ysyffkd", voucher("供货商付款单", "供货商名称", "付款金额", "k_sfje", "当前应付")),
]


# Lists of the stock movement reports: the movement detail and summary, the receipt and
# issue statistics, the receiving and delivery statements, the gross margin and the delivery
# cost. Each lists the rows its window shows, under the period.
def ledger_rows(date_caption, partner_caption="相关单位", price="单价", extra=()):
    return [LINE, text_col("单据号", 26, "gl_djh"), text_col(date_caption, 28, "gl_kdrq", "center"),
            text_col(partner_caption, 30, "ghs_name"), text_col("商品编号", 18, "g_sn"),
            text_col("商品名称", 34, "g_name"), text_col("规格型号", 18, "gg_name"),
            text_col("单位", 10, "dw_name", "center"), (price, 16, "gl_dj", "right", PRICE, False),
            sum_col("数量", 16, "gl_sl", QTY), sum_col("总金额", 20, "gl_zje")] + list(extra) + [
            text_col("仓库名称", 18, "ck_name")]


MOVEMENT_LISTS = [
    ("jxcmxb", "进销存明细表",
     [LINE, text_col("单据号", 24, "gl_djh"), text_col("开单日期", 31, "gl_kdrq", "center"),
      text_col("商品名称", 26, "g_name"), text_col("单据类型", 22, "dnote"),
      text_col("仓库名称", 16, "ck_name"), ("上期数量", 14, "gl_sqsl", "right", QTY, False),
      sum_col("入库数量", 14, "rksl", QTY), ("入库单价", 14, "rkdj", "right", PRICE, False),
      sum_col("入库金额", 17, "rkje"), sum_col("出库数量", 14, "cksl", QTY),
      ("出库单价", 14, "ckdj", "right", PRICE, False), sum_col("出库金额", 17, "ckje"),
      ("结存数量", 14, "gl_kc", "right", QTY, False), ("结存金额", 17, "gl_kczje", "right", AMOUNT, False),
      sum_col("重估金额", 17, "cgje")]),
    ("jxchzb", "进销存汇总表",
     [LINE, text_col("商品编号", 20, "g_sn"), text_col("商品名称", 36, "g_name"),
      text_col("规格型号", 18, "gg_name"), text_col("单位", 10, "dw_name", "center"),
      sum_col("上期数量", 16, "gl_kc", QTY), sum_col("上期金额", 19, "gl_kczje"),
      sum_col("入库数量", 16, "rksl", QTY), sum_col("入库金额", 19, "rkzje"),
      sum_col("出库数量", 16, "cksl", QTY), sum_col("出库金额", 19, "ckzje"),
      sum_col("期末数量", 16, "glkc", QTY), sum_col("期末金额", 19, "glkczje"),
      sum_col("重估金额", 19, "cgje")]),
    ("rktjb", "入库统计表", ledger_rows("入库日期")),
    ("thtjb", "退货统计表", ledger_rows("退货日期")),
    ("cktjb", "出库统计表", ledger_rows("出库日期", extra=[text_col("经办人", 12, "u_name")])),
    ("tktjb", "退库统计表", ledger_rows("退库日期")),
    ("shdzd", "收货对帐单", ledger_rows("开单日期")),
    ("fhdzd", "[title]", ledger_rows("出库日期")),
    ("xsmldjb", "销售毛利统计表(单据表)",
     [LINE, text_col("单据号", 26, "gl_djh"), text_col("销售日期", 28, "gl_kdrq", "center"),
      text_col("客户名称", 30, "ghs_name"), text_col("商品名称", 34, "g_name"),
      sum_col("数量", 14, "gl_sl", QTY), ("成本价", 15, "gl_cbj", "right", PRICE, False),
      sum_col("成本额", 18, "glcbj"), ("销售价", 15, "gl_dj", "right", PRICE, False),
      sum_col("销售额", 18, "gl_zje"), sum_col("毛利", 18, "xslr"),
      text_col("仓库名称", 16, "ck_name")]),
    ("xsmlhzb", "销售毛利统计表(汇总表)",
     [LINE, text_col("客户名称", 34, "kh_name"), text_col("商品编号", 18, "g_sn"),
      text_col("商品名称", 36, "g_name"), text_col("规格型号", 18, "gg_name"),
      text_col("单位", 10, "dw_name", "center"), sum_col("销售成本", 20, "glzcb"),
      sum_col("销售数量", 18, "zsl", QTY), sum_col("销售额", 20, "zje"), sum_col("毛利", 20, "zlr")]),
    ("fhcbdjb", "[title]",
     [LINE, text_col("单据号", 26, "gl_djh"), text_col("出库日期", 28, "gl_kdrq", "center"),
      text_col("相关单位", 30, "ghs_name"), text_col("商品名称", 34, "g_name"),
      text_col("单位", 10, "dw_name", "center"), ("单价", 15, "gl_dj", "right", PRICE, False),
      ("成本价", 15, "gl_cbj", "right", PRICE, False), sum_col("数量", 14, "gl_sl", QTY),
      sum_col("总金额", 18, "gl_zje"), sum_col("总成本", 18, "zje"), text_col("仓库名称", 16, "ck_name")]),
    ("fhcbhzb", "发货成本统计(汇总表)",
     [LINE, text_col("相关单位", 36, "ghs_name"), text_col("商品编号", 20, "g_sn"),
      text_col("商品名称", 40, "g_name"), text_col("规格型号", 20, "gg_name"),
      text_col("单位", 10, "dw_name", "center"), sum_col("数量", 20, "zsl", QTY),
      sum_col("成本", 22, "zje")]),
]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "report")
    os.makedirs(root, exist_ok=True)
    outputs = [(d["name"], document(d)) for d in DOCS]
    outputs += [(name, list_report(name, title, cols)) for name, title, cols in LISTS]
    outputs += [(name, list_report(name, title, cols)) for name, title, cols in REPORT_LISTS]
    outputs += [(name, list_report(name, title, cols)) for name, title, cols in MOVEMENT_LISTS]
    outputs += [(name, list_report(name, title, cols, subtitle))
                for name, title, subtitle, cols in SALES_LISTS]
    outputs += [(name, list_report(name, title, cols, subtitle))
                for name, title, cols, subtitle in
                STOCKTAKE_LISTS + LOSS_LISTS + RETURN_LISTS + TRANSFER_LISTS]
    name, title, cols = STOCK_ALARM
    outputs.append((name, list_report(name, title, cols, "仓库：[ckName]")))
    name, title, cols = STOCK_LIST
    outputs.append((name, list_report(name, title, cols,
                                      "仓库：[ckName]　打印时间：[printTime]")))
    outputs += VOUCHERS
    for name, text in outputs:
        path = os.path.join(root, name + ".xml")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
