#include "accounts/NzjsLogic.h"

#include "accounts/AccountKinds.h"
#include "platform/Clock.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/Backup.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/GoodsRanges.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/SettledRequisitions.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The documents a settlement archives and deletes: every document kind, then the production
// plans and processing documents, which no window enters. How each is counted in the
// archive: its headers (of one number prefix where two kinds share a table), the quantity
// summed over its lines or its headers, and the amount summed over its headers or its
// lines; its line tables are deleted before its headers.
struct Settled {
    QString item;
    QString header;
    QString status;
    QString date;
    QString prefix; // '' : every header of the table
    QStringList lines;
    QString qty;
    bool qtyOnLines = true;
    QString amount; // an expression over the headers or the lines; '' for none
    bool amountOnLines = false;
    bool amountIsQuantity = false; // the stocktake's book quantity
};

const QList<Settled>& settledDocuments() {
    static const QList<Settled> list = [] {
        QList<Settled> out;
        for (const DocumentKind& k : documentKinds())
            out.append({k.name,
                        k.headerTable,
                        k.statusColumn,
                        k.dateColumn,
                        k.sharesTables() ? k.prefix : QString(),
                        {k.lineTable},
                        k.archive.qty,
                        k.archive.qtyOnLines,
                        k.archive.amount,
                        k.archive.amountOnLines,
                        k.archive.amountIsQuantity});
        out.append({QStringLiteral("生产加工单"),
                    QStringLiteral("jxc_scjgd"),
                    QStringLiteral("jg_status"),
                    QStringLiteral("jg_scrq"),
                    QString(),
                    {QStringLiteral("jxc_scjgdlb"), QStringLiteral("jxc_scjgdpl")},
                    QStringLiteral("jg_sl"),
                    true,
                    QStringLiteral("jg_zcb"),
                    true});
        out.append({QStringLiteral("生产计划单"),
                    QStringLiteral("jxc_plan"),
                    QStringLiteral("jg_status"),
                    QStringLiteral("jg_rq"),
                    QString(),
                    {QStringLiteral("jxc_planlb"), QStringLiteral("jxc_planpl")},
                    QStringLiteral("jg_sl"),
                    true,
                    QStringLiteral("jg_zcb"),
                    true});
        return out;
    }();
    return list;
}

// The tables deleted, each header once with its line tables, in the order of the documents.
QList<const Settled*> deletions() {
    QList<const Settled*> out;
    QStringList headers;
    for (const Settled& d : settledDocuments())
        if (!headers.contains(d.header)) {
            headers << d.header;
            out << &d;
        }
    return out;
}

const QString kCarried = QString::fromUtf8(kCarriedForwardName);

// The last row of each goods item and warehouse up to the date that leaves stock on hand
// keeps the price range that stock was built from, which a walk on from it needs.
void keepPriceRanges(const QString& date) {
    for (const GoodsRange& goods : goodsRanges()) {
        QVariantList binds{date};
        const QList<QSqlRecord> lastRows = selectRecords(
            QStringLiteral("select id,g_sn,ck_sn from (select id,g_sn,ck_sn,gl_kc,row_number() "
                           "over (partition by g_sn,ck_sn order by gl_kdrq desc,id desc) as rn "
                           "from jxc_goodslist where gl_kdrq<=? and %1) lastrows where rn=1 and "
                           "gl_kc>0")
                .arg(goods.where(binds)),
            binds);
        for (const QSqlRecord& r : lastRows) {
            LongWork::beat();
            const PriceRange range =
                stockPriceRangeThrough(r.value(1).toString(), r.value(2).toString(), date);
            if (range.state != PriceRange::State::Known)
                continue;
            execSql(QStringLiteral("update jxc_goodslist set gl_zdjj=?,gl_zgjj=? where id=?"),
                    {range.low, range.high, r.value(0)});
        }
    }
}

// The name a pending document of the header table goes by: its kind's, told by the number's
// prefix where two kinds share the table.
QString pendingKindName(const Settled& table, const QString& number) {
    for (const Settled& d : settledDocuments())
        if (d.header == table.header &&
            (d.prefix.isEmpty() || number.startsWith(d.prefix, Qt::CaseInsensitive)))
            return d.item;
    return table.item;
}

