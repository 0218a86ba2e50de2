/*
 * Adapts the generic line dialog to transfers. The reference-price label becomes the unit price, a
 * disabled sales price field replaces the amount, and the history grid is hidden. Each showing
 * loads the sales price from the line or the goods and shows price fields by the rule. currentLine
 * stores the sales price under db_sj and derives the amount with transferAmount. btnOKClick checks
 * the quantity against the stock shown in gkc before the base dialog saves the line.
 */
#include "stock/Kcdb_Sele.h"

#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "documents/PickerScratch.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/KcdbLogic.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

QPointer<TF_Kcdb_Sele> F_Kcdb_Sele;

namespace {

// The extra key for the line's sales price. It has to match the key the transfer logic reads and
// writes for db_sj.
const QString kSalesPrice = QStringLiteral("db_sj");

// The sales price the line carries: the goods' preset one for a new line, else the line's.
double linePrice(const LineDialogContext& c) {
    // Entry and Pending read the saved line by rowId, and PickerModify reads the picker's scratch
    // row. NewGoods and PickerAdd fall through to the goods' preset price.
    switch (c.mode) {
    case LineDialogMode::Entry:
    case LineDialogMode::Pending:
        return roundTo(readLine(kcdbKind(), c.rowId).extra.value(kSalesPrice).toDouble(),
                       amountDecimals);
    case LineDialogMode::PickerModify:
        return roundTo(readScratch(kcdbKind(), c.rowId).extra.value(kSalesPrice).toDouble(),
                       amountDecimals);
    case LineDialogMode::NewGoods:
    case LineDialogMode::PickerAdd:
        break;
    }
    return goodsSalesPrice(c.goods);
}

} // namespace

TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent)
    : LineDialog(kcdbKind(), parent), tsj(amountEdit(this, QStringLiteral("tsj"))) {
    setObjectName(QStringLiteral("F_Kcdb_Sele"));
    tsj->setEnabled(false);
    // The labels are found by their original texts and renamed ldj and lsj, so showEvent can find
    // them by name later.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->text() == u"参考进价：") {
            l->setText(QStringLiteral("单价："));
            l->setObjectName(QStringLiteral("ldj"));
        } else if (l->text() == u"总金额：") {
            l->setText(QStringLiteral("售价："));
            l->setObjectName(QStringLiteral("lsj"));
        }
    }
    // The sales price takes the place of the amount; the dialog has no history of lines.
    delete layout()->replaceWidget(tzje, tsj);
    tzje->hide();
    cxGridView->hide();
    resize(560, 300);
}

void TF_Kcdb_Sele::afterActivate(const LineDialogContext& context) {
    // A goods just picked starts at one unit, whatever the last line was.
    if (context.mode == LineDialogMode::PickerAdd || context.mode == LineDialogMode::NewGoods)
        loadEntry(m_entry.price(), 1);
}

void TF_Kcdb_Sele::showEvent(QShowEvent* event) {
    LineDialog::showEvent(event);
    setAmountEditFormat(*tsj);
    // The sales price is reloaded on every showing, so a reused dialog never keeps the previous
    // line's value.
    tsj->setValue(linePrice(context()));
    const bool bySales = transferPricedBySales();
    const auto setShown = [this](const char* label, QWidget* field, bool shown) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(label)))
            l->setVisible(shown);
        field->setVisible(shown);
    };
    setShown("ldj", priceEdit, !bySales && canSeePurchasePrice);
    setShown("lsj", tsj, bySales);
    for (QWidget* w : std::initializer_list<QWidget*>{tzje, gscjj, lscjj, tnote, lnote})
        w->hide();
}

LineValues TF_Kcdb_Sele::currentLine() const {
    LineValues line = LineDialog::currentLine();
    // Example: quantity 3, unit price 10.456 and sales price 15 with two amount decimals. The
    // price rounds to 10.46, so the amount is 45 with rule "1", else 31.38.
    const double sales = roundTo(tsj->value(), amountDecimals);
    line.price = roundTo(line.price, amountDecimals);
    line.amount = transferAmount(line.qty, line.price, sales);
    line.extra.insert(kSalesPrice, sales);
    // The note field is hidden in showEvent, so any note left from the base dialog is dropped.
    line.note.clear();
    return line;
}

bool TF_Kcdb_Sele::btnOKClick() {
    const double qty = roundTo(tsl->value(), qtyDecimals);
    if (qty <= 0) {
        appPrompt().inform(QStringLiteral("数量必须大于0，重新输入！"));
        return false;
    }
    // The stock is read from the text of gkc. Example: stock 2 and quantity 3 is refused, unless
    // negative stock is allowed, in which case the operator is asked. A quantity equal to the
    // stock passes.
    const double stock = roundTo(gkc->text().toDouble(), qtyDecimals);
    if (qty > stock) {
        if (!toBool(paraAllowNegativeStock)) {
            appPrompt().inform(QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
            return false;
        }
        if (!appPrompt().ask(
                QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")))
            return false;
    }
    return LineDialog::btnOKClick();
}

// Every caller shares the single F_Kcdb_Sele instance.
TF_Kcdb_Sele* kcdbLineDialog(QWidget* parent) {
    return &windowOnce(F_Kcdb_Sele, parent);
}
