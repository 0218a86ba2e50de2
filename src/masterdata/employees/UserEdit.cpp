/*
 * One dialog class serves both adding and modifying an employee, with the mode fixed by the
 * constructor flag in m_modify. Each showing runs FormActivate, which either resets the fields to
 * the add defaults or loads the jxc_user row with id m_id. For that reason setEmployee must be
 * called before a modify dialog is shown. OK gathers the widgets into EmployeeFields and hands
 * them to addEmployee or modifyEmployee. Those functions prompt and refuse on a bad name, leaving
 * the dialog open. On success the employee's number is kept for savedSn and the dialog accepts.
 * okPressed sends FieldDialog's own OK handling down the same path.
 */
#include "masterdata/employees/UserEdit.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

// The instances that windowOnce creates and reuses, as the employee picker does for its add and
// modify buttons.
QPointer<TF_User_Add> F_User_Add;
QPointer<TF_User_Modi> F_User_Modi;

namespace {

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

TF_UserEdit::TF_UserEdit(bool modify, QWidget* parent) : FieldDialog(parent), m_modify(modify) {
    // The object name and title follow the mode, so the add and modify dialogs can be told apart
    // by name even though they share one class.
    setObjectName(modify ? QStringLiteral("F_User_Modi") : QStringLiteral("F_User_Add"));
    setWindowTitle(modify ? QStringLiteral("修改员工") : QStringLiteral("增加员工"));
    tname = newLineEdit(this, QStringLiteral("tname"), 16);
    tduty = newLineEdit(this, QStringLiteral("tduty"), 16);
    // The commission rate is a plain per-cent number with two decimals, from 0 to 99.99, shown
    // without spin buttons. Typing 5 means 5 per cent, as the hint beside it says.
    ttc = new QDoubleSpinBox(this);
    ttc->setObjectName(QStringLiteral("ttc"));
    ttc->setDecimals(2);
    ttc->setRange(0, 99.99);
    ttc->setSuffix(QStringLiteral("%"));
    ttc->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ttc->setAlignment(Qt::AlignRight);
    ttele = newLineEdit(this, QStringLiteral("ttele"), 32);
    taddress = newLineEdit(this, QStringLiteral("taddress"), 64);
    tnote = newLineEdit(this, QStringLiteral("tnote"), 100);
    // The three scope boxes become u_cg, u_xs and u_kc, and 禁用 becomes u_jy. handlerPickerSql uses
    // u_jy to keep a disabled employee out of the handler picker.
    chkCg = check(this, QStringLiteral("chkCg"), QStringLiteral("进货管理"));
    chkXs = check(this, QStringLiteral("chkXs"), QStringLiteral("销售管理"));
    chkKc = check(this, QStringLiteral("chkKc"), QStringLiteral("库存管理"));
    chkJy = check(this, QStringLiteral("chkJy"), QStringLiteral("禁用"));
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));

    auto* form = new QGridLayout;
    form->setVerticalSpacing(8);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    form->addWidget(label("员工姓名："), 0, 0, Qt::AlignRight);
    form->addWidget(tname, 0, 1);
    form->addWidget(label("所任职务："), 0, 2, Qt::AlignRight);
    form->addWidget(tduty, 0, 3);
    form->addWidget(label("提成比例："), 1, 0, Qt::AlignRight);
    form->addWidget(ttc, 1, 1);
    auto* hint = new QVBoxLayout;
    hint->setSpacing(0);
    // The example hint is split over two blue labels stacked with no spacing between them.
    for (const char* text : {"（例如,输入5", "表示提成5%）"}) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        hint->addWidget(l);
    }
    form->addLayout(hint, 1, 2, 1, 2);
    form->addWidget(label("联系电话："), 2, 0, Qt::AlignRight);
    form->addWidget(ttele, 2, 1, 1, 3);
    form->addWidget(label("联系地址："), 3, 0, Qt::AlignRight);
    form->addWidget(taddress, 3, 1, 1, 3);
    form->addWidget(label("备      注："), 4, 0, Qt::AlignRight);
    form->addWidget(tnote, 4, 1, 1, 3);
    auto* scopes = new QHBoxLayout;
    scopes->addWidget(chkCg);
    scopes->addWidget(chkXs);
    scopes->addWidget(chkKc);
    scopes->addStretch();
    scopes->addWidget(chkJy);
    form->addWidget(label("业务权限："), 5, 0, Qt::AlignRight);
    form->addLayout(scopes, 5, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    setMinimumWidth(480);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_UserEdit::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_UserEdit::showEvent(QShowEvent* event) {
    FieldDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_UserEdit::FormActivate() {
    // Cleared on every showing so that a run closed without saving leaves savedSn empty.
    m_saved.clear();
    // Adding starts from the same defaults as EmployeeFields: every scope ticked and the employee
    // not disabled.
    if (!m_modify) {
        for (QLineEdit* e : {tname, tduty, ttele, taddress, tnote})
            e->clear();
        ttc->setValue(0);
        chkJy->setChecked(false);
        for (QCheckBox* c : {chkCg, chkXs, chkKc})
            c->setChecked(true);
    } else {
        // value(0) yields an empty record when no row has this id, so the fields are then filled
        // from missing values instead of raising an error.
        const QSqlRecord r =
            selectRecords(QStringLiteral("select * from jxc_user where id=?"), {m_id}).value(0);
        auto field = [&r](const char* name) { return variantText(r.value(QLatin1String(name))); };
        tname->setText(field("u_name"));
        tduty->setText(field("u_duty"));
        ttc->setValue(r.value(QStringLiteral("u_tc")).toDouble());
        ttele->setText(field("u_tele"));
        taddress->setText(field("u_address"));
        tnote->setText(field("u_note"));
        // Any nonzero flag value counts as ticked.
        chkCg->setChecked(r.value(QStringLiteral("u_cg")).toInt() != 0);
        chkXs->setChecked(r.value(QStringLiteral("u_xs")).toInt() != 0);
        chkKc->setChecked(r.value(QStringLiteral("u_kc")).toInt() != 0);
        chkJy->setChecked(r.value(QStringLiteral("u_jy")).toInt() != 0);
        m_saved.clear();
    }
    tname->setFocus();
}

void TF_UserEdit::btnOKClick() {
    EmployeeFields f;
    f.name = tname->text();
    f.duty = tduty->text();
    f.rate = ttc->value();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.purchasing = chkCg->isChecked();
    f.sales = chkXs->isChecked();
    f.stock = chkKc->isChecked();
    f.disabled = chkJy->isChecked();
    if (m_modify) {
        // On refusal the prompt has already been shown, and the dialog stays open with what was
        // typed.
        if (!modifyEmployee(m_id, f, appPrompt()))
            return;
        // The number is read back by id because modifying never changes it. The picker then
        // locates the row by this number.
        m_saved = getScalar(QStringLiteral("select u_sn from jxc_user where id=?"), {m_id});
    } else {
        // An empty number means addEmployee refused, so the dialog stays open.
        m_saved = addEmployee(f, appPrompt());
        if (m_saved.isEmpty())
            return;
    }
    accept();
}

// FieldDialog's OK goes through runCommand into the same handler as the OK button.
void TF_UserEdit::okPressed() {
    runCommand([this] { btnOKClick(); });
}
