#pragma once

#include <QString>
#include <stdexcept>

// A workbook that cannot be read: missing, damaged or not a workbook, in a format older than
// the readers take, larger than the reader takes, or more than the memory holds. message() is the
// text the operator sees; detail() says what went wrong, for the log.
class WorkbookError : public std::runtime_error {
public:
    enum class Kind { Missing, Damaged, OldFormat, TooLarge, OutOfMemory };

    WorkbookError(Kind kind, const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message),
          m_detail(detail) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

    // "无法读取Excel文件：文件已损坏或不是Excel工作簿。"
    static QString damagedText();
    // "找不到Excel文件：" + the path
    static QString missingText(const QString& path);

    static WorkbookError damaged(const QString& detail) {
        return WorkbookError(Kind::Damaged, damagedText(), detail);
    }
    static WorkbookError missing(const QString& path) {
        return WorkbookError(Kind::Missing, missingText(path), QStringLiteral("no such file"));
    }
    // A file of an Excel older than 5.0 (format names it: "Excel 4.0 工作表"), which the
    // message asks to be saved again in a format that reads.
    static WorkbookError oldFormat(const QString& format);
    // More cells than a workbook may hold (the limit).
    static WorkbookError tooManyCells(qint64 limit);
    // More text than a workbook may hold.
    static WorkbookError tooMuchText();
    // A part of an .xlsx workbook larger, inflated, than a part may be (the limit in bytes).
    static WorkbookError partTooLarge(const QString& part, qint64 limit);
    static WorkbookError outOfMemory();

private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
};
