#pragma once

#include <QString>
#include <stdexcept>

// A workbook that cannot be read: missing, damaged, or not a workbook. message() is the
// text the operator sees; detail() says what went wrong, for the log.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}

    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

    // "无法读取Excel文件：文件已损坏或不是Excel工作簿。"
    static QString damagedText();
    // "找不到Excel文件：" + the path
    static QString missingText(const QString& path);

    static WorkbookError damaged(const QString& detail) {
        return WorkbookError(damagedText(), detail);
    }

private:
    QString m_message;
    QString m_detail;
};
