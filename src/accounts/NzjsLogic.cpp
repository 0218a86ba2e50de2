#include "accounts/NzjsLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QSqlRecord>

namespace {

// How one kind of document is counted in the archive: its headers (of one number prefix
// where two kinds share a table), the quantity summed over its lines or its headers, and
// the amount summed over its headers or its lines.
struct ArchiveSpec {
    const char* item;
    const char* header;
    const char* status;
    const char* date;
    const char* prefix; // nullptr: every header of the table
    const char* lines;  // nullptr: the quantity is the headers'
    const char* qty;
    const char* amount; // an expression over the headers or the lines; "0" for none
    bool amountOnLines;
};

const ArchiveSpec kArchive[] = {
    {"采购进货单", "jxc_jhd", "j_status", "j_jhrq", nullptr, "jxc_jhsp", "jh_sl", "j_yfje", false},
    {"采购退货单", "jxc_thd", "th_status", "th_thrq", nullptr, "jxc_thsp", "th_sl", "-1*th_yfje",
     false},
    {"商品销售单", "jxc_lsxsd", "ls_status", "ls_xsrq", nullptr, "jxc_lsxssp", "ls_sl", "ls_yfje",
     false},
    {"顾客退货单", "jxc_xsthd", "th_status", "th_xsrq", nullptr, "jxc_xsthsp", "th_sl",
     "-1*th_yfje", false},
    {"库存调拨单", "jxc_kcdbd", "db_status", "db_dbrq", nullptr, "jxc_dbsp", "db_sl", "0", false},
    {"商品报损单", "jxc_bsd", "bs_status", "bs_bsrq", nullptr, "jxc_bssp", "bs_sl", "bs_zje", true},
    {"商品报溢单", "jxc_byd", "by_status", "by_byrq", nullptr, "jxc_bysp", "by_sl", "by_zje", true},
    {"库存盘点单", "jxc_kcpd", "pd_status", "pd_rq", nullptr, nullptr, "pd_sl", "kc_sl", false},
    {"部门领用单", "jxc_bmlyd", "ly_status", "ly_rq", "LY", "jxc_bmlysp", "ly_sl", "ly_zje", false},
    {"部门退回单", "jxc_bmlyd", "ly_status", "ly_rq", "LT", "jxc_bmlysp", "ly_sl", "-1*ly_zje",
     false},
    {"生产入库单", "jxc_scrkd", "sc_status", "sc_rq", "SC", "jxc_scrksp", "sc_sl", "sc_yfje",
     false},
    {"生产退库单", "jxc_scrkd", "sc_status", "sc_rq", "ST", "jxc_scrksp", "sc_sl", "-1*sc_yfje",
     false},
    {"生产加工单", "jxc_scjgd", "jg_status", "jg_scrq", nullptr, "jxc_scjgdlb", "jg_sl", "jg_zcb",
     true},
    {"生产计划单", "jxc_plan", "jg_status", "jg_rq", nullptr, "jxc_planlb", "jg_sl", "jg_zcb",
     true},
};

// The documents deleted, lines first, in this order.
struct DeleteSpec {
    QStringList lines;
    const char* header;
    const char* date;
};

const QList<DeleteSpec>& deletions() {
    static const QList<DeleteSpec> list = {
        {{QStringLiteral("jxc_jhsp")}, "jxc_jhd", "j_jhrq"},
        {{QStringLiteral("jxc_thsp")}, "jxc_thd", "th_thrq"},
        {{QStringLiteral("jxc_lsxssp")}, "jxc_lsxsd", "ls_xsrq"},
        {{QStringLiteral("jxc_xsthsp")}, "jxc_xsthd", "th_xsrq"},
        {{QStringLiteral("jxc_dbsp")}, "jxc_kcdbd", "db_dbrq"},
        {{QStringLiteral("jxc_bssp")}, "jxc_bsd", "bs_bsrq"},
        {{QStringLiteral("jxc_bysp")}, "jxc_byd", "by_byrq"},
        {{QStringLiteral("jxc_kcpdsp")}, "jxc_kcpd", "pd_rq"},
        {{QStringLiteral("jxc_bmlysp")}, "jxc_bmlyd", "ly_rq"},
        {{QStringLiteral("jxc_scjgdlb"), QStringLiteral("jxc_scjgdpl")}, "jxc_scjgd", "jg_scrq"},
        {{QStringLiteral("jxc_scrksp")}, "jxc_scrkd", "sc_rq"},
        {{QStringLiteral("jxc_planlb"), QStringLiteral("jxc_planpl")}, "jxc_plan", "jg_rq"},
    };
    return list;
}

const QString kCarried = QString::fromUtf8(kCarriedForwardName);

// The last row of each goods item and warehouse up to the date that leaves stock on hand
// keeps the price range that stock was built from, which a walk on from it needs.
void keepPriceRanges(const QString& date) {
    const QList<QSqlRecord> lastRows = selectRecords(
        QStringLiteral("select id,g_sn,ck_sn from (select id,g_sn,ck_sn,gl_kc,row_number() over "
                       "(partition by g_sn,ck_sn order by gl_kdrq desc,id desc) as rn from "
                       "jxc_goodslist where gl_kdrq<=?) lastrows where rn=1 and gl_kc>0"),
        {date});
    for (const QSqlRecord& r : lastRows) {
        const PriceRange range =
            stockPriceRangeThrough(r.value(1).toString(), r.value(2).toString(), date);
        if (range.state != PriceRange::State::Known)
            continue;
        execSql(QStringLiteral("update jxc_goodslist set gl_zdjj=?,gl_zgjj=? where id=?"),
                {range.low, range.high, r.value(0)});
    }
}

double sumOf(const QString& sql, const QVariantList& binds) {
    return getScalar(sql, binds).toDouble(); // a sum over no rows reads as 0
}

} // namespace

