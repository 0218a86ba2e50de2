/*
 * A base dialog that subclasses fill by calling buildList once with their query and columns, which
 * builds the button row and the grid. Showing runs FormActivate, which reopens the query; done
 * runs FormClose, which closes it. Subclasses implement the three button handlers and can call
 * modifyFocused and deleteFocused. These take the row id from the grid's id column and reopen the
 * list after a true result.
 */
#include "admin/RecordListDialog.h"

#include "dataaccess/DmQuery.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecordListDialog::RecordListDialog(const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : QDialog(parent) {
    setDialogFrame(this, objectName, caption);
}

void RecordListDialog::buildList(DmQuery& query, const QList<GridColumn>& columns, QLayout* above,
                                 std::initializer_list<QPushButton*> middle) {
    // buildList must run before the dialog is shown or closed: FormActivate and FormClose
    // dereference m_query without a check.
    m_query = &query;
    btn_Add = namedButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = namedButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Exit = namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    auto* buttons = buttonRow({btn_Add, btn_Modi}, {btn_Exit});
    // The middle buttons were made first; they go after 修改 in the row and in the tab order.
    QWidget* before = btn_Modi;
    // Inserting from index 2 places the middle buttons right after 增加 and 修改. For example, two
    // middle buttons land at 2 and 3, and 删除 at 4.
    int at = 2;
    for (QPushButton* b : middle) {
        buttons->insertWidget(at++, b);
        setTabOrder(before, b);
        before = b;
    }
    // 删除 is inserted after the loop so that it follows whatever middle buttons were given.
    buttons->insertWidget(at, btn_Dele);

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(columns);
    cxGrid->setFooterVisible(true);
    cxGrid->setModel(&query);

    auto* layout = new QVBoxLayout(this);
    if (above)
        layout->addLayout(above);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);

    connect(btn_Add, &QPushButton::clicked, this, commandSlot([this] { btn_AddClick(); }));
    connect(btn_Modi, &QPushButton::clicked, this, commandSlot([this] { btn_ModiClick(); }));
    connect(btn_Dele, &QPushButton::clicked, this, commandSlot([this] { btn_DeleClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // A double click on a row acts as 修改 on the focused row.
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, commandSlot([this] { btn_ModiClick(); }));
}

void RecordListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void RecordListDialog::FormActivate() {
    reopen();
}

// Overriding done catches accept, reject, Esc and the close button alike, so the query closes
// however the window ends.
void RecordListDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void RecordListDialog::FormClose() {
    m_query->close();
}

void RecordListDialog::reopen() {
    m_query->open();
    // fetchAll loads every row first, so rowCount below is the full count.
    cxGrid->fetchAll();
    // An existing current row is kept; only when the grid has rows but none current is the row
    // given by sourceRow(0) made current.
    if (cxGrid->currentRow() < 0 && cxGrid->rowCount() > 0)
        cxGrid->setCurrentRow(cxGrid->sourceRow(0));
}

qint64 RecordListDialog::focusedId() const {
    // A row whose id is null or not a number gives 0 through toLongLong, the same as having no
    // focused row.
    return cxGrid->currentValue(QStringLiteral("id")).toLongLong();
}

void RecordListDialog::modifyFocused(const std::function<bool(qint64)>& edit) {
    const qint64 id = focusedId();
    // 0 stands for no row, so edit is never called with it, and a false result from edit skips the
    // reopen.
    if (id == 0 || !edit(id))
        return;
    reopen();
    // locate moves the focus back to the edited record by its id once the query has run again.
    cxGrid->locate(QStringLiteral("id"), id);
}

void RecordListDialog::deleteFocused(const std::function<bool(qint64, Prompt&)>& remove) {
    const qint64 id = focusedId();
    // remove gets appPrompt() to ask or report. Only a true result reopens the list, which then
    // focuses the first row if none is current.
    if (id != 0 && remove(id, appPrompt()))
        reopen();
}
