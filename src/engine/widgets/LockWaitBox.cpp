#include "engine/widgets/LockWaitBox.h"

#include "engine/widgets/WorkProgress.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

LockWaitBox::LockWaitBox(LockWait::Holder holder)
    : label(namedLabel(this, QStringLiteral("label"), text(holder))),
      btnStop(namedButton(this, QStringLiteral("btnStop"), QStringLiteral("停止等待"))),
      m_opener(QApplication::activeWindow()) {
    setWindowTitle(Prompt::noticeTitle);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttonRow({}, {btnStop}));
    setMinimumWidth(320);
    connect(btnStop, &QPushButton::clicked, this, &LockWaitBox::reject);
    // Above the window it waits for, a modal dialog too (the login), as a box of its own would
    // be: the window manager keeps a transient window over the one it stands for. No parent of
    // Qt's: the wait owns the box.
    if (QWidget* const opener = m_opener) {
        create();
        if (QWindow* const over = opener->window()->windowHandle())
            windowHandle()->setTransientParent(over);
    }
    show();
    activateWindow();
    btnStop->setFocus();
}

LockWaitBox::~LockWaitBox() {
    hide();
    if (QWidget* const opener = m_opener; opener && opener->isVisible())
        opener->activateWindow();
}

QString LockWaitBox::text(LockWait::Holder holder) {
    return holder == LockWait::Holder::Reader
               ? QStringLiteral("其他程序正在读取帐套的数据，请稍候…")
               : QStringLiteral("其他操作员正在保存数据，请稍候…");
}

void LockWaitBox::reject() {
    m_stopped = true;
}

bool LockWaitBox::goOn() {
    if (!m_stopped)
        answerWhileWorking(true, true);
    return !m_stopped;
}

void installLockWaitBox() {
    LockWait::setShow([](LockWait::Holder holder) { return std::make_unique<LockWaitBox>(holder); },
                      [] { answerWhileWorking(true); });
}
