/*
 * Builds the 软件帮助 dialog: a row of buttons above a tab widget whose first tab shows readme.htm
 * from the program folder. Each time the window is shown, FormActivate brings back the first tab,
 * hides the second and reloads the help page. The support button opens makerWebAddress through the
 * desktop, and the tip and about buttons open their own windows modally, each obtained through
 * windowOnce. Every button runs its handler through commandSlot.
 */
#include "admin/Rjbz.h"

#include "admin/About.h"
#include "admin/Mryt.h"
#include "dataaccess/ProductInfo.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// A QPointer, so it reads as null once the dialog it points to is destroyed.
QPointer<TF_Rjbz> F_Rjbz;

QString helpFilePath() {
    return programDir() + QStringLiteral("/readme.htm");
}

TF_Rjbz::TF_Rjbz(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Rjbz"), QStringLiteral("软件帮助"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(860, 620);

    btn_Jszc = namedButton(this, QStringLiteral("btn_Jszc"), QStringLiteral("技术支持"));
    btn_Mryt = namedButton(this, QStringLiteral("btn_Mryt"), QStringLiteral("每日一贴"));
    btn_About = namedButton(this, QStringLiteral("btn_About"), QStringLiteral("关于软件"));
    btn_Exit1 = namedButton(this, QStringLiteral("btn_Exit1"), QStringLiteral("退出"));
    auto* buttons = buttonRow({btn_Jszc, btn_Mryt, btn_About}, {btn_Exit1});

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    Web1 = new QTextBrowser(this);
    Web1->setObjectName(QStringLiteral("Web1"));
    // Links clicked in the help page open through the desktop's handler instead of inside the
    // browser widget.
    Web1->setOpenExternalLinks(true);
    Web2 = new QTextBrowser(this);
    Web2->setObjectName(QStringLiteral("Web2"));
    // The tab pages are the browsers themselves, so cxTab1 and cxTab2 point to the same widgets as
    // Web1 and Web2.
    cxTab1 = Web1;
    cxTab2 = Web2;
    cxPage->addTab(Web1, QStringLiteral("在线帮助"));
    cxPage->addTab(Web2, QStringLiteral("软件帮助"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxPage, 1);

    connect(btn_Jszc, &QPushButton::clicked, this, commandSlot(this, &TF_Rjbz::btn_JszcClick));
    connect(btn_Mryt, &QPushButton::clicked, this, commandSlot(this, &TF_Rjbz::btn_MrytClick));
    connect(btn_About, &QPushButton::clicked, this, commandSlot(this, &TF_Rjbz::btn_AboutClick));
    connect(btn_Exit1, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_Rjbz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Base handling runs first, then FormActivate under runCommand, on every showing and not only
    // the first.
    runCommand([this] { FormActivate(); });
}

void TF_Rjbz::FormActivate() {
    cxPage->setCurrentIndex(0);
    // The 软件帮助 tab stays in the widget at index 1 but is hidden, so only the online help tab is
    // ever shown.
    cxPage->setTabVisible(1, false);
    // Loaded from a local file URL, so relative links inside readme.htm resolve against the
    // program folder.
    Web1->setSource(QUrl::fromLocalFile(helpFilePath()));
}

void TF_Rjbz::btn_JszcClick() {
    QDesktopServices::openUrl(QUrl(makerWebAddress));
}

void TF_Rjbz::btn_MrytClick() {
    // The tip window is kept once for the whole program.
    windowOnce(F_Mryt, this).exec();
}

void TF_Rjbz::btn_AboutClick() {
    windowOnce(F_About, this).exec();
}
