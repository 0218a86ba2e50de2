#include "platform/Prompt.h"

#include <QApplication>
#include <QMessageBox>

const QString Prompt::noticeTitle = QStringLiteral("系统提示");
const QString Prompt::questionTitle = QStringLiteral("信息提醒");

QWidget* BoxPrompt::parentWidget() const {
    return m_parent ? m_parent : QApplication::activeWindow();
}

void BoxPrompt::inform(const QString& text) {
    QMessageBox::information(parentWidget(), noticeTitle, text);
}

void BoxPrompt::warn(const QString& text) {
    QMessageBox::warning(parentWidget(), noticeTitle, text);
}

bool BoxPrompt::ask(const QString& text) {
    return QMessageBox::question(parentWidget(), questionTitle, text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Prompt::Answer BoxPrompt::askYesNoCancel(const QString& text) {
    switch (QMessageBox::question(parentWidget(), questionTitle, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const auto& m : m_messages)
        out.append(m.text);
    return out;
}

namespace {
Prompt* g_prompt = nullptr;
}

Prompt& appPrompt() {
    static BoxPrompt boxes;
    return g_prompt ? *g_prompt : boxes;
}

void setAppPrompt(Prompt* prompt) {
    g_prompt = prompt;
}
