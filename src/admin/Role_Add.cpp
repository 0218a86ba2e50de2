/*
 * The role editor: a name field, a checkable tree with one group node per rightGroups entry and a
 * child per right, a select-all box, and OK and Cancel buttons. editRole stores the mode and id,
 * clears the window, rebuilds the tree (loading the role's name and rights in modi mode) and runs
 * modally. OK or F5 reads the ticks and passes them with the name to saveRole, accepting only when
 * it saved. Ticks are read and set by position, so the tree must keep rightGroups' order.
 */
#include "admin/Role_Add.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TF_Role_Add> F_Role_Add;

TF_Role_Add::TF_Role_Add(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Role_Add"), QStringLiteral("增加角色"));
    resize(420, 560);

    tname = namedEdit(this, QStringLiteral("tname"), 16);
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("角色名称："), this));
    name->addWidget(tname, 1);

    auto* group = new QGroupBox(QStringLiteral("操作权限"), this);
    chkTree = new QTreeWidget(group);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    chkTree->setColumnCount(1);
    chkSele = new QCheckBox(QStringLiteral("全选"), group);
    chkSele->setObjectName(QStringLiteral("chkSele"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(chkTree, 1);
    inner->addWidget(chkSele);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(chkSele, &QCheckBox::clicked, this, commandSlot([this](bool all) {
                RightTicks t = ticks();
                // Every right follows the box's new state; the group nodes then follow their
                // children through auto-tristate.
                for (auto& row : t)
                    row.fill(all);
                setTicks(t);
            }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Role_Add::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

bool TF_Role_Add::editRole(const QString& mode, qint64 id) {
    // Kept for setChkTree and btnOKClick, which both read them after this call.
    m_mode = mode;
    m_id = id;
    tname->clear();
    // Reset on each call so that a reused window starts empty.
    chkSele->setChecked(false);
    setChkTree();
    tname->setFocus();
    return exec() == QDialog::Accepted;
}

void TF_Role_Add::setChkTree() {
    chkTree->clear();
    for (const RightGroup& g : rightGroups()) {
        auto* top = new QTreeWidgetItem(chkTree, {g.caption});
        // Auto-tristate makes the group node show checked, unchecked or partial from its children,
        // and ticking it ticks them all.
        top->setFlags(top->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const QString& right : g.rights) {
            auto* node = new QTreeWidgetItem(top, {right});
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        }
        top->setCheckState(0, Qt::Unchecked);
    }
    chkTree->expandAll();
    // Only modi fills the name and ticks from the row; add leaves the freshly built, unticked
    // tree.
    if (m_mode == QLatin1String("modi")) {
        tname->setText(getScalar(QStringLiteral("select r_name from jxc_role where id=?"), {m_id}));
        setTicks(ticksFromRightStrings(roleRightStrings(m_id)));
    }
}

RightTicks TF_Role_Add::ticks() const {
    RightTicks t;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* top = chkTree->topLevelItem(g);
        QList<bool> row;
        // Only child nodes are read; a group node's own state is ignored.
        for (int n = 0; n < top->childCount(); ++n)
            row.append(top->child(n)->checkState(0) == Qt::Checked);
        t.append(row);
    }
    return t;
}

void TF_Role_Add::setTicks(const RightTicks& t) {
    // Stops at the shorter of the tree and the given ticks, so extra ticks are ignored and
    // uncovered nodes keep their state.
    for (int g = 0; g < chkTree->topLevelItemCount() && g < t.size(); ++g) {
        QTreeWidgetItem* top = chkTree->topLevelItem(g);
        for (int n = 0; n < top->childCount() && n < t.at(g).size(); ++n)
            top->child(n)->setCheckState(0, t.at(g).at(n) ? Qt::Checked : Qt::Unchecked);
    }
}

void TF_Role_Add::btnOKClick() {
    // On an empty or repeated name saveRole has already told the operator, and the dialog stays
    // open for another try.
    if (saveRole(m_mode, m_id, tname->text(), ticks(), appPrompt()))
        accept();
}
