// Every registered document kind is known wherever documents of all kinds are served: the
// schema and the clearing, the period settlement and the settled period, the un-audit, the
// audit guards and the number-clash repair, the master-data checks of what a document names,
// the handler lists and the print preparation. A kind registered in engine/DocumentKinds but
// missing from one of them fails here.

#include "support/AccountSetFixture.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Schema.h"
#include "engine/AuditGuards.h"
#include "engine/DeptPosting.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/LossPosting.h"
#include "engine/OpeningStockPosting.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/PrintPreparation.h"
#include "engine/SettledPeriod.h"
#include "engine/StockRepair.h"
#include "engine/StocktakePosting.h"
#include "engine/TextUtils.h"
#include "engine/TransferPosting.h"
#include "engine/Unposting.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/warehouses/CkglLogic.h"
#include "platform/DateText.h"
#include "reports/JxchzLogic.h"
#include "reports/JxcmxLogic.h"

#include <QSqlRecord>
#include <functional>

namespace {

const QString kDate = QStringLiteral("2024-01-10");
const QString kSettled = QStringLiteral("2024-01-31");

// One document of a kind: its header and one line of goods G1, 5 at 2.
struct Document {
    // Status 0 marks a pending document in these tests; the default 1 is counted by the settlement
    // and not refused by the un-audit as pending.
    QString number;
    int status = 1;
    QString owner = QStringLiteral("admin");
    // By warehouse column: a transfer's source and target.
    QStringList warehouses{QStringLiteral("100002"), QStringLiteral("100003")};
    QString party = QStringLiteral("100004");
};

// Builds the column list from the map's keys, with one placeholder per value. A QVariantMap gives
// keys and values in the same key order, so the binds line up with the columns.
void insertRow(const QString& table, const QVariantMap& values) {
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, values.keys().join(QLatin1Char(',')),
                     QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values.values());
}

// Counts the rows of one document number in a header or line table.
int rowsOf(const QString& table, const QString& number) {
    return getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(table), {number})
        .toInt();
}

// What the movement summary (进销存汇总表) and the movement detail (进销存明细表) of one day and
// warehouse show of goods G1: received and issued quantity; the detail's type text of the
// ledger row `id`.
struct Shown {
    // Both quantities stay 0 and the type stays empty when the report shows nothing for G1.
    double received = 0;
    double issued = 0;
    QString type{};
};

// collectMovementSummary runs before the SQL is built and read. Only the G1 row counts, and zeros
// are returned when G1 is absent.
Shown summaryOf(const QString& date, const QString& warehouse) {
    const MovementSummaryFilter f{date, date, {}, {}, warehouse};
    collectMovementSummary(f, operatorName);
    QVariantList binds;
    for (const QSqlRecord& r : selectRecords(movementSummarySql(f, operatorName, binds), binds))
        if (r.value(QStringLiteral("g_sn")).toString() == u"G1")
            return {r.value(QStringLiteral("rksl")).toDouble(),
                    r.value(QStringLiteral("cksl")).toDouble()};
    return {};
}

// Picks the detail row by ledger id; a row not shown for that day and warehouse gives zeros and an
// empty type.
Shown detailOf(const QString& date, const QString& warehouse, qint64 id) {
    QVariantList binds;
    const QString sql = movementDetailSql({date, date, {}, {}, false, warehouse}, binds);
    for (const QSqlRecord& r : selectRecords(sql, binds))
        if (r.value(QStringLiteral("id")).toLongLong() == id)
            return {r.value(QStringLiteral("rksl")).toDouble(),
                    r.value(QStringLiteral("cksl")).toDouble(),
                    r.value(QStringLiteral("dnote")).toString()};
    return {};
}

// coalesce makes a warehouse with no stock row read as 0.
double stockOf(const QString& warehouse) {
    return getScalar(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn='G1' "
                                    "and ck_sn=?"),
                     {warehouse})
        .toDouble();
}

