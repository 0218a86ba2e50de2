/*
 * The sales goods picker: a GoodsPicker of the sale kind that takes its goods lists from
 * salePickerGoodsSql, its sort columns from salePickerSortColumn and its line dialog from
 * spxsLineDialog. The base party check box is relabelled as the customer's goods, and a second box
 * limits the lists to goods with a stock row in the target's warehouse. FormActivate resets that
 * box before the base activation runs.
 */
#include "sales/Spxs_Add.h"

#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_Sele.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

// Guarded pointer to the open picker; Qt clears it to null when the form is destroyed.
QPointer<TF_Spxs_Add> F_Spxs_Add;

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent)
    : GoodsPicker(spxsKind(), parent),
      chkCk(new QCheckBox(QStringLiteral("显示当前仓库的商品"), this)) {
    setObjectName(QStringLiteral("F_Spxs_Add"));
    chkGhs->setObjectName(QStringLiteral("chkKh"));
    chkGhs->setText(QStringLiteral("显示当前客户的商品"));
    chkCk->setObjectName(QStringLiteral("chkCk"));
    m_searchGrid->addWidget(chkCk, 2, 4);
    setGoodsListColumns(QStringLiteral("g_sj"), QStringLiteral("预设售价"),
                        QStringLiteral("商品数："), QStringLiteral("商品数："));
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    name.withFooter(SummaryKind::Text, QStringLiteral("合计："));
    cxGrid1View->setColumns(
        {name, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         amountColumn(QStringLiteral("ts_dj"), QStringLiteral("单价")),
         textColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), 60),
         amountColumn(QStringLiteral("g_sj"), QStringLiteral("折后价")),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
         amountColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 80, true),
         textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 80)});
    // No new goods from the sales picker.
    btnAdd->hide();
    // The hint points at the hidden add button, so it is hidden too; it is matched by exact text,
    // so a changed wording leaves it shown.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"如果是新的商品项目,即商品名称不在列表中,请点")
            l->hide();
    // Ticking or clearing the warehouse box reloads the current page with the new filter.
    connect(chkCk, &QCheckBox::clicked, this, commandSlot([this](bool) { cxPageChange(); }));
}

void TF_Spxs_Add::FormActivate(const DocTarget& target) {
    chkCk->setChecked(false);
    // The warehouse filter is offered only when negative stock is allowed.
    chkCk->setVisible(toBool(paraAllowNegativeStock));
    GoodsPicker::FormActivate(target);
    ColumnRoles roles;
    roles.amounts = {QStringLiteral("ts_dj"), QStringLiteral("ts_zje")};
    roles.quantities = {QStringLiteral("ts_sl")};
    roles.notes = {QStringLiteral("t_ph")};
    roles.rates = {QStringLiteral("ts_dzl")};
    roles.discounted = {QStringLiteral("g_sj")};
    applyColumnRoles(*cxGrid1View, roles, canSeeKindPrices(m_kind));
}

QString TF_Spxs_Add::goodsListSql(int page, bool onlyParty, const QString& classSn,
                                  QVariantList& binds) const {
    // A hidden box counts as unticked, so with negative stock off the warehouse filter is never
    // applied.
    return salePickerGoodsSql(page, target().warehouse, target().party, onlyParty,
                              !chkCk->isHidden() && chkCk->isChecked(), classSn, binds);
}

QString TF_Spxs_Add::sortColumn(const QString& field) const {
    return salePickerSortColumn(field);
}

LineDialog* TF_Spxs_Add::lineDialog() {
    return spxsLineDialog(this);
}

void TF_Spxs_Add::resizeEvent(QResizeEvent* event) {
    GoodsPicker::resizeEvent(event);
    // Up to 1300 pixels wide the selected group stays 510 wide; at 1600 it becomes 1600 / 2 - 100
    // = 700.
    if (auto* selected = findChild<QGroupBox*>(QStringLiteral("groupSelected")))
        selected->setFixedWidth(width() <= 1300 ? 510 : width() / 2 - 100);
}
