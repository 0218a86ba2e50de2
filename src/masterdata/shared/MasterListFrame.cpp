/*
 * Builds a master-list body from a MasterListSpec and turns each tool button, menu item, search
 * button, Return in the key box and F2 into the one command signal carrying a component name; the
 * owning window decides what each name does. Buttons and menu actions are kept in hashes by name
 * for button() and menuItem(). Models and filters reach the grid through showModel and setFilter,
 * and both end in ensureCurrentRow, so the list keeps a current row while it has rows. showModel
 * and ensureCurrentRow are also free functions for grids outside the frame.
 */
#include "masterdata/shared/MasterListFrame.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListPrint.h"
#include "masterdata/shared/SearchBox.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

GridColumn listColumn(const QString& field, const QString& caption, int width, bool checkBox) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.checkBox = checkBox;
    // Only check-box columns are centred; other columns keep GridColumn's default alignment.
    if (checkBox)
        c.alignment = Qt::AlignCenter;
    return c;
}

MasterListFrame::MasterListFrame(const MasterListSpec& desc, QWidget* parent)
    : QWidget(parent), cxGrid(new DataGrid(this)), barPopupMenu(new QMenu(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("RzToolbar"));
    bar->setStyleSheet(
        QStringLiteral("#RzToolbar { background: #e4edf8; border-bottom: 1px solid #b7c8de; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->setSpacing(2);
    // Each tool button is flat and takes no focus, so clicking it leaves the focus in the key box
    // or grid; the name is captured by value for the signal.
    for (const ListCommand& c : desc.toolbar) {
        auto* b = new QPushButton(c.caption, bar);
        b->setObjectName(c.name);
        b->setFlat(true);
        b->setMinimumWidth(56);
        b->setFocusPolicy(Qt::NoFocus);
        barLayout->addWidget(b);
        // A duplicate name replaces the earlier entry, so button() returns the last button with
        // that name.
        m_buttons.insert(c.name, b);
        connect(b, &QPushButton::clicked, this,
                commandSlot([this, name = c.name] { emit command(name); }));
    }
    barLayout->addStretch();
    layout->addWidget(bar);

    // The key box, the search button and the F2 binding exist only when searchLabel is non-empty;
    // otherwise tkey and btnSearch2 stay null, which applyQuickSearch allows for.
    if (!desc.searchLabel.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 2, 8, 2);
        row->addWidget(new QLabel(desc.searchLabel, this));
        tkey = new QLineEdit(this);
        tkey->setObjectName(QStringLiteral("tkey"));
        tkey->setMinimumWidth(220);
        // The characters the lists drop, whether typed or pasted.
        connect(tkey, &QLineEdit::textChanged, this,
                commandSlot([this](const QString& text) { dropKeyFilterCharacters(tkey, text); }));
        row->addWidget(tkey);
        btnSearch2 = new QPushButton(QStringLiteral("查询(F2)"), this);
        btnSearch2->setObjectName(QStringLiteral("btnSearch2"));
        row->addWidget(btnSearch2);
        connect(btnSearch2, &QPushButton::clicked, this,
                commandSlot([this] { emit command(QStringLiteral("btnSearch2")); }));
        // Return in the key box, the search button and F2 all emit the same name, so the window
        // answers a single command.
        connect(tkey, &QLineEdit::returnPressed, this,
                commandSlot([this] { emit command(QStringLiteral("btnSearch2")); }));
        if (!desc.searchNote.isEmpty()) {
            searchNote = new QLabel(desc.searchNote, this);
            searchNote->setStyleSheet(QStringLiteral("color: blue;"));
            row->addWidget(searchNote);
        }
        row->addStretch();
        layout->addLayout(row);
        bindKey(this, QKeySequence(Qt::Key_F2),
                commandSlot([this] { emit command(QStringLiteral("btnSearch2")); }));
    }

    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(desc.columns);
    // The footer shows only when at least one column has a summary kind other than None.
    bool footer = false;
    for (const GridColumn& c : desc.columns)
        footer = footer || c.footer.kind != SummaryKind::None;
    cxGrid->setFooterVisible(footer);
    layout->addWidget(cxGrid, 1);

    barPopupMenu->setObjectName(QStringLiteral("barPopupMenu"));
    for (const ListCommand& c : desc.menu) {
        QAction* a = barPopupMenu->addAction(c.caption);
        a->setObjectName(c.name);
        // Only the item named by toggleItem is checkable; its checked state is set by the window
        // through popupAboutToShow.
        a->setCheckable(c.name == desc.toggleItem);
        m_items.insert(c.name, a);
        connect(a, &QAction::triggered, this,
                commandSlot([this, name = c.name] { emit command(name); }));
    }
    // Without menu items no context-menu handler is connected, so a right click on the grid does
    // nothing.
    if (!desc.menu.isEmpty())
        connect(cxGrid, &DataGrid::contextMenuRequested, this,
                commandSlot([this](const QPoint& at) {
                    // The signal is emitted synchronously before exec, so its handlers can update
                    // check states before the menu appears; exec blocks until the menu closes.
                    emit popupAboutToShow();
                    barPopupMenu->exec(at);
                }));
}

void MasterListFrame::setModel(QAbstractItemModel* model) {
    showModel(*cxGrid, model);
}

void MasterListFrame::setFilter(const GridFilter& filter) {
    cxGrid->setFilter(filter);
    // The filter may hide the current row, so a current row is ensured again afterwards.
    ensureCurrentRow();
}

void MasterListFrame::ensureCurrentRow() {
    ::ensureCurrentRow(*cxGrid);
}

void showModel(DataGrid& grid, QAbstractItemModel* model) {
    // The same model is not set twice, because the grid follows a reopened query by itself.
    if (grid.model() != model)
        grid.setModel(model);
    ensureCurrentRow(grid);
}

void ensureCurrentRow(DataGrid& grid) {
    // Row 0 of the shown (filtered) model is mapped back through sourceRow before it is made
    // current, so the first row on screen is chosen.
    if (grid.currentRow() < 0 && grid.shownModel()->rowCount() > 0)
        grid.setCurrentRow(grid.sourceRow(0));
}

bool MasterListFrame::hasRows() {
    return cxGrid->rowCount() > 0;
}

bool MasterListFrame::hasCurrentRow() const {
    return cxGrid->currentRow() >= 0;
}

QVariant MasterListFrame::currentValue(const QString& field) const {
    return cxGrid->currentValue(field);
}

void MasterListFrame::applyQuickSearch(const QStringList& fields) {
    // Without a search row the key is empty, and quickSearchFilter turns that into an empty filter
    // that shows every row.
    setFilter(quickSearchFilter(fields, tkey ? tkey->text() : QString()));
}

void MasterListFrame::printList(const QString& name, const QString& title, Prompt& prompt) {
    printMasterList(name, title, *cxGrid, this, prompt);
}

void MasterListFrame::exportList(Prompt& prompt) {
    cxGrid->exportWithDialog(prompt);
}
