#include "support/widgets/PrintStyleProbe.h"

#include "documents/DocumentHooks.h"
#include "documents/DocumentWindow.h"
#include "engine/Globals.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

// Swaps the hooks' print-style chooser for one that only records each request, and restores the
// kept chooser on destruction.
PrintStyleProbe::PrintStyleProbe() : m_kept(documentHooks().choosePrintStyle) {
    // printKind is read at each call, so every entry pairs the asked kind with the print kind
    // current then.
    documentHooks().choosePrintStyle = [this](QWidget*, const QString& kind) {
        m_asked << kind + QLatin1Char('/') + printKind;
    };
}

PrintStyleProbe::~PrintStyleProbe() {
    documentHooks().choosePrintStyle = m_kept;
}

QStringList PrintStyleProbe::askedOnPreview(DocumentWindow& window) {
    m_asked.clear();
    // The preview, where the report can be made, is closed as it opens.
    QTimer::singleShot(0, [] {
        if (QWidget* preview = QApplication::activeModalWidget())
            preview->close();
    });
    window.btnPrin_X->trigger();
    // Handles the queued single shot in case the trigger returned without an event loop of its
    // own.
    QCoreApplication::processEvents();
    return m_asked;
}
