/*
 * Edits one stocktake line: the counted quantity alone, with the book quantity and cost carried
 * along. afterActivate hides the price, amount and note widgets and reads the line by its mode.
 * Saved lines are read for Entry and Pending, the picker's scratch rows for PickerModify, and a
 * proposed line for new goods. btnOKClick rebuilds the line from the count and the kept book
 * quantity and cost, and stores it. kcpdLineDialog hands out the one instance.
 */
#include "stock/Kcpd_Sele.h"

#include "documents/DocLines.h"
#include "documents/DocWidgets.h"
#include "documents/PickerScratch.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/KcpdLogic.h"

#include <QLabel>
#include <QLineEdit>

QPointer<TF_Kcpd_Sele> F_Kcpd_Sele;

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : LineDialog(kcpdKind(), parent) {
    setObjectName(QStringLiteral("F_Kcpd_Sele"));
    lsl->setText(QStringLiteral("盘点数量："));
    cxGridView->hide();
    resize(560, 300);
}

void TF_Kcpd_Sele::afterActivate(const LineDialogContext& context) {
    for (QWidget* w :
         {static_cast<QWidget*>(lgpjjj), static_cast<QWidget*>(tgpjjj), static_cast<QWidget*>(lzje),
          static_cast<QWidget*>(tzje), static_cast<QWidget*>(lscjj), static_cast<QWidget*>(gscjj),
          static_cast<QWidget*>(lnote), static_cast<QWidget*>(tnote)})
        w->hide();
    LineValues line;
    switch (context.mode) {
    case LineDialogMode::Entry:
    case LineDialogMode::Pending:
        line = readLine(m_kind, context.rowId);
        break;
    case LineDialogMode::PickerModify:
        line = readScratch(m_kind, context.rowId);
        break;
    case LineDialogMode::NewGoods:
    case LineDialogMode::PickerAdd:
        // A line for new goods is proposed with quantity 0 for the target.
        line = m_kind.proposeLine(context.goods, 0, context.target);
        break;
    }
    // The book quantity and cost are kept in members so that confirmation writes back the values
    // the line was opened with, not fresh ones.
    m_book = line.extra.value(kBookColumn).toDouble();
    m_cost = line.price;
    loadEntry(m_cost, line.qty);
    // Selecting the whole count lets the first keystroke replace it.
    tsl->selectAll();
}

bool TF_Kcpd_Sele::btnOKClick() {
    const double counted = tsl->value();
    // Only negatives are refused; a count of 0 is stored as a count. Returning false leaves
    // nothing stored.
    if (counted < 0) {
        appPrompt().inform(QStringLiteral("数量不能为负数！"));
        return false;
    }
    LineValues line;
    line.goods = context().goods;
    line.price = m_cost;
    line.qty = counted;
    // With cost 5, book 10 and count 8, the header's rule gives 5 × (8 − 10) = −10.
    line.amount = countAmount(m_cost, counted, m_book);
    line.extra.insert(kBookColumn, m_book);
    storeLine(line);
    return true;
}

TF_Kcpd_Sele* kcpdLineDialog(QWidget* parent) {
    // windowOnce creates the dialog on the first call with this parent and returns the same one
    // afterwards.
    return &windowOnce(F_Kcpd_Sele, parent);
}
