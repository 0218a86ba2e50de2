#pragma once

#include "documents/DocKind.h"
#include "documents/PendingDocs.h"

#include <QList>
#include <QString>
#include <QVariantList>

class Prompt;

// Losses (商品报损, BS: header jxc_bsd, lines jxc_bssp) and overflows (商品报溢, BY: jxc_byd,
// jxc_bysp) as two kinds of the document frame that share one window. A loss takes goods out
// of a warehouse, an overflow brings them in; a line carries a quantity (negative allowed,
// never 0), the warehouse's average cost as its unit cost and round(cost × quantity, 2) as
// its amount. The line grids read every line as sl, dj, zje and dnote, whichever its kind.

const DocKind& bsKind();
const DocKind& byKind();
// The kind of a number by its prefix ("BY..." overflows, any other losses).
const DocKind& bsbyKind(const QString& number);
bool isOverflow(const QString& number);

// The amount of a line: cost × quantity rounded to two decimals, whatever the decimals
// settings.
double lossLineAmount(double cost, double qty);

// The stock test of a loss or overflow (lossStockMessage): refused with a notice when
// paraAllowNegativeStock is off, asked otherwise. True lets it through.
bool approveLossStock(const QString& number, const QString& warehouse, Prompt& prompt);

// auditPendingLoss and auditPendingOverflow: the audit of one pending loss (overflow) by its
// number. An audited number is left alone. The stock test (asked or refused as
// paraAllowNegativeStock says) comes first; then in one transaction the header becomes audited by
// the operator today, stray pending copies of the number go, and the engine posts it. True when
// posted.
bool auditPendingLoss(const QString& number, Prompt& prompt);
bool auditPendingOverflow(const QString& number, Prompt& prompt);
bool checkLossOrOverflow(const QString& number, Prompt& prompt);

// "审核单据(&Y)" of the pending list: after "您确定要审核当前选中的单据吗！", canAudit (its
// refusal shown) and the audit. True when posted.
bool auditOneLoss(const PendingDoc& doc, Prompt& prompt);
// "审核全部": after its question, every listed document in list order as above without the
// question. Answers how many were posted.
int auditAllLosses(const QList<PendingDoc>& docs, Prompt& prompt);

// The pending list (Q_Bsbysh): pending losses and overflows, whose number or note holds the
// key, with their warehouse and handler (a document whose warehouse or handler row is gone
// is still listed). Each row carries both date columns, bs_bsrq and by_byrq, and rq.
QString pendingLossesSql(const QString& key, QVariantList& binds);
// The lines of any loss or overflow (setBsbyshList, setBsbyDjb) with their goods class.
// Binds: number.
QString lossLinesSql(bool overflow);

// The filters of the query tab's advanced query (TF_Bsby_Cx).
struct LossQueryFilter {
    QString warehouse;          // ck_sn, '' for all
    QString handler;            // u_sn, '' for all
    bool stocktakeOnly = false; // "只查询盘点报损商品"
};
// The query views of one kind in a period ("yyyy-MM-dd" to "yyyy-MM-dd 23:59:59").
QString lossQuerySql(bool overflow, DocView view, const QString& from, const QString& to,
                     const LossQueryFilter& filter, QVariantList& binds);
// Every audited line of one goods item in the period and filters, newest first (detail of
// the 汇总表, without the stocktake-note condition).
QString lossGoodsLinesSql(bool overflow, const QString& goods, const QString& from,
                          const QString& to, const LossQueryFilter& filter, QVariantList& binds);

// The picker's goods lists: the goods with a stock row in the warehouse, with that stock;
// page 1 the goods of one class.
QString lossPickerGoodsSql(int page, const QString& warehouse, const QString& classSn,
                           QVariantList& binds);
