#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class NumberEdit;
class QComboBox;

// TF_Spxs "商品销售": sales on the document frame. The entry tab adds the amount due (tyfje,
// from the lines of every operator under the number), the amount received (tssje), the
// settlement mode (comJsfs) and the scan-to-pay button "微信收款(F6)"; the customer is chosen
// in its panel (partyPanel). The pending tab audits through TF_Spxs_Check and edits headers
// through TF_ModiDateXs; the query tab's "整单退货" hands an audited sale to the
// customer-return window (returnSourceDocNo) and closes.
class TF_Spxs : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget* parent = nullptr);

    void updateBottomJe() override;
    // "微信收款(F6)".
    void btnWxskClick();

    NumberEdit* tyfje;
    NumberEdit* tssje;
    QComboBox* comJsfs;
    QPushButton* btnWxsk;

protected:
    void resetEntryFields() override;
    void afterActivate() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryCountingSql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    QString showKitIssue(const DocTarget& target) override;
    QString showGiftPicker(const DocTarget& target) override;
    void showImport() override;
    LineDialog* lineDialogFor(qint64 lineId) override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;
    void choosePrintStyle() override;
    QString docsListTitle() const override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern QPointer<TF_Spxs> F_Spxs;
