#pragma once

#include <QPointer>
#include <type_traits>
#include <utility>

class QWidget;

// A kept window: created on first use (owned by the parent) and kept after, in a global or a
// member that a QPointer clears when the window goes. Constructor arguments other than the
// parent come first, as the window's constructor takes them. Callers hold the reference it
// returns rather than the pointer, which a reader (and the compiler) would otherwise have to
// prove is still set after every use.
template <class T, class... Args>
T& windowOnce(QPointer<T>& kept, QWidget* parent, Args&&... args) {
    T* window = kept.data();
    if (!window) {
        window = new T(std::forward<Args>(args)..., parent);
        kept = window;
    }
    return *window;
}

// A function that makes a window for its parent.
template <class Make, class T>
concept WindowMaker = std::is_invocable_r_v<T*, Make&, QWidget*>;

// The same for a window that make creates for the parent.
template <class T, WindowMaker<T> Make>
T& windowOnce(QPointer<T>& kept, QWidget* parent, Make&& make) {
    T* window = kept.data();
    if (!window) {
        window = make(parent);
        kept = window;
    }
    return *window;
}
