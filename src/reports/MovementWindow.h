#pragma once

#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <functional>

class DmQuery;

class ClassPanel;
class DataGrid;
class QComboBox;
class DateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// The frame of the movement detail and summary: 查询日期 with the date menu, 商品类别 with the
// class panel, 商品相关信息, 仓库 and the search button, then the window's own check boxes;
// a bar of buttons and the banded grid over the window's shared query. F2 runs the search,
// Esc hides the class panel or closes the window, closing closes the query.
class MovementWindow : public QDialog {
    Q_OBJECT
public:
    MovementWindow(const QString& objectName, const QString& caption, const QString& query,
                   const char* searchCaption, QWidget* parent);

    virtual void FormActivate() = 0;
    virtual void btnSearchClick() = 0;
    void btnExcelClick();

    DateEdit* tdate1;
    DateEdit* tdate2;
    QToolButton* btnDate;
    QLineEdit* tClass;
    ClassPanel* classPanel;
    QLineEdit* tkey;
    QComboBox* comCk;
    QPushButton* btnSearch;
    QPushButton* btnExcel;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    DataGrid* cxGrid1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    // The filter row ends with boxes; the bar holds buttons, then 退出.
    void layOut(const QList<QWidget*>& boxes, const QList<QWidget*>& buttons);
    // Activation: key emptied, the current month to today, the warehouses, the class tree.
    void resetFilters();
    // The chosen warehouse's number; empty for 所有仓库.
    QString warehouse() const;
    void setFormats(const QStringList& amounts, const QStringList& quantities);
    // Shows the statement's rows (see openReportRows).
    void showRows(const QString& sql, const QVariantList& binds, const QString& countingSql = {},
                  const QVariantList& countingBinds = {});
    // The same for a statement that hands out its rows in its own order (see
    // openReportRowsInOrder).
    void showRowsInOrder(const QString& sql, const QVariantList& binds);
    // The same after `read`, which runs outside the window's thread where the set is a database
    // file, and `write`, in the window's thread once it is done (see
    // DmQuery::openAfterReading): the grid shows that it is counting meanwhile. An error of
    // either is shown as a command's, and leaves the grid empty.
    void showRowsInOrderAfter(std::function<void()> read, std::function<void()> write,
                              const QString& sql, const QVariantList& binds);
    // The same for showRows' statements.
    void showRowsAfter(std::function<void()> read, std::function<void()> write, const QString& sql,
                       const QVariantList& binds, const QString& countingSql,
                       const QVariantList& countingBinds);
    // The window's shared query, which its grid shows.
    DmQuery& shownQuery() const;
    // Prints the grid's rows as shown with the named template, when it has rows and 打印 is
    // enabled.
    void printGrid(const QString& name);

private:
    void showQuery(DmQuery& q);

    QString m_query;
};

// The column under the band's caption.
GridColumn banded(const char* band, GridColumn column);
