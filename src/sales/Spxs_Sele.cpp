/*
 * Implements the ordinary sales line dialog over LineDialog. The constructor adds the discount
 * rate, the discounted price, the cost and the price-level button to the frame's input grid and
 * ties them to the line entry m_entry, which holds quantity, price, rate and amount. Edits go into
 * m_entry and come back to the widgets through showAmounts, while m_loading stops programmatic
 * updates from being handled as typing. afterActivate sets the cost and the visibility for each
 * mode, currentLine adds the cost extras, and btnOKClick runs the sales checks before the frame's
 * confirmation writes the line.
 */
#include "sales/Spxs_Sele.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "documents/PickerScratch.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/goods/Price.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/SpxsLogic.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QPointer<TF_Spxs_Sele> F_Spxs_Sele;

namespace {

// The price-level picker used only by this dialog, created on first use by windowOnce.
QPointer<TF_Price> F_PriceOfSale;

} // namespace

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent)
    : LineDialog(spxsKind(), parent, QStringLiteral("tgsj")), tdzl(new NumberEdit(this)),
      lzhdj(docLabel(this, {}, QStringLiteral("lzhdj"))),
      ldzts(docLabel(this, QStringLiteral("1为不打折,0.8为打8折"), QStringLiteral("ldzts"))),
      tcbj(amountEdit(this, QStringLiteral("tcbj"))),
      btnSpsj(docToolButton(this, QStringLiteral("btnSpsj"), QStringLiteral("..."))) {
    setObjectName(QStringLiteral("F_Spxs_Sele"));
    lzje->setText(QStringLiteral("总计："));
    tdzl->setObjectName(QStringLiteral("tdzl"));
    // Four decimals within at most six characters, as in 0.8575.
    tdzl->setDecimals(4);
    tdzl->setMaxLength(6);
    tdzl->setMinimum(0);
    tsl->setMinimum(-1e12); // a negative quantity is a sale taken back on the same document
    ldzts->setStyleSheet(QStringLiteral("color: #0000c0;"));
    ldzts->hide();
    btnSpsj->setToolTip(QStringLiteral("选择价格等级"));
    auto* rateCaption = new QLabel(QStringLiteral("打折率："), this);
    auto* afterCaption = new QLabel(QStringLiteral("折后单价："), this);
    auto* costCaption = new QLabel(QStringLiteral("成本价："), this);
    m_input->addWidget(btnSpsj, 0, 4);
    m_input->addWidget(rateCaption, 2, 0);
    m_input->addWidget(tdzl, 2, 1);
    m_input->addWidget(afterCaption, 2, 2);
    m_input->addWidget(lzhdj, 2, 3);
    m_input->addWidget(ldzts, 3, 1);
    m_input->addWidget(costCaption, 4, 0);
    m_input->addWidget(tcbj, 4, 1);
    btnPic = addPictureButton(4, 3);
    m_rateWidgets = {rateCaption, tdzl, afterCaption, lzhdj};
    m_costWidgets = {costCaption, tcbj};
    // A typed amount recomputes the rate rather than the price; tzjeKeyUp then shows the new rate.
    m_entry.setTypedAmountSetsRate(true);
    setTabOrder(tsl, priceEdit);
    setTabOrder(priceEdit, tdzl);
    setTabOrder(tdzl, tnote);
    setTabOrder(tnote, tzje);
    setTabOrder(tzje, tcbj);
    // The filter shows the rate hint while tdzl has the focus.
    tdzl->installEventFilter(this);

    connect(tdzl, &NumberEdit::valueEdited, this, commandSlot(this, &TF_Spxs_Sele::rateEdited));
    // When typing in the rate ends, all amounts are redrawn, except while the dialog is being
    // filled.
    connect(tdzl, &NumberEdit::typingFinished, this, commandSlot([this] {
                if (!m_loading)
                    showAmounts();
            }));
    connect(btnSpsj, &QToolButton::clicked, this, commandSlot(this, &TF_Spxs_Sele::btnSpsjClick));
}

QString TF_Spxs_Sele::historySql(const LineDialogContext& context, QVariantList& binds) const {
    return saleHistorySql(context.goods, context.target.party, binds);
}

