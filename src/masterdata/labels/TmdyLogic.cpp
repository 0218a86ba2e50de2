/*
 * Keeps the label list in jxc_tm and expands it for printing. addLabels checks the goods number,
 * then either inserts a new row or, after confirmation, adds to an existing row's tm_sl.
 * deleteLabels and setLabelCount change rows in place. expandLabels rebuilds jxc_txm with one row
 * per label, and labelPrintSql joins that table back to goods by barcode.
 */
#include "masterdata/labels/TmdyLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

bool addLabels(const QString& entry, int count, Prompt& prompt) {
    if (entry.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("请输入商品编号！"));
        return false;
    }
    const QString sn = sanitizeText(entry.trimmed());
    // The count makes a round trip through sanitizeText as text before becoming an int again.
    const int labels = sanitizeText(QString::number(count)).toInt();
    if (getScalar(QStringLiteral("select g_sn from jxc_goods where g_sn=? limit 1"), {sn})
            .isEmpty()) {
        prompt.inform(QStringLiteral("系统中没有所查询的商品，请核对后输入！"));
        return false;
    }
    // A goods number already in the list is not inserted twice. Declining the question returns
    // false and writes nothing.
    if (!getScalar(QStringLiteral("select g_sn from jxc_tm where g_sn=? limit 1"), {sn})
             .isEmpty()) {
        if (!prompt.ask(QStringLiteral("商品编号已经存在，是否累加条码数量？")))
            return false;
        // Example: a row holding 3 labels plus a new count of 2 becomes 5.
        execSql(QStringLiteral("update jxc_tm set tm_sl=tm_sl+? where g_sn=?"), {labels, sn});
        return true;
    }
    execSql(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values (?,?)"), {sn, labels});
    return true;
}

bool deleteLabels(const QString& goodsSn, Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您确定要删除选中的商品条码吗？")))
        return false;
    execSql(QStringLiteral("delete from jxc_tm where g_sn=?"), {goodsSn});
    return true;
}

// A zero or negative count is refused with a message, and nothing is written.
bool setLabelCount(qint64 id, int count, Prompt& prompt) {
    if (count <= 0) {
        prompt.inform(QStringLiteral("数量必须大于0！"));
        return false;
    }
    execSql(QStringLiteral("update jxc_tm set tm_sl=? where id=?"), {count, id});
    return true;
}

int expandLabels() {
    // Emptying and refilling jxc_txm share one transaction, committed only after every label row
    // is inserted.
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_txm"));
    int labels = 0;
    QSqlQuery& insert = cachedQuery(QStringLiteral("insert into jxc_txm (tm_code) values (?)"));
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select b.g_sptm,a.tm_sl from jxc_tm a,jxc_goods b where "
                                      "a.g_sn=b.g_sn order by a.id"))) {
        // tm_sl is read as a double and truncated. Example: rows with counts 2 and 3, in id order,
        // give five rows, the first two with the first goods' barcode. The function returns that
        // count.
        const int count = int(r.value(1).toDouble());
        for (int i = 0; i < count; ++i) {
            insert.bindValue(0, variantText(r.value(0)));
            execCached(insert);
            ++labels;
        }
    }
    tx.commit();
    return labels;
}

// Each label row gets its goods' name, unit, colour and retail price through the barcode; ordering
// by a.id keeps the expansion order.
QString labelPrintSql() {
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.color_name,b.g_sj from jxc_txm a,"
                          "jxc_goods b where a.tm_code=b.g_sptm order by a.id");
}

ReportDesignContext labelDesignContext() {
    // The dataset's fields, captions and sample values that the report designer offers for the
    // label template.
    ReportDesignContext c;
    c.datasets = {
        {kLabelDataset,
         {{QStringLiteral("id"), QStringLiteral("序号"), true, QStringLiteral("1")},
          {QStringLiteral("tm_code"), QStringLiteral("商品条码"), false,
           QStringLiteral("6901234567892")},
          {QStringLiteral("g_name"), QStringLiteral("商品名称"), false, QStringLiteral("示例商品")},
          {QStringLiteral("dw_name"), QStringLiteral("单位"), false, QStringLiteral("个")},
          {QStringLiteral("color_name"), QStringLiteral("颜色"), false, QStringLiteral("红色")},
          {QStringLiteral("g_sj"), QStringLiteral("零售价"), true, QStringLiteral("12.5")}}}};
    return c;
}