QList<ArchiveItem> archiveItems(const QString& date) {
    QList<ArchiveItem> items;
    for (const ArchiveSpec& a : kArchive) {
        const QString header = QString::fromLatin1(a.header);
        // The headers counted: audited, dated up to the date, of the kind's prefix.
        QString where = QStringLiteral("h.%1=1 and h.%2<=?")
                            .arg(QString::fromLatin1(a.status), QString::fromLatin1(a.date));
        QVariantList binds{date};
        if (a.prefix) {
            where += QStringLiteral(" and h.gl_djh like ?");
            binds << QString::fromLatin1(a.prefix) + QStringLiteral("%");
        }
        const QString headers = QStringLiteral(" from %1 h where %2").arg(header, where);
        const QString lines = a.lines
                                  ? QStringLiteral(" from %1 l,%2 h where l.gl_djh=h.gl_djh and %3")
                                        .arg(QString::fromLatin1(a.lines), header, where)
                                  : QString();
        ArchiveItem item;
        item.item = QString::fromUtf8(a.item);
        item.count = getScalar(QStringLiteral("select count(*)") + headers, binds).toLongLong();
        item.qty =
            storedNumber(sumOf(QStringLiteral("select sum(%1.%2)")
                                       .arg(a.lines ? QStringLiteral("l") : QStringLiteral("h"),
                                            QString::fromLatin1(a.qty)) +
                                   (a.lines ? lines : headers),
                               binds));
        const QString amount = QString::fromLatin1(a.amount);
        if (amount != u"0")
            item.amount = storedNumber(sumOf(QStringLiteral("select sum(%1)").arg(amount) +
                                                 (a.amountOnLines ? lines : headers),
                                             binds));
        items << item;
    }
    return items;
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

void settlePeriod(const QString& date, const QString& runDate, const SettlementProgress& progress) {
    const int steps = 1 + int(deletions().size()) + 4;
    int step = 0;
    const auto tell = [&](const QString& what) {
        ++step;
        if (progress)
            progress(step, steps, what);
    };

    Transaction tx;
    tell(QStringLiteral("正在记录结算汇总..."));
    for (const ArchiveItem& item : archiveItems(date))
        execSql(
            QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
                           "(?,?,?,?,?,?)"),
            {runDate, date, item.item, item.count, item.qty, item.amount});

    for (const DeleteSpec& d : deletions()) {
        const QString header = QString::fromLatin1(d.header);
        const QString dateColumn = QString::fromLatin1(d.date);
        tell(QStringLiteral("正在删除单据：%1...").arg(header));
        for (const QString& lines : d.lines)
            execSql(QStringLiteral("delete from %1 where gl_djh in (select gl_djh from %2 where "
                                   "%3<=?)")
                        .arg(lines, header, dateColumn),
                    {date});
        execSql(QStringLiteral("delete from %1 where %2<=?").arg(header, dateColumn), {date});
    }

    // Stock ledger: the last row of each goods item and warehouse up to the date (its latest
    // date, on that date its highest id) stays as the opening row at its running values.
    tell(QStringLiteral("正在结转库存..."));
    MonthBalances::forgetFrom({});
    keepPriceRanges(date);
    // Most rows of a long ledger go: its indexes are made again over the rows that stay.
    setIndexesAside(QStringLiteral("jxc_goodslist"));
    execSql(QStringLiteral("delete from jxc_goodslist where gl_kdrq<=? and id not in (select id "
                           "from (select id,row_number() over (partition by g_sn,ck_sn order by "
                           "gl_kdrq desc,id desc) as rn from jxc_goodslist where gl_kdrq<=?) "
                           "lastrows where rn=1)"),
            {date, date});
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,"
                           "gl_sqje=gl_kczje,gl_sqsl=gl_kc,gl_djh='',gl_flag='qc',ghs_name=?,"
                           "gl_note=?,gl_kdrq=? where gl_kdrq<=?"),
            {kCarried, kCarried, date, date});
    restoreIndexes(QStringLiteral("jxc_goodslist"));
    MonthBalances::buildRecent(QDate::currentDate());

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
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_rq<=?"), {date});
    tell(QStringLiteral("正在删除操作日志..."));
    execSql(QStringLiteral("delete from jxc_log where log_time<=?"), {date});
    tx.commit();
}

SettlementOutcome runSettlement(const QString& date, Prompt& prompt,
                                const SettlementProgress& progress, const QDateTime& now) {
    if (alreadySettled(date)) {
        prompt.inform(date + QStringLiteral("日期已经结算过了，不能重复结算！"));
        return SettlementOutcome::Refused;
    }
    if (!prompt.ask(QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + date +
                    QStringLiteral("】及之前的所有数据将被删除。\r\n\r\n您确定要进行数据结算吗！")))
        return SettlementOutcome::Cancelled;

    const QString backup = settlementBackupPath(now);
    QString why;
    if (!backupDatabase(backup, &why)) {
        prompt.warn(QStringLiteral("备份数据库失败，数据结算没有进行！\r\n\r\n") + why);
        return SettlementOutcome::BackupFailed;
    }
    prompt.inform(QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(backup));

    try {
        settlePeriod(date, now.date().toString(kDateFormat), progress);
        if (progress)
            progress(0, 0, {});
    } catch (const DbError& e) {
        if (progress)
            progress(0, 0, {});
        prompt.warn(QStringLiteral("数据结算失败，数据没有任何改变。\r\n\r\n") + e.message());
        return SettlementOutcome::Failed;
    }
    prompt.inform(QStringLiteral("结算完成！"));
    return SettlementOutcome::Done;
}
