#pragma once

#include "platform/Prompt.h"

class QWidget;

// Real message boxes, parented to the active window (or the given one).
class BoxPrompt final : public Prompt {
public:
    explicit BoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void inform(const QString& text) override;
    void warn(const QString& text) override;
    bool ask(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;

private:
    QWidget* parentWidget() const;
    QWidget* m_parent;
};
