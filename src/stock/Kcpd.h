#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class NumberEdit;

// TF_Kcpd "库存盘点": stocktakes on the document frame. The entry tab counts goods of one
// warehouse (fixed while the stocktake has lines) through the picker TF_Kcpd_Add, the line
// dialog TF_Kcpd_Sele and the import TF_Kcpd_Import, and shows the book and counted totals
// (tkcsl, tpdsl); the pending tab audits without canAudit (a stocktake voided by later
// business is told) and re-dates through TF_ModiDate; the query tab shows 单据表 and 明细表
// with a number or goods search, un-audits, and cancels the audits of every document after
// the latest audited stocktake (btnUnChkAll).
class TF_Kcpd : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);

    void updateBottomJe() override;
    // "取消盘点之后的全部单据".
    void btnUnChkAllClick();

    NumberEdit* tkcsl;
    NumberEdit* tpdsl;
    QPushButton* btnUnChkAll;

protected:
    void resetEntryFields() override;
    void afterActivate() override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showImport() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;
};

extern QPointer<TF_Kcpd> F_Kcpd;
