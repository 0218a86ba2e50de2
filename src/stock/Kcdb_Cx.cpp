/*
 * A dialog holding the transfer query filters: outbound warehouse, inbound warehouse and handler.
 * FormActivate refills all three combos on every opening and selects each list's first item. OK
 * accepts the dialog, and the caller then reads chosenFilters, which turns each selection into a
 * key or an empty string for none.
 */
#include "stock/Kcdb_Cx.h"

#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Kcdb_Cx> F_Kcdb_Cx;

namespace {

// An empty selection and the all-items key both give an empty string, so the query treats them
// alike as no filter.
QString keyOf(const QComboBox& combo) {
    if (combo.currentIndex() < 0)
        return QString();
    const QString key = getCxComboKey(combo, combo.currentIndex());
    return key == kAllItemsKey ? QString() : key;
}

} // namespace

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent)
    : FieldDialog(parent), comCk(new QComboBox(this)), comCk2(new QComboBox(this)),
      comUser(new QComboBox(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Kcdb_Cx"), QStringLiteral("库存调拨高级查询"));
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comUser->setObjectName(QStringLiteral("comUser"));
    // Without auto-default, a focused button does not become the dialog's default, so Enter does
    // not press OK or Exit.
    for (QPushButton* b : {btnOK, btnExit})
        b->setAutoDefault(false);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("调出仓库："), this), 0, 0);
    grid->addWidget(comCk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("调入仓库："), this), 1, 0);
    grid->addWidget(comCk2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), 2, 0);
    grid->addWidget(comUser, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnExit}));
    resize(380, 200);
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Kcdb_Cx::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

// The combos are rebuilt on each activation, so earlier choices reset to the first item. An empty
// list leaves index -1, which keyOf reads as no filter.
void TF_Kcdb_Cx::FormActivate() {
    for (QComboBox* c : {comCk, comCk2}) {
        fillOperatorWarehouses(*c, QStringLiteral("所有仓库"));
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    // Only jxc_user rows with u_jy 0, a nonzero u_kc and a non-empty name are offered as handlers.
    fillKeyedComboWhereAllFirst(
        *comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
        QStringLiteral("id"),
        QStringLiteral("where u_jy=0 and u_kc<>0 and u_name<>'' and u_name is not null"),
        QStringLiteral("所有经办人"));
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    comCk->setFocus();
}

void TF_Kcdb_Cx::btnOKClick() {
    accept();
}

// The F5 path runs the same accept as clicking OK, through runCommand.
void TF_Kcdb_Cx::okPressed() {
    runCommand([this] { btnOKClick(); });
}

TransferFilters TF_Kcdb_Cx::chosenFilters() const {
    return {keyOf(*comCk), keyOf(*comCk2), keyOf(*comUser)};
}
