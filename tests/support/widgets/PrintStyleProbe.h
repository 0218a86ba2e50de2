#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DocumentWindow;
class QWidget;

// Stands in for the print-style chooser of the document hooks while it lives.
class PrintStyleProbe {
public:
    PrintStyleProbe();
    ~PrintStyleProbe();
    PrintStyleProbe(const PrintStyleProbe&) = delete;
    PrintStyleProbe& operator=(const PrintStyleProbe&) = delete;

    // Previews the window's unsaved document from its print menu, closes the preview, and
    // answers the choices asked meanwhile, each as "kind/printKind".
    QStringList askedOnPreview(DocumentWindow& window);

private:
    std::function<void(QWidget*, const QString&)> m_kept;
    QStringList m_asked;
};
