#pragma once

#include <QString>

class Prompt;

// The four small code lists that goods and documents refer to: colours, units, shelves and
// departments. Each is a table of a six-digit serial and a name.
enum class CodeListKind { Colour, Unit, Shelf, Department };

struct CodeListInfo {
    QString table;
    QString snColumn;
    QString nameColumn;
    QString listSql;    // the list window's statement
    QString windowName; // "F_Color"
    QString caption;    // the list window's caption
    QString snCaption;  // grid captions
    QString nameCaption;
    QString addWindowName; // "F_Color_Add"
    QString addCaption;
    QString nameLabel; // "颜色名称："
    int maxLength;
    QString emptyName; // notice for an empty name
    QString deleteQuestion;
};

const CodeListInfo& codeListInfo(CodeListKind kind);

// Adds an entry (name trimmed, sanitizeText); the new serial, empty when the name is empty.
QString addCodeListEntry(CodeListKind kind, const QString& typed, Prompt& prompt);
// Renames a department; its serial, by which documents refer to it, stays.
bool renameDepartment(const QString& sn, const QString& typed, Prompt& prompt);
// Deletes an entry after the question. Refused for the default shelf "100001" and for a
// department that a production receipt or a requisition names. False when refused.
bool deleteCodeListEntry(CodeListKind kind, const QString& sn, Prompt& prompt);
