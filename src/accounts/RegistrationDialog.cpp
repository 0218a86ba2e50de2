/*
 * Runs the add/modify dialog for one entry kind. The constructor lays out the number, date, party
 * and balance labels and the amount, handler and note fields, and wires the date, 确定 and 退出
 * through commandSlot. run calls FormActivate to load the context, shows the dialog modally and
 * returns m_saved, which btnOKClick fills from saveRegistration; an empty answer means nothing was
 * saved. In add mode a date change previews the number again, while a modified entry keeps the
 * number it was listed with.
 */
#include "accounts/RegistrationDialog.h"

#include "accounts/AccountWidgets.h"
#include "accounts/RegistrationLogic.h"
#include "engine/Balances.h"
#include "engine/DisplayFormats.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RegistrationDialog::RegistrationDialog(const EntryKind& kind, QWidget* parent)
    : FieldDialog(parent), RzGroupBox1(new QGroupBox(kind.groupCaption, this)),
      lblNo(namedLabel(this, QStringLiteral("lblNo"))),
      tdate(dateField(this, QStringLiteral("tdate"))),
      lblParty(namedLabel(this, QStringLiteral("lblParty"))),
      lblBalance(namedLabel(this, QStringLiteral("lblBalance"))), tje(new NumberEdit(this)),
      comUser(new QComboBox(this)), tnote(namedEdit(this, QStringLiteral("tnote"), 64)),
      chkPrint(new QCheckBox(QStringLiteral("保存后打印"), this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))),
      m_kind(kind) {
    // The object name is the kind's window name with _Sele appended. The caption set here is
    // replaced in FormActivate by the add or modify caption.
    setObjectName(kind.windowName + QStringLiteral("_Sele"));
    setWindowTitle(kind.addCaption);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    lblNo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tje->setObjectName(QStringLiteral("tje"));
    tje->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    comUser->setObjectName(QStringLiteral("comUser"));
    chkPrint->setObjectName(QStringLiteral("chkPrint"));

    auto* info = new QFormLayout(RzGroupBox1);
    info->addRow(QStringLiteral("单据编号："), lblNo);
    info->addRow(QStringLiteral("开单日期："), tdate);
    info->addRow(kind.partyLabel + QStringLiteral("："), lblParty);
    info->addRow(kind.balanceLabel + QStringLiteral("："), lblBalance);

    auto* amount = new QHBoxLayout;
    amount->addWidget(tje, 1);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    auto* form = new QFormLayout;
    QString amountLabel = kind.amountLabel;
    // The kind's amount label may or may not end in the full-width colon; one is appended only
    // when it is missing, so the label never shows two.
    if (!amountLabel.endsWith(QStringLiteral("：")))
        amountLabel += QStringLiteral("：");
    form->addRow(amountLabel, amount);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(QStringLiteral("备注："), tnote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addLayout(form);
    layout->addWidget(chkPrint);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    setMinimumWidth(380);

    connect(tdate, &DateEdit::dateChanged, this,
            commandSlot(this, &RegistrationDialog::dateChanged));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &RegistrationDialog::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

QString RegistrationDialog::run(const RegistrationContext& context) {
    FormActivate(context);
    exec();
    return m_saved;
}

void RegistrationDialog::FormActivate(const RegistrationContext& context) {
    m_context = context;
    m_saved.clear();
    const bool add = context.mode == RegistrationContext::Mode::Add;
    setWindowTitle(add ? m_kind.addCaption : m_kind.modiCaption);
    // The handler list is read from jxc_user again at every activation, so changes since the last
    // use show up; only rows with u_jy=0 are offered.
    fillKeyedComboWhere(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                        QStringLiteral("u_sn"), QStringLiteral("id"),
                        QStringLiteral("where u_jy=0"), {});
    lblParty->setText(context.partyName);
    lblBalance->setText(formatAmount(currentBalance(context.party, m_kind.side->kType).toDouble()));
    // Amounts take the decimals and format of the parameters; a minus sign is allowed.
    setAmountEditFormat(*tje);
    // Blocks dateChanged while the date is set below. In add mode the number is previewed directly
    // with newDocNo, and in modify mode the stored number must stay. The blocker lasts until the
    // end of the method.
    QSignalBlocker block(tdate);
    if (add) {
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        tnote->clear();
        tje->setValue(0);
        tdate->setDate(Clock::today());
        lblNo->setText(
            newDocNo(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), m_kind.prefix));
    } else {
        // findText gives -1 when the stored handler name is not among the offered users. That
        // leaves no handler selected, and the save then refuses with 经办人不能为空.
        comUser->setCurrentIndex(comUser->findText(context.handlerName));
        tnote->setText(context.note);
        tje->setValue(context.amount);
        // Only the first ten characters, the yyyy-MM-dd part, are parsed, so a stored date that
        // carries a time still converts.
        tdate->setDate(QDate::fromString(context.date.left(10), QStringLiteral("yyyy-MM-dd")));
        lblNo->setText(context.number);
    }
    tje->setFocus();
    tje->selectAll();
}

void RegistrationDialog::dateChanged() {
    // A modified registration keeps its number whatever its date becomes.
    if (m_context.mode != RegistrationContext::Mode::Add)
        return;
    lblNo->setText(newDocNoForDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"),
                                   m_kind.prefix,
                                   tdate->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

void RegistrationDialog::btnOKClick() {
    RegistrationInput in;
    // An id of 0 is what makes saveRegistration insert a new entry; a modify passes the focused
    // row's id.
    in.id = m_context.mode == RegistrationContext::Mode::Add ? 0 : m_context.id;
    in.party = m_context.party;
    in.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.amount = tje->value();
    // The handler stored is the combo's key (u_sn), not the shown name. With nothing selected an
    // empty key is passed, and saveRegistration refuses it.
    in.handler =
        comUser->currentIndex() >= 0 ? getComboKey(*comUser, comUser->currentIndex()) : QString();
    in.note = tnote->text();
    m_saved = saveRegistration(m_kind, in, appPrompt());
    // A refused save leaves the dialog open with the operator's input, so it can be corrected and
    // saved again.
    if (!m_saved.isEmpty())
        accept();
}

void RegistrationDialog::okPressed() {
    // F5 reaches the same btnOKClick as the 确定 button, here through runCommand.
    runCommand([this] { btnOKClick(); });
}
