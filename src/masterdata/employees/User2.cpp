/*
 * Picks one enabled employee as a document's handler, using the data module's shared Q_User query.
 * Each showing runs FormActivate, which clears the last choice and reopens the query with
 * handlerPickerSql. It also shows the add and modify buttons only to holders of the right. Typing
 * in the key box narrows the grid by a filter over the loaded rows, with no new query. The add and
 * modify buttons run the employee record dialogs and reopen the list on the saved number. OK
 * stores the current row's name and number for chosenName and chosenSn and accepts, and done
 * closes the shared query however the dialog ends.
 */
#include "masterdata/employees/User2.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/Rights.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/employees/UserEdit.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TF_User2> F_User2;

namespace {

// The query object belongs to the data module under this name, so every method here reaches it
// through this call instead of holding it.
DmQuery& employees() {
    return F_DataModule->query(QStringLiteral("Q_User"));
}

} // namespace

TF_User2::TF_User2(QWidget* parent)
    : QDialog(parent), tkey(new QLineEdit(this)), btnSearch(new QToolButton(this)),
      cxGrid(new DataGrid(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      btnAdd(namedButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加(F8)"))),
      btnModi(namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"))) {
    setObjectName(QStringLiteral("F_User2"));
    setWindowTitle(QStringLiteral("选择经办人"));
    tkey->setObjectName(QStringLiteral("tkey"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setText(QStringLiteral("..."));
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    GridColumn name = listColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90);
    name.footer = {SummaryKind::Count, QStringLiteral("合计人数："), {}};
    cxGrid->setColumns({name, listColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), 80),
                        listColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 100),
                        listColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 150),
                        listColumn(QStringLiteral("u_note"), QStringLiteral("备注"), 120)});
    cxGrid->setFooterVisible(true);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入员工信息查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(cxGrid, 1);
    layout->addLayout(buttonRow({btnAdd, btnModi}, {btnOK, btnCancel}));
    resize(600, 400);

    // Characters refused by dropKeyFilterCharacters are stripped by writing the text back. That
    // write fires textChanged again with the cleaned text, which then searches, so returning here
    // avoids filtering twice.
    connect(tkey, &QLineEdit::textChanged, this, commandSlot([this](const QString& text) {
                const QString kept = dropKeyFilterCharacters(text);
                if (kept != text) {
                    tkey->setText(kept);
                    return;
                }
                searchKeys();
            }));
    connect(btnSearch, &QToolButton::clicked, this, commandSlot(this, &TF_User2::searchKeys));
    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &TF_User2::btnAddClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &TF_User2::btnModiClick));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_User2::btnOKClick));
    // A double click on a row chooses it exactly as OK does.
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, commandSlot(this, &TF_User2::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // The keys run the same handlers as the buttons even while those buttons are hidden, which is
    // why the add and modify handlers check visibility themselves.
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
    bindKey(this, Qt::Key_F8, commandSlot([this] { btnAddClick(); }));
    bindKey(this, Qt::Key_F9, commandSlot([this] { btnModiClick(); }));
}

void TF_User2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_User2::FormActivate() {
    // Cleared first so that a run ended by Esc or Cancel leaves chosenName and chosenSn empty
    // instead of holding the previous pick.
    m_name.clear();
    m_sn.clear();
    reopen(QString());
    // The right to keep departments (qtcz 4) lets the picker add and modify employees.
    const bool mayEdit = hasRight(QStringLiteral("qtcz"), 4);
    btnAdd->setVisible(mayEdit);
    btnModi->setVisible(mayEdit);
    tkey->setFocus();
}

void TF_User2::done(int result) {
    // Closing here covers accept, reject and Esc alike, so the shared query is closed whichever
    // way the picker ends.
    employees().close();
    QDialog::done(result);
}

// Reopening queries the database again, so an employee just added or modified is listed. When a
// number is given, the grid moves to that row. ensureCurrentRow runs whether or not the locate
// matched.
void TF_User2::reopen(const QString& focusSn) {
    openQuery(employees(), handlerPickerSql());
    showModel(*cxGrid, &employees());
    if (!focusSn.isEmpty())
        cxGrid->locate(QStringLiteral("u_sn"), focusSn);
    ensureCurrentRow(*cxGrid);
}

// The key is matched against name, short code, duty, telephone and address through a grid filter
// over the rows already loaded, so searching costs no query.
void TF_User2::searchKeys() {
    cxGrid->setFilter(quickSearchFilter({QStringLiteral("u_name"), QStringLiteral("u_jm"),
                                         QStringLiteral("u_duty"), QStringLiteral("u_tele"),
                                         QStringLiteral("u_address")},
                                        tkey->text()));
    ensureCurrentRow(*cxGrid);
}

void TF_User2::btnAddClick() {
    // The F8 binding reaches this even when the button is hidden for lack of the right, so the
    // hidden state serves as the guard.
    if (btnAdd->isHidden())
        return;
    // windowOnce gives the shared add dialog. Only an accepted save reloads the list, positioned
    // on the new employee's number.
    TF_User_Add& dialog = windowOnce(F_User_Add, this);
    if (dialog.exec() == QDialog::Accepted)
        reopen(dialog.savedSn());
}

void TF_User2::btnModiClick() {
    // Needs the right, shown by the visible button, and a current row; with an empty or fully
    // filtered list nothing happens.
    if (btnModi->isHidden() || cxGrid->currentRow() < 0)
        return;
    TF_User_Modi& dialog = windowOnce(F_User_Modi, this);
    // The record dialog is keyed by the row's database id, not by its number.
    dialog.setEmployee(cxGrid->currentValue(QStringLiteral("id")).toLongLong());
    if (dialog.exec() == QDialog::Accepted)
        reopen(dialog.savedSn());
}

void TF_User2::btnOKClick() {
    if (cxGrid->currentRow() < 0) { // nobody listed: the picker closes choosing no one
        reject();
        return;
    }
    // Both values are read before accept, because accept leads through done to closing the query
    // the grid shows.
    m_name = variantText(cxGrid->currentValue(QStringLiteral("u_name")));
    m_sn = variantText(cxGrid->currentValue(QStringLiteral("u_sn")));
    accept();
}
