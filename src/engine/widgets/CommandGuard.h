#pragma once

#include <functional>
#ifndef Q_MOC_RUN // moc reads no C++20 concepts
#include <concepts>
#include <utility>
#endif

class DbError;
class QWidget;

// Database errors are caught where a command starts, never thrown through Qt's signal and
// event dispatch. Every handler a window connects to a button, a menu item, a key, a grid
// or a field runs through runCommand (connected as a commandSlot), and so do the window's
// event handlers that start work (activation, keys, closing).

// Runs the handler of one command. A database error it raises is shown through the data
// module's error handler, which ends the program when the built-in database itself failed;
// a shortage of memory or any other failure is shown the same way. Either way the window
// stays as the handler left it, usable. False when the handler failed.
bool runCommand(const std::function<void()>& handler);

// Shows an error that ended a command through the data module's handler; ends the program
// when the handler says so.
void reportCommandError(const DbError& error);

// Whether a write the window makes without the operator asking (KeptWrites::run) may be tried
// now: the window shows and no dialog of an operator's command is open over it.
bool betweenCommands(const QWidget& window);

#ifndef Q_MOC_RUN
// A slot that runs a member function of the receiver as a command:
//   connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Cgjh::btnOKClick));
template <typename Receiver, typename Object, typename Result, typename... Args>
requires std::derived_from<Receiver, Object>
auto commandSlot(Receiver* receiver, Result (Object::*handler)(Args...)) {
    return [receiver, handler](Args... args) {
        runCommand([&] { (receiver->*handler)(std::forward<Args>(args)...); });
    };
}

// A slot that runs a function object as a command, with the signal's arguments it takes:
//   connect(grid, &DataGrid::rowDoubleClicked, this,
//           commandSlot([this](int) { btnModiClick(); }));
template <typename Handler> auto commandSlot(Handler handler) {
    return [handler = std::move(handler)](
        auto&&... args) requires std::invocable<const Handler&, decltype(args)...> {
        runCommand([&] { std::invoke(handler, std::forward<decltype(args)>(args)...); });
    };
}
#endif
