/*
 * Customer settings for the shared document window's party: the field and captions, the list of
 * customers that are not forbidden along with their type name, the audit dialog's field names, and
 * two picker panels. The entry panel searches six customer fields, shows the type column and has
 * add and modify buttons. The tab panel searches five fields (without kh_lxr), has no type column
 * and offers check boxes with all or current-list markers. Both panels return kh_sn and kh_name.
 */
#include "sales/CustomerParty.h"

#include "documents/DocWidgets.h"
#include "sales/SpxsLogic.h"

QList<GridColumn> customerColumns(bool withType) {
    QList<GridColumn> c{countColumn(QStringLiteral("kh_sn"), QStringLiteral("编号"), 70),
                        textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
                        textColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70),
                        textColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100),
                        textColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), 160)};
    // ktname exists only because partyListSql aliases kt_name to it, so withType suits lists read
    // through that query.
    if (withType)
        c << textColumn(QStringLiteral("ktname"), QStringLiteral("客户类型"), 90);
    return c;
}

// In the audit dialog the party name is read from kh_name and the paid amount from tssje,
// captioned as receivable and received.
AuditDialogNames customerAuditNames() {
    AuditDialogNames n;
    n.partyName = QStringLiteral("kh_name");
    n.paidName = QStringLiteral("tssje");
    n.dueCaption = QStringLiteral("应收金额：");
    n.paidCaption = QStringLiteral("实收金额：");
    return n;
}

void configureCustomerParty(DocWindowSpec& s) {
    s.partyFieldName = QStringLiteral("tkh");
    s.partyCaption = QStringLiteral("客户名称：");
    s.partyHint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    s.partyCode = QStringLiteral("kh");
    s.partyQuery = QStringLiteral("Q_Khxx");
    // The inner join with jxc_khtype leaves out any enabled customer whose kt_sn matches no type;
    // kh_forbid=0 drops forbidden ones; rows follow id.
    s.partyListSql = QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b "
                                    "where a.kt_sn=b.kt_sn and a.kh_forbid=0 order by a.id");
    PartyPanelSpec& e = s.entryPanel;
    e.name = QStringLiteral("RzPanelKh");
    e.gridName = QStringLiteral("cxGridKhView");
    e.snField = QStringLiteral("kh_sn");
    e.nameField = QStringLiteral("kh_name");
    e.searchFields = {QStringLiteral("kh_name"), QStringLiteral("kh_jm"),
                      QStringLiteral("kh_sn"),   QStringLiteral("kh_tele"),
                      QStringLiteral("kh_lxr"),  QStringLiteral("kh_address")};
    e.columns = customerColumns(true);
    e.searchCaption = QStringLiteral("查找客户(F2)：");
    e.editButtons = true;
    e.addCaption = QStringLiteral("添加客户(F8)");
    e.modiCaption = QStringLiteral("修改(F9)");
    e.okName = QStringLiteral("btnKhOK");
    e.exitName = QStringLiteral("btnKhExit");
    e.addName = QStringLiteral("btnKhAdd");
    e.modiName = QStringLiteral("btnKhModi");
    PartyPanelSpec& t = s.tabPanel;
    t.name = QStringLiteral("RzPanel_Kh2");
    t.gridName = QStringLiteral("cxGridKh2View");
    // Shares the entry panel's serial and name fields, so a pick from either panel yields kh_sn
    // and kh_name.
    t.snField = e.snField;
    t.nameField = e.nameField;
    t.searchFields = {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                      QStringLiteral("kh_tele"), QStringLiteral("kh_address")};
    t.columns = customerColumns(false);
    t.checkBoxes = true;
    t.allCaption = QStringLiteral("查询全部客户");
    t.currentCaption = QStringLiteral("查询当前列表中的客户");
    // customerMarkers() must hold at least two entries: the first marks 查询全部客户 and the second
    // marks 查询当前列表中的客户.
    t.allMarker = customerMarkers().at(0);
    t.currentMarker = customerMarkers().at(1);
    t.okName = QStringLiteral("btnKh2OK");
    t.exitName = QStringLiteral("btnKh2Exit");
    s.pendingPartyCaption = QStringLiteral("客户名称：");
    s.pendingPartyLabel = QStringLiteral("客户名称：");
    s.queryPartyCaption = QStringLiteral("客户名称：");
}
