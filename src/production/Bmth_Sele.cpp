/*
 * Line dialog of department returns, built on LineDialog. afterActivate finds the requisition line
 * (m_source) according to how the dialog was opened. It shows that line's goods and quantities,
 * and takes what may still be returned (m_open) from bmth::proposeReturnLine. The cost shown and
 * stored always comes from bmth::returnLineCost, using the quantity, the return (m_target) and the
 * edited line's place (m_lineId). btnOKClick checks the quantity against m_open and stores the
 * line with its links id2 and gl_djh2.
 */
#include "production/Bmth_Sele.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/PickerScratch.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"
#include "production/DeptWindowSetup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

QPointer<TF_Bmth_Sele> F_Bmth_Sele;

namespace {

QLineEdit* readOnlyField(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

TF_Bmth_Sele::TF_Bmth_Sele(QWidget* parent)
    : LineDialog(bmthKind(), parent), tgldjh(readOnlyField(this, QStringLiteral("tgldjh"))),
      tlysl(readOnlyField(this, QStringLiteral("tlysl"))),
      thhsl(readOnlyField(this, QStringLiteral("thhsl"))) {
    setObjectName(QStringLiteral("F_Bmth_Sele"));
    // The note is capped at 60 characters and refuses characters that would break SQL text.
    tnote->setMaxLength(60);
    refuseSqlCharacters(tnote);
    cxGridView->hide();
    // A return comes back at what its requisition line took out: the cost is shown, not typed.
    // The total is the returned share of the line's value, so the unit cost, the average the
    // requisition took out at, is rounded beside it.
    for (NumberEdit* e : {priceEdit, tzje}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    lgpjjj->setText(QStringLiteral("成本价(约)："));
    lzje->setText(QStringLiteral("总成本："));
    // Skipped while m_loading is set, so filling the fields during activation does not recompute
    // the cost halfway.
    connect(tsl, &NumberEdit::valueEdited, this, [this] {
        if (!m_loading)
            showCost();
    });
    lsl->setText(QStringLiteral("退回数量："));
    // The three requisition fields go below the rows the base dialog already laid out.
    const int row = m_input->rowCount();
    m_input->addWidget(new QLabel(QStringLiteral("领用单号："), this), row, 0);
    m_input->addWidget(tgldjh, row, 1);
    m_input->addWidget(new QLabel(QStringLiteral("领用数量："), this), row + 1, 0);
    m_input->addWidget(tlysl, row + 1, 1);
    m_input->addWidget(new QLabel(QStringLiteral("已退回数："), this), row + 2, 0);
    m_input->addWidget(thhsl, row + 2, 1);
    resize(560, 330);
}

void TF_Bmth_Sele::afterActivate(const LineDialogContext& context) {
    m_target = context.target;
    m_lineId = context.mode == LineDialogMode::Entry || context.mode == LineDialogMode::Pending
                   ? context.rowId
                   : 0;
    // The requisition line: the picked row's key, a collected row's or a return line's link.
    switch (context.mode) {
    // The picker's row key is the requisition line id (TF_Bmth_Add::selectedGoods).
    case LineDialogMode::PickerAdd:
        m_source = context.goods.toLongLong();
        break;
    case LineDialogMode::PickerModify:
        m_source =
            readScratch(m_kind, context.rowId).extra.value(QStringLiteral("id2")).toLongLong();
        break;
    default:
        m_source = readLine(m_kind, context.rowId).extra.value(QStringLiteral("id2")).toLongLong();
        break;
    }
    const auto rows = selectRecords(
        QStringLiteral("select b.g_sn,b.gl_djh,b.ly_sl,coalesce(b.ly_hhsl,0),b.ly_dj,a.g_name,"
                       "a.gg_name,a.dw_name,a.color_name,a.g_sccs,a.g_bz from jxc_bmlysp b join "
                       "jxc_goods a on a.g_sn=b.g_sn where b.id=?"),
        {m_source});
    // When the requisition line is gone, the record is empty and the fields show empty text and
    // zeros.
    const QSqlRecord r = rows.isEmpty() ? QSqlRecord() : rows.first();
    m_goods = r.value(0).toString();
    m_requisition = r.value(1).toString();
    // What the return may take: open on the line less what other waiting returns hold.
    m_open = bmth::proposeReturnLine(QString::number(m_source), m_target).qty;
    gsn->setText(m_goods);
    gname->setText(r.value(5).toString());
    ggname->setText(r.value(6).toString());
    dwname->setText(r.value(7).toString());
    colorname->setText(r.value(8).toString());
    gsccs->setText(r.value(9).toString());
    gbz->setText(r.value(10).toString());
    showStock(context.target.warehouse, m_goods);
    tgldjh->setText(m_requisition);
    tlysl->setText(roundedText(r.value(2).toDouble(), qtyDecimals));
    thhsl->setText(roundedText(r.value(3).toDouble(), qtyDecimals));
    // A new line proposes all that is available; other modes keep the quantity already entered.
    loadEntry(r.value(4).toDouble(),
              context.mode == LineDialogMode::PickerAdd ? m_open : m_entry.qty());
    showDeptLineFields(*this);
    lzje->setVisible(canSeePurchasePrice);
    tzje->setVisible(canSeePurchasePrice);
}

bmth::ReturnLineCost TF_Bmth_Sele::costOf(double qty) const {
    return bmth::returnLineCost(m_source, m_requisition, qty, m_target, m_lineId);
}

void TF_Bmth_Sele::showAmounts() {
    LineDialog::showAmounts();
    showCost();
}

// The previous m_loading is restored rather than cleared, so a call made during loading leaves the
// guard set.
void TF_Bmth_Sele::showCost() {
    const bmth::ReturnLineCost cost = costOf(m_entry.qty());
    const bool was = m_loading;
    m_loading = true;
    priceEdit->setValue(cost.price);
    tzje->setValue(cost.amount);
    m_loading = was;
}

bool TF_Bmth_Sele::btnOKClick() {
    const double qty = tsl->value();
    // Zero is judged at the edit's own decimals, so a quantity that rounds to zero there is
    // refused.
    if (sameAt(qty, 0, tsl->decimals())) {
        appPrompt().inform(QStringLiteral("数量不能为0，重新输入！"));
        return false;
    }
    // Compared to the quantity decimals, against m_open as read at activation: with 2 decimals and
    // m_open 2.5, a quantity of 2.501 passes. Saving and auditing re-test through
    // bmth::returnWithinOpen.
    if (roundTo(qty, qtyDecimals) > roundTo(m_open, qtyDecimals)) {
        appPrompt().inform(QStringLiteral("退回数量不能大于剩余数量！"));
        return false;
    }
    LineValues line = currentLine();
    const bmth::ReturnLineCost cost = costOf(qty);
    line.goods = m_goods;
    line.qty = qty;
    line.price = cost.price;
    line.amount = cost.amount;
    line.note = sanitizeText(tnote->text().trimmed());
    // The links replace any extra values currentLine carried, so the line always points at
    // m_source.
    line.extra = {{QStringLiteral("id2"), m_source}, {QStringLiteral("gl_djh2"), m_requisition}};
    storeLine(line);
    return true;
}
