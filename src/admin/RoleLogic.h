#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Prompt;

// The rights of a role: one group of the role editor's tree per right column of jxc_role.
// The 1-based place of a right in its group is its position in the column's text, the
// position hasRight tests.
struct RightGroup {
    QString caption;    // 入库管理
    QString column;     // cggl
    QStringList rights; // node captions, position 1 first
};
const QList<RightGroup>& rightGroups();

// The position of a right by its group column and caption; 0 when there is none.
int rightPosition(const QString& column, const QString& caption);

// One tick per node, group by group in the tree's order.
using RightTicks = QList<QList<bool>>;

// The right texts of the ticks: per group column one "1" or "0" per node; rcgl empty.
QHash<QString, QString> rightStringsFromTicks(const RightTicks& ticks);
// The ticks of stored right texts: a node is ticked when its position holds "1".
RightTicks ticksFromRightStrings(const QHash<QString, QString>& strings);

// The right texts of a role row (by id), every column of jxc_role's rights.
QHash<QString, QString> roleRightStrings(qint64 id);

// Stores a role from the editor: mode "add" appends with the next number, "modi" edits the
// row id. False (with the notice) on an empty or repeated name.
bool saveRole(const QString& mode, qint64 id, const QString& name, const RightTicks& ticks,
              Prompt& prompt);

// The built-in administrator role cannot be modified (notice).
bool mayModifyRole(const QString& rSn, Prompt& prompt);

// Deletes a role after the checks and the question; true when deleted.
bool deleteRole(qint64 id, Prompt& prompt);
