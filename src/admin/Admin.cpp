#include "admin/Admin.h"

#include "admin/Admin_Add.h"
#include "admin/Admin_Modi.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/TextUtils.h"
#include "platform/DialogKit.h"
#include "platform/Prompt.h"
#include "platform/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Admin* F_Admin = nullptr;

namespace {

DmQuery& adminQuery() {
    return F_DataModule->query(QStringLiteral("Q_Admin"));
}

} // namespace

TF_Admin::TF_Admin(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Admin"), QStringLiteral("操作员设置"));
    F_Admin = this;
    resize(560, 420);

    tkey = namedEdit(this, QStringLiteral("tkey"));
    refuseSqlCharacters(tkey);
    btnSearch2 = namedButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch2);

    btn_Add = namedButton(this, QStringLiteral("btn_Add"), QStringLiteral("增加"));
    btn_Modi = namedButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Exit = namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    auto* buttons = buttonRow({btn_Add, btn_Modi, btn_Dele}, {btn_Exit});

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    GridColumn sn{QStringLiteral("a_sn"), QStringLiteral("编号"), 100};
    sn.footer = {SummaryKind::Count, QStringLiteral("数量："), {}};
    cxGrid->setColumns({sn,
                        {QStringLiteral("a_name"), QStringLiteral("用户名称"), 180},
                        {QStringLiteral("r_name"), QStringLiteral("所属角色"), 180}});
    cxGrid->setFooterVisible(true);
    cxGrid->setModel(&adminQuery());

    popMenu = new QMenu(this);
    popMenu->addAction(QStringLiteral("增加(&V)"), this, &TF_Admin::btn_AddClick);
    popMenu->addAction(QStringLiteral("修改(&W)"), this, &TF_Admin::btn_ModiClick);
    popMenu->addAction(QStringLiteral("删除(&X)"), this, &TF_Admin::btn_DeleClick);
    popMenu->addAction(QStringLiteral("复制操作员(&Y)"), this, &TF_Admin::copyClick);
    actPaste = popMenu->addAction(QStringLiteral("粘贴操作员(&Z)"), this, &TF_Admin::pasteClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid, 1);

    connect(btnSearch2, &QPushButton::clicked, this, &TF_Admin::btnSearch2Click);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Admin::btnSearch2Click);
    connect(btn_Add, &QPushButton::clicked, this, &TF_Admin::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Admin::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Admin::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, &TF_Admin::btn_ModiClick);
    connect(cxGrid, &DataGrid::contextMenuRequested, this, [this](const QPoint& at) {
        actPaste->setEnabled(m_copied);
        popMenu->popup(at);
    });
    bindKey(this, Qt::Key_F2, [this] { btnSearch2Click(); });
}

void TF_Admin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Admin::FormActivate() {
    m_copied = false;
    reopen();
}

void TF_Admin::done(int result) {
    adminQuery().close();
    QDialog::done(result);
}

void TF_Admin::reopen() {
    adminQuery().open();
    cxGrid->fetchAll();
    if (cxGrid->currentRow() < 0 && cxGrid->rowCount() > 0)
        cxGrid->setCurrentRow(cxGrid->sourceRow(0));
}

qint64 TF_Admin::focusedId() const {
    return cxGrid->currentValue(QStringLiteral("id")).toLongLong();
}

void TF_Admin::btnSearch2Click() {
    const QString key = sanitizeText(tkey->text().trimmed());
    cxGrid->setQuickSearch({QStringLiteral("a_name"), QStringLiteral("a_sn")}, key);
}

void TF_Admin::btn_AddClick() {
    if (!m_add)
        m_add = new TF_Admin_Add(this);
    if (m_add->exec() == QDialog::Accepted)
        reopen();
}

void TF_Admin::btn_ModiClick() {
    const qint64 id = focusedId();
    if (id == 0)
        return;
    if (!m_modi)
        m_modi = new TF_Admin_Modi(this);
    if (m_modi->editOperator(id)) {
        reopen();
        cxGrid->locate(QStringLiteral("id"), id);
    }
}

void TF_Admin::btn_DeleClick() {
    const qint64 id = focusedId();
    if (id != 0 && deleteOperator(id, appPrompt()))
        reopen();
}

void TF_Admin::copyClick() {
    const qint64 id = focusedId();
    if (id == 0)
        return;
    m_copy = copyOperator(id);
    m_copied = true;
}

void TF_Admin::pasteClick() {
    if (!m_copied)
        return;
    const QString name = pasteOperator(m_copy);
    reopen();
    cxGrid->locate(QStringLiteral("a_name"), name);
}
