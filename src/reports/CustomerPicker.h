#pragma once

#include "platform/grid/GridColumn.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The customer picker of the report windows: a panel laid over the window under the
// customer field, with the enabled customers of the shared list Q_Khxx, 确定 and 退出 (and,
// where the window offers it, "查询全部客户"). Typing in the field filters it to the
// customers whose name, short code or number holds the text.
class CustomerPicker : public QWidget {
    Q_OBJECT
public:
    CustomerPicker(const QList<GridColumn>& columns, const QString& okCaption,
                   const QString& cancelCaption, bool withAllBox, QWidget* parent);

    // Opens Q_Khxx on the enabled customers with their price level's name.
    void open();
    void close();
    // Shows the panel under the field, filtered by the trimmed text ('' for all).
    void showFiltered(const QString& text);
    // 确定: hands the focused customer on and hides the panel; false when none is listed.
    bool takeCurrent();
    // Lays the panel under the field, inside the window.
    void placeUnder(const QLineEdit& field);

    DataGrid* cxGrid;
    QCheckBox* chkAll = nullptr; // 查询全部客户
    QPushButton* btnOK;
    QPushButton* btnCancel;

signals:
    void picked(const QString& sn, const QString& name);
};

// The statement of Q_Khxx for the pickers.
QString customerPickerSql();
