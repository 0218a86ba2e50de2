/*
 * Implements the gift line dialog over LineDialog. The price and amount widgets are hidden both in
 * the constructor and at each activation, and a new gift starts at quantity 1. currentLine builds
 * the line through giftLine from the goods, the quantity, the cleaned note and the target.
 * btnOKClick requires a positive quantity and asks for confirmation when the count exceeds the
 * stock, then stores the line itself.
 */
#include "sales/Spxs_Sele2.h"

#include "documents/DocWidgets.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "sales/SpxsLogic.h"

#include <QLabel>
#include <QLineEdit>

QPointer<TF_Spxs_Sele2> F_Spxs_Sele2;

TF_Spxs_Sele2::TF_Spxs_Sele2(QWidget* parent)
    : LineDialog(spxsGiftKind(), parent, QStringLiteral("tgsj")) {
    setObjectName(QStringLiteral("F_Spxs_Sele2"));
    // A gift has no price and no amount.
    for (QWidget* w : std::initializer_list<QWidget*>{lgpjjj, priceEdit, lzje, tzje})
        w->hide();
}

QString TF_Spxs_Sele2::historySql(const LineDialogContext& context, QVariantList& binds) const {
    return saleHistorySql(context.goods, context.target.party, binds);
}

void TF_Spxs_Sele2::afterActivate(const LineDialogContext& context) {
    for (QWidget* w : std::initializer_list<QWidget*>{lgpjjj, priceEdit, lzje, tzje})
        w->hide();
    // A new gift starts at quantity 1; the edits keep the quantity of their line.
    if (context.mode == LineDialogMode::PickerAdd || context.mode == LineDialogMode::NewGoods)
        loadEntry(0, 1, 1);
    tsl->setFocus();
    tsl->selectAll();
}

LineValues TF_Spxs_Sele2::currentLine() const {
    return giftLine(context().goods, m_entry.qty(), sanitizeText(tnote->text().trimmed()),
                    context().target);
}

bool TF_Spxs_Sele2::btnOKClick() {
    Prompt& prompt = appPrompt();
    const double qty = m_entry.qty();
    // Written as !(qty > 0) so a NaN quantity is refused along with zero and negatives.
    if (!(qty > 0)) {
        prompt.inform(QStringLiteral("数量不能为0或负数，重新输入！"));
        return false;
    }
    // No negative-stock parameter applies here: a gift beyond the stock only asks for
    // confirmation.
    if (roundTo(qty - gkc->text().toDouble(), 6) > 0 &&
        !prompt.ask(QStringLiteral("库存数量小于赠送数量，赠送后将产生负库存，继续赠送吗?")))
        return false;
    // The line is stored directly; the frame's btnOKClick is not called.
    storeLine(currentLine());
    return true;
}

TF_Spxs_Sele2* spxsGiftDialog(QWidget* parent) {
    return &windowOnce(F_Spxs_Sele2, parent);
}
