#pragma once

#include "accounts/AccountKinds.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Prompt;

// The receivable and payable ledger reports (应收款管理 / 应付款管理): the statements of the
// detail (明细表: an opening row per party, then its ledger rows of the period) and of the
// summary (汇总表: one line per party with its opening, added, paid and closing amounts),
// the goods lines of a detail row's document, and the balance recompute.

struct LedgerReportKind {
    const PartySide* side;
    QString windowName;        // F_Yskgl / F_Yfkgl
    QString caption;           // "应收款管理"
    QString openingText;       // '期初应收' / '期初应付'
    QStringList docPrefixes;   // the documents with goods lines: XS, XT / CJ, CT
    QString layoutName;        // "yskgl" / "yfkgl"
    QString detailTemplate;    // yskmxb / yfkmxb (also the dataset's name)
    QString summaryTemplate;   // yskglhzb / yfkglhzb
    QString allPartiesCaption; // 所有客户 / 所有供货商
    QString hideZeroCaption;   // "期末应付为零的客户不显示" / "...供货商不显示"
    QString note;              // "说明：期末应收为负数表示..."
    // Column captions: party number, party name, way of payment, opening, added, paid, closing.
    QString snCaption, nameCaption, fkfsCaption, openingCaption, addedCaption, paidCaption,
        closingCaption;
    QString recomputeCaption; // "重新计算应收款"
    QString recomputeGroup;   // "重新计算应收款说明"
    QString recomputeHelp;
};

const LedgerReportKind& receivableReport();
const LedgerReportKind& payableReport();

struct LedgerFilter : PeriodFilter {
    QString employee = QStringLiteral("-1"); // u_sn, "-1" for every employee
    bool allParties = false; // 所有客户: the summary lists parties without rows in the period
    bool hideZero = false;   // 期末应付为零的...不显示
};

// Q_Ysk: k_ghskh, party name (and, for customers, telephone and address), the ledger columns
// and dsort (1 the opening row, 2 a ledger row), ordered by party, date, dsort and id.
QString ledgerDetailSql(const LedgerReportKind& kind, const LedgerFilter& filter,
                        QVariantList& binds);

// Q_Yskhz: party name (customers: telephone, address), k_ghskh, yfje, sfje, qcje and wfje
// (= qcje + yfje - sfje), by party.
QString ledgerSummarySql(const LedgerReportKind& kind, const LedgerFilter& filter,
                         QVariantList& binds);

// True when the detail shows the goods lines of the number's document (a sale or customer
// return in the receivables, a purchase receipt or return in the payables).
bool hasGoodsLines(const LedgerReportKind& kind, const QString& number);
// Q_Jhsp2: the stock-ledger rows of one document. Binds: the number.
QString ledgerLinesSql();

// Told how many parties of how many are done.
using RecomputeProgress = std::function<void(int done, int total)>;

// The recompute dialog's 确定: after the question, rebalances from fromDate every party of
// the side (disabled ones too) or only the given one, telling the progress after each, and
// says "重新计算完成！" once the progress has ended (told (-1, -1)). True when it ran.
bool recomputeBalances(const LedgerReportKind& kind, const QString& party, bool partyGiven,
                       const QString& fromDate, Prompt& prompt,
                       const RecomputeProgress& progress = {});
