#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class NumberEdit;
struct UnsavedPurchase;

// The statements of a purchase window's lists, by the texts of their search fields.
struct PurchaseStatements {
    // The pending list: the supplier field and the document field.
    QString (*pending)(const QString& supplierText, const QString& docText, QVariantList& binds);
    // A query view: the query tab's supplier field and period.
    QString (*query)(DocView view, const QString& supplierText, const QString& from,
                     const QString& to, QVariantList& binds);
    // The lines of one audited document (binds: number).
    QString (*docLines)();
    // The rows of one goods item under the summary.
    QString (*summaryLines)(const QString& goods, const QString& supplierText, const QString& from,
                            const QString& to, QVariantList& binds);
    // What counts a query view faster than `query` (none: `query` counts itself).
    QString (*counting)(DocView view, const QString& supplierText, const QString& from,
                        const QString& to, QVariantList& binds) = nullptr;
};

// What the purchase receipt and return windows share on the document frame: the lists by
// their statements, the goods picker, the header edit TF_ModiDateJh, the amounts only with the
// right to see purchase prices, and the header of the unsaved document's print.
class PurchaseWindow : public DocumentWindow {
    Q_OBJECT
public:
    PurchaseWindow(const DocKind& kind, const DocWindowSpec& desc,
                   const PurchaseStatements& statements, QWidget* parent);

protected:
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryCountingSql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    void showHeaderEdit(const PendingDoc& doc) override;

    // The window's goods picker (kept in its global) for the target; the document's number
    // afterwards.
    template <class Picker> QString runPicker(QPointer<Picker>& global, const DocTarget& target) {
        Picker& picker = windowOnce(global, this);
        picker.FormActivate(target);
        picker.exec();
        return picker.copiedTo();
    }
    // The amounts of the bottom row and their captions "lyfje" and "lsfje": shown only with
    // the right to see purchase prices.
    void showAmountsByRight(std::initializer_list<QWidget*> amounts);
    // The paid amount as the save stores it: rounded in its field first with
    // paraRoundTotals.
    static double paidForSave(NumberEdit& paid);
    // The header on screen, for the unsaved document's print.
    void fillUnsavedHeader(UnsavedPurchase& header) const;

private:
    PurchaseStatements m_statements;
};