// Goods G1 in the first class, as the movement reports find goods.
void addClassedGoods() {
    // Takes the class of the lowest id. With no class at all, nothing is inserted.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn) select 'G1','甲',gc_sn from "
                           "jxc_goodsclass order by id limit 1"));
}

// Each ledger row written after `before` moved the stock of its warehouse by `moved` (from
// none): the movement summary counts it on that side, the detail shows it there under its
// type's text, and re-costing leaves the running quantity at what the stock holds.
void expectRowsCountAsTheStockMoved(qint64 before, const QHash<QString, double>& moved,
                                    const std::string& what) {
    const QList<QSqlRecord> rows =
        selectRecords(QStringLiteral("select id,gl_flag,gl_sl,gl_kdrq,ck_sn,gl_kc from "
                                     "jxc_goodslist where id>? and g_sn='G1' order by id"),
                      {before});
    ASSERT_FALSE(rows.isEmpty()) << what;
    for (const QSqlRecord& r : rows) {
        const QString flag = r.value(1).toString();
        // The first ten characters keep the yyyy-MM-dd part of a date that may carry a time.
        const QString date = r.value(3).toString().left(10);
        const QString warehouse = r.value(4).toString();
        const std::string row = what + " " + flag.toStdString() + " " + warehouse.toStdString();
        ASSERT_TRUE(LedgerTypes::known(flag)) << row;
        // The stock after posting; since the stock started at none, it equals the movement. A
        // warehouse missing from the hash reads as 0.
        const double change = moved.value(warehouse);
        const Shown summary = summaryOf(date, warehouse);
        // A transfer, for example, moves -5 in its source and +5 in its target: the source shows 5
        // issued and 0 received, and the target the reverse.
        EXPECT_EQ(summary.received, change > 0 ? change : 0) << row;
        EXPECT_EQ(summary.issued, change < 0 ? -change : 0) << row;
        const Shown detail = detailOf(date, warehouse, r.value(0).toLongLong());
        EXPECT_EQ(detail.received, summary.received) << row;
        EXPECT_EQ(detail.issued, summary.issued) << row;
        // The label depends on the flag and the signed quantity, so one flag may read differently
        // for an increase and a decrease.
        EXPECT_EQ(detail.type,
                  QString::fromUtf8(LedgerTypes::faceOf(flag, r.value(2).toDouble()).detail.label))
            << row;
        // The running quantity gl_kc of each row must equal the warehouse's stock.
        EXPECT_EQ(r.value(5).toDouble(), change) << row;
    }
}

// A document of one line of G1, 5 at 2, posted: by the registry's posting or by the kind's own.
using Posting = std::function<void(const DocumentKind&, const QString&)>;

// Postings for kinds whose registry entry has no post, keyed by prefix. The transfer needs its
// header id, looked up by number, and the posting date.
const QHash<QString, Posting>& ownPostings() {
    static const QHash<QString, Posting> postings{
        {QStringLiteral("DB"),
         [](const DocumentKind& k, const QString& no) {
             postTransfer(
                 no,
                 getScalar(QStringLiteral("select id from %1 where gl_djh=?").arg(k.headerTable),
                           {no})
                     .toLongLong(),
                 kDate);
         }},
        {QStringLiteral("PD"), [](const DocumentKind&, const QString& no) { postStocktake(no); }},
        {QStringLiteral("BS"), [](const DocumentKind&, const QString& no) { postLoss(no); }},
        {QStringLiteral("BY"), [](const DocumentKind&, const QString& no) { postOverflow(no); }},
        {QStringLiteral("LY"), [](const DocumentKind&, const QString& no) { postRequisition(no); }},
        {QStringLiteral("LT"), [](const DocumentKind&, const QString& no) { postDeptReturn(no); }},
    };
    return postings;
}