QString registrationCaption(const QString& number) {
    for (const EntryKind* k : {&receivableKind(), &payableKind(), &receiptKind(), &paymentKind()})
        if (number.startsWith(k->prefix, Qt::CaseInsensitive))
            return k->caption;
    return QStringLiteral("应收应付登记");
}

QString pendingLine(const PendingDocument& d) {
    return d.kind + QLatin1Char(' ') + d.number + QLatin1Char(' ') + d.date +
           QStringLiteral(" 操作员：") + d.enteredBy;
}

// The pending documents of `pending` that `named` does not hold.
QList<PendingDocument> unnamed(const QList<PendingDocument>& pending,
                               const QList<PendingDocument>& named) {
    QList<PendingDocument> out;
    for (const PendingDocument& d : pending) {
        const bool shown = std::any_of(named.cbegin(), named.cend(), [&](const PendingDocument& n) {
            return n.kind == d.kind && n.number == d.number;
        });
        if (!shown)
            out << d;
    }
    return out;
}

// At most this many pending documents are named one by one in a message.
constexpr int kNamedAtMost = 20;

QString pendingList(const QList<PendingDocument>& pending) {
    QStringList lines;
    for (const PendingDocument& d : pending.mid(0, kNamedAtMost))
        lines << pendingLine(d);
    if (pending.size() > kNamedAtMost)
        lines << QStringLiteral("……另有%1张未列出（结算后逐张记入操作日志）")
                     .arg(pending.size() - kNamedAtMost);
    return lines.join(QStringLiteral("\r\n"));
}

double sumOf(const QString& sql, const QVariantList& binds) {
    return getScalar(sql, binds).toDouble(); // a sum over no rows reads as 0
}

} // namespace

QList<ArchiveItem> archiveItems(const QString& date) {
    QList<ArchiveItem> items;
    for (const Settled& a : settledDocuments()) {
        // The headers counted: audited, dated up to the date, of the kind's prefix.
        QString where = QStringLiteral("h.%1=1 and h.%2<=?").arg(a.status, a.date);
        QVariantList binds{date};
        if (!a.prefix.isEmpty()) {
            where += QStringLiteral(" and h.gl_djh like ?");
            binds << a.prefix + QStringLiteral("%");
        }
        const QString headers = QStringLiteral(" from %1 h where %2").arg(a.header, where);
        const QString lines = QStringLiteral(" from %1 l,%2 h where l.gl_djh=h.gl_djh and %3")
                                  .arg(a.lines.first(), a.header, where);
        ArchiveItem item;
        item.item = a.item;
        item.count = getScalar(QStringLiteral("select count(*)") + headers, binds).toLongLong();
        // Stored at the decimals of a quantity or an amount, as every figure is.
        item.qty = roundTo(
            sumOf(QStringLiteral("select sum(%1.%2)")
                          .arg(a.qtyOnLines ? QStringLiteral("l") : QStringLiteral("h"), a.qty) +
                      (a.qtyOnLines ? lines : headers),
                  binds),
            qtyDecimals);
        if (!a.amount.isEmpty())
            item.amount = roundTo(sumOf(QStringLiteral("select sum(%1)").arg(a.amount) +
                                            (a.amountOnLines ? lines : headers),
                                        binds),
                                  a.amountIsQuantity ? qtyDecimals : amountDecimals);
        items << item;
    }
    return items;
}

QList<PendingDocument> pendingDocuments(const QString& date) {
    QList<PendingDocument> out;
    for (const Settled* d : deletions()) {
        const auto rows = selectRecords(
            QStringLiteral("select gl_djh,%1,a_name from %2 where coalesce(%3,0)<>1 and %1<=? "
                           "order by %1,gl_djh,id")
                .arg(d->date, d->header, d->status),
            {date});
        for (const QSqlRecord& r : rows)
            out << PendingDocument{pendingKindName(*d, r.value(0).toString()),
                                   r.value(0).toString(), r.value(1).toString(),
                                   r.value(2).toString()};
    }
    QStringList tables;
    for (const RegistrationKind& r : registrationKinds()) {
        if (tables.contains(r.table))
            continue;
        tables << r.table;
        const auto rows = selectRecords(
            QStringLiteral("select gl_djh,%1,a_name from %2 where coalesce(%3,0)=0 and %1<=? "
                           "order by %1,gl_djh,id")
                .arg(r.dateColumn, r.table, r.statusColumn),
            {date});
        for (const QSqlRecord& row : rows)
            out << PendingDocument{registrationCaption(row.value(0).toString()),
                                   row.value(0).toString(), row.value(1).toString(),
                                   row.value(2).toString()};
    }
    return out;
}

