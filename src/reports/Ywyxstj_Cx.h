#pragma once

#include <QDialog>

class CustomerPicker;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// 查询 of the salesperson statistics: narrows the sales detail to a customer (picked from the
// list under the field), a warehouse and a document type. Opening it forgets the customer
// picked before; 确定(F5) confirms, 退出(Esc) leaves the filters as they were but the
// customer.
class TF_Ywyxstj_Cx : public QDialog {
    Q_OBJECT
public:
    // customerSn: the window's picked customer (curCustomerSn), which the dialog clears and
    // sets.
    TF_Ywyxstj_Cx(QString& customerSn, QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();

    QLineEdit* tkh;
    QToolButton* btnKh;
    CustomerPicker* RzPanel_Kh;
    QComboBox* comCk;
    QComboBox* comType;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QString& m_customerSn;
};
