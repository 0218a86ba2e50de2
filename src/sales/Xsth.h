#pragma once

#include "documents/DocumentWindow.h"

#include <QPointer>

class NumberEdit;
class QLabel;

// TF_Xsth "顾客退货": customer returns on the document frame. The entry tab adds the amount
// due from the lines (lysje) and the refund (tssje), the rest always booked to the customer's
// account; a whole sale handed over in returnSourceDocNo is copied when the window is shown,
// with its customer and warehouse locked until every line is gone. The pending tab audits
// through TF_Xsth_Check; nothing here asks about stock, as a return only brings goods back.
class TF_Xsth : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget* parent = nullptr);

    void updateBottomJe() override;
    // "添加商品(F2)": the picker, once a customer is named.
    void btnAddOldClick() override;
    // "删除": the line goes; due and refund become the due shown less the line's amount.
    void btnDelClick() override;
    // The copy of the sale named by returnSourceDocNo (activation); the hand-off is cleared.
    void copyReturnSource();

    QLabel* lysje; // the amount due
    QLabel* lRmb;  // "￥", shown once the picker added goods
    NumberEdit* tssje;

protected:
    void resetEntryFields() override;
    void afterActivate() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setDue(double due);
    void lockParty(bool locked);
};

extern QPointer<TF_Xsth> F_Xsth;
