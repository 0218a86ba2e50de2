/*
 * Sets up the gift picker on top of GoodsPicker. The constructor relabels the shared buttons and
 * footer, makes both goods grids single-selection, and hides the party-goods box, the default
 * quantity and the multi-selection hint. The goods list, the sort column and the line dialog come
 * from the sales helpers and the gift dialog. FormActivate runs the frame's activation first and
 * then hides chkGhs again, so the box stays hidden whatever that activation did.
 */
#include "sales/Spxs_Add2.h"

#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_Sele2.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

QPointer<TF_Spxs_Add2> F_Spxs_Add2;

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent) : GoodsPicker(spxsGiftKind(), parent) {
    setObjectName(QStringLiteral("F_Spxs_Add2"));
    setGoodsListColumns(QStringLiteral("g_sj"), QStringLiteral("预设售价"),
                        QStringLiteral("商品数："), QStringLiteral("商品数："));
    // Single selection in both goods grids, because each gift is counted one at a time in the gift
    // dialog.
    for (DataGrid* g : {cxGridView, cxGridGoods2View})
        g->setMultiSelect(false);
    GridColumn name = textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140);
    // The name column's footer counts the collected rows under the caption 记录数：.
    name.withFooter(SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid1View->setColumns({name,
                             textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                             qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 60, true),
                             textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 120)});
    btnAdd->setText(QStringLiteral("添加新商品"));
    btnRSele->setText(QStringLiteral("选中此商品(&V)"));
    goodsPopup->addAction(QStringLiteral("添加新商品(&W)"), this,
                          commandSlot(this, &GoodsPicker::btnAddClick));
    // One gift at a time, counted in the gift dialog: no party goods, no default quantity.
    chkGhs->hide();
    tsl->hide();
    // The quantity caption and the Ctrl multi-selection hint are found among all child labels, by
    // object name or by the start of their text.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName() == u"lsl" || l->text().startsWith(u"可以按住[CTRL]"))
            l->hide();
}

void TF_Spxs_Add2::FormActivate(const DocTarget& target) {
    GoodsPicker::FormActivate(target);
    chkGhs->hide();
}

QString TF_Spxs_Add2::goodsListSql(int page, bool, const QString& classSn,
                                   QVariantList& binds) const {
    // The party-goods flag is ignored. The list is always drawn from the warehouse of the current
    // target.
    return giftPickerGoodsSql(page, target().warehouse, classSn, binds);
}

QString TF_Spxs_Add2::sortColumn(const QString& field) const {
    return salePickerSortColumn(field);
}

LineDialog* TF_Spxs_Add2::lineDialog() {
    return spxsGiftDialog(this);
}
