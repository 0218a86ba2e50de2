#pragma once

#include <QPointer>

class QWidget;

// A window kept in its global: created on first use (owned by the parent) and kept after.
// Callers hold the reference it returns rather than the global, which a reader (and the
// compiler) would otherwise have to prove is still set after every use.
template <class T> T& windowOnce(QPointer<T>& global, QWidget* parent) {
    T* window = global.data();
    if (!window) {
        window = new T(parent);
        global = window;
    }
    return *window;
}
