#pragma once

#include <QList>
#include <QString>

// The message boxes of the program. Notices and failures are titled "系统提示", questions
// "信息提醒". Routines take a Prompt& so tests can answer and record every message.
class Prompt {
public:
    enum class Answer { Yes, No, Cancel };

    static const QString noticeTitle;   // "系统提示"
    static const QString questionTitle; // "信息提醒"

    virtual ~Prompt() = default;
    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;
    // Yes/No question; true on Yes.
    virtual bool ask(const QString& text) = 0;
    virtual Answer askYesNoCancel(const QString& text) = 0;
};

// Answers from a script and records every message; for tests.
class ScriptedPrompt final : public Prompt {
public:
    struct Message {
        enum Kind { Inform, Warn, Ask, AskYesNoCancel } kind;
        QString text;
    };

    // Answers handed out to ask/askYesNoCancel in order; when the script runs dry the
    // default answer is given.
    void script(std::initializer_list<Answer> answers) { m_answers.append(answers); }
    void setDefaultAnswer(Answer a) { m_default = a; }

    void inform(const QString& text) override { m_messages.append({Message::Inform, text}); }
    void warn(const QString& text) override { m_messages.append({Message::Warn, text}); }
    bool ask(const QString& text) override {
        m_messages.append({Message::Ask, text});
        return next() == Answer::Yes;
    }
    Answer askYesNoCancel(const QString& text) override {
        m_messages.append({Message::AskYesNoCancel, text});
        return next();
    }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    QString last() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    bool saw(const QString& text) const { return texts().contains(text); }
    void clear() { m_messages.clear(); }

private:
    Answer next() { return m_answers.isEmpty() ? m_default : m_answers.takeFirst(); }
    QList<Answer> m_answers;
    QList<Message> m_messages;
    Answer m_default = Answer::Yes;
};

// Passes questions on at once and holds notices and warnings until release() (or its end):
// the messages of a run that shows a progress window appear once that window is gone.
class HeldPrompt final : public Prompt {
public:
    explicit HeldPrompt(Prompt& target) : m_target(target) {}
    ~HeldPrompt() override { release(); }
    HeldPrompt(const HeldPrompt&) = delete;
    HeldPrompt& operator=(const HeldPrompt&) = delete;

    void inform(const QString& text) override { m_held.append({false, text}); }
    void warn(const QString& text) override { m_held.append({true, text}); }
    bool ask(const QString& text) override { return m_target.ask(text); }
    Answer askYesNoCancel(const QString& text) override { return m_target.askYesNoCancel(text); }
    // Gives the held messages to the prompt, in their order.
    void release();

private:
    struct Held {
        bool warning;
        QString text;
    };
    Prompt& m_target;
    QList<Held> m_held;
};

// The prompt windows use; tests may replace it. Never null.
Prompt& appPrompt();
void setAppPrompt(Prompt* prompt); // nullptr restores the default prompt
// The default prompt: the message boxes, which the application setup installs. Until one is
// installed (a program without windows) notices go to the log and questions are answered No.
void setDefaultPrompt(Prompt* prompt);
