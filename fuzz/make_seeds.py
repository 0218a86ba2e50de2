#!/usr/bin/env python3
"""Writes seed workbooks for the .xlsx fuzz target into the folder given (default: corpus).

The parts are stored uncompressed so that the fuzzer can change the XML directly; one seed is
deflated to reach the inflate path."""
import os
import sys
import zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL_NS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def parts(sheet_rows, shared=None, styles=None, workbook_pr=""):
    rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>')
    book_rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 f'<Relationship Id="rId1" Type="{REL}worksheet" Target="worksheets/sheet1.xml"/>'
                 f'<Relationship Id="rId2" Type="{REL}sharedStrings" Target="sharedStrings.xml"/>'
                 f'<Relationship Id="rId3" Type="{REL}styles" Target="styles.xml"/>'
                 '</Relationships>')
    book = (f'<workbook {NS} {REL_NS}>{workbook_pr}<sheets>'
            '<sheet name="商品" sheetId="1" r:id="rId1"/></sheets></workbook>')
    sheet = f'<worksheet {NS}><sheetData>{sheet_rows}</sheetData></worksheet>'
    out = {"_rels/.rels": rels, "xl/workbook.xml": book,
           "xl/_rels/workbook.xml.rels": book_rels, "xl/worksheets/sheet1.xml": sheet}
    if shared is not None:
        out["xl/sharedStrings.xml"] = f'<sst {NS}>{shared}</sst>'
    if styles is not None:
        out["xl/styles.xml"] = f'<styleSheet {NS}>{styles}</styleSheet>'
    return out


SEEDS = {
    "shared": parts('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                    '<row r="2"><c r="A2"><v>12.5</v></c><c r="B2" t="s"><v>2</v></c></row>',
                    shared='<si><t>商品编号</t></si><si><r><t>名</t></r><r><t>称</t></r>'
                           '<rPh><t>x</t></rPh></si><si><t>扳手_x000D_</t></si>'),
    "inline": parts('<row><c t="inlineStr"><is><t>a</t></is></c><c t="b"><v>1</v></c>'
                    '<c t="e"><v>#N/A</v></c><c t="str"><f>A1</f><v>s</v></c></row>'
                    '<row><c t="d"><v>2024-01-31T12:00:00</v></c><c><v>-1E-3</v></c></row>'),
    "dates": parts('<row><c s="1"><v>45322</v></c><c s="2"><v>45322.5</v></c><c s="3"><v>0.25</v></c></row>',
                   styles='<numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;"/>'
                          '<numFmt numFmtId="165" formatCode="[h]:mm;@"/></numFmts>'
                          '<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="22"/>'
                          '<xf numFmtId="165"/></cellXfs>',
                   workbook_pr='<workbookPr date1904="1"/>'),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    os.makedirs(folder, exist_ok=True)
    for name, content in SEEDS.items():
        for method, suffix in ((zipfile.ZIP_STORED, ""), (zipfile.ZIP_DEFLATED, "-deflated")):
            if method == zipfile.ZIP_DEFLATED and name != "shared":
                continue
            with zipfile.ZipFile(os.path.join(folder, name + suffix + ".xlsx"), "w", method) as z:
                for part, text in content.items():
                    z.writestr(part, text.encode("utf-8"))


if __name__ == "__main__":
    main()
