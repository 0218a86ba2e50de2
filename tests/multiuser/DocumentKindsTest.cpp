// Every registered document kind is known wherever documents of all kinds are served: the
// schema and the clearing, the period settlement and the settled period, the un-audit, the
// audit guards and the number-clash repair, the master-data checks of what a document names,
// the handler lists and the print preparation. A kind registered in engine/DocumentKinds but
// missing from one of them fails here.

#include "support/AccountSetFixture.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "engine/AuditGuards.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/warehouses/CkglLogic.h"

namespace {

const QString kDate = QStringLiteral("2024-01-10");
const QString kSettled = QStringLiteral("2024-01-31");

// One document of a kind: its header and one line of goods G1, 5 at 2.
struct Document {
    QString number;
    int status = 1;
    QString owner = QStringLiteral("admin");
    // By warehouse column: a transfer's source and target.
    QStringList warehouses{QStringLiteral("100002"), QStringLiteral("100003")};
    QString party = QStringLiteral("100004");
};

void insertRow(const QString& table, const QVariantMap& values) {
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, values.keys().join(QLatin1Char(',')),
                     QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values.values());
}

int rowsOf(const QString& table, const QString& number) {
    return getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(table), {number})
        .toInt();
}

// By the kind's prefix.
class DocumentKindsTest : public AccountSetTest, public ::testing::WithParamInterface<std::string> {
protected:
    const DocumentKind& kind() const { return documentKind(QString::fromStdString(GetParam())); }

    QString number(int serial = 10001) const {
        return kind().prefix + QStringLiteral("240110") + QString::number(serial);
    }

    void add(const Document& d) const {
        const DocumentKind& k = kind();
        QVariantMap header{{QStringLiteral("gl_djh"), d.number},
                           {QStringLiteral("a_name"), d.owner},
                           {k.statusColumn, d.status},
                           {k.dateColumn, kDate},
                           {QStringLiteral("u_sn"), QStringLiteral("100001")}};
        const QStringList warehouseColumns = k.warehouseColumns();
        for (int i = 0; i < warehouseColumns.size(); ++i)
            header.insert(warehouseColumns.at(i), d.warehouses.at(i));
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
    EXPECT_EQ(documentDate(number()), kDate);
    EXPECT_EQ(documentDateColumn(k.headerTable), k.dateColumn);

    // A pending document is not un-audited.
    EXPECT_EQ(unpostDocument(number(10002), prompt, UnpostQuestion::Skip), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据：") + number(10002) +
                                 QStringLiteral("，不是已审核的单据，不能取消审核！"));

    execSql(QStringLiteral("insert into jxc_nj (nj_year,nj_xm) values (?,'x')"), {kSettled});
    const QString closed =
        QStringLiteral("单据日期【2024-01-10】在已结算期间内（已结算至2024-01-31），");
    EXPECT_EQ(documentSettledRefusal(number(), SettledStep::Audit),
              closed + QStringLiteral("不能审核！"));
    EXPECT_EQ(canAudit(number(), kDate), closed + QStringLiteral("不能审核！"));
    EXPECT_EQ(unpostDocument(number(), prompt, UnpostQuestion::Skip), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last(), closed + QStringLiteral("不能取消审核！"));
}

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
    const auto stocktakeIn = [](const QString& warehouse, const QString& no) {
        insertRow(QStringLiteral("jxc_kcpd"),
                  {{QStringLiteral("gl_djh"), no},
                   {QStringLiteral("ck_sn"), warehouse},
                   {QStringLiteral("pd_rq"), QStringLiteral("2024-01-05")},
                   {QStringLiteral("pd_status"), 0}});
        insertRow(QStringLiteral("jxc_kcpdsp"),
                  {{QStringLiteral("gl_djh"), no}, {QStringLiteral("g_sn"), QStringLiteral("G1")}});
    };
    stocktakeIn(QStringLiteral("100009"), QStringLiteral("PD24010510001"));
    EXPECT_EQ(canAudit(number(), kDate), k.fencedByStocktakes ? QStringLiteral("ok") : refusal);
    execSql(QStringLiteral("delete from jxc_kcpd where gl_djh='PD24010510001'"));
    stocktakeIn(QStringLiteral("100002"), QStringLiteral("PD24010510002"));
    EXPECT_EQ(canAudit(number(), kDate), refusal);

    // The short-stock test of the kind reads its lines: 5 of G1 where 1 is in stock.
    insertRow(QStringLiteral("jxc_kcsp"), {{QStringLiteral("g_sn"), QStringLiteral("G1")},
                                           {QStringLiteral("ck_sn"), QStringLiteral("100002")},
                                           {QStringLiteral("kc_sl"), 1}});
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
    EXPECT_EQ(handlerFilter(k.handlerTag),
              QStringLiteral("where u_jy=0 and %1<>0").arg(k.handlerFlag));
}

TEST_P(DocumentKindsTest, ThePrintPreparationKnowsIt) {
    const DocumentKind& k = kind();
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G1','甲')"));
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
    EXPECT_EQ(report.variable(QStringLiteral("jhDate")), kDate);
}

using SettledOnlyKindsTest = AccountSetTest;

// The settlement archives every registered kind in the registry's order, then the processing
// documents and production plans: two kinds of its own, kept in tables no registered kind
// uses, that no window enters and nothing posts.
TEST_F(SettledOnlyKindsTest, TheSettlementArchivesTheRegisteredKindsThenItsOwnTwo) {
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
    for (const char* table :
         {"jxc_scjgd", "jxc_scjgdlb", "jxc_scjgdpl", "jxc_plan", "jxc_planlb", "jxc_planpl"}) {
        EXPECT_TRUE(tableExists(QLatin1String(table))) << table;
        EXPECT_FALSE(registeredTables.contains(QLatin1String(table))) << table;
    }
}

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

using RegistrationKindsTest = AccountSetTest;

TEST_F(RegistrationKindsTest, TheSettledPeriodAndTheSettlementKnowThem) {
    for (const RegistrationKind& r : registrationKinds()) {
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
