#pragma once

#include "masterdata/goods/GoodsInfoDialog.h"

#include <QPointer>

class NumberEdit;
class QLineEdit;
class QPushButton;

// One quote of a customer: adds a quote of a goods item ("添加报价") or changes one ("修改报价").
class TF_Khbj_Sele : public GoodsInfoDialog {
    Q_OBJECT
public:
    explicit TF_Khbj_Sele(QWidget* parent = nullptr);

    // Set before showing: a new quote of the goods for the customer, or the quote with this id.
    void setAdd(const QString& customerSn, const QString& goodsSn);
    void setModify(qint64 quoteId);

    void FormActivate();
    void btnOKClick();

    NumberEdit* tbj;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_mode; // "add" or "modi"
    QString m_customer;
    QString m_goods;
    qint64 m_quote = 0;
};

extern QPointer<TF_Khbj_Sele> F_Khbj_Sele;