// By the kind's prefix.
class DocumentKindsTest : public AccountSetTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The parameter is a registered kind's prefix.
    const DocumentKind& kind() const { return documentKind(QString::fromStdString(GetParam())); }

    // The prefix, kDate as yyMMdd, and the serial: with prefix DB and 10001 this gives
    // DB24011010001.
    QString number(int serial = 10001) const {
        return kind().prefix + QStringLiteral("240110") + QString::number(serial);
    }

    // Writes one header and one line of G1, 5 at 2 for 10. The header gets one warehouse per
    // warehouse column. A party goes in only where the kind's party column is not a warehouse.
    // Kinds sharing tables get their flag on both rows so their documents can be told apart. Where
    // the archive does not sum line quantities, the header carries 5.
    void add(const Document& d) const {
        const DocumentKind& k = kind();
        QVariantMap header{{QStringLiteral("gl_djh"), d.number},
                           {QStringLiteral("a_name"), d.owner},
                           {k.statusColumn, d.status},
                           {k.dateColumn, kDate},
                           {QStringLiteral("u_sn"), QStringLiteral("100001")}};
        const QStringList warehouseColumns = k.warehouseColumns();
        // at(i) needs d.warehouses to hold at least as many entries as the kind has warehouse
        // columns; two are given.
        for (int i = 0; i < warehouseColumns.size(); ++i)
            header.insert(warehouseColumns.at(i), d.warehouses.at(i));
        // Kinds whose party is a warehouse already got it through the warehouse columns.
        if (!k.partyColumn.isEmpty() && k.party != DocParty::Warehouse)
            header.insert(k.partyColumn, d.party);
        QVariantMap line{{QStringLiteral("gl_djh"), d.number},
                         {QStringLiteral("g_sn"), QStringLiteral("G1")},
                         {QStringLiteral("a_name"), d.owner},
                         {k.qtyColumn, 5},
                         {k.priceColumn, 2},
                         {k.amountColumn, 10}};
        if (k.sharesTables()) {
            header.insert(k.flagColumn, k.flagValue);
            line.insert(k.flagColumn, k.flagValue);
        }
        if (!k.archive.qtyOnLines)
            header.insert(k.archive.qty, 5);
        insertRow(k.headerTable, header);
        insertRow(k.lineTable, line);
    }
};

TEST_P(DocumentKindsTest, TheSchemaCreatesItsTablesAndTheClearingEmptiesThem) {
    const DocumentKind& k = kind();
    EXPECT_TRUE(tableExists(k.headerTable));
    EXPECT_TRUE(tableExists(k.lineTable));
    add({number()});
    clearBusinessData();
    EXPECT_EQ(rowsOf(k.headerTable, number()), 0);
    EXPECT_EQ(rowsOf(k.lineTable, number()), 0);
}

// Of the two documents, the archive count includes only the audited one (1 document, quantity 5),
// but the settlement deletes both.
TEST_P(DocumentKindsTest, TheSettlementArchivesAndDeletesItsDocuments) {
    const DocumentKind& k = kind();
    add({number()});
    // A pending one goes too, uncounted.
    add({number(10002), 0});
    bool archived = false;
    for (const ArchiveItem& item : archiveItems(kSettled)) {
        if (item.item == k.name) {
            archived = true;
            EXPECT_EQ(item.count, 1);
            EXPECT_EQ(item.qty, 5);
            continue;
        }
        // A kind sharing the tables counts none of this kind's documents.
        for (const DocumentKind& other : documentKinds())
            if (other.name == item.item && other.headerTable == k.headerTable) {
                EXPECT_EQ(item.count, 0) << item.item.toStdString();
            }
    }
    EXPECT_TRUE(archived);
    settlePeriod(kSettled, QStringLiteral("2024-02-01"));
    for (const QString& n : {number(), number(10002)}) {
        EXPECT_EQ(rowsOf(k.headerTable, n), 0);
        EXPECT_EQ(rowsOf(k.lineTable, n), 0);
    }
}

