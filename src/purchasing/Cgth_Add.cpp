/*
 * Adapts the frame's goods picker to purchase returns: its goods lists and sort columns come from
 * returnPickerGoodsSql and returnPickerSortColumn, bound to the target's warehouse and supplier,
 * and staged goods go on through the return's line dialog.
 */
#include "purchasing/Cgth_Add.h"

#include "platform/widgets/NumberEdit.h"
#include "purchasing/CgthLogic.h"
#include "purchasing/Cgth_Sele.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QPointer<TF_Cgth_Add> F_Cgth_Add;

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : GoodsPicker(cgthKind(), parent) {
    setObjectName(QStringLiteral("F_Cgth_Add"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
    btnAdd->hide();
    setFirstListFooter(QStringLiteral("合计数量"));
    tsl->hide();
    // Without the default-quantity field and the new-goods button their captions go too.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"默认添加数量：" ||
            l->text() == u"如果是新的商品项目,即商品名称不在列表中,请点")
            l->hide();
}

void TF_Cgth_Add::FormActivate(const DocTarget& target) {
    GoodsPicker::FormActivate(target);
    chkGhs->setChecked(false);
    chkGhs->hide();
    // Set after the base activation, so the hidden quantity field holds 1 on every activation,
    // whatever the base left there.
    tsl->setValue(1);
}

// The onlyParty flag is ignored: the target's party is always passed, and paraReturnOnlySupplied
// decides inside returnPickerGoodsSql whether it limits the goods.
QString TF_Cgth_Add::goodsListSql(int page, bool /*onlyParty*/, const QString& classSn,
                                  QVariantList& binds) const {
    return returnPickerGoodsSql(page, target().warehouse, target().party, classSn, binds);
}

QString TF_Cgth_Add::sortColumn(const QString& field) const {
    return returnPickerSortColumn(field);
}

LineDialog* TF_Cgth_Add::lineDialog() {
    return cgthLineDialog(this);
}
