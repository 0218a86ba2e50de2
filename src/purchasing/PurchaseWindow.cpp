/*
 * Holds what the purchase receipt and return windows share. Each list statement is delegated to a
 * function pointer in PurchaseStatements and fed the texts of the pending or query tab's fields.
 * The header edit opens TF_ModiDateJh with the kind's tag, and amounts show only with
 * canSeePurchasePrice. The save's paid amount and the unsaved print's header come from the fields
 * on screen.
 */
#include "purchasing/PurchaseWindow.h"

#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/ModiDateJh.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

PurchaseWindow::PurchaseWindow(const DocKind& kind, const DocWindowSpec& desc,
                               const PurchaseStatements& statements, QWidget* parent)
    : DocumentWindow(kind, desc, parent), m_statements(statements) {}

QString PurchaseWindow::pendingSql(QVariantList& binds) const {
    return m_statements.pending(tGhsName->text(), tchkKey->text(), binds);
}

QString PurchaseWindow::querySql(DocView view, QVariantList& binds) const {
    return m_statements.query(view, queryPartyText(), periodFromText(), periodToText(), binds);
}

QString PurchaseWindow::queryCountingSql(DocView view, QVariantList& binds) const {
    // Without a counting statement an empty text is answered, and query then counts the view
    // itself.
    if (!m_statements.counting)
        return {};
    return m_statements.counting(view, queryPartyText(), periodFromText(), periodToText(), binds);
}

QString PurchaseWindow::queryDocLinesSql() const {
    return m_statements.docLines();
}

QString PurchaseWindow::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    return m_statements.summaryLines(goods, queryPartyText(), periodFromText(), periodToText(),
                                     binds);
}

void PurchaseWindow::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDateJh& dialog = windowOnce(F_ModiDateJh, this);
    dialog.FormActivate(kind().tag, doc);
    dialog.exec();
}

void PurchaseWindow::showAmountsByRight(std::initializer_list<QWidget*> amounts) {
    for (const char* name : {"lyfje", "lsfje"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setVisible(canSeePurchasePrice);
    for (QWidget* w : amounts)
        w->setVisible(canSeePurchasePrice);
}

double PurchaseWindow::paidForSave(NumberEdit& paid) {
    // With paraRoundTotals the field itself is rewritten with the stored value, so what is shown
    // matches what is saved.
    if (toBool(paraRoundTotals))
        paid.setValue(storedPaid(paid.value()));
    return paid.value();
}

void PurchaseWindow::fillUnsavedHeader(UnsavedPurchase& header) const {
    header.supplierSn = partySn();
    header.warehouseName = comCk->currentText();
    header.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    header.note = tnote->text();
    header.handlerName = comUser->currentText();
}
