/*
 * Builds the list query of the scan-to-pay records with its bind values, deletes one record after
 * a confirmation, and gives the period variables of the printed list. The SQL uses positional
 * placeholders, and each function that adds a placeholder also appends its bind, so the SQL and
 * its binds go to the caller together.
 */
#include "sales/WxcxLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/QueryPeriod.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"

QString wxcxListSql(const WxcxFilter& filter, QVariantList& binds) {
    QString sql = QStringLiteral("select *,total_fee/100 as xsje,refund_fee/100 as thje from "
                                 "jxc_wxfk where wx_time>=? and wx_time<=? ");
    // The two period binds come first because the two period placeholders open the where clause.
    // The key binds follow in the order their placeholders are added.
    binds << periodFrom(filter.from) << periodTo(filter.to);
    const QString key = sanitizeText(filter.key.trimmed());
    // A key that is empty or all spaces adds neither a condition nor binds.
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (gl_djh") + kLikeEscape + QStringLiteral(" or a_name") +
               kLikeEscape + QStringLiteral(") ");
        binds << likeContains(key) << likeContains(key);
    }
    if (filter.payType == WxcxPayType::Weixin)
        sql += QStringLiteral(" and (trade_type like '%weixin%' or coalesce(trade_type,'')='') ");
    else if (filter.payType == WxcxPayType::Alipay)
        sql += QStringLiteral(" and trade_type like '%alipay%' ");
    return sql + QStringLiteral("order by id desc");
}

bool deleteWxfkRecord(qint64 id, Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您确定要删除该信息吗！")))
        return false;
    execSql(QStringLiteral("delete from jxc_wxfk where id=?"), {id});
    return true;
}

QHash<QString, QString> wxcxPrintVariables(const QDate& from, const QDate& to) {
    return {{QStringLiteral("date1"), periodFrom(from)}, {QStringLiteral("date2"), periodFrom(to)}};
}
