#pragma once

#include "platform/Prompt.h"

#include <QStringList>
#include <functional>

// Answers Yes to every question as an operator does after reading each message for a while:
// the program's timers run meanwhile. Notes each message by its first line followed by what
// `state` says of the screen while the message is up.
class ReadingPrompt final : public Prompt {
public:
    ReadingPrompt(int readMs, std::function<QString()> state)
        : m_readMs(readMs), m_state(std::move(state)) {}

    void inform(const QString& text) override { note(text); }
    void warn(const QString& text) override { note(text); }
    bool ask(const QString& text) override {
        note(text);
        return true;
    }
    Answer askYesNoCancel(const QString& text) override {
        note(text);
        return Answer::Yes;
    }

    QStringList seen;

private:
    void note(const QString& text);

    int m_readMs;
    std::function<QString()> m_state;
};
