#include "engine/widgets/LockWaitBox.h"

#include "engine/widgets/WorkProgress.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LockWaitBox::LockWaitBox()
    : label(namedLabel(this, QStringLiteral("label"),
                       QStringLiteral("其他操作员正在保存数据，请稍候…"))),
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
    show();
    activateWindow();
    btnStop->setFocus();
}

LockWaitBox::~LockWaitBox() {
    hide();
    if (QWidget* const opener = m_opener; opener && opener->isVisible())
        opener->activateWindow();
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
    LockWait::setShow([] { return std::make_unique<LockWaitBox>(); });
}
