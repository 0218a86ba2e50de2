/*
 * Holds each message for m_readMs while handling events in slices of at most 20 ms, then notes its
 * first line with the state text.
 */
#include "ReadingPrompt.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void ReadingPrompt::note(const QString& text) {
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < m_readMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    seen << text.section(QStringLiteral("\r\n"), 0, 0) + m_state();
}
