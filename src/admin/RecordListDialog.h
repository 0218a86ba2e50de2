#pragma once

#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <functional>
#include <initializer_list>

class DataGrid;
class DmQuery;
class Prompt;
class QLayout;
class QPushButton;

// The frame the lists of operators, roles and account sets share: the buttons 增加, 修改,
// 删除 and 退出 above a grid over one of the data module's queries, which opens whenever the
// window is shown and closes with it. A double click modifies the focused row.
class RecordListDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the query and focuses the first row (on every showing).
    virtual void FormActivate();
    // Closes the query (when the window closes).
    virtual void FormClose();
    virtual void btn_AddClick() = 0;
    virtual void btn_ModiClick() = 0;
    virtual void btn_DeleClick() = 0;

    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    DataGrid* cxGrid = nullptr;

protected:
    RecordListDialog(const QString& objectName, const QString& caption, QWidget* parent);

    // Makes the buttons and the grid (columns as given, footer shown) over query and lays
    // them out below above, if given. The buttons of middle stand between 修改 and 删除.
    void buildList(DmQuery& query, const QList<GridColumn>& columns, QLayout* above = nullptr,
                   std::initializer_list<QPushButton*> middle = {});

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // Runs the query again; the grid keeps its current row, or focuses the first one.
    void reopen();
    // The id of the focused row; 0 without one.
    qint64 focusedId() const;
    // 修改: edit(id) on the focused row; after a save the list runs again and stays on the row.
    void modifyFocused(const std::function<bool(qint64)>& edit);
    // 删除: remove(id, prompt) on the focused row; after a deletion the list runs again.
    void deleteFocused(const std::function<bool(qint64, Prompt&)>& remove);

    DmQuery* m_query = nullptr;
};
