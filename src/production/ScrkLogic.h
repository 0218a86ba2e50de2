#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <QVariantList>

class Prompt;

// Production receipts (生产入库, SC) and rework documents (次品返工, ST) as two kinds of the
// document frame. Both keep their headers in jxc_scrkd and their lines in jxc_scrksp, told
// apart by the number's prefix and by sc_flag (1 receipt, -1 rework) on header and lines;
// the department that produced the goods (or takes them back for rework) is the party
// (de_sn). A line carries a unit cost (the goods' average cost is proposed), a quantity and
// its cost: a picked line's is the unit cost rounded to the amount decimals × the quantity
// (productionLineAmount), a line set in the dialog keeps the total shown there. Rework
// headers store their amounts negative, lines stay positive.

const DocKind& scrkKind();
const DocKind& sctkKind();
// The kind of a number by its prefix ("ST..." rework, any other a receipt).
const DocKind& productionKind(const QString& number);
bool isRework(const QString& number);

// The line a receipt or rework proposes for goods: the average cost rounded to the amount
// decimals, and its cost for the quantity.
LineValues proposeProductionLine(const QString& goods, double qty, const DocTarget& target);

// checkDj: the audit of one pending receipt or rework document chosen by its header row.
// Repairs a number that several operators' pending documents share; rework first passes the
// stock test (negativeStockMessage: refused, or asked with paraAllowNegativeStock). Then in
// one transaction the header becomes audited by the operator today, stray pending copies of
// the number go, and the engine posts it (postProduction, postRework). Answers the number
// posted, '' when nothing was posted.
QString checkScrkDj(qint64 headerId);
QString checkSctkDj(qint64 headerId, Prompt& prompt);

// updateBottomJe of the pending tab: a pending document's amounts (both sc_yfje and sc_sfje)
// after its lines changed, the sum of their costs (negated for rework); its lines carry the
// kind's sc_flag.
void updateScrkdJe(const QString& number);

// The pending list (Q_Scrkdwsh): pending documents of the kind whose number or note holds
// the key, with department, warehouse and handler names.
QString pendingProductionSql(bool rework, const QString& key, QVariantList& binds);
// The lines of one document with their goods (Q_Scrkspwsh, Q_Scrk12). Binds: number.
QString productionLinesSql();

// The query tab's filters.
struct ProductionQuery {
    QString from;       // "yyyy-MM-dd"
    QString to;         // "yyyy-MM-dd 23:59:59"
    QString department; // de_sn, '' for all
    QString key;        // the search field
};
// The three views of the audited documents of a kind: 单据表 (Q_Scrk11, one row per header
// with its signed quantity zsl and cost zje), 汇总表 (Q_Scrk21, one row per goods and
// department) and 明细表 (Q_Scrk3, the ledger rows).
QString productionQuerySql(bool rework, DocView view, const ProductionQuery& query,
                           QVariantList& binds);
// The 汇总表's detail (Q_Scrk22): the audited lines of one goods item of one department in the
// period, each with its own signed quantity scsl and cost sczje.
QString productionGoodsLinesSql(bool rework, const QString& goods, const QString& department,
                                const ProductionQuery& query, QVariantList& binds);

// The picker's goods lists (page 1: of one class). Receipts: every active goods item, the most
// often received first, with its total stock. Rework: the goods that audited production
// receipts brought into the warehouse and that have a stock row there, with that stock.
QString productionPickerSql(bool rework, int page, const QString& warehouse, const QString& classSn,
                            QVariantList& binds);

// The header edit's check of a rework document: its goods must have stock rows in the new
// warehouse, which must hold enough of them; receipts are not checked.
HeaderEditVerdict checkProductionHeaderEdit(const HeaderEditInput& input, Prompt& prompt);
