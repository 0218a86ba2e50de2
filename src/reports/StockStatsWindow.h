#pragma once

#include "platform/grid/GridColumn.h"
#include "reports/CustomerPicker.h"
#include "reports/ReportKit.h"
#include "reports/ReportQueries.h"

#include <QDialog>
#include <functional>

class ClassPanel;
class DataGrid;
class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// One list of a ledger report: 单据表 (ledger rows of documents) or 汇总表 (sums).
struct StockStatsTable {
    QString caption; // the radio button's caption; empty for a report of one list
    QString query;   // the shared query it shows (Q_Rktj, Q_Mltj, Q_Fhtj)
    QList<GridColumn> columns;
    std::function<QString(const LedgerReportFilter&, QVariantList&)> sql;
    QString printTemplate;
    // A statement of the same rows that counts and totals them faster (see openReportRows);
    // an empty result, or none, counts the rows as they are first read.
    std::function<QString(const LedgerReportFilter&, QVariantList&)> counting{};
    bool printsTitle = false; // the template reads the window caption as "title"
    bool documents = true;    // rows of documents: 数据过滤, 查看单据, 复制单据号
    QStringList amounts{};    // fields in the amount format
    QStringList quantities{}; // fields in the quantity format
};

// What a ledger report window offers; the window reads it and is not changed per report.
struct StockStatsSpec {
    QString objectName;
    QString caption;
    QString partnerLabel; // 供货商/部门, 客户/部门
    PickerSource partners;
    QList<GridColumn> pickerColumns;
    QString keyLabel;
    bool warehouseList = false;
    bool classField = false;
    // The class applies only once one was chosen (the class field is not empty).
    bool classOnlyWhenChosen = false;
    bool employeeList = false;
    QString allDocuments;                       // 所有单据(&X)
    QList<QPair<QString, QString>> dataFilters; // the other items: caption, flag
    DeptTemplates templates = DeptTemplates::ByRight;
    QList<StockStatsTable> tables;
    // Shows and hides the columns of a table by the price rights and the parameters.
    std::function<void(int table, DataGrid& grid)> visibility;
    std::function<bool()> mayPrint;
};

// The frame of the receipt and issue statistics, the statements and the margin and delivery
// cost reports: a period with the date menu, a partner field with its picker (partners and
// departments), a key field, optionally a warehouse list, a class field with its panel and
// an employee list; 查询(F2), 查看单据, 打印, 数据过滤, 导出, 退出 (Esc); one list or two
// (单据表 / 汇总表) with their footers. The report's statements take the conditions as
// bound values.
class StockStatsWindow : public QDialog {
    Q_OBJECT
public:
    StockStatsWindow(StockStatsSpec statsSpec, QWidget* parent);

    void FormActivate();
    void btnSearchClick();
    void btnViewClick();
    void btnPrintClick();
    void btnExcelClick();
    // 数据过滤: the rows whose flag holds it stay (every row for an empty flag).
    void filterBy(const QString& flag);
    void partnerTyped();
    void partnerPicked(const QString& sn, const QString& name);

    LedgerReportFilter filter() const;
    int currentTable() const;
    DataGrid* grid(int table) const { return m_grids.value(table); }
    DataGrid* currentGrid() const { return grid(currentTable()); }
    const QString& partner() const { return m_partner; }

    DateEdit* tdate1;
    DateEdit* tdate2;
    QToolButton* btnDate;
    QLineEdit* tghs;
    QComboBox* comCk = nullptr;
    QLineEdit* tClass = nullptr;
    ClassPanel* classPanel = nullptr;
    QLineEdit* tkey;
    QComboBox* comYwy = nullptr;
    QPushButton* btnSearch;
    QPushButton* btnView;
    QPushButton* btnPrint;
    QToolButton* btnFilter;
    QMenu* filterMenu;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    QList<QRadioButton*> tableButtons;
    QStackedWidget* stack;
    CustomerPicker* partnerPanel;
    QMenu* PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void applyFormatsAndVisibility();
    void tableChosen(int table);

    StockStatsSpec m_spec;
    QList<DataGrid*> m_grids;
    QString m_partner; // the chosen partner's number while the partner field is not empty
    bool m_activating = false;
};

// Footer helpers of the ledger reports' columns.
GridColumn ledgerColumn(const char* field, const char* caption, int width);
GridColumn ledgerSum(const char* field, const char* caption, int width);
// "记录数：" under the first column, the row count under the second.
QList<GridColumn> ledgerHead(const char* field1, const char* caption1, int width1,
                             const char* field2, const char* caption2, int width2);
// The picker's columns for suppliers (编号 ... 联系地址) or customers.
QList<GridColumn> partnerPickerColumns(bool suppliers);
// The partners and departments of a picker (Q_Ghsxx or Q_Khxx).
PickerSource partnersAndDepartments(bool suppliers);
// Shows or hides the named columns.
void showColumns(DataGrid& grid, const QStringList& fields, bool shown);