TEST_P(DocumentKindsTest, TheSettledPeriodAndTheUnauditKnowIt) {
    const DocumentKind& k = kind();
    add({number()});
    add({number(10002), 0});
    // documentDate finds the document by number alone, so it must know this kind's table and date
    // column.
    EXPECT_EQ(documentDate(number()), kDate);
    EXPECT_EQ(documentDateColumn(k.headerTable), k.dateColumn);

    // A pending document is not un-audited.
    EXPECT_EQ(unpostDocument(number(10002), prompt, UnpostQuestion::Skip), UnpostOutcome::Refused);
    // A pending document is refused by name before the settled period is considered.
    EXPECT_EQ(prompt.last(), QStringLiteral("单据：") + number(10002) +
                                 QStringLiteral("，不是已审核的单据，不能取消审核！"));

    // A jxc_nj row with nj_year at kSettled settles the period through that date, so the document
    // of kDate falls inside it. The audit check, canAudit and the un-audit then refuse with the
    // same opening text.
    execSql(QStringLiteral("insert into jxc_nj (nj_year,nj_xm) values (?,'x')"), {kSettled});
    const QString closed =
        QStringLiteral("单据日期【2024-01-10】在已结算期间内（已结算至2024-01-31），");
    EXPECT_EQ(documentSettledRefusal(number(), SettledStep::Audit),
              closed + QStringLiteral("不能审核！"));
    EXPECT_EQ(canAudit(number(), kDate), closed + QStringLiteral("不能审核！"));
    EXPECT_EQ(unpostDocument(number(), prompt, UnpostQuestion::Skip), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last(), closed + QStringLiteral("不能取消审核！"));
}

// Two pending documents share one number under op1 and op2. After the repair, op1 keeps the number
// and op2 moves to serial 10002, in both tables.
TEST_P(DocumentKindsTest, TheNumberClashRepairGivesEachOperatorHisOwnNumber) {
    const DocumentKind& k = kind();
    // The operator whose name sorts first keeps the number.
    add({number(), 0, QStringLiteral("op1")});
    add({number(), 0, QStringLiteral("op2")});
    resolveDocNoClash(number(), k.prefix);
    for (const QString& table : {k.headerTable, k.lineTable})
        EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh from %1 order by a_name").arg(table)),
                  (QStringList{number(), number(10002)}))
            << table.toStdString();
}

TEST_P(DocumentKindsTest, TheAuditGuardsReadItsWarehouseAndLines) {
    const DocumentKind& k = kind();
    add({number()});
    // A pending stocktake of another warehouse holds up only a document tested against every
    // stocktake; one of its own warehouse and goods holds up every document.
    const QString refusal = QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                                           "在库存盘点单未审核之前不能审核任何单据！");
    // Writes a pending stocktake header and one G1 line for the given warehouse.
    const auto stocktakeIn = [](const QString& warehouse, const QString& no) {
        insertRow(QStringLiteral("jxc_kcpd"),
                  {{QStringLiteral("gl_djh"), no},
                   {QStringLiteral("ck_sn"), warehouse},
                   {QStringLiteral("pd_rq"), QStringLiteral("2024-01-05")},
                   {QStringLiteral("pd_status"), 0}});
        insertRow(QStringLiteral("jxc_kcpdsp"),
                  {{QStringLiteral("gl_djh"), no}, {QStringLiteral("g_sn"), QStringLiteral("G1")}});
    };
    // Warehouse 100009 is not the document's. Kinds fenced by stocktakes pass with "ok"; the
    // others are refused by any pending stocktake.
    stocktakeIn(QStringLiteral("100009"), QStringLiteral("PD24010510001"));
    EXPECT_EQ(canAudit(number(), kDate), k.fencedByStocktakes ? QStringLiteral("ok") : refusal);
    // Only the header goes; its line stays but no longer belongs to a pending stocktake.
    execSql(QStringLiteral("delete from jxc_kcpd where gl_djh='PD24010510001'"));
    // A pending stocktake of the document's own first warehouse and goods refuses every kind.
    stocktakeIn(QStringLiteral("100002"), QStringLiteral("PD24010510002"));
    EXPECT_EQ(canAudit(number(), kDate), refusal);

    // The short-stock test of the kind reads its lines: 5 of G1 where 1 is in stock.
    insertRow(QStringLiteral("jxc_kcsp"), {{QStringLiteral("g_sn"), QStringLiteral("G1")},
                                           {QStringLiteral("ck_sn"), QStringLiteral("100002")},
                                           {QStringLiteral("kc_sl"), 1}});
    // Kinds with no short-stock question expect an empty message. The others expect the shared
    // opening and then either the question or the refusal, chosen by whether negative stock is
    // allowed.
    const QString expected =
        k.shortStockAsk.isEmpty()
            ? QString()
            : QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1") +
                  (toBool(paraAllowNegativeStock) ? k.shortStockAsk : k.shortStockRefusal);
    EXPECT_EQ(negativeStockMessage(number(), QStringLiteral("100002"), k.prefix), expected);
}

