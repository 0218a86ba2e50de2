#pragma once

#include "platform/grid/GridColumn.h"

#include <QStringList>
#include <QWidget>

class DataGrid;
class DmQuery;
class QCheckBox;
class QLineEdit;
class QPushButton;

// What a partner picker lists: a shared query, its statement, the number and name columns,
// and the columns typing searches. By default the enabled customers of Q_Khxx.
struct PickerSource {
    QString query = QStringLiteral("Q_Khxx");
    QString sql;
    QString snField = QStringLiteral("kh_sn");
    QString nameField = QStringLiteral("kh_name");
    QStringList searched{QStringLiteral("kh_name"), QStringLiteral("kh_jm"),
                         QStringLiteral("kh_sn")};
};

// The customer picker of the report windows: a panel laid over the window under the
// customer field, with the enabled customers of the shared list Q_Khxx, 确定 and 退出 (and,
// where the window offers it, "查询全部客户"). Typing in the field filters it to the
// customers whose name, short code or number holds the text. Given another source it lists
// that (suppliers and departments, say).
class CustomerPicker : public QWidget {
    Q_OBJECT
public:
    CustomerPicker(const QList<GridColumn>& columns, const QString& okCaption,
                   const QString& cancelCaption, bool withAllBox, QWidget* parent);

    void setSource(const PickerSource& source);
    // Opens the source's query (Q_Khxx on the enabled customers with their price level's
    // name by default).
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

private:
    DmQuery& list() const;
    PickerSource m_source;
};

// The statement of Q_Khxx for the pickers.
QString customerPickerSql();
