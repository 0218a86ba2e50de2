/*
 * Adapts the shared line dialog to customer returns. The constructor renames the price caption,
 * hides the total caption, places a price-level button right of the price field and sets the
 * history grid's columns. The history lists earlier sales of the goods to the customer. showEvent
 * hides the amount and purchase-cost widgets and ties the price widgets to the sales-price right
 * and paraEditSalesPrice. currentLine adds the return cost to each line, and btnSpsjClick fills
 * the price from the TF_Price picker.
 */
#include "sales/Xsth_Sele.h"

#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/Price.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/XsthLogic.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

QPointer<TF_Xsth_Sele> F_Xsth_Sele;

namespace {

// The grid of the dialog's layout that holds the widget.
QGridLayout* gridHolding(QLayout* layout, QWidget* w) {
    if (!layout)
        return nullptr;
    if (auto* g = qobject_cast<QGridLayout*>(layout); g && g->indexOf(w) >= 0)
        return g;
    // Non-layout items give a null layout(), which the recursive call rejects at once.
    for (int i = 0; i < layout->count(); ++i)
        if (QGridLayout* g = gridHolding(layout->itemAt(i)->layout(), w))
            return g;
    return nullptr;
}

} // namespace

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent)
    : LineDialog(xsthKind(), parent, QStringLiteral("tgsj")),
      btnSpsj(docToolButton(this, QStringLiteral("btnSpsj"), QStringLiteral("..."))) {
    setObjectName(QStringLiteral("F_Xsth_Sele"));
    btnSpsj->setToolTip(QStringLiteral("选择商品售价"));
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->text() == u"参考进价：")
            l->setText(QStringLiteral("退货单价："));
        else if (l->text() == u"总金额：")
            l->hide();
    }
    // The button takes the cell right of the price field on the same row; a price field at row 2,
    // column 1 puts the button at row 2, column 2.
    if (QGridLayout* g = gridHolding(layout(), priceEdit)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        g->getItemPosition(g->indexOf(priceEdit), &row, &column, &rows, &columns);
        g->addWidget(btnSpsj, row, column + 1);
    }
    cxGridView->setColumns({textColumn(QStringLiteral("j_jhrq"), QStringLiteral("销售日期"), 90),
                            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                            amountColumn(QStringLiteral("th_dj"), QStringLiteral("销售单价")),
                            qtyColumn(QStringLiteral("th_sl"), QStringLiteral("数量"), 70, true),
                            amountColumn(QStringLiteral("th_zje"), QStringLiteral("总金额"))});
    connect(btnSpsj, &QToolButton::clicked, this, commandSlot(this, &TF_Xsth_Sele::btnSpsjClick));
}

// The sales history of the chosen goods for the target's customer; the builder appends the bind
// values.
QString TF_Xsth_Sele::historySql(const LineDialogContext& context, QVariantList& binds) const {
    return customerReturnHistorySql(context.goods, context.target.party, binds);
}

void TF_Xsth_Sele::afterActivate(const LineDialogContext& context) {
    // A new line starts at quantity 1, not at the quantity of the previous return.
    if (context.mode == LineDialogMode::PickerAdd || context.mode == LineDialogMode::NewGoods)
        loadEntry(m_entry.price(), 1, m_entry.rate());
}

void TF_Xsth_Sele::showEvent(QShowEvent* event) {
    // The base showEvent runs first, so these visibility and enabled states win over whatever it
    // sets on each show.
    LineDialog::showEvent(event);
    // The return shows no amount field and no last purchase price.
    for (QWidget* w : std::initializer_list<QWidget*>{lzje, tzje, gscjj, lscjj})
        w->hide();
    // The price follows the right to see sales prices; without paraEditSalesPrice the
    // proposed price stands.
    for (QWidget* w : std::initializer_list<QWidget*>{lgpjjj, priceEdit, btnSpsj})
        w->setVisible(canSeeSalesPrice);
    // Without paraEditSalesPrice the price and its picker button stay visible to those with the
    // right but cannot be changed.
    priceEdit->setEnabled(toBool(paraEditSalesPrice));
    btnSpsj->setEnabled(toBool(paraEditSalesPrice));
}

LineValues TF_Xsth_Sele::currentLine() const {
    // extra carries returnLineCost for the line's goods and quantity at the dialog's target,
    // recomputed each time the line is read.
    LineValues line = LineDialog::currentLine();
    line.extra = returnLineCost(line.goods, line.qty, context().target);
    return line;
}

void TF_Xsth_Sele::btnSpsjClick() {
    priceEdit->setFocus();
    const ScopedHandoff result(dialogResult, QStringLiteral("xsth"));
    TF_Price picker(this);
    picker.setGoods(gsn->text(), gname->text());
    // A cancelled picker, or one with no chosen price, leaves the price unchanged.
    if (picker.exec() != QDialog::Accepted || !picker.chosenPrice())
        return;
    priceEdit->setExactValue(*picker.chosenPrice()); // the level price as stored, unrounded
    // Then the same follow-up as a typed price edit runs.
    priceEdited();
}

TF_Xsth_Sele* xsthLineDialog(QWidget* parent) {
    // Returns the single dialog kept in F_Xsth_Sele, through windowOnce.
    return &windowOnce(F_Xsth_Sele, parent);
}
