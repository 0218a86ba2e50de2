#pragma once

#include "masterdata/shared/MasterListWindow.h"

#include <QPointer>

class DataGrid;
class QFrame;
class QPushButton;
class QToolButton;

// The quotes of one customer ("客户报价--" + the customer's name), opened by the customer list
// for its focused customer. 增加 picks a goods item in the goods panel and opens the quote
// dialog; 修改 opens it on the focused quote.
class TF_Khbj : public MasterListWindow {
    Q_OBJECT
public:
    explicit TF_Khbj(QWidget* parent = nullptr);

    // The customer whose quotes the window shows; set before showing.
    void setCustomer(const QString& sn, const QString& name);
    QString customerSn() const { return m_customer; }

    void FormActivate() override;
    void btnSele1Click();
    void btnOK2Click();
    void btnGExitClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void command(const QString& name) override;

    // The frame shows the quotes in its grid, named cxGrid1.
    QToolButton* btnSele1;
    QFrame* RzPanel_Goods;
    DataGrid* cxGridGoods;
    QPushButton* btnOK2;
    QPushButton* btnGExit;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reopenQuotes();
    QString m_customer;
};

extern QPointer<TF_Khbj> F_Khbj;
