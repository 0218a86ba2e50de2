#pragma once

#include "reports/YwyxstjLogic.h"

#include <QDialog>
#include <QPointer>

class DataGrid;
class DmQuery;
class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TF_Ywyxstj_Cx;

// 业务员销售统计: tab 业务员销售明细 shows what each salesperson sold in a period, by document
// (Q_Xstj with the focused document's lines Q_Xstj1), by goods in total (Q_Xstj2 with the
// focused goods' sales lines Q_Xstj3) and line by line (Q_Xstj4); tab 业务员业绩统计 the
// sales, returns, collections, outstanding amounts and commission per salesperson (Q_Xstj5)
// with the amounts per customer of the focused one (Q_Xstj6). Opened by the reports panel
// (tjgl 8). F2 runs the statistics of the tab shown, Esc closes.
class TF_Ywyxstj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ywyxstj(QWidget* parent = nullptr);

    void FormActivate();
    // Tab 业务员销售明细
    void btnSearchClick();    // 统计(F2): the statistics of the sub-tab shown
    void setYwyDetailList();  // the lines of the focused document
    void setYwyDetailList2(); // the sales lines of the focused goods
    void btnQueryClick();
    void btnViewClick();
    void btnPrintClick();
    void btnExcelClick();
    // Tab 业务员业绩统计
    void btnSearch2Click();
    void setYwyDetailList3(); // the amounts per customer of the focused salesperson
    void btnView2Click();
    void btnPrint2Click();
    void btnExcel2Click();

    SalesDetailFilter detailFilter() const;
    bool showsPerformance() const;

    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWidget* cxTabSheet2;
    // 业务员销售明细
    DateEdit* tdate1;
    DateEdit* tdate2;
    QToolButton* btnDate;
    QComboBox* comYwy;
    QLabel* lblKey;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btnQuery;
    QPushButton* btnView;
    QPushButton* btnPrint;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    QTabWidget* cxPageControl2;
    QWidget* cxTabSheet3; // 销售单据表
    QWidget* cxTabSheet4; // 销售商品汇总
    QWidget* cxTabSheet5; // 销售商品明细
    DataGrid* cxGrid1;    // documents
    QWidget* RzPanel1;
    QLabel* lblDj;
    DataGrid* cxGrid2; // lines of the focused document
    DataGrid* cxGrid3; // goods summary
    QWidget* RzPanel2;
    QLabel* lblGoods;
    DataGrid* cxGrid4; // sales lines of the focused goods
    DataGrid* cxGrid5; // goods detail
    QMenu* PopupMenu1;
    // 业务员业绩统计
    DateEdit* tdate3;
    DateEdit* tdate4;
    QToolButton* btnDate2;
    QComboBox* comYwy2;
    QPushButton* btnSearch2;
    QPushButton* btnView2;
    QPushButton* btnPrint2;
    QPushButton* btnExcel2;
    QPushButton* btnClose2;
    DataGrid* cxGrid6; // performance
    QWidget* RzPanel3;
    QLabel* lblYwy;
    DataGrid* cxGrid7; // amounts per customer
    QMenu* PopupMenu2;

    TF_Ywyxstj_Cx* queryDialog();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    DmQuery& query(int n) const; // Q_Xstj, Q_Xstj1 ... Q_Xstj6
    void buildDetailTab();
    void buildPerformanceTab();
    void subTabChanged();
    void mainTabChanged();
    void layoutPanels();
    void applyFormatsAndRights();
    QString focusedNumber() const;
    // A list read aside: once its first rows are in, its first row is focused, and what the
    // window shows of it below (a document's lines, a salesperson's customers) follows.
    void focusFirstWhenRead(DataGrid& grid, DmQuery& list, QMetaObject::Connection& waiting);

    bool m_activating = false;
    QString m_customerSn; // curCustomerSn of the query dialog
    QString m_warehouse;  // the dialog's 仓库名称; empty for all
    SalesDocType m_docType = SalesDocType::All;
    QPointer<TF_Ywyxstj_Cx> m_queryDialog;
    QMetaObject::Connection m_linesWhenRead;
    QMetaObject::Connection m_customersWhenRead;
};

extern QPointer<TF_Ywyxstj> F_Ywyxstj;
