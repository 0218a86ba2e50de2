#pragma once

#include "sales/WxcxLogic.h"

#include <QDialog>
#include <QPointer>

class DataGrid;
class DmQuery;
class QComboBox;
class DateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// 微信支付宝业务查询: the scan-to-pay records of a period (Q_Xjyh2), by payment type and by the
// sale's number or the operator, with their deletion, export and printed list. Opened from
// the reports panel (tjgl 9). F2 queries, Esc closes.
class TF_Wxcx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Wxcx(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearch1Click();
    void btn_DeleClick();
    void btn_Export0Click();
    void btn_PrinClick();
    WxcxFilter filter() const;

    DateEdit* tdate11;
    DateEdit* tdate12;
    QToolButton* btnMenu1;
    QComboBox* comZffs;
    QLineEdit* tKey1;
    QPushButton* btnSearch1;
    QPushButton* btn_Dele;
    QPushButton* btn_Export0;
    QPushButton* btn_Prin;
    QPushButton* btn_Exit;
    DataGrid* cxGrid1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    DmQuery& list() const;
};

extern QPointer<TF_Wxcx> F_Wxcx;
