/*
 * Carries out the goods catalogue's batch actions directly on jxc_goods. Class change and batch
 * delete each run in one transaction. Batch delete checks each item before purging it, collects a
 * refusal line for each item kept, and removes picture files only after the commit. The level
 * price action maps the dialog's list indexes onto column names, so levelPriceTargets and
 * levelPriceSources must stay in step with the column lists here. The short code helpers normalise
 * the typed text before storing it.
 */
#include "masterdata/goods/BatchGoods.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/TextUtils.h"
#include "masterdata/goods/GoodsPictures.h"
#include "masterdata/goods/GoodsReferences.h"
#include "masterdata/goods/GoodsService.h"

#include <stdexcept>

namespace {

// Entry i here is the column for entry i of levelPriceTargets, and kSourceColumns does the same
// for levelPriceSources. Reordering one list without the other changes which column is written.
const QStringList kTargetColumns{QStringLiteral("g_sj1"), QStringLiteral("g_sj2"),
                                 QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
                                 QStringLiteral("g_sj5"), QStringLiteral("g_sj")};
const QStringList kSourceColumns{
    QStringLiteral("g_sj"),  QStringLiteral("g_sj1"),  QStringLiteral("g_sj2"),
    QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),  QStringLiteral("g_sj5"),
    QStringLiteral("g_jj"),  QStringLiteral("g_scjj"), QStringLiteral("g_pjjj")};

} // namespace

bool changeGoodsClass(const QList<qint64>& goodsIds, const QString& classSn) {
    // The class is looked up first. An empty class number or an unknown class returns false before
    // any row is touched.
    const QString cid =
        getScalar(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=?"), {classSn});
    if (classSn.isEmpty() || cid.isEmpty())
        return false;
    Transaction tx;
    // Every id gets the class number and its gc_cid as an integer. An empty id list still commits
    // and returns true.
    for (qint64 id : goodsIds)
        execSql(QStringLiteral("update jxc_goods set gc_sn=?,gc_cid=? where id=?"),
                {classSn, cid.toInt(), id});
    tx.commit();
    return true;
}

BatchDeleteResult batchDeleteGoods(const QList<GoodsRef>& goods) {
    BatchDeleteResult result;
    // The numbers collected here are the ones whose picture files are removed after the commit.
    QStringList deleted;
    {
        Transaction tx;
        for (const GoodsRef& g : goods) {
            const QString head = QStringLiteral("商品编号：") + g.sn +
                                 QStringLiteral(" 商品名称：") + g.name + QStringLiteral("  ");
            // The built-in goods number is refused first, and then goods with business. Each
            // refusal line starts with the goods' number and name.
            if (g.sn == u"00000000") {
                result.refusals.append(head + QStringLiteral("为系统内置商品，不能删除！"));
                continue;
            }
            // Only ledger use other than the opening one counts, so goods with only opening stock
            // can be deleted. The first document found is quoted in the refusal.
            const QString document = firstDocumentOf(g.sn, LedgerUse::OtherThanOpening);
            if (!document.isEmpty()) {
                result.refusals.append(head + QStringLiteral("已发生过业务，单据号：") + document +
                                       QStringLiteral(" 不能删除！"));
                continue;
            }
            purgeGoods(g.sn);
            deleted.append(g.sn);
        }
        tx.commit();
    }
    // Picture files live outside the database, so they are deleted only once the transaction block
    // has committed.
    for (const QString& sn : deleted)
        deletePicture(sn);
    result.deleted = int(deleted.size());
    return result;
}

QString batchDeleteNotice(int deleted) {
    return QStringLiteral("成功删除：%1  个商品信息。").arg(deleted);
}

const QStringList& levelPriceTargets() {
    static const QStringList items{QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
                                   QStringLiteral("三级批发价"), QStringLiteral("四级批发价"),
                                   QStringLiteral("五级批发价"), QStringLiteral("预设售价")};
    return items;
}

const QStringList& levelPriceSources() {
    static const QStringList items{
        QStringLiteral("预设售价"),   QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
        QStringLiteral("三级批发价"), QStringLiteral("四级批发价"), QStringLiteral("五级批发价"),
        QStringLiteral("预设进价"),   QStringLiteral("上次进价"),   QStringLiteral("成本均价")};
    return items;
}

// Indexes out of range throw std::out_of_range before any SQL is built. For example, target 0,
// source 6, ratio 1.2 and class "01" build "update jxc_goods set g_sj1=g_jj*? where gc_sn=?" with
// binds {1.2, "01"}. An empty class updates every goods row.
int setLevelPrices(int targetIndex, int sourceIndex, double ratio, const QString& classSn) {
    if (targetIndex < 0 || targetIndex >= kTargetColumns.size() || sourceIndex < 0 ||
        sourceIndex >= kSourceColumns.size())
        throw std::out_of_range("price list index");
    // Column names come from the fixed lists above.
    QString sql = QStringLiteral("update jxc_goods set %1=%2*?")
                      .arg(kTargetColumns[targetIndex], kSourceColumns[sourceIndex]);
    // The ratio is always the first bind, and the class number the second when one is given.
    QVariantList binds{ratio};
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" where gc_sn=?");
        binds.append(classSn);
    }
    return execSql(sql, binds);
}

// For example, " ab1 " becomes "AB1" before sanitizeTextLight is applied.
QString shortCodeText(const QString& typed) {
    return sanitizeTextLight(typed.trimmed().toUpper());
}

void setShortCode(qint64 goodsId, const QString& typed) {
    execSql(QStringLiteral("update jxc_goods set g_jm=? where id=?"),
            {shortCodeText(typed), goodsId});
}
