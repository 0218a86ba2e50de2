/*
 * A modal chooser between the two print templates of one kind. FormActivate fills the two radio
 * buttons from printStyles(kind) and checks the one that initialPrintStyle settles on. Each click
 * on a radio button stores its template through choosePrintStyle into the global that the styles
 * point at, so the choice takes effect at the click, whether 确定 or 退出 closes the dialog
 * afterwards. choose runs FormActivate and exec, then reads that global again. It returns the
 * template in force, or an empty string for a kind that printStyles does not know.
 */
#include "admin/PrinSele.h"

#include "admin/PrinSeleLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TF_PrinSele> F_PrinSele;

TF_PrinSele::TF_PrinSele(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_PrinSele"), QStringLiteral("选择打印单据样式"));
    rPrin1 = new QRadioButton(this);
    rPrin1->setObjectName(QStringLiteral("rPrin1"));
    rPrin2 = new QRadioButton(this);
    rPrin2->setObjectName(QStringLiteral("rPrin2"));
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->addWidget(new QLabel(QStringLiteral("请选择需要的单据样式："), this));
    layout->addSpacing(6);
    layout->addWidget(rPrin1);
    layout->addWidget(rPrin2);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    // The lambda reads m_kind when the button is clicked, not when it is connected, so these
    // connections serve whatever kind the last FormActivate set; first tells which of the two
    // templates the button stands for.
    auto pick = [this](QRadioButton* button, bool first) {
        connect(button, &QRadioButton::clicked, this, commandSlot([this, first] {
                    const PrintStyles styles = printStyles(m_kind);
                    choosePrintStyle(styles, first ? styles.first.templateName
                                                   : styles.second.templateName);
                }));
    };
    pick(rPrin1, true);
    pick(rPrin2, false);
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &QDialog::accept));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 accepts the dialog the same way 确定 does.
    bindKey(this, Qt::Key_F5, commandSlot([this] { accept(); }));
}

void TF_PrinSele::FormActivate(const QString& kind) {
    m_kind = kind;
    const PrintStyles styles = printStyles(kind);
    rPrin1->setText(styles.first.caption);
    rPrin2->setText(styles.second.caption);
    // Only the first button is ever disabled: printStyles gives the second style allowed = true in
    // every case.
    rPrin1->setEnabled(styles.first.allowed);
    // initialPrintStyle may rewrite the global. For example, a sale with tplSales "spxs.fr3" and
    // canSeeSalesPrice false turns the global into "spxs4.fr3", so rPrin2 ends up checked.
    const QString current = initialPrintStyle(styles);
    rPrin1->setChecked(current == styles.first.templateName);
    rPrin2->setChecked(current == styles.second.templateName);
}

QString TF_PrinSele::choose(const QString& kind) {
    FormActivate(kind);
    exec();
    // The global is read again after exec because the clicks changed the global itself through
    // chosen, not any local copy.
    const PrintStyles styles = printStyles(kind);
    return styles.chosen ? *styles.chosen : QString();
}
