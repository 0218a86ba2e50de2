#pragma once

#include <QDialog>
#include <QPointer>

class CustomerPicker;
class DataGrid;
class DmQuery;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

// 今日事件提醒: the goods whose stock has fallen below their minimum (商品库存量报警, Q_Kcbj)
// and the customers who still owe money (我方收款提醒, Q_Sjtx1), with the counts of both in
// the footer. Opened by the stock panel's 库存报警 and once after login when the parameters
// ask for it. F2 queries the tab shown, Esc closes (or hides the customer picker first).
class TF_Kcbj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearchClick();  // the stock alarm of the chosen warehouse
    void btnSearch2Click(); // the customers who owe
    void btnPrintClick();
    void btnExcelClick();
    void fillWarehouses();
    bool showsAlarm() const;

    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWidget* cxTabSheet2;
    QComboBox* comCk;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btnPrint;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    DataGrid* cxGrid1;
    QLineEdit* tkh;
    QToolButton* btnKh;
    QPushButton* btnSearch2;
    QPushButton* btnExcel2;
    QPushButton* btnClose2;
    DataGrid* cxGrid2;
    CustomerPicker* RzPanel_Kh;
    QLabel* lblKc; // 库存提醒
    QLabel* lblQk; // 欠款提醒
    QMenu* PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    DmQuery& alarm() const;
    DmQuery& owing() const;
    void tabChanged(int index);
    void applyFormats();

    QString m_customerSn; // the picked customer (curCustomerSn)
    bool m_refilling = false;
};

extern QPointer<TF_Kcbj> F_Kcbj;
