/*
 * Provides the requisition line dialog. The constructor limits the note and adds a picture button.
 * btnOKClick checks the quantity against the warehouse stock shown, then hands the finished line
 * to storeLine. A false return keeps the dialog open.
 */
#include "production/Bmly_Sele.h"

#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QLabel>
#include <QLineEdit>

QPointer<TF_Bmly_Sele> F_Bmly_Sele;

TF_Bmly_Sele::TF_Bmly_Sele(QWidget* parent) : LineDialog(bmlyKind(), parent) {
    setObjectName(QStringLiteral("F_Bmly_Sele"));
    tnote->setMaxLength(60);
    refuseSqlCharacters(tnote);
    cxGridView->hide();
    btnPic = addPictureButton(2, 3);
    // The cost is rounded to the money decimals when the line is confirmed (1.005 gives 1.01),
    // so it may be typed with more.
    priceEdit->setTypedDecimals(kStoredDecimals);
    resize(560, 300);
}

void TF_Bmly_Sele::afterActivate(const LineDialogContext& /*context*/) {
    showDeptLineFields(*this);
}

bool TF_Bmly_Sele::btnOKClick() {
    const double qty = tsl->value();
    // Zero is tested at the quantity edit's own decimals, so a value that shows as 0 is refused.
    if (sameAt(qty, 0, tsl->decimals())) {
        appPrompt().inform(QStringLiteral("数量不能为0，重新输入！"));
        return false;
    }
    const double stock = gkc->text().trimmed().toDouble();
    // Both sides are rounded to qtyDecimals before they are compared. At 3 decimals, a quantity of
    // 2.0004 against a stock of 2 gives 2.000 against 2.000, so it is not above the stock.
    if (roundTo(qty, qtyDecimals) > roundTo(stock, qtyDecimals)) {
        if (!toBool(paraAllowNegativeStock, WhenEmpty::On)) {
            appPrompt().inform(QStringLiteral("领用数量不能大于库存数量，重新输入！"));
            return false;
        }
        if (!appPrompt().ask(
                QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?")))
            return false;
    }
    LineValues line = currentLine();
    line.qty = qty;
    // The price is rounded before the amount is worked out, so the amount is built from the stored
    // price.
    line.price = roundTo(priceEdit->value(), amountDecimals);
    line.amount = lineAmount(line.price, qty);
    line.note = sanitizeText(tnote->text().trimmed());
    storeLine(line);
    return true;
}
