#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database layer: a bad statement, a missing file, a locked database.
// The message is the one the operator sees (lower-cased by the application handler).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
