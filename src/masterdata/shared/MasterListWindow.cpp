/*
 * Base of the master-list dialogs. It sends the frame's commands and row double clicks to the
 * virtual command(), and binds the window to one named query of F_DataModule. FormActivate runs on
 * each show, and the query is closed when the dialog finishes. Subclasses fill the list with
 * openList, and toggleShowsFlag lets the toggle item follow a flag of the focused row.
 */
#include "masterdata/shared/MasterListWindow.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterSearchDialog.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QVBoxLayout>

#include <algorithm>

MasterListWindow::MasterListWindow(const MasterListSpec& desc, const QString& queryName,
                                   const QString& rowCommand, QWidget* parent)
    : QDialog(parent), frame(new MasterListFrame(desc, this)), m_queryName(queryName),
      m_toggleItem(desc.toggleItem) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    connect(frame, &MasterListFrame::command, this, commandSlot(this, &MasterListWindow::command));
    // A double click runs rowCommand through the same command() as the buttons do.
    connect(frame->cxGrid, &DataGrid::rowDoubleClicked, this,
            commandSlot([this, rowCommand] { command(rowCommand); }));
}

DmQuery& MasterListWindow::query() const {
    // The query is looked up by name on each call and is shared through the data module; the
    // window does not own it.
    return F_DataModule->query(m_queryName);
}

void MasterListWindow::openList(const QString& sql, const QVariantList& binds) {
    openQuery(query(), sql, binds);
    // The model is handed to the frame after the query opens; a model already shown is not set
    // again.
    frame->setModel(&query());
}

void MasterListWindow::toggleShowsFlag(const QString& flagField) {
    connect(frame, &MasterListFrame::popupAboutToShow, this, commandSlot([this, flagField] {
                // The check state is read from the focused row just before the menu pops up; with
                // no rows, or no toggle item, nothing changes.
                if (QAction* toggle = frame->menuItem(m_toggleItem); toggle && frame->hasRows())
                    toggle->setChecked(frame->currentValue(flagField).toInt() != 0);
            }));
}

std::optional<QStringList> MasterListWindow::askCriteria(const SearchDialogSpec& desc) {
    // The dialog is kept in m_search and reused on later calls.
    MasterSearchDialog& search = windowOnce(m_search, this, desc);
    if (search.exec() != QDialog::Accepted)
        return std::nullopt;
    return search.criteria();
}

bool MasterListWindow::anyCriterion(const QStringList& criteria) {
    // Criteria that are only whitespace count as empty.
    return std::any_of(criteria.begin(), criteria.end(),
                       [](const QString& c) { return !c.trimmed().isEmpty(); });
}

void MasterListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void MasterListWindow::done(int result) {
    // The query is closed before QDialog::done on accept, on reject and on Esc alike.
    query().close();
    QDialog::done(result);
}
