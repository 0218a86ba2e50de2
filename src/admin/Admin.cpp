/*
 * The operator list window. It shows the query Q_Admin with a count footer under the number column
 * and filters it by the typed key against name and number. Add, modify and delete go through the
 * add and modify dialogs and the AdminLogic functions, and add reopens the list when its dialog is
 * accepted. Copy keeps one operator's fields in m_copy; paste writes them as a new operator and
 * moves the focus to it. The paste item is enabled only after a copy made since the window was
 * last activated.
 */
#include "admin/Admin.h"

#include "admin/Admin_Add.h"
#include "admin/Admin_Modi.h"
#include "dataaccess/DataModule.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

QPointer<TF_Admin> F_Admin;

TF_Admin::TF_Admin(QWidget* parent)
    : RecordListDialog(QStringLiteral("F_Admin"), QStringLiteral("操作员设置"), parent) {
    resize(560, 420);

    tkey = namedEdit(this, QStringLiteral("tkey"));
    refuseSqlCharacters(tkey);
    btnSearch2 = namedButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch2);

    GridColumn sn{QStringLiteral("a_sn"), QStringLiteral("编号"), 100};
    sn.footer = {SummaryKind::Count, QStringLiteral("数量："), {}};
    buildList(F_DataModule->query(QStringLiteral("Q_Admin")),
              {sn,
               {QStringLiteral("a_name"), QStringLiteral("用户名称"), 180},
               {QStringLiteral("r_name"), QStringLiteral("所属角色"), 180}},
              search);

    popMenu = new QMenu(this);
    popMenu->addAction(QStringLiteral("增加(&V)"), this,
                       commandSlot(this, &TF_Admin::btn_AddClick));
    popMenu->addAction(QStringLiteral("修改(&W)"), this,
                       commandSlot(this, &TF_Admin::btn_ModiClick));
    popMenu->addAction(QStringLiteral("删除(&X)"), this,
                       commandSlot(this, &TF_Admin::btn_DeleClick));
    popMenu->addAction(QStringLiteral("复制操作员(&Y)"), this,
                       commandSlot(this, &TF_Admin::copyClick));
    actPaste = popMenu->addAction(QStringLiteral("粘贴操作员(&Z)"), this,
                                  commandSlot(this, &TF_Admin::pasteClick));

    connect(btnSearch2, &QPushButton::clicked, this, commandSlot(this, &TF_Admin::btnSearch2Click));
    connect(tkey, &QLineEdit::returnPressed, this, commandSlot(this, &TF_Admin::btnSearch2Click));
    connect(cxGrid, &DataGrid::contextMenuRequested, this, commandSlot([this](const QPoint& at) {
                // The enabled state is set each time the menu opens, so the paste item follows the
                // latest copy or reset.
                actPaste->setEnabled(m_copied);
                popMenu->popup(at);
            }));
    bindKey(this, Qt::Key_F2, commandSlot([this] { btnSearch2Click(); }));
}

void TF_Admin::FormActivate() {
    // Each activation forgets any copy from an earlier opening.
    m_copied = false;
    reopen();
}

void TF_Admin::btnSearch2Click() {
    const QString key = sanitizeText(tkey->text().trimmed());
    cxGrid->setQuickSearch({QStringLiteral("a_name"), QStringLiteral("a_sn")}, key);
}

void TF_Admin::btn_AddClick() {
    if (windowOnce(F_Admin_Add, this).exec() == QDialog::Accepted)
        reopen();
}

void TF_Admin::btn_ModiClick() {
    modifyFocused([this](qint64 id) { return windowOnce(F_Admin_Modi, this).editOperator(id); });
}

void TF_Admin::btn_DeleClick() {
    deleteFocused(deleteOperator);
}

void TF_Admin::copyClick() {
    const qint64 id = focusedId();
    // With no focused row the id is 0, and any earlier copy is kept.
    if (id == 0)
        return;
    m_copy = copyOperator(id);
    m_copied = true;
}

void TF_Admin::pasteClick() {
    if (!m_copied)
        return;
    const QString name = pasteOperator(m_copy);
    // The list is reopened first so that the new row is present before it is located by the
    // returned name.
    reopen();
    cxGrid->locate(QStringLiteral("a_name"), name);
}
