/*
 * A full-screen, frameless, always-on-top modal lock dialog that stays up until the logged-in
 * operator's password passes unlockScreen. Each show runs FormActivate, which clears the unlocked
 * flag, stretches the window over its screen and empties the password field. btnOKClick is reached
 * from the button or F5, and it sets the flag and accepts only on a good password. reject and
 * closeEvent together keep Esc and window closing from dismissing the dialog while the flag is
 * false, and paintEvent draws the backdrop, product title and padlock behind the centred card.
 */
#include "admin/Xtsd.h"

#include "admin/PasswordLogic.h"
#include "dataaccess/ProductInfo.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/Backdrop.h"
#include "platform/widgets/DialogKit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Global handle to the lock dialog; being a QPointer, it reads null once the dialog is destroyed.
QPointer<TF_Xtsd> F_Xtsd;

TF_Xtsd::TF_Xtsd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Xtsd"));
    setWindowTitle(QStringLiteral("锁定屏幕"));
    setModal(true);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("RzPanel1"));
    card->setFixedSize(360, 210);
    card->setStyleSheet(
        QStringLiteral("#RzPanel1 { background: rgba(255,255,255,235); border-radius: 12px; }"
                       "QLabel { color: #12345a; }"));
    lAdmin = namedLabel(card, QStringLiteral("lAdmin"));
    lAdmin->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    tpwd = namedEdit(card, QStringLiteral("tpwd"), 16);
    tpwd->setEchoMode(QLineEdit::Password);
    btnOK = namedButton(card, QStringLiteral("btnOK"), QStringLiteral("解    锁(F5)"));
    btnOK->setDefault(true);

    auto* title = new QLabel(QStringLiteral("系统已锁定"), card);
    title->setStyleSheet(QStringLiteral("font-size: 15px; color: #5a6b80;"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(28, 22, 28, 22);
    grid->setVerticalSpacing(14);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), card), 1, 0);
    grid->addWidget(lAdmin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), card), 2, 0);
    grid->addWidget(tpwd, 2, 1);
    grid->addWidget(btnOK, 3, 1, Qt::AlignRight);

    // Stretches above and below, with horizontal centring, keep the fixed 360 by 210 card in the
    // middle of the full-screen dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Enter in the password field reaches the default button: one check per key.
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Xtsd::btnOKClick));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

void TF_Xtsd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Xtsd::FormActivate() {
    // Cleared on every show, so a flag left true by an earlier unlock cannot let closeEvent pass
    // the next time.
    m_unlocked = false;
    // screen() may be null before the window is placed; in that case the geometry is left as it
    // was.
    if (const QScreen* s = screen())
        setGeometry(s->geometry());
    lAdmin->setText(operatorName);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::btnOKClick() {
    // The name checked is the same operatorName shown in lAdmin; on failure the field is cleared
    // and refocused for another try.
    if (unlockScreen(operatorName, tpwd->text(), appPrompt())) {
        // This is the flag closeEvent checks; it stays true until the next FormActivate.
        m_unlocked = true;
        tpwd->clear();
        accept();
        return;
    }
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::reject() {
    // Esc does not unlock.
}

void TF_Xtsd::closeEvent(QCloseEvent* event) {
    // Without this, a window-manager close such as Alt+F4 would take the lock down; ignoring the
    // event keeps it up until the password is accepted.
    if (!m_unlocked)
        event->ignore();
}

void TF_Xtsd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBackdrop(p, rect(),
                  {.top = QColor(0x1c, 0x55, 0x9c),
                   .bottom = QColor(0x0a, 0x24, 0x4a),
                   .diagonal = true,
                   .stripeAlpha = 18,
                   .stripeStep = 36});
    QFont f = font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRect(0, 40, width(), 60), Qt::AlignCenter,
               brandWord + QStringLiteral("进销存管理系统"));
    // A padlock above the card.
    const QPointF c(width() / 2.0, height() / 2.0 - 170);
    p.setPen(QPen(QColor(255, 255, 255, 200), 7));
    p.setBrush(Qt::NoBrush);
    // Shackle: the upper half of a 44 by 50 ellipse, with angles in sixteenths of a degree, so
    // 180*16 is a half-turn. Its ends lie at c.y()-19, the ellipse's centre height, where the two
    // straight legs start and run down to the body's top.
    p.drawArc(QRectF(c.x() - 22, c.y() - 44, 44, 50), 0, 180 * 16);
    p.drawLine(QPointF(c.x() - 22, c.y() - 19), QPointF(c.x() - 22, c.y()));
    p.drawLine(QPointF(c.x() + 22, c.y() - 19), QPointF(c.x() + 22, c.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(c.x() - 34, c.y(), 68, 52), 8, 8);
}
