/*
 * The purchase return's line dialog is the frame's LineDialog with the return kind. Its total
 * amount field is read-only and hidden, and its history lists the goods' latest receipt lines. OK
 * checks the quantity and the shown stock before the base dialog takes the line.
 */
#include "purchasing/Cgth_Sele.h"

#include "documents/DocWidgets.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "purchasing/CgthLogic.h"

#include <QLabel>
#include <QPushButton>

QPointer<TF_Cgth_Sele> F_Cgth_Sele;

TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent) : LineDialog(cgthKind(), parent) {
    setObjectName(QStringLiteral("F_Cgth_Sele"));
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"总金额：")
            l->hide();
    tzje->setReadOnly(true);
}

QString TF_Cgth_Sele::historySql(const LineDialogContext& context, QVariantList& binds) const {
    // The ten latest receipt lines of the goods, of this supplier or of all.
    binds << context.goods;
    // Receipt columns are aliased to the return's th_ names, so the history grid shows them under
    // the return's fields.
    QString sql = QStringLiteral("select b.j_jhrq,a.*,a.jh_dj as th_dj,a.jh_sl as th_sl,"
                                 "a.jh_zje as th_zje from jxc_jhsp a,jxc_jhd b where "
                                 "a.gl_djh=b.gl_djh and a.g_sn=? ");
    // With paraSupplierHistory on, or empty, only receipts from the return's supplier count; its
    // value is bound after the goods to match the order of the ?s.
    if (toBool(paraSupplierHistory, WhenEmpty::On)) {
        sql += QStringLiteral("and b.ghs_sn=? ");
        binds << context.target.party;
    }
    return sql + QStringLiteral("order by a.id desc limit 10");
}

bool TF_Cgth_Sele::btnOKClick() {
    const double qty = tsl->value();
    if (qty <= 0) {
        appPrompt().inform(QStringLiteral("退货数量不能为0或负数！"));
        return false;
    }
    // The stock compared is the one the dialog shows in gkc, and a refusal or a "no" keeps the
    // dialog open.
    if (!returnStockAnswer(gkc->text().toDouble(), qty, appPrompt()))
        return false;
    return LineDialog::btnOKClick();
}

void TF_Cgth_Sele::showEvent(QShowEvent* event) {
    LineDialog::showEvent(event);
    // The amount is always price × quantity here, and the return shows no last purchase
    // price.
    for (QWidget* w : std::initializer_list<QWidget*>{tzje, gscjj, lscjj})
        w->hide();
}

TF_Cgth_Sele* cgthLineDialog(QWidget* parent) {
    return &windowOnce(F_Cgth_Sele, parent);
}
