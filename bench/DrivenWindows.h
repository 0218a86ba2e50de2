#pragma once

#include "platform/Prompt.h"

#include <QString>
#include <functional>

class DataGrid;
class PostedEventProbe;
class QObject;
class QWidget;

// Driving the program's windows as the operator does, for the cases that measure what the
// window's thread holds (PostedEventProbe) in the real windows.

// Handles the window's events until `done` holds, for at most `ms`; answers whether it held.
bool waitFor(const std::function<bool()>& done, int ms = 120000);
// Handles the window's events for `ms` (what the program does by itself meanwhile included).
void idleFor(int ms);

// Whether the grid has drawn its rows and its footer: its query is in (nothing counted or
// prepared aside) and shows rows. Asks nothing the grid would wait for.
bool drawnWithRows(const DataGrid& grid);

// A key typed into a widget: pressed and released, posted as the window system posts them.
void postKey(QObject* to, int key, const QString& text = {});

// The top-level window of that class whose object name is `name`, shown; null when none.
QWidget* shownWindow(const QString& name);

// The bench's prompt (Yes to every question), which marks the probe when the notice that
// starts with `doneText` is told: its result box closes at once.
class MarkingPrompt final : public Prompt {
public:
    MarkingPrompt(Prompt& target, PostedEventProbe& probe, QString doneText)
        : m_target(target), m_probe(probe), m_doneText(std::move(doneText)) {}
    void inform(const QString& text) override;
    void warn(const QString& text) override { m_target.warn(text); }
    bool ask(const QString& text) override { return m_target.ask(text); }
    Answer askYesNoCancel(const QString& text) override { return m_target.askYesNoCancel(text); }

private:
    Prompt& m_target;
    PostedEventProbe& m_probe;
    QString m_doneText;
};
