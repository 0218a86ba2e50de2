// The receipt window's query views read the receipts' stock-ledger rows, by one index or
// another as the period is long or short; either way they show what the audited receipts'
// lines hold, as the views over the receipts and their lines themselves would.

#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocSave.h"
#include "engine/Globals.h"
#include "engine/Unposting.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/PurchaseQueries.h"

namespace {

class ReceiptQueryTest : public ReceiptTest {
protected:
    void SetUp() override {
        ReceiptTest::SetUp();
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,"
                               "ck_asn,ck_aname) values ('100002','二号仓库','EHCK',0,0,'','')"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,"
                               "ghs_default,ghs_pl,ghs_forbid) values ('100002','远方供货商',"
                               "'YF',0,0,0,0)"));
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
    }

    struct Line {
        const char* goods;
        double qty, price;
    };

    // A receipt of these lines dated `date`, saved (paid `paid`, paid in full: a difference is
    // balanced on a line of its own) and audited unless `audit` is false.
    QString receipt(const QString& date, const QString& supplier, const QString& warehouse,
                    const QList<Line>& lines, double paid, bool audit = true) {
        const QString number = reserve(date);
        double due = 0;
        for (const Line& l : lines) {
            enterLine(number, QString::fromLatin1(l.goods), l.qty, l.price);
            due += l.qty * l.price;
        }
        SaveInput in = input(number, paid < 0 ? due : paid, 0, date);
        in.party = supplier;
        in.warehouse = warehouse;
        const SaveResult saved = saveDocument(cgjhKind(), in, prompt);
        EXPECT_TRUE(saved.saved) << prompt.texts().join(QLatin1Char('|')).toStdString();
        if (audit) {
            EXPECT_EQ(checkDj(saved.headerId), number);
        }
        return number;
    }

    QStringList view(DocView v, const QString& supplierText, const QString& from, const QString& to,
                     QString* sql = nullptr) {
        QVariantList binds;
        const QString statement = receiptQuerySql(v, supplierText, from, to, binds);
        if (sql)
            *sql = statement;
        return rowTexts(statement, binds);
    }

    // The goods totals of the audited receipts' lines.
    QStringList linesTotals(const QString& supplierText, const QString& from, const QString& to) {
        QVariantList binds;
        const QString sql =
            goodsTotalsSql(cgjhKind(),
                           QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,"
                                          "a.color_name,a.g_sccs,a.g_bz"),
                           from, to, supplierMatchColumns(QStringLiteral("e")),
                           supplierPattern(supplierText), binds) +
            QStringLiteral(" order by a.g_sn");
        return rowTexts(sql, binds);
    }

    // The receipts' ledger rows of the period, found by a plain join.
    QStringList ledgerRows(const QString& supplierText, const QString& from, const QString& to) {
        QVariantList binds{from, to};
        const QString sql =
            QStringLiteral("select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where "
                           "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.gl_flag='cj' and "
                           "a.gl_djh<>'' and a.gl_kdrq>=? and a.gl_kdrq<=? and ") +
            supplierLike(QStringLiteral("b"), supplierText, binds) +
            QStringLiteral(" order by a.id");
        return rowTexts(sql, binds);
    }
};

} // namespace

TEST_F(ReceiptQueryTest, ViewsOfShortAndLongPeriodsShowWhatTheAuditedLinesHold) {
    const QString near = QStringLiteral("100001");
    const QString far = QStringLiteral("100002");
    receipt("2024-01-05", near, near, {{"G1", 10, 10}, {"G2", 5, 20}}, -1);
    receipt("2024-02-01", far, far, {{"G1", 3, 11}, {"G3", 7, 31}}, 200); // a balancing line
    receipt("2024-03-15", near, far, {{"G2", 2, 19.5}, {"G3", 1, 30}}, -1);
    receipt("2024-03-20", far, near, {{"G4", 4, 40}}, -1, false); // pending: not shown
    const QString undone = receipt("2024-03-25", near, near, {{"G5", 6, 50}}, -1);
    receipt("2024-06-30", far, near, {{"G1", 1, 12}, {"G5", 2, 49}}, -1);
    ASSERT_EQ(unpostPurchase(undone, prompt), UnpostOutcome::Unposted);
    // A receipt dated after the others.
    receipt("2024-12-31", near, near, {{"G2", 9, 21}}, -1);

    struct Period {
        const char* name;
        QString from, to;
        bool wide;
    };
    const Period periods[] = {
        {"short", QStringLiteral("2024-02-01"), QStringLiteral("2024-03-31 23:59:59"), false},
        {"all time", QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31 23:59:59"), true},
    };
    for (const Period& p : periods)
        for (const QString& supplier : {QString(), QStringLiteral("远方")}) {
            SCOPED_TRACE(std::string(p.name) + " " + supplier.toStdString());
            QString summarySql, detailsSql;
            const QStringList totals = view(DocView::Summary, supplier, p.from, p.to, &summarySql);
            EXPECT_FALSE(totals.isEmpty());
            EXPECT_EQ(totals, linesTotals(supplier, p.from, p.to));
            const QStringList rows = view(DocView::Details, supplier, p.from, p.to, &detailsSql);
            EXPECT_FALSE(rows.isEmpty());
            EXPECT_EQ(rows, ledgerRows(supplier, p.from, p.to));
            // Over most of the ledger the count and totals come from the same rows found
            // another way.
            QVariantList countingBinds;
            const QString counting =
                receiptCountingSql(DocView::Details, supplier, p.from, p.to, countingBinds);
            EXPECT_EQ(counting.isEmpty(), !p.wide);
            if (!counting.isEmpty()) {
                EXPECT_EQ(rowTexts(counting + QStringLiteral(" order by a.id"), countingBinds),
                          rows);
            }
            // Each period takes its own way through the indexes (SQLite is told which index
            // to leave aside; a server's planner weighs them itself).
            EXPECT_EQ(detailsSql.contains(QStringLiteral("a.id in")), !p.wide);
            // Over most of the ledger a database file makes the summary goods item by goods
            // item as it is read, and counts it from the totals read in goods order.
            if (!onTestServer()) {
                EXPECT_EQ(summarySql.contains(QStringLiteral("json_each")), p.wide);
                QVariantList summaryBinds;
                const QString summaryCounting =
                    receiptCountingSql(DocView::Summary, supplier, p.from, p.to, summaryBinds);
                EXPECT_EQ(summaryCounting.contains(QStringLiteral("+c.gl_kdrq")), p.wide);
                if (!summaryCounting.isEmpty()) {
                    EXPECT_EQ(rowTexts(summaryCounting + QStringLiteral(" order by a.g_sn"),
                                       summaryBinds),
                              totals);
                }
            }
        }
}