QString settlementQuestion(const QString& date, const QList<PendingDocument>& pending) {
    QString text = QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + date +
                   QStringLiteral("】及之前的所有数据将被删除。\r\n\r\n");
    if (!pending.isEmpty())
        text += QStringLiteral("其中有%1张未审核的单据也将被删除：\r\n").arg(pending.size()) +
                pendingList(pending) + QStringLiteral("\r\n\r\n");
    return text + QStringLiteral("您确定要进行数据结算吗！");
}

bool alreadySettled(const QString& date) {
    return !getScalar(QStringLiteral("select nj_year from jxc_nj where nj_year>=? limit 1"), {date})
                .isEmpty();
}

QString settlementBackupPath(const QDateTime& when) {
    return dataPath(backupFileName(accountSetName + QStringLiteral("(数据结算)"), when));
}

QString archiveListSql() {
    return QStringLiteral("select * from jxc_nj order by nj_year desc,id");
}

QString futureSettlementRefusal(const QString& date, const QString& today) {
    if (date <= today)
        return {};
    return QStringLiteral("结算日期【%1】在今天（%2）之后，不能结算尚未到来的日期！")
        .arg(date, today);
}

int settlePeriod(const QString& date, const QString& runDate, const SettlementProgress& progress,
                 const std::optional<QList<PendingDocument>>& named) {
    if (const QString refusal = futureSettlementRefusal(date, runDate); !refusal.isEmpty())
        throw DbError(refusal);
    const int steps = 1 + int(deletions().size()) + 4;
    int step = 0;
    const auto tell = [&](const QString& what) {
        ++step;
        if (progress)
            progress(step, steps, what);
    };

    Transaction tx;
    // Read under the write lock: no operator saves meanwhile.
    const QList<PendingDocument> pending = pendingDocuments(date);
    if (named) {
        const QList<PendingDocument> unseen = unnamed(pending, *named);
        if (!unseen.isEmpty())
            throw DbError(QStringLiteral("询问之后又有未审核的单据保存在结算期间内：\r\n") +
                          pendingList(unseen) + QStringLiteral("\r\n\r\n请重新进行数据结算。"));
    }
    tell(QStringLiteral("正在记录结算汇总..."));
    for (const ArchiveItem& item : archiveItems(date))
        execSql(
            QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
                           "(?,?,?,?,?,?)"),
            {runDate, date, item.item, item.count, item.qty, item.amount});
    recordSettledRequisitions(date);

    for (const Settled* d : deletions()) {
        tell(QStringLiteral("正在删除单据：%1...").arg(d->header));
        // Most lines of a long line table go too: its indexes are made again over those that
        // stay.
        for (const QString& lines : d->lines) {
            setIndexesAside(lines);
            execSql(QStringLiteral("delete from %1 where gl_djh in (select gl_djh from %2 where "
                                   "%3<=?)")
                        .arg(lines, d->header, d->date),
                    {date});
            restoreIndexes(lines);
        }
        execSql(QStringLiteral("delete from %1 where %2<=?").arg(d->header, d->date), {date});
    }

    // Stock ledger: the last row of each goods item and warehouse up to the date (its latest
    // date, on that date its highest id) stays as the opening row at its running values, which
    // it brings in from nothing; of the row it was it keeps no cost or profit, as an opening
    // row has none.
    tell(QStringLiteral("正在结转库存..."));
    MonthBalances::forgetFrom({});
    keepPriceRanges(date);
    // Most rows of a long ledger go: its indexes are made again over the rows that stay.
    setIndexesAside(QStringLiteral("jxc_goodslist"));
    for (const GoodsRange& range : goodsRanges()) {
        QVariantList binds{date};
        const QString in = range.where(binds);
        execSql(QStringLiteral("delete from jxc_goodslist where gl_kdrq<=? and %1 and id not in "
                               "(select id from (select id,row_number() over (partition by "
                               "g_sn,ck_sn order by gl_kdrq desc,id desc) as rn from "
                               "jxc_goodslist where gl_kdrq<=? and %1) lastrows where rn=1)")
                    .arg(in),
                binds + binds);
        execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,"
                               "gl_sqje=0,gl_sqsl=0,gl_cbj=null,gl_zcb=null,gl_lr=0,"
                               "gl_djh='',gl_flag=?,ghs_name=?,gl_note=?,gl_kdrq=? where "
                               "gl_kdrq<=? and %1")
                    .arg(in),
                QVariantList{LedgerTypes::ledgerFlagToWrite(QStringLiteral("qc")), kCarried,
                             kCarried, date} +
                    binds);
        LongWork::beat();
    }
    restoreIndexes(QStringLiteral("jxc_goodslist"));
    MonthBalances::buildRecent(Clock::today());

    // Receivables and payables: each party's last row up to the date carries its balance
    // forward as the amount owed; a party whose balance there is 0 keeps no row.
    tell(QStringLiteral("正在结转应收应付款..."));
    execSql(QStringLiteral("delete from jxc_ysyfk where k_rq<=? and id not in (select id from "
                           "(select id,k_ljje,row_number() over (partition by k_type,k_ghskh "
                           "order by k_rq desc,id desc) as rn from jxc_ysyfk where k_rq<=?) "
                           "lastrows where rn=1 and coalesce(k_ljje,0)<>0)"),
            {date, date});
    execSql(QStringLiteral("update jxc_ysyfk set gl_djh='',k_yfje=k_ljje,k_sfje=0,k_yhje=0,"
                           "k_qcje=0,k_djtxt=?,k_note=?,k_rq=? where k_rq<=?"),
            {kCarried, kCarried, date, date});

    tell(QStringLiteral("正在删除应收应付登记..."));
    QStringList registrations;
    for (const RegistrationKind& r : registrationKinds())
        if (!registrations.contains(r.table)) {
            registrations << r.table;
            execSql(QStringLiteral("delete from %1 where %2<=?").arg(r.table, r.dateColumn),
                    {date});
        }
    tell(QStringLiteral("正在删除操作日志..."));
    execSql(QStringLiteral("delete from jxc_log where log_time<=?"), {date});
    for (const PendingDocument& d : pending)
        writeLog(QStringLiteral("数据结算删除未审核") + d.kind + QStringLiteral("：") + d.number +
                 QStringLiteral("（") + d.date + QStringLiteral("，操作员：") + d.enteredBy +
                 QStringLiteral("）"));
    tx.commit();
    return int(pending.size());
}

