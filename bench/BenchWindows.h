#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

// Notes a window a case opened and leaves open for the next runs and cases, as the main
// window keeps the one it shows.
void keepBenchWindow(QWidget* window);
// Closes and frees every window the cases left open, so that the next case starts from a
// program that shows none.
void closeBenchWindows();

// The window of class W the cases share: opened at the size of a 1366x768 screen the first
// time, and again after closeBenchWindows().
template <typename W> W& benchWindow() {
    static QPointer<W> window;
    if (!window) {
        window = new W;
        window->resize(1366, 740);
        window->show();
        QApplication::processEvents();
        keepBenchWindow(window);
    }
    return *window;
}