TEST_P(DocumentKindsTest, MasterDataNamedByItsDocumentsStay) {
    const DocumentKind& k = kind();
    const Document doc{number(), 0};
    add(doc);
    // Each warehouse it names: a transfer's source and target.
    for (int i = 0; i < k.warehouseColumns().size(); ++i) {
        EXPECT_FALSE(deleteWarehouse(doc.warehouses.at(i), prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
    }
    const QString& party = doc.party;
    // The party's delete is tried only for kinds whose party is a supplier, customer or
    // department.
    switch (k.party) {
    case DocParty::Supplier:
        EXPECT_FALSE(deletePartner(PartyKind::Supplier, party, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("该供货商已发生过业务，不能删除！"));
        break;
    case DocParty::Customer:
        EXPECT_FALSE(deletePartner(PartyKind::Customer, party, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("该客户已发生过业务，不能删除！"));
        break;
    case DocParty::Department:
        EXPECT_FALSE(deleteCodeListEntry(CodeListKind::Department, party, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("该部门已经在使用，不能删除！"));
        break;
    case DocParty::None:
    case DocParty::Warehouse:
        break;
    }
    // The handler filter for the kind's tag is built from the kind's own handler flag column.
    EXPECT_EQ(handlerFilter(k.handlerTag),
              QStringLiteral("where u_jy=0 and %1<>0").arg(k.handlerFlag));
}

TEST_P(DocumentKindsTest, ThePrintPreparationKnowsIt) {
    const DocumentKind& k = kind();
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G1','甲')"));
    // Every warehouse and the party are the account set's own 100001, and G1 exists as goods, so
    // the print preparation can join the line to its names.
    add({number(),
         1,
         QStringLiteral("admin"),
         {QStringLiteral("100001"), QStringLiteral("100001")},
         QStringLiteral("100001")});
    ReportData report;
    preparePrintLines(report, number(), k.prefix);
    const ReportTable* lines = report.dataset(kPrintLinesDataset);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->rows.size(), 1);
    setPrintVariables(report, number(), k.print.variables);
    // The jhDate variable carries the document date whatever the kind's date column is called.
    EXPECT_EQ(report.variable(QStringLiteral("jhDate")), kDate);
}

TEST_P(DocumentKindsTest, ItsLedgerRowsCountAsTheirTypeSays) {
    const DocumentKind& k = kind();
    // A kind whose flag is unknown to the ledger types fails before anything is posted.
    ASSERT_TRUE(LedgerTypes::known(k.ledgerFlag))
        << "no meaning in the table of ledger types: " << k.ledgerFlag.toStdString();
    addClassedGoods();
    // A second warehouse exists, so a transfer's target is a real warehouse for the reports.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓库')"));
    const Document doc{number(),
                       1,
                       QStringLiteral("admin"),
                       {QStringLiteral("100001"), QStringLiteral("100002")},
                       QStringLiteral("100001")};
    add(doc);
    // Ledger ids at or below this predate the posting, so only the posting's rows are checked.
    const qint64 before = posting::lastLedgerId();
    // The registry's posting where the kind has one, else the test's own by prefix; a kind with
    // neither fails.
    if (k.post) {
        k.post(number());
    } else {
        ASSERT_TRUE(ownPostings().contains(k.prefix)) << "no posting for " << GetParam();
        ownPostings().value(k.prefix)(k, number());
    }
    QHash<QString, double> moved;
    // The movement of each document warehouse is read from its stock after posting.
    for (const QString& w : doc.warehouses)
        moved.insert(w, stockOf(w));
    expectRowsCountAsTheStockMoved(before, moved, GetParam());
}

using SettledOnlyKindsTest = AccountSetTest;

// The settlement archives every registered kind in the registry's order, then the processing
// documents and production plans: two kinds of its own, kept in tables no registered kind
// uses, that no window enters and nothing posts.
TEST_F(SettledOnlyKindsTest, TheSettlementArchivesTheRegisteredKindsThenItsOwnTwo) {
    // The expected order is the registry's kinds, then the settlement's two own items.
    QStringList expected;
    QStringList registeredTables;
    for (const DocumentKind& k : documentKinds()) {
        expected << k.name;
        registeredTables << k.headerTable << k.lineTable;
    }
    expected << QStringLiteral("生产加工单") << QStringLiteral("生产计划单");
    QStringList archived;
    for (const ArchiveItem& item : archiveItems(kSettled))
        archived << item.item;
    EXPECT_EQ(archived, expected);
    // The six tables of those two items exist and belong to no registered kind.
    for (const char* table :
         {"jxc_scjgd", "jxc_scjgdlb", "jxc_scjgdpl", "jxc_plan", "jxc_planlb", "jxc_planpl"}) {
        EXPECT_TRUE(tableExists(QLatin1String(table))) << table;
        EXPECT_FALSE(registeredTables.contains(QLatin1String(table))) << table;
    }
}

// Each registered kind's prefix becomes one parameter and the name of its test.
std::vector<std::string> registeredPrefixes() {
    std::vector<std::string> out;
    for (const DocumentKind& k : documentKinds())
        out.push_back(k.prefix.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DocumentKindsTest, ::testing::ValuesIn(registeredPrefixes()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

// The writers of ledger rows that are no document: the opening stock, the average-cost edit
// (moving value alone) and the settlement's carried rows.
struct RowWriter {
    // write runs the writer on an empty ledger; moved is the received minus issued quantity of the
    // latest date's rows in warehouse 100001.
    const char* name;
    void (*write)();
    double moved; // the warehouse's stock the rows bring
};

// The opening stock brings 4 at 3. The cost edit is written over that opening, moving value alone,
// so its quantity is 0. The settlement carries the opening rows of 2024-01-01 and brings 4.
const RowWriter kRowWriters[] = {
    {"opening stock",
     [] {
         posting::PreparedStatements st;
         postOpeningBalance(st, QStringLiteral("G1"), QStringLiteral("100001"), 4, 3);
     },
     4},
    {"average-cost edit",
     [] {
         posting::PreparedStatements st;
         postOpeningBalance(st, QStringLiteral("G1"), QStringLiteral("100001"), 4, 3);
         // Back-dates every ledger row written so far to 2024-01-01.
         execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2024-01-01'"));
         editAverageCost(QStringLiteral("G1"), QStringLiteral("100001"), 5);
     },
     0},
    {"settlement",
     [] {
         posting::PreparedStatements st;
         postOpeningBalance(st, QStringLiteral("G1"), QStringLiteral("100001"), 4, 3);
         // The opening rows, dated 2024-01-01, fall inside the period closing at kSettled.
         execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2024-01-01'"));
         settlePeriod(kSettled, QStringLiteral("2024-02-01"));
     },
     4},
};

class LedgerRowWritersTest : public AccountSetTest,
                             public ::testing::WithParamInterface<RowWriter> {};

TEST_P(LedgerRowWritersTest, TheirRowsCountAsTheirTypeSays) {
    addClassedGoods();
    GetParam().write();
    // Only the writer's last rows: those of its own date.
    const QString last = getScalar(QStringLiteral("select max(gl_kdrq) from jxc_goodslist"));
    // One below the first id of the latest date; with no such row, coalesce gives -1 and every row
    // is checked.
    const qint64 before =
        getScalar(QStringLiteral("select coalesce(min(id),0)-1 from jxc_goodslist where gl_kdrq=?"),
                  {last})
            .toLongLong();
    // The running quantity after the rows is the stock; the period of the last rows moves
    // what they brought.
    const QList<QSqlRecord> rows = selectRecords(
        QStringLiteral("select id,gl_flag,gl_sl,gl_kc from jxc_goodslist where id>? order by id"),
        {before});
    ASSERT_FALSE(rows.isEmpty());
    for (const QSqlRecord& r : rows) {
        const QString flag = r.value(1).toString();
        ASSERT_TRUE(LedgerTypes::known(flag)) << flag.toStdString();
        const Shown summary = summaryOf(last, QStringLiteral("100001"));
        // For the opening stock, 4 received and none issued give 4; the cost edit must show no net
        // quantity.
        EXPECT_EQ(summary.received - summary.issued, GetParam().moved) << flag.toStdString();
        EXPECT_EQ(detailOf(last, QStringLiteral("100001"), r.value(0).toLongLong()).type,
                  QString::fromUtf8(LedgerTypes::faceOf(flag, r.value(2).toDouble()).detail.label))
            << flag.toStdString();
        // The running quantity of each checked row must equal the warehouse's stock.
        EXPECT_EQ(r.value(3).toDouble(), stockOf(QStringLiteral("100001")));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, LedgerRowWritersTest, ::testing::ValuesIn(kRowWriters),
                         [](const ::testing::TestParamInfo<RowWriter>& param) {
                             // Spaces and hyphens are dropped so the label forms a valid test
                             // name, for example averagecostedit.
                             std::string name = param.param.name;
                             std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
                             return name;
                         });

// A ledger row of a type the table does not know is refused where it would be written.
TEST(LedgerTypesTest, AnUnknownTypeIsRefusedWhereRowsAreWritten) {
    // An unknown flag, an upper-case one, and an empty one must each throw DbError; returning
    // normally fails the test.
    for (const QString& flag : {QStringLiteral("zz"), QStringLiteral("CJ"), QString()}) {
        try {
            LedgerTypes::ledgerFlagToWrite(flag);
            ADD_FAILURE() << flag.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("不能识别的库存明细类型：") + flag);
        }
    }
    // Every registered kind's flag is passed back unchanged.
    for (const DocumentKind& k : documentKinds())
        EXPECT_EQ(LedgerTypes::ledgerFlagToWrite(k.ledgerFlag), k.ledgerFlag);
}

using RegistrationKindsTest = AccountSetTest;

// Each registration kind gets one audited row of kDate. The settled-period lookup must find its
// date and date column, and the settlement must empty every registration table.
TEST_F(RegistrationKindsTest, TheSettledPeriodAndTheSettlementKnowThem) {
    for (const RegistrationKind& r : registrationKinds()) {
        // The prefix followed by yyMMdd of kDate and a serial.
        const QString no = r.prefix + QStringLiteral("24011010001");
        insertRow(r.table,
                  {{QStringLiteral("gl_djh"), no}, {r.dateColumn, kDate}, {r.statusColumn, 1}});
        EXPECT_EQ(documentDate(no), kDate) << no.toStdString();
        EXPECT_EQ(documentDateColumn(r.table), r.dateColumn);
    }
    settlePeriod(kSettled, QStringLiteral("2024-02-01"));
    for (const QString& table : registrationTables())
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from %1").arg(table)),
                  QStringLiteral("0"));
}

} // namespace