SettlementOutcome runSettlement(const QString& date, Prompt& prompt,
                                const SettlementProgress& progress, const QDateTime& now) {
    if (const QString refusal = futureSettlementRefusal(date, now.date().toString(kDateFormat));
        !refusal.isEmpty()) {
        prompt.inform(refusal);
        return SettlementOutcome::Refused;
    }
    if (alreadySettled(date)) {
        prompt.inform(date + QStringLiteral("日期已经结算过了，不能重复结算！"));
        return SettlementOutcome::Refused;
    }
    const QList<PendingDocument> pending = pendingDocuments(date);
    if (!prompt.ask(settlementQuestion(date, pending)))
        return SettlementOutcome::Cancelled;

    const QString backup = settlementBackupPath(now);
    QString why;
    if (!backupDatabase(backup, &why)) {
        prompt.warn(QStringLiteral("备份数据库失败，数据结算没有进行！\r\n\r\n") + why);
        return SettlementOutcome::BackupFailed;
    }
    prompt.inform(QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(backup));

    int deleted = 0;
    try {
        deleted = settlePeriod(date, now.date().toString(kDateFormat), progress, pending);
        if (progress)
            progress(0, 0, {});
    } catch (const DbError& e) {
        if (progress)
            progress(0, 0, {});
        prompt.warn(QStringLiteral("数据结算失败，数据没有任何改变。\r\n\r\n") + e.message());
        return SettlementOutcome::Failed;
    }
    QString done = QStringLiteral("结算完成！");
    if (deleted > 0)
        done += QStringLiteral("\r\n\r\n已删除未审核的单据%1张（已记入操作日志）。").arg(deleted);
    prompt.inform(done);
    return SettlementOutcome::Done;
}
