#pragma once

#include <QString>

class Prompt;

// Operators (jxc_admin): what the operator list and its dialogs store.

struct OperatorInput {
    QString name;      // as typed
    QString roleSn;    // key of the chosen role
    QString password;  // as typed
    QString password2; // the repetition
    double zreoje = 0; // largest round-off amount
};

// The text a_pwd keeps for a typed password: a salted hash, or empty for an empty password.
QString storedPasswordOf(const QString& typed);

// Appends an operator with the next number; false (with the notice) when refused.
bool addOperator(const OperatorInput& input, Prompt& prompt);

// Edits the operator row id. An empty password keeps the stored one; the built-in
// administrator keeps his role. A new name is carried into the warehouse bindings.
bool modifyOperator(qint64 id, const OperatorInput& input, Prompt& prompt);

// Deletes an operator after the checks and the question; true when deleted.
bool deleteOperator(qint64 id, Prompt& prompt);

// What "复制操作员" remembers and "粘贴操作员" writes.
struct OperatorCopy {
    QString name; // "复制 " + the operator's name
    QString roleSn;
    QString storedPassword;
    double zreoje = 0;
};
OperatorCopy copyOperator(qint64 id);
// Appends the copy under the next number, named name + that number; returns the new name.
QString pasteOperator(const OperatorCopy& copy);

// A warehouse's operator list ("张三,王五,") with every entry equal to oldName (without
// regard to case) renamed.
QString renameInOperatorList(const QString& list, const QString& oldName, const QString& newName);
