/*
 * Holds the description of the four code lists and the database operations on them. codeListInfo
 * returns one of four function-local statics, built on first use, so the references it hands out
 * stay valid for the life of the program. addCodeListEntry issues a new serial and inserts the row
 * inside a transaction. renameDepartment updates a department name by serial. deleteCodeListEntry
 * refuses the default shelf, sends departments through deleteUnlessInUse and asks before deleting
 * other kinds. Every stored name is trimmed, passed through sanitizeText and cut to the kind's
 * maximum length.
 */
#include "masterdata/codelists/CodeListLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Prompt.h"

namespace {

// The cut comes last, so the limit counts sanitized text. For example, a colour typed as two
// spaces plus 20 characters is trimmed to 20 and stored as its first 16.
QString storedName(CodeListKind kind, const QString& typed) {
    return sanitizeText(typed.trimmed()).left(codeListInfo(kind).maxLength);
}

} // namespace

const CodeListInfo& codeListInfo(CodeListKind kind) {
    // Aggregate initialization is positional, so each value must stay in CodeListInfo's field
    // order. The number is maxLength, and the two strings after it are emptyName and
    // deleteQuestion.
    static const CodeListInfo colour{QStringLiteral("jxc_color"),
                                     QStringLiteral("color_sn"),
                                     QStringLiteral("color_name"),
                                     QStringLiteral("select * from jxc_color order by id desc"),
                                     QStringLiteral("F_Color"),
                                     QStringLiteral("颜色管理"),
                                     QStringLiteral("编号"),
                                     QStringLiteral("颜色名称"),
                                     QStringLiteral("F_Color_Add"),
                                     QStringLiteral("颜色"),
                                     QStringLiteral("颜色名称："),
                                     16,
                                     QStringLiteral("颜色名称必须填写！"),
                                     QStringLiteral("您确定要删除该颜色信息吗！")};
    static const CodeListInfo unit{QStringLiteral("jxc_dw"),
                                   QStringLiteral("dw_sn"),
                                   QStringLiteral("dw_name"),
                                   QStringLiteral("select * from jxc_dw order by id desc"),
                                   QStringLiteral("F_Dwgl"),
                                   QStringLiteral("单位管理"),
                                   QStringLiteral("编号"),
                                   QStringLiteral("单位名称"),
                                   QStringLiteral("F_Dwgl_Add"),
                                   QStringLiteral("增加单位"),
                                   QStringLiteral("单位名称："),
                                   32,
                                   QStringLiteral("单位名称必须填写！"),
                                   QStringLiteral("您确定要删除该单位信息吗！")};
    static const CodeListInfo shelf{QStringLiteral("jxc_hjxx"),
                                    QStringLiteral("hj_sn"),
                                    QStringLiteral("hj_name"),
                                    QStringLiteral("select * from jxc_hjxx order by id"),
                                    QStringLiteral("F_HJxx"),
                                    QStringLiteral("货架信息"),
                                    QStringLiteral("货架编号"),
                                    QStringLiteral("货架名称"),
                                    QStringLiteral("F_Hjxx_Add"),
                                    QStringLiteral("增加货架信息"),
                                    QStringLiteral("货架名称："),
                                    16,
                                    QStringLiteral("货架名称必须填写！"),
                                    QStringLiteral("您确定要删除该货架信息吗！")};
    // The department name column holds 16 characters; the dialog takes no more.
    static const CodeListInfo department{QStringLiteral("jxc_dept"),
                                         QStringLiteral("de_sn"),
                                         QStringLiteral("de_name"),
                                         QStringLiteral("select * from jxc_dept order by id"),
                                         QStringLiteral("F_Dept"),
                                         QStringLiteral("部门管理"),
                                         QStringLiteral("部门编号"),
                                         QStringLiteral("部门名称"),
                                         QStringLiteral("F_Dept_Sele"),
                                         QStringLiteral("部门信息"),
                                         QStringLiteral("部门名称："),
                                         16,
                                         QStringLiteral("部门名称必须填写！"),
                                         QStringLiteral("您确定要删除该部门信息吗！")};
    // Department leaves the switch for the final return, so every kind gets an entry.
    switch (kind) {
    case CodeListKind::Colour:
        return colour;
    case CodeListKind::Unit:
        return unit;
    case CodeListKind::Shelf:
        return shelf;
    case CodeListKind::Department:
        break;
    }
    return department;
}

QString addCodeListEntry(CodeListKind kind, const QString& typed, Prompt& prompt) {
    const CodeListInfo& info = codeListInfo(kind);
    // The empty check runs on trimmed text, so a name of only spaces is refused before any serial
    // is issued.
    if (typed.trimmed().isEmpty()) {
        prompt.inform(info.emptyName);
        return {};
    }
    // newSn and the insert run inside one Transaction, committed only after the insert.
    Transaction tx;
    const QString sn = newSn(info.table, info.snColumn);
    // Table and column names come from codeListInfo through %1 to %3. The serial and name are
    // bound through the placeholders.
    execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                .arg(info.table, info.snColumn, info.nameColumn),
            {sn, storedName(kind, typed)});
    tx.commit();
    return sn;
}

bool renameDepartment(const QString& sn, const QString& typed, Prompt& prompt) {
    if (typed.trimmed().isEmpty()) {
        prompt.inform(codeListInfo(CodeListKind::Department).emptyName);
        return false;
    }
    execSql(QStringLiteral("update jxc_dept set de_name=? where de_sn=?"),
            {storedName(CodeListKind::Department, typed), sn});
    return true;
}

bool deleteCodeListEntry(CodeListKind kind, const QString& sn, Prompt& prompt) {
    const CodeListInfo& info = codeListInfo(kind);
    // Serial "100001" is refused only for shelves, before any question is asked.
    if (kind == CodeListKind::Shelf && sn == u"100001") {
        prompt.inform(QStringLiteral("默认货架不能删除！"));
        return false;
    }
    // The delete statement is shared by both paths below. It is built from the kind's table and
    // serial column.
    const auto remove = [&] {
        execSql(QStringLiteral("delete from %1 where %2=?").arg(info.table, info.snColumn), {sn});
    };
    // For departments, deleteUnlessInUse receives the in-use check, its notice, the question and
    // the delete action. Its result is returned as is.
    if (kind == CodeListKind::Department)
        return deleteUnlessInUse({.inUse = namedBy(NamedRow::Department, sn),
                                  .inUseNotice = QStringLiteral("该部门已经在使用，不能删除！"),
                                  .question = info.deleteQuestion,
                                  .remove = remove},
                                 prompt);
    // For other kinds, a declined question returns false with nothing deleted.
    if (!prompt.ask(info.deleteQuestion))
        return false;
    remove();
    return true;
}