void TF_Spxs_Sele::afterActivate(const LineDialogContext& context) {
    m_historyPrice = false;
    const bool costShown = toBool(paraEditSalesCost) && canEditSalesCost;
    // The default cost is the warehouse cost at the sale's date. Entry and Pending replace it with
    // the saved line's ls_cbj; a collected row does so only where the cost is shown.
    double cost = costPriceAt(context.goods, context.target.warehouse, context.target.date);
    if (context.mode == LineDialogMode::Entry || context.mode == LineDialogMode::Pending) {
        cost = readLine(m_kind, context.rowId).extra.value(QStringLiteral("ls_cbj")).toDouble();
    } else if (context.mode == LineDialogMode::PickerModify) {
        // A collected row's own cost only where the operator may change it.
        if (costShown)
            cost =
                readScratch(m_kind, context.rowId).extra.value(QStringLiteral("ls_cbj")).toDouble();
    } else {
        // A new line starts at quantity 1 and no discount.
        loadEntry(m_entry.price(), 1, 1);
    }
    setAmountEditFormat(*tcbj);
    tcbj->setValue(cost);

    const bool prices = canSeeSalesPrice;
    // The rate widgets need both price visibility and the discount parameter; the price-level
    // button needs only price visibility.
    const bool discounts = prices && toBool(paraDiscount);
    for (QWidget* w : m_rateWidgets)
        w->setVisible(discounts);
    for (QWidget* w : m_costWidgets)
        w->setVisible(costShown);
    btnSpsj->setVisible(prices);
    const bool priceEditable = toBool(paraEditSalesPrice);
    // Where sales prices may not be edited, the price can change neither by typing nor through the
    // price-level picker.
    priceEdit->setEnabled(priceEditable);
    btnSpsj->setEnabled(priceEditable);
    ldzts->hide();
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Spxs_Sele::showAmounts() {
    LineDialog::showAmounts();
    // m_loading is saved and restored rather than cleared, so a call made during a load leaves the
    // flag set.
    const bool was = m_loading;
    m_loading = true;
    tdzl->setExactValue(m_entry.rate());
    lzhdj->setText(numberText(m_entry.discountedPrice()));
    m_loading = was;
}

void TF_Spxs_Sele::rateEdited() {
    // Ignored while widgets are being filled, so a rate set by code does not recompute the amount.
    if (m_loading)
        return;
    m_entry.setRate(tdzl->value());
    tzje->setValue(m_entry.amount());
    lzhdj->setText(numberText(m_entry.discountedPrice()));
}

void TF_Spxs_Sele::tzjeKeyUp() {
    // No rate is derived from a typed amount when the quantity or price is 0, since no rate
    // follows from it. The same holds once the price came from history, where the typed amount
    // stands on its own.
    if (m_loading || m_historyPrice || m_entry.qty() == 0 || m_entry.price() == 0)
        return;
    m_entry.typeAmount(tzje->value());
    tdzl->setExactValue(m_entry.rate());
    lzhdj->setText(numberText(m_entry.discountedPrice()));
}

void TF_Spxs_Sele::cxGridViewCellDblClick() {
    // No current row (−1) means there is no price to take.
    const int row = cxGridView->currentRow();
    if (row < 0)
        return;
    m_entry.setPrice(cxGridView->value(row, QStringLiteral("ls_dj")).toDouble());
    // From here on, typed amounts leave the rate alone until afterActivate clears the flag.
    m_historyPrice = true;
    showAmounts();
}

LineValues TF_Spxs_Sele::currentLine() const {
    LineValues line = LineDialog::currentLine();
    // A typed amount the rate no longer follows (a price from the history) is kept as typed.
    if (m_historyPrice)
        line.amount = keptAmount(storedTotal(tzje->value()));
    // The cost extras are taken from the cost edit even while it is hidden; it then holds the cost
    // afterActivate loaded.
    line.extra = saleLineExtras(tcbj->value(), line.qty);
    return line;
}

bool TF_Spxs_Sele::btnOKClick() {
    Prompt& prompt = appPrompt();
    const double rate = m_entry.rate();
    const double qty = m_entry.qty();
    // A zero or negative rate is refused. A negative quantity stays allowed as a return; only zero
    // is refused.
    if (rate <= 0) {
        prompt.inform(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (qty == 0) {
        prompt.inform(QStringLiteral("数量不能为0，重新输入！"));
        return false;
    }
    bool minOk = false;
    // The lowest discount applies only if the parameter reads as a number, so an empty or
    // non-numeric value skips the check. Rounding to six places keeps equal values such as 0.8 and
    // 0.8 from failing on float noise.
    const double minimum = paraMinDiscount.trimmed().toDouble(&minOk);
    if (minOk && roundTo(rate - minimum, 6) < 0) {
        prompt.inform(QStringLiteral("商品的最低折扣为：“") + paraMinDiscount +
                      QStringLiteral("”，\r\n\r\n打折率不能低于最低折扣！"));
        return false;
    }
    // Example: quantity 5 against stock 3 in gkc. Where negative stock is barred the sale stops,
    // and an empty parameter counts as allowed. Otherwise the operator must confirm.
    if (roundTo(qty - gkc->text().toDouble(), 6) > 0) {
        if (!toBool(paraAllowNegativeStock, WhenEmpty::On)) {
            prompt.inform(QStringLiteral("库存数量小于销售数量，不能出库！"));
            return false;
        }
        if (!prompt.ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")))
            return false;
    }
    const double average =
        getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gsn->text()})
            .toDouble();
    // Both sides are rounded to cents. Price 10 at rate 0.8 gives 8.00, so an average purchase
    // price of 8.004 (8.00) passes, while 8.01 asks first.
    if (roundTo(m_entry.price() * rate, 2) < roundTo(average, 2) &&
        !prompt.ask(QStringLiteral("打折后售价小于进价，继续销售吗?")))
        return false;
    // Only after every check does the frame's confirmation write the line.
    return LineDialog::btnOKClick();
}

void TF_Spxs_Sele::btnSpsjClick() {
    // Does nothing while the button is hidden or disabled, whoever calls it.
    if (!btnSpsj->isVisible() || !btnSpsj->isEnabled())
        return;
    priceEdit->setFocus();
    TF_Price& picker = windowOnce(F_PriceOfSale, this);
    picker.setGoods(gsn->text(), gname->text());
    // A cancelled picker, or one with no chosen price, leaves the price as it was.
    if (picker.exec() != QDialog::Accepted || !picker.chosenPrice())
        return;
    m_entry.setPrice(*picker.chosenPrice());
    showAmounts();
}

bool TF_Spxs_Sele::eventFilter(QObject* watched, QEvent* event) {
    // The hint shows on focus-in only while the rate edit is visible and hides on focus-out. The
    // event is always passed on to the frame.
    if (watched == tdzl && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        ldzts->setVisible(event->type() == QEvent::FocusIn && tdzl->isVisible());
    return LineDialog::eventFilter(watched, event);
}

TF_Spxs_Sele* spxsLineDialog(QWidget* parent) {
    // Returns the one shared dialog, created on first use.
    return &windowOnce(F_Spxs_Sele, parent);
}
