/*
 * Backs the guide's data steps. It reads and updates the lowest-id row of jxc_company and asks for
 * confirmation before running the chosen clearing.
 */
#include "admin/GuideLogic.h"

#include "admin/BackupLogic.h"
#include "dataaccess/DataAccess.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

GuideCompany readGuideCompany() {
    GuideCompany c;
    const auto rows = selectRecords(
        QStringLiteral("select c_name,c_jc,c_tele,c_address from jxc_company order by id limit 1"));
    // An empty table yields a company with all four fields empty.
    if (rows.isEmpty())
        return c;
    const QSqlRecord& row = rows.first();
    c.name = variantText(row.value(QStringLiteral("c_name")));
    c.shortName = variantText(row.value(QStringLiteral("c_jc")));
    c.tele = variantText(row.value(QStringLiteral("c_tele")));
    c.address = variantText(row.value(QStringLiteral("c_address")));
    return c;
}

bool saveGuideCompany(const GuideCompany& c) {
    if (c.name.trimmed().isEmpty())
        return false;
    // Targets the min(id) row, the same row readGuideCompany reads through "order by id limit 1".
    execSql(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=? where "
                           "id=(select min(id) from jxc_company)"),
            {c.name.trimmed(), c.shortName.trimmed(), c.tele.trimmed(), c.address.trimmed()});
    return true;
}

bool runGuideClearing(int option, Prompt& prompt, const CopyProgress& progress) {
    // Option 4 only asks for confirmation; its answer decides whether the guide moves on.
    if (option == 4)
        return prompt.ask(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"));
    if (!prompt.ask(QStringLiteral("您确定要进行数据清理操做吗？")))
        return false;
    // Any option other than 1, 2 or 4 maps to Clearing::Business.
    runClearing(option == 1   ? Clearing::Everything
                : option == 2 ? Clearing::AllButGoods
                              : Clearing::Business,
                progress);
    return true;
}
