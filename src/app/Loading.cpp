/*
 * Fills the product texts and shows the start-up splash. On its first show, the splash runs
 * FormActivate, which loads the product info, starts a one-second timer and sets step 1. Each tick
 * then moves one step on. The first tick also runs the work handed to setWorkWhileShown, and the
 * tick at step 3 stops the timer and accepts the dialog. paintEvent draws the backdrop and titles,
 * and the status label is laid out at the bottom over them.
 */
#include "app/Loading.h"

#include "dataaccess/ProductInfo.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/widgets/Backdrop.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

void loadProductInfo() {
    brandWord = QStringLiteral("塔沃");
    productTitle = QStringLiteral("塔沃软件");
    productShortTitle = QStringLiteral("塔沃软件");
    versionText = QStringLiteral("2019V3");
    // When the file or a key is missing, the defaults given to value() are used.
    const QSettings settings(programDir() + QStringLiteral("/product.ini"), QSettings::IniFormat);
    makerWebAddress =
        settings
            .value(QStringLiteral("makerWebAddress"), QStringLiteral("https://www.example.com/"))
            .toString();
    makerTelephone =
        settings.value(QStringLiteral("makerTelephone"), QStringLiteral("400-000-0000")).toString();
}

TF_Loading::TF_Loading(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      lMsg(new QLabel(this)), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("F_Loading"));
    setFixedSize(700, 323);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    QFont f = lMsg->font();
    f.setBold(true);
    f.setPixelSize(19);
    lMsg->setFont(f);
    lMsg->setStyleSheet(QStringLiteral("color: white;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 36);
    layout->addStretch();
    layout->addWidget(lMsg);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Wrapped by commandSlot, so an error thrown in a tick is reported rather than escaping the
    // timer.
    connect(Timer1, &QTimer::timeout, this, commandSlot(this, &TF_Loading::Timer1Timer));
    // Centred on the primary screen's available area; the move is skipped when there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_Loading::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // showEvent runs on every show, so the flag keeps activation to the first one.
        if (!m_activated) {
            m_activated = true;
            FormActivate();
        }
    });
}

void TF_Loading::FormActivate() {
    // Every date is formatted by the program itself as yyyy-MM-dd, so there is no system date
    // format to check or correct before the login.
    loadProductInfo();
    setWindowTitle(brandWord + QStringLiteral("进销存管理系统"));
    Timer1->start(1000);
    lMsg->setText(QStringLiteral("正在装载系统......"));
    loadingStep = 1;
    update();
}

// Timeline: activation sets step 1; the first tick (about 1 s) sets step 2 and runs the work; the
// second sets step 3; the third accepts. The splash therefore closes about three seconds after it
// appears, plus the time the work takes.
void TF_Loading::Timer1Timer() {
    if (loadingStep == 3) {
        Timer1->stop();
        accept();
    } else if (loadingStep == 2) {
        lMsg->setText(QStringLiteral("系统即将启动......"));
        loadingStep = 3;
    } else if (loadingStep == 1) {
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        loadingStep = 2;
        if (m_work) {
            // repaint() paints at once, while update() would wait for the event loop, which the
            // synchronous work blocks.
            repaint(); // the new text is on the screen while the work runs
            // std::exchange empties m_work before the call, so the work runs at most once.
            std::exchange(m_work, {})();
        }
    }
}

QString TF_Loading::statusText() const {
    return lMsg->text();
}

void TF_Loading::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    // The label is a child widget, so it is painted over this backdrop.
    paintBackdrop(p, rect(), {QColor(0x1f, 0x5f, 0xa8), QColor(0x0b, 0x2e, 0x5c), true, 40, 28});
    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setPen(Qt::white);
    p.setFont(title);
    p.drawText(QRect(40, 60, width() - 80, 70), Qt::AlignLeft | Qt::AlignVCenter,
               brandWord + QStringLiteral("进销存管理系统"));
    QFont sub = font();
    sub.setPixelSize(18);
    p.setFont(sub);
    p.setPen(QColor(0xd6, 0xe6, 0xf7));
    p.drawText(QRect(44, 135, width() - 88, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("采购 · 销售 · 库存 · 往来帐款    ") + versionText);
}
