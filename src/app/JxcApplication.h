#pragma once

#include <QApplication>

class DbError;

// The application object: Chinese locale and Qt's own Chinese texts, and the catch of every
// error that a handler lets escape into the event loop.
class JxcApplication : public QApplication {
    Q_OBJECT
public:
    JxcApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an uncaught error through the data module's handler; ends the program when the
    // handler says so.
    static void handleError(const DbError& error);
};
