#pragma once

#include "documents/DocumentWindow.h"
#include "stock/BsbyLogic.h"

#include <QPointer>

class QMenu;

// TF_Bsby "商品报损/报溢": losses (BS) and overflows (BY) on the document frame, one window
// for both. The entry tab's type combo comDjlx chooses the kind of the new document (fixed
// while it has lines, back to 商品报损 after every save); the pending tab lists both kinds
// and audits (canAudit, then the stock test), edits, re-dates (TF_ModiDate) and deletes
// them; the query tab shows one kind at a time (comType) in three views, filtered by the
// advanced query TF_Bsby_Cx, and un-audits from 单据表. Goods come through the picker
// TF_Bsby_Add and the line dialog TF_Bsby_Sele at the warehouse's cost.
class TF_Bsby : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget* parent = nullptr);

    const DocKind& kindOf(const QString& number) const override;
    void updateBottomJe() override;
    void cxPageChange(int index) override;

    // The entry tab's type (0 商品报损, 1 商品报溢).
    void comDjlxChange(int index);
    // The query tab's type and its advanced query.
    void comTypeChange(int index);
    void btnCxClick();
    bool queryOverflow() const;
    const LossQueryFilter& queryFilter() const { return m_filter; }

    QLabel* title;
    QComboBox* comDjlx;
    QComboBox* comType;
    QPushButton* btnCx;

protected:
    void resetEntryFields() override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;

private:
    // Captions of the entry tab and of the query tab by their types.
    void showEntryType();
    void showQueryType();

    QLabel* m_dateLabel = nullptr;
    QLabel* m_periodLabel = nullptr;
    LossQueryFilter m_filter;
};

extern QPointer<TF_Bsby> F_Bsby;
