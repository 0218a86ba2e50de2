/*
 * Shows the party and start date a ledger report's recompute will use, then runs recomputeBalances
 * on 确定. run calls FormActivate to reset the state and fill the labels, shows the dialog modally,
 * and returns whether the recompute succeeded. btnOKClick gives recomputeBalances a step callback
 * that creates a progress window on its first report and closes it on a negative total. The dialog
 * then accepts or rejects according to the result.
 */
#include "accounts/LedgerRecomputeDialog.h"

#include "accounts/AccountWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/WorkProgress.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

LedgerRecomputeDialog::LedgerRecomputeDialog(const LedgerReportKind& kind, QWidget* parent)
    : FieldDialog(parent), lblParty(namedLabel(this, QStringLiteral("lblParty"))),
      lblDate(namedLabel(this, QStringLiteral("lblDate"))),
      lblHelp(namedLabel(this, QStringLiteral("lblHelp"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))),
      m_kind(kind) {
    setObjectName(kind.windowName + QStringLiteral("_Js"));
    setWindowTitle(kind.recomputeCaption);
    auto* form = new QFormLayout;
    form->addRow(kind.nameCaption + QStringLiteral("："), lblParty);
    form->addRow(QStringLiteral("开始计算日期："), lblDate);
    auto* group = new QGroupBox(kind.recomputeGroup, this);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* help = new QVBoxLayout(group);
    // The explanation's lines are separated by "\r\r".
    lblHelp->setText(
        QString(kind.recomputeHelp).replace(QStringLiteral("\r\r"), QStringLiteral("\n")));
    lblHelp->setStyleSheet(QStringLiteral("color: #1f4e96;"));
    help->addWidget(lblHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

bool LedgerRecomputeDialog::run(const QString& party, const QString& partyText,
                                const QString& fromDate) {
    FormActivate(party, partyText, fromDate);
    exec();
    return m_done;
}

void LedgerRecomputeDialog::FormActivate(const QString& party, const QString& partyText,
                                         const QString& fromDate) {
    m_party = party;
    // A non-empty text counts as given even when party is empty, as for a text typed but not
    // picked; an empty text shows the all-parties caption.
    m_partyGiven = !partyText.isEmpty();
    m_from = fromDate;
    // Reset on each run, so a cancelled run never returns an earlier result.
    m_done = false;
    lblParty->setText(partyText.isEmpty() ? m_kind.allPartiesCaption : partyText);
    lblDate->setText(fromDate);
    btnOK->setFocus();
}

void LedgerRecomputeDialog::btnOKClick() {
    // The progress window comes after the question and goes before the notice.
    std::optional<WorkProgress> dialog;
    // The recompute calls it as step(done, total); step(3, 10) shows 正在<caption>（3/10）, and any
    // negative total closes the window.
    const auto step = [&](int done, int total) {
        if (total < 0) {
            dialog.reset();
            return;
        }
        if (!dialog) {
            dialog.emplace(this, QStringLiteral("系统提示"), m_kind.recomputeCaption);
            dialog->setObjectName(QStringLiteral("ProgressDialog"));
        }
        dialog->tell(
            QStringLiteral("正在%1（%2/%3）").arg(m_kind.recomputeCaption).arg(done).arg(total),
            done, total);
    };
    m_done = recomputeBalances(m_kind, m_party, m_partyGiven, m_from, appPrompt(), step);
    // Closes any progress window still open before the dialog accepts or rejects.
    dialog.reset();
    if (m_done)
        accept();
    else
        reject();
}

void LedgerRecomputeDialog::okPressed() {
    // Runs the button's handler through runCommand, the same way the button's commandSlot
    // connection does.
    runCommand([this] { btnOKClick(); });
}
