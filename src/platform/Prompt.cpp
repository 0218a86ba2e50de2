/*
 * Defines the message box titles, the out-of-line parts of ScriptedPrompt and HeldPrompt, and the
 * process-wide choice of prompt. appPrompt returns the prompt given to setAppPrompt, else the one
 * given to setDefaultPrompt, else a log-only prompt made on first use.
 */
#include "platform/Prompt.h"

#include <QtDebug>

#include <utility>

const QString Prompt::noticeTitle = QStringLiteral("系统提示");
const QString Prompt::questionTitle = QStringLiteral("信息提醒");

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const auto& m : m_messages)
        out.append(m.text);
    return out;
}

void HeldPrompt::release() {
    // The list is emptied before delivery, so the destructor's own release() does not send the
    // messages a second time.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& h : held) {
        if (h.warning)
            m_target.warn(h.text);
        else
            m_target.inform(h.text);
    }
}

namespace {

// The prompt of a program that has no windows: messages go to the log and every question
// is answered No.
class LogPrompt final : public Prompt {
public:
    void inform(const QString& text) override { qInfo().noquote() << text; }
    void warn(const QString& text) override { qWarning().noquote() << text; }
    bool ask(const QString& text) override {
        qWarning().noquote() << text;
        return false;
    }
    Answer askYesNoCancel(const QString& text) override {
        qWarning().noquote() << text;
        return Answer::Cancel;
    }
};

// Both pointers are only stored, never deleted here; the caller keeps the prompt alive while it is
// set.
Prompt* g_prompt = nullptr;
Prompt* g_default = nullptr;

} // namespace

Prompt& appPrompt() {
    static LogPrompt log;
    if (g_prompt)
        return *g_prompt;
    return g_default ? *g_default : log;
}

void setAppPrompt(Prompt* prompt) {
    g_prompt = prompt;
}

void setDefaultPrompt(Prompt* prompt) {
    g_default = prompt;
}
