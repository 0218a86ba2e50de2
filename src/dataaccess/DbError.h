#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database layer or a refusal of a routine below the windows. message() is
// what the operator sees, in the program's own words; detail() keeps what the database said
// (with the statement) for the error log.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Refusal,  // a routine's own message (a missing document, a bad number)
        Busy,     // another connection kept the database locked past the wait
        ReadOnly, // the file or its folder cannot be written
        DiskFull, // the disk is full or the device failed while reading or writing
        NotOurs,  // not a database, or not one of this system
        Corrupt,  // a database of ours that is damaged
        Missing,  // the file is not there, or the database server cannot be reached
        Login,    // the database server wants a password it was not given, or refused it
        Failed,   // any other failure of a statement
    };

    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(message) {}
    DbError(Kind kind, const QString& message, const QString& detail)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message),
          m_detail(detail) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind = Kind::Refusal;
    QString m_message;
    QString m_detail;
};
