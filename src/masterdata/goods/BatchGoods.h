#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The batch actions of the goods catalogue's popup menu.

// 修改类别: the goods rows take the class's number and gc_cid; goods numbers stay. One
// transaction; false when the class does not exist.
bool changeGoodsClass(const QList<qint64>& goodsIds, const QString& classSn);

struct GoodsRef {
    QString sn;
    QString name;
};

struct BatchDeleteResult {
    int deleted = 0;
    QStringList refusals; // one line per goods item kept, in the order given
};

// 批量删除: the built-in goods and goods with business (any ledger row but an opening one,
// any document line) are kept with a line saying why; the others are deleted with their
// bill lines, ledger, stock, quotes, queued labels and picture. One transaction.
BatchDeleteResult batchDeleteGoods(const QList<GoodsRef>& goods);
// "成功删除：" + count + "  个商品信息。"
QString batchDeleteNotice(int deleted);

// 批量定义批发价: the price lists of the dialog, in their order.
const QStringList& levelPriceTargets(); // 一级批发价 … 五级批发价, 预设售价
const QStringList& levelPriceSources(); // 预设售价, 一级 … 五级批发价, 预设进价, 上次进价, 成本均价
// target column := source column × ratio (unrounded), for the goods of exactly that class
// (classSn not empty) or for every goods row. Returns the rows changed.
int setLevelPrices(int targetIndex, int sourceIndex, double ratio, const QString& classSn);

// 修改简码: trimmed, upper-cased and passed through sanitizeTextLight.
QString shortCodeText(const QString& typed);
void setShortCode(qint64 goodsId, const QString& typed);
