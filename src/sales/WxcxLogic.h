#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

class Prompt;

// The scan-to-pay record query (微信支付宝业务查询): the list of jxc_wxfk, its deletion and the
// variables of its printed list.

// The payment types of 支付方式, by their place in the combo.
enum class WxcxPayType { All = 0, Weixin = 1, Alipay = 2 };

struct WxcxFilter {
    QDate from;
    QDate to;
    QString key{}; // 单号/操作员 as typed
    WxcxPayType payType = WxcxPayType::All;
};

// Q_Xjyh2: the records of the period (to the end of its last day), newest first, with the
// amounts in yuan: xsje = total_fee / 100, thje = refund_fee / 100. The key is looked for in
// the sale's number and the operator; WeChat payments include the records without a trade
// type.
QString wxcxListSql(const WxcxFilter& filter, QVariantList& binds);

// 删除: after "您确定要删除该信息吗！" deletes the record; the sale is not touched. True when
// deleted.
bool deleteWxfkRecord(qint64 id, Prompt& prompt);

// The printed list: report/wxcx.xml with the rows as dataset "wxcx" and the period as date1
// and date2.
inline const QString kWxcxReport = QStringLiteral("wxcx");
QHash<QString, QString> wxcxPrintVariables(const QDate& from, const QDate& to);
