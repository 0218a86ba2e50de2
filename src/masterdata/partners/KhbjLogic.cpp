/*
 * Reads and writes jxc_khbj, the customer quotes. The list and goods statements are handed to the
 * windows, which open them. addQuote and modifyQuote share the price check and store the price
 * rounded to amountDecimals, a trimmed and sanitized note, and today's date. deleteQuote asks
 * before it deletes.
 */
#include "masterdata/partners/KhbjLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QDate>

namespace {

bool priceRefused(double price, Prompt& prompt) {
    // The price is rounded before the test, so a value that rounds to zero is refused too. With 2
    // amount decimals, for example, 0.004 becomes 0.00 and gets the message.
    if (roundTo(price, amountDecimals) > 0)
        return false;
    prompt.inform(QStringLiteral("商品价格必须大于0，重新输入！"));
    return true;
}

} // namespace

QString customerQuotesSql() {
    return QStringLiteral(
        "select a.*,b.g_name,b.dw_name,b.gg_name from jxc_khbj a join jxc_goods b "
        "on a.g_sn=b.g_sn where a.kh_sn=? order by a.id");
}

QString quotableGoodsSql() {
    return QStringLiteral(
        "select * from jxc_goods where g_sn<>'00000000' and g_jy=0 order by g_sn");
}

double proposedQuotePrice(const QString& goodsSn) {
    return getScalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goodsSn})
        .toDouble();
}

bool addQuote(const QString& customerSn, const QString& goodsSn, double price, const QString& note,
              Prompt& prompt) {
    if (priceRefused(price, prompt))
        return false;
    // The duplicate test matches goods and customer together, so the same goods can be quoted once
    // for each customer.
    if (!getScalar(QStringLiteral("select g_sn from jxc_khbj where g_sn=? and kh_sn=?"),
                   {goodsSn, customerSn})
             .isEmpty()) {
        prompt.inform(QStringLiteral("商品报价信息已存在，不能加入！"));
        return false;
    }
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,a_name,kb_note,kb_date) values "
                           "(?,?,?,?,?,?)"),
            {goodsSn, customerSn, roundTo(price, amountDecimals), operatorName,
             sanitizeText(note.trimmed()), todayText()});
    return true;
}

bool modifyQuote(qint64 quoteId, double price, const QString& note, Prompt& prompt) {
    if (priceRefused(price, prompt))
        return false;
    execSql(QStringLiteral("update jxc_khbj set kb_dj=?,kb_note=?,kb_date=? where id=?"),
            {roundTo(price, amountDecimals), sanitizeText(note.trimmed()), todayText(), quoteId});
    return true;
}

bool deleteQuote(qint64 quoteId, Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您确定要删除当前客户报价吗！")))
        return false;
    execSql(QStringLiteral("delete from jxc_khbj where id=?"), {quoteId});
    return true;
}
