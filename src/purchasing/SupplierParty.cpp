/*
 * Fills a document window's spec so that the supplier is its party. This covers the party field,
 * its lookup and its list (suppliers not forbidden, ordered by id). It also sets two panels over
 * the same search fields: the entry tab's, with supplier type and edit buttons, and the query
 * tab's, without type but with the all/current check boxes.
 */
#include "purchasing/SupplierParty.h"

#include "documents/DocWidgets.h"

QList<GridColumn> supplierColumns(bool withType) {
    QList<GridColumn> c{countColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70),
                        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
                        textColumn(QStringLiteral("ghs_lxr"), QStringLiteral("联系人"), 70),
                        textColumn(QStringLiteral("ghs_tele"), QStringLiteral("联系电话"), 100),
                        textColumn(QStringLiteral("ghs_address"), QStringLiteral("联系地址"), 160)};
    // Only the entry panel asks for the type column; the query panel's grid goes without it.
    if (withType)
        c << textColumn(QStringLiteral("gt_name"), QStringLiteral("供货商类型"), 90);
    return c;
}

void configureSupplierParty(DocWindowSpec& s) {
    s.partyFieldName = QStringLiteral("tghs");
    s.partyCaption = QStringLiteral("供货商：");
    s.partyHint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    s.partyCode = QStringLiteral("ghs");
    s.partyQuery = QStringLiteral("Q_Ghsxx");
    s.partyListSql = QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0 order by id");
    const QStringList search{QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"),
                             QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"),
                             QStringLiteral("ghs_address")};
    PartyPanelSpec& e = s.entryPanel;
    e.name = QStringLiteral("RzPanelGhs");
    e.gridName = QStringLiteral("cxGridGhsView");
    e.snField = QStringLiteral("ghs_sn");
    e.nameField = QStringLiteral("ghs_name");
    e.searchFields = search;
    e.columns = supplierColumns(true);
    e.searchCaption = QStringLiteral("查找供货商(F2)：");
    e.editButtons = true;
    e.modiCaption = QStringLiteral("修改(F9)");
    PartyPanelSpec& t = s.tabPanel;
    t.name = QStringLiteral("RzPanel_Ghs2");
    t.gridName = QStringLiteral("cxGrid4View");
    // The query panel reads the same number and name fields as the entry panel, so a choice on
    // either tab names the supplier the same way.
    t.snField = e.snField;
    t.nameField = e.nameField;
    t.searchFields = search;
    t.columns = supplierColumns(false);
    t.checkBoxes = true;
    t.allCaption = QStringLiteral("查询全部供货商");
    t.currentCaption = QStringLiteral("查询当前列表中的供货商");
    // These texts equal the ones supplierMarkers gives, which the pending and query statements
    // read as no supplier filter.
    t.allMarker = QStringLiteral("全部供货商");
    t.currentMarker = QStringLiteral("当前供货商");
    t.okName = QStringLiteral("btnGhs2OK");
    t.exitName = QStringLiteral("btnGhs2Exit");
}
