#pragma once

#include "platform/Prompt.h"

#include <QStringList>
#include <functional>
#include <utility>

// Answers Yes to every question, after running `meanwhile` once (another operator or program
// at work while the first question stands), and records every message.
class OperatorsMeanwhile final : public Prompt {
public:
    explicit OperatorsMeanwhile(std::function<void()> meanwhile)
        : m_meanwhile(std::move(meanwhile)) {}
    void inform(const QString& text) override { texts << text; }
    void warn(const QString& text) override { texts << text; }
    bool ask(const QString& text) override {
        texts << text;
        if (m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return true;
    }
    Answer askYesNoCancel(const QString& text) override {
        ask(text);
        return Answer::Yes;
    }
    QStringList texts;

private:
    std::function<void()> m_meanwhile;
};
