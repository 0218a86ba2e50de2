/*
 * One list window class serves all four code lists, driven by the CodeListInfo of its kind. The
 * toolbar, grid columns, query name and list SQL all derive from it. Toolbar names reach
 * command(), which dispatches to the click handlers. The window also acts as a picker: setCaller
 * records the opener's tag and resets the pick. btnOKClick, a delete of a non-department entry, or
 * a new colour added for a goods dialog then set m_pickMade and m_picked for the opener to read.
 * TF_CodeListAdd adds an entry, or renames a department, and reports the serial it saved.
 */
#include "masterdata/codelists/CodeList.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QLineEdit>

// One global pointer per list window. Each QPointer becomes null once its window is destroyed.
QPointer<TF_Color> F_Color;
QPointer<TF_Dwgl> F_Dwgl;
QPointer<TF_HJxx> F_HJxx;
QPointer<TF_Dept> F_Dept;

namespace {

// Department leaves the switch for the final return, so every kind yields a query name.
QString queryName(CodeListKind kind) {
    switch (kind) {
    case CodeListKind::Colour:
        return QStringLiteral("Q_Color");
    case CodeListKind::Unit:
        return QStringLiteral("Q_Dw");
    case CodeListKind::Shelf:
        return QStringLiteral("Q_Hjxx");
    case CodeListKind::Department:
        break;
    }
    return QStringLiteral("Q_Dept");
}

MasterListSpec codeListSpec(CodeListKind kind) {
    const CodeListInfo& info = codeListInfo(kind);
    MasterListSpec s;
    s.toolbar = {{QStringLiteral("btnAdd"), QStringLiteral("增加")}};
    // Only departments get a 修改 button. btn_ModiClick also checks the kind itself.
    if (kind == CodeListKind::Department)
        s.toolbar.append({QStringLiteral("btn_Modi"), QStringLiteral("修改")});
    s.toolbar += {{QStringLiteral("btnDele"), QStringLiteral("删除")},
                  {QStringLiteral("btnOK"), QStringLiteral("确定")},
                  {QStringLiteral("btnExit"), QStringLiteral("退出")}};
    s.gridName = info.windowName;
    s.columns = {listColumn(info.snColumn, info.snCaption, 90),
                 listColumn(info.nameColumn, info.nameCaption, 180)};
    return s;
}

} // namespace

TF_CodeList::TF_CodeList(CodeListKind kind, QWidget* parent)
    : MasterListWindow(codeListSpec(kind), queryName(kind), QStringLiteral("btnOK"), parent),
      m_kind(kind) {
    const CodeListInfo& info = codeListInfo(kind);
    setObjectName(info.windowName);
    setWindowTitle(info.caption);
    resize(360, 400);
}

void TF_CodeList::command(const QString& name) {
    if (name == u"btnAdd")
        btnAddClick();
    else if (name == u"btn_Modi")
        btn_ModiClick();
    else if (name == u"btnDele")
        btnDeleClick();
    else if (name == u"btnOK")
        btnOKClick();
    else if (name == u"btnExit")
        btnExitClick();
}

void TF_CodeList::setCaller(const QString& tag) {
    m_caller = tag;
    m_pickMade = false;
    m_picked.clear();
}

void TF_CodeList::FormActivate() {
    reopen();
}

void TF_CodeList::reopen() {
    openList(codeListInfo(m_kind).listSql);
}

QString TF_CodeList::currentSn() const {
    return variantText(frame->currentValue(codeListInfo(m_kind).snColumn));
}

QString TF_CodeList::currentName() const {
    return variantText(frame->currentValue(codeListInfo(m_kind).nameColumn));
}

void TF_CodeList::pickCurrent() {
    m_pickMade = true;
    // With no current row, the pick is still marked as made but with an empty name, so the caller
    // still refills its list.
    m_picked = frame->hasCurrentRow() ? currentName() : QString();
}

TF_CodeListAdd& TF_CodeList::addDialog() {
    // windowOnce keeps the add dialog in m_add and reuses it across runs. That is why each handler
    // calls setMode before exec().
    return windowOnce(m_add, this, m_kind);
}

void TF_CodeList::btnAddClick() {
    TF_CodeListAdd& dialog = addDialog();
    dialog.setMode(QStringLiteral("add"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    reopen();
    // After reopening, the cursor moves to the new serial, so pickCurrent below picks the colour
    // just added.
    frame->cxGrid->locate(codeListInfo(m_kind).snColumn, dialog.savedSn());
    // A new colour goes into the goods dialog that waits for it at once.
    if (m_kind == CodeListKind::Colour && (m_caller == u"spxxgl_add" || m_caller == u"spxxgl_modi"))
        pickCurrent();
}

void TF_CodeList::btn_ModiClick() {
    if (m_kind != CodeListKind::Department || !frame->hasCurrentRow())
        return;
    TF_CodeListAdd& dialog = addDialog();
    dialog.setMode(QStringLiteral("modi"), currentSn(), currentName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The serial is read before reopen rebuilds the list, which can move the current row.
    const QString sn = currentSn();
    reopen();
    frame->cxGrid->locate(codeListInfo(m_kind).snColumn, sn);
}

void TF_CodeList::btnDeleClick() {
    if (!frame->hasRows() || !frame->hasCurrentRow())
        return;
    // deleteCodeListEntry asks the question and handles refusals. On false nothing changed and the
    // list is not reopened.
    if (!deleteCodeListEntry(m_kind, currentSn(), appPrompt()))
        return;
    reopen();
    // After a delete, colour, unit and shelf lists mark a pick of whatever row is current now, so
    // the caller's combo drops the deleted name. Departments do not.
    if (m_kind != CodeListKind::Department)
        pickCurrent();
}

void TF_CodeList::btnOKClick() {
    pickCurrent();
    accept();
}

void TF_CodeList::btnExitClick() {
    reject();
}

TF_CodeListAdd::TF_CodeListAdd(CodeListKind kind, QWidget* parent)
    : NameEditDialog(codeListInfo(kind).addWindowName, codeListInfo(kind).addCaption,
                     codeListInfo(kind).nameLabel, codeListInfo(kind).maxLength, parent),
      m_kind(kind) {
    setMinimumWidth(320);
}

void TF_CodeListAdd::setMode(const QString& mode, const QString& sn, const QString& name) {
    m_mode = mode;
    m_sn = sn;
    m_name = name;
}

void TF_CodeListAdd::showEvent(QShowEvent* event) {
    NameEditDialog::showEvent(event);
    // FormActivate runs inside runCommand on each show.
    runCommand([this] { FormActivate(); });
}

void TF_CodeListAdd::FormActivate() {
    // Clearing m_saved means a cancelled run reports no serial to btnAddClick.
    m_saved.clear();
    // Colours and units start empty; the shelf dialog and a new department keep the last text.
    if (m_mode == u"modi")
        tname->setText(m_name);
    else if (m_kind == CodeListKind::Colour || m_kind == CodeListKind::Unit)
        tname->clear();
    tname->setFocus();
}

void TF_CodeListAdd::btnSaveClick() {
    // Renaming keeps the serial, so m_saved is the department being edited.
    if (m_mode == u"modi") {
        if (!renameDepartment(m_sn, tname->text(), appPrompt()))
            return;
        m_saved = m_sn;
    } else {
        m_saved = addCodeListEntry(m_kind, tname->text(), appPrompt());
        // An empty serial means addCodeListEntry refused an empty name, so the dialog stays open
        // for another try.
        if (m_saved.isEmpty())
            return;
    }
    accept();
}
