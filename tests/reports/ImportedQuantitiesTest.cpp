// Quantities read from workbooks are kept at the quantity decimals (cs_cbjs): a line imported
// into a receipt, a sale, a transfer or a stocktake holds its quantity rounded and its amount
// price × that quantity, as the line dialog keeps them, so that its ledger row books what its
// posting adds to the stock, and a settlement and a recompute carry exactly that. A quantity
// above zero that the decimals keep as none refuses the workbook, naming its row and goods.

#include "ReportsTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerMovements.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "documents/LineImport.h"
#include "documents/PickerScratch.h"
#include "engine/Parameters.h"
#include "engine/StockRepair.h"
#include "platform/Numeric.h"
#include "platform/workbook/Workbook.h"
#include "purchasing/CgjhLogic.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_ImportLogic.h"
#include "stock/KcdbImport.h"
#include "stock/KcdbLogic.h"
#include "stock/KcpdImport.h"
#include "stock/KcpdLogic.h"
#include "support/BiffWriter.h"
#include "support/LedgerPictures.h"
#include "support/ZipWriter.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <random>

namespace {

const QString kMain = QStringLiteral("100001");
const QString kSecond = QStringLiteral("100002");

// The kinds a workbook brings lines into.
enum class Kind { Receipt, Sale, Transfer, Stocktake };

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Receipt:
        return "receipt";
    case Kind::Sale:
        return "sale";
    case Kind::Transfer:
        return "transfer";
    case Kind::Stocktake:
        return "stocktake";
    }
    return "";
}

const DocKind& docKind(Kind kind) {
    switch (kind) {
    case Kind::Receipt:
        return cgjhKind();
    case Kind::Sale:
        return spxsKind();
    case Kind::Transfer:
        return kcdbKind();
    case Kind::Stocktake:
        break;
    }
    return kcpdKind();
}

// One line of a workbook: goods, unit price and quantity as typed (the stocktake's count
// takes no price).
struct SheetLine {
    QString goods;
    QString price;
    QString qty;
};

// The kind's template columns, by position, with the line's cells in them.
QStringList headersOf(Kind kind) {
    switch (kind) {
    case Kind::Receipt:
        return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                QStringLiteral("数量"), QStringLiteral("备注")};
    case Kind::Sale:
        return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                QStringLiteral("折扣"),     QStringLiteral("数量"),     QStringLiteral("备注")};
    case Kind::Transfer:
        return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                QStringLiteral("规格型号"), QStringLiteral("单价"),     QStringLiteral("数量")};
    case Kind::Stocktake:
        break;
    }
    return {QStringLiteral("盘点数量"), QStringLiteral("商品编号")};
}

QStringList cellsOf(Kind kind, const SheetLine& l) {
    const QString name = QStringLiteral("商品") + l.goods;
    switch (kind) {
    case Kind::Receipt:
        return {l.goods, name, l.price, l.qty, QString()};
    case Kind::Sale:
        return {l.goods, name, l.price, QString(), l.qty, QString()};
    case Kind::Transfer:
        return {l.goods, name, QStringLiteral("个"), QString(), l.price, l.qty};
    case Kind::Stocktake:
        break;
    }
    return {l.qty, l.goods};
}

// A first sheet as a workbook gives it: a text that reads as a number is a number cell.
WorkbookSheet sheetOf(Kind kind, const QList<SheetLine>& lines) {
    WorkbookSheet s;
    s.headers = headersOf(kind);
    for (const SheetLine& l : lines) {
        QVariantList cells;
        for (const QString& c : cellsOf(kind, l)) {
            bool number = false;
            const double value = c.toDouble(&number);
            cells << (c.isEmpty() ? QVariant() : number ? QVariant(value) : QVariant(c));
        }
        s.appendRow(cells);
    }
    return s;
}

// The same sheet as the bytes of an .xlsx file, written by the tests' zip writer.
QByteArray xlsxOf(Kind kind, const QList<SheetLine>& lines) {
    QList<QStringList> rows{headersOf(kind)};
    for (const SheetLine& l : lines)
        rows << cellsOf(kind, l);
    return zip::archive(zip::minimalXlsx(zip::sheetXml(zip::textRows(rows))));
}

class ImportedQuantitiesTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        for (int i = 1; i <= 10; ++i)
            addGoods(QStringLiteral("G%1").arg(i), QStringLiteral("商品G%1").arg(i));
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
    }

    // The set keeps quantities at `decimals`; every document is audited as it is saved.
    void useDecimals(int decimals) {
        execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=?,cs_shdj=1"), {decimals});
        ASSERT_TRUE(loadParameters(prompt));
    }

    // A document of the kind on the date: the receipt's and sale's in the main warehouse, the
    // transfer's from there into the second, the stocktake's in the second.
    static DocTarget document(Kind kind, const QString& number, const QString& date) {
        DocTarget d;
        d.number = number;
        d.date = date;
        d.warehouse = kind == Kind::Stocktake ? kSecond : kMain;
        d.party = kind == Kind::Transfer ? kSecond : QStringLiteral("100001");
        return d;
    }

    // The target of the kind's import into the document.
    struct Import {
        LineImportTarget receipt{cgjhKind()};
        SaleLineImportTarget sale;
        KcdbImportTarget transfer;
        KcpdImportTarget stocktake;

        ImportTarget& of(Kind kind, const DocTarget& d) {
            switch (kind) {
            case Kind::Receipt:
                receipt.setDocument(d);
                return receipt;
            case Kind::Sale:
                sale.setDocument(d);
                return sale;
            case Kind::Transfer:
                transfer.setDocument(d);
                return transfer;
            case Kind::Stocktake:
                break;
            }
            stocktake.setDocument(d);
            return stocktake;
        }
        QString number(Kind kind) const {
            switch (kind) {
            case Kind::Receipt:
                return receipt.importedNumber();
            case Kind::Sale:
                return sale.importedNumber();
            case Kind::Transfer:
                return transfer.importedNumber();
            case Kind::Stocktake:
                break;
            }
            return stocktake.importedNumber();
        }
    };

    // Imports the workbook (a file when `path` is given, else the sheet) into a new document
    // of the kind dated `date` and saves it, audited; answers its number.
    QString importAndSave(Kind kind, const QString& date, const QList<SheetLine>& lines,
                          const QString& path = {}) {
        const DocKind& k = docKind(kind);
        const DocTarget d = document(kind, takeWindowNumber(k, QString(), date), date);
        Import import;
        ImportSession session(import.of(kind, d));
        const bool taken = path.isEmpty() ? session.takeWorkbook({sheetOf(kind, lines)}, prompt)
                                          : session.openWorkbook(path, prompt);
        EXPECT_TRUE(taken) << prompt.last().toStdString();
        session.stage();
        EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
        const QString number = import.number(kind);
        EXPECT_EQ(ownLineCount(k, number), lines.size()) << prompt.last().toStdString();

        SaveInput in;
        in.number = number;
        in.date = date;
        in.warehouse = d.warehouse;
        in.warehouseText = QStringLiteral("仓库");
        in.party = d.party;
        in.partyText = QStringLiteral("往来");
        in.handler = QStringLiteral("100001");
        in.handlerText = QStringLiteral("经办人");
        if (kind == Kind::Receipt) {
            const double due = ownLinesDue(k, number);
            in = receiptSaveInput(in, due, due, 0);
        } else if (kind == Kind::Sale) {
            const double due = saleTotals(number, 0).due;
            in = saleSaveInput(in, due, due, 0);
        }
        const SaveResult saved = saveDocument(k, in, prompt);
        EXPECT_TRUE(saved.saved && saved.audited)
            << kindName(kind) << " " << prompt.texts().join(QLatin1Char('|')).toStdString();
        return saved.number;
    }

    // A check of the books: the rows of its statement are its faults.
    struct Check {
        QString what;
        QString sql;
        QVariantList binds{};
    };

    // The first fault of the first check that finds one, named by the check: '' when none.
    static QString firstFault(const QList<Check>& checks) {
        for (const Check& c : checks)
            if (const QStringList rows = rowTexts(c.sql, c.binds); !rows.isEmpty())
                return c.what + QStringLiteral(": ") + rows.first();
        return {};
    }

    // The first stored quantity that carries more than the quantity decimals, a ledger row
    // whose running quantity is not the one before it moved by its own, a stock row that does
    // not hold its pair's last running quantity, or a goods total that is not the sum of its
    // stock rows: '' when none.
    static QString quantityFault() {
        QList<Check> checks;
        for (const auto& [table, column] :
             std::initializer_list<std::pair<const char*, const char*>>{
                 {"jxc_goodslist", "gl_sl"},
                 {"jxc_goodslist", "gl_sqsl"},
                 {"jxc_goodslist", "gl_kc"},
                 {"jxc_kcsp", "kc_sl"},
                 {"jxc_goods", "g_kc"},
                 {"jxc_jhsp", "jh_sl"},
                 {"jxc_lsxssp", "ls_sl"},
                 {"jxc_dbsp", "db_sl"},
                 {"jxc_kcpdsp", "pd_sl"},
                 {"jxc_kcpdsp", "kc_sl"},
                 {"jxc_nj", "nj_sl"}})
            checks.append({QStringLiteral("%1.%2 beyond the decimals")
                               .arg(QLatin1String(table), QLatin1String(column)),
                           QStringLiteral("select id,%2 from %1 where abs(%2-jround(%2,?))>"
                                          "0.000000001")
                               .arg(QLatin1String(table), QLatin1String(column)),
                           {qtyDecimals}});
        checks.append(
            {QStringLiteral("running quantity"),
             QStringLiteral("select id,gl_flag,g_sn,ck_sn,gl_sqsl,gl_sl,gl_kc,pq from (select id,"
                            "gl_flag,g_sn,ck_sn,gl_sqsl,gl_sl,gl_kc,(%1)-(%2) as moved,lag(gl_kc,1,"
                            "0.0) over (partition by g_sn,ck_sn order by gl_kdrq,id) as pq from "
                            "jxc_goodslist where g_sn<>'00000000') r where abs(gl_sqsl-pq)>"
                            "0.000000001 or abs(gl_kc-jround(gl_sqsl+moved,?))>0.000000001")
                 .arg(LedgerMovements::kReceivedQty, LedgerMovements::kIssuedQty),
             {qtyDecimals}});
        checks.append({QStringLiteral("stock row against its ledger"),
                       QStringLiteral("select k.g_sn,k.ck_sn,k.kc_sl from jxc_kcsp k where "
                                      "abs(k.kc_sl-coalesce((%1),0))>0.000000001")
                           .arg(lastOfPair(QStringLiteral("gl_kc")))});
        checks.append({QStringLiteral("goods total"),
                       QStringLiteral("select g.g_sn,g.g_kc from jxc_goods g where "
                                      "g.g_sn<>'00000000' and abs(g.g_kc-coalesce((select "
                                      "sum(k.kc_sl) from jxc_kcsp k where k.g_sn=g.g_sn),0))>"
                                      "0.000000001")});
        return firstFault(checks);
    }

    // The first ledger row that does not change the stock value by exactly what it books at
    // cost from the value the row before it left (no row here takes stock through zero, where
    // the rules revalue), the first transfer whose inbound row does not hold what its
    // outbound row took, or the first stock row that does not keep its pair's last value:
    // '' when none.
    static QString valueFault() {
        return firstFault(
            {{QStringLiteral("value not booked"),
              QStringLiteral("select id,gl_flag,g_sn,ck_sn,gl_sqje,gl_kczje,pv from (select id,"
                             "gl_flag,g_sn,ck_sn,gl_sqje,gl_kczje,(%1)-(%2) as booked,"
                             "lag(gl_kczje,1,0.0) over (partition by g_sn,ck_sn order by gl_kdrq,"
                             "id) as pv from jxc_goodslist where g_sn<>'00000000') r where "
                             "abs(gl_sqje-pv)>0.000001 or abs(gl_kczje-gl_sqje-booked)>0.000001")
                  .arg(LedgerMovements::kReceivedAmountAtCost,
                       LedgerMovements::kIssuedAmountAtCost)},
             {QStringLiteral("transfer"),
              QStringLiteral("select o.gl_djh,o.g_sn,o.gl_zje,i.gl_zje from jxc_goodslist o join "
                             "jxc_goodslist i on i.gl_djh=o.gl_djh and i.g_sn=o.g_sn and "
                             "i.gl_flag='db' and i.gl_sl>0 where o.gl_flag='db' and o.gl_sl<0 "
                             "and abs(o.gl_zje+i.gl_zje)>0.000001")},
             {QStringLiteral("stock value against its ledger"),
              QStringLiteral("select k.g_sn,k.ck_sn,k.kc_zje from jxc_kcsp k where "
                             "abs(coalesce(k.kc_zje,0)-coalesce((%1),0))>0.000001")
                  .arg(lastOfPair(QStringLiteral("gl_kczje")))}});
    }

    // The column of the last ledger row of the stock row k's goods item and warehouse.
    static QString lastOfPair(const QString& column) {
        return QStringLiteral("select y.%1 from jxc_goodslist y where y.g_sn=k.g_sn and "
                              "y.ck_sn=k.ck_sn order by y.gl_kdrq desc,y.id desc limit 1")
            .arg(column);
    }

    // "goods warehouse quantity" of every stock row holding stock, in goods order.
    static QStringList stockRows() {
        return rowTexts(QStringLiteral("select g_sn,ck_sn,kc_sl from jxc_kcsp where kc_sl<>0 order "
                                       "by g_sn,ck_sn"));
    }

    // The lines' quantities and amounts of a document of the kind, in line order.
    static QStringList lines(Kind kind, const QString& number) {
        const DocKind& k = docKind(kind);
        return rowTexts(
            QStringLiteral("select g_sn,%1,%2 from %3 where gl_djh=? order by id")
                .arg(k.qtyColumn,
                     kind == Kind::Stocktake ? QStringLiteral("pd_zje") : k.amountColumn,
                     k.lineTable),
            {number});
    }

    // The quantities its ledger rows book (out of stock as below zero), in row order.
    static QStringList booked(const QString& number) {
        return rowTexts(QStringLiteral("select g_sn,ck_sn,jround((%1)-(%2),6) from jxc_goodslist "
                                       "where gl_djh=? order by id")
                            .arg(LedgerMovements::kReceivedQty, LedgerMovements::kIssuedQty),
                        {number});
    }
};

// What one decimals setting makes of the same four workbooks.
struct DecimalsCase {
    int decimals;
    QStringList receipt, sale, transfer, stocktake; // "goods quantity amount" of the lines
    QStringList receiptBooked, saleBooked;          // "goods warehouse quantity" of the rows
    QStringList stock;                              // "goods warehouse quantity" of the stock
    QString payable, receivable;                    // the supplier's and customer's balance
};

void PrintTo(const DecimalsCase& c, std::ostream* os) {
    *os << c.decimals << " decimals";
}

class ImportedQuantitiesAtDecimalsTest : public ImportedQuantitiesTest,
                                         public ::testing::WithParamInterface<DecimalsCase> {};

} // namespace

// A receipt of 2.005 @ 10, 0.0125 @ 8 and 4 @ 3; a sale of 0.006 @ 20 and 0.005 @ 9; a
// transfer of 1.0051 and 1.5 into the second warehouse; a count of 0.3333 there. At two
// decimals the receipt books 2.01 worth 20.10 (not 2.005 in the ledger beside a stock of
// 2.01), at three 2.005 worth 20.05; each line's ledger row books its quantity, every stock
// row holds its ledger's, and the value each row books at cost is what the stock gains or
// loses, to the cent.
TEST_P(ImportedQuantitiesAtDecimalsTest, LinesLedgerAndStockHoldTheSameQuantities) {
    const DecimalsCase& c = GetParam();
    useDecimals(c.decimals);
    const QString receipt =
        importAndSave(Kind::Receipt, QStringLiteral("2024-03-01"),
                      {{QStringLiteral("G1"), QStringLiteral("10"), QStringLiteral("2.005")},
                       {QStringLiteral("G2"), QStringLiteral("8"), QStringLiteral("0.0125")},
                       {QStringLiteral("G3"), QStringLiteral("3"), QStringLiteral("4")}});
    const QString sale =
        importAndSave(Kind::Sale, QStringLiteral("2024-03-02"),
                      {{QStringLiteral("G1"), QStringLiteral("20"), QStringLiteral("0.006")},
                       {QStringLiteral("G2"), QStringLiteral("9"), QStringLiteral("0.005")}});
    const QString transfer =
        importAndSave(Kind::Transfer, QStringLiteral("2024-03-03"),
                      {{QStringLiteral("G1"), QString(), QStringLiteral("1.0051")},
                       {QStringLiteral("G3"), QString(), QStringLiteral("1.5")}});
    const QString stocktake = importAndSave(Kind::Stocktake, QStringLiteral("2024-03-04"),
                                            {{QStringLiteral("G1"), {}, QStringLiteral("0.3333")}});

    EXPECT_EQ(lines(Kind::Receipt, receipt), c.receipt);
    EXPECT_EQ(lines(Kind::Sale, sale), c.sale);
    EXPECT_EQ(lines(Kind::Transfer, transfer), c.transfer);
    EXPECT_EQ(lines(Kind::Stocktake, stocktake), c.stocktake);
    EXPECT_EQ(booked(receipt), c.receiptBooked);
    EXPECT_EQ(booked(sale), c.saleBooked);
    EXPECT_EQ(stockRows(), c.stock);
    EXPECT_EQ(quantityFault(), QString());
    EXPECT_EQ(valueFault(), QString());
    // What the receipt's lines come to is what its ledger rows bring in and what is owed.
    EXPECT_EQ(
        rowTexts(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh=?"), {receipt}),
        QStringList{c.payable});
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje from jxc_ysyfk where gl_djh=?"), {receipt}),
              QStringList{c.payable});
    EXPECT_EQ(rowTexts(QStringLiteral("select k_yfje from jxc_ysyfk where gl_djh=?"), {sale}),
              QStringList{c.receivable});
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, ImportedQuantitiesAtDecimalsTest,
    ::testing::Values(DecimalsCase{2,
                                   {"G1 2.01 20.1", "G2 0.01 0.08", "G3 4 12"},
                                   {"G1 0.01 0.2", "G2 0.01 0.09"},
                                   {"G1 1.01 10.1", "G3 1.5 4.5"},
                                   {"G1 0.33 -6.8"},
                                   {"G1 100001 2.01", "G2 100001 0.01", "G3 100001 4"},
                                   {"G1 100001 -0.01", "G2 100001 -0.01"},
                                   {"G1 100001 0.99", "G1 100002 0.33", "G3 100001 2.5",
                                    "G3 100002 1.5"},
                                   "32.18",
                                   "0.29"},
                      DecimalsCase{3,
                                   {"G1 2.005 20.05", "G2 0.013 0.1", "G3 4 12"},
                                   {"G1 0.006 0.12", "G2 0.005 0.05"},
                                   {"G1 1.005 10.05", "G3 1.5 4.5"},
                                   {"G1 0.333 -6.72"},
                                   {"G1 100001 2.005", "G2 100001 0.013", "G3 100001 4"},
                                   {"G1 100001 -0.006", "G2 100001 -0.005"},
                                   {"G1 100001 0.994", "G1 100002 0.333", "G2 100001 0.008",
                                    "G3 100001 2.5", "G3 100002 1.5"},
                                   "32.15",
                                   "0.17"}));

// A quantity above zero that the decimals keep as none refuses the workbook as it is opened,
// naming its row and goods, whatever kind takes the lines, and that is the only message: an
// import asked for afterwards adds none. Nothing is staged, no line is written, the
// operator's scratch rows stay as they were. A count of 0 stays a count, and a
// quantity the decimals keep is taken.
TEST_F(ImportedQuantitiesTest, AQuantityRoundingToNothingRefusesTheWorkbookByName) {
    struct Case {
        Kind kind;
        int decimals;
        const char* qty;
        const char* refusal; // '' when the workbook is taken
        const char* goods = "G2";
    } cases[] = {
        {Kind::Receipt, 2, "0.004",
         "第3行商品“G2”的“数量”0.004保留2位小数后为零，不能进行导入操作！"},
        {Kind::Sale, 2, "0.004", "第3行商品“G2”的“数量”0.004保留2位小数后为零，不能进行导入操作！"},
        {Kind::Transfer, 2, "0.0049",
         "第3行商品“G2”的“数量”0.0049保留2位小数后为零，不能进行导入操作！"},
        {Kind::Stocktake, 2, "0.001",
         "第3行商品“G2”的“盘点数量”0.001保留2位小数后为零，不能进行导入操作！"},
        {Kind::Receipt, 3, "0.0004",
         "第3行商品“G2”的“数量”0.0004保留3位小数后为零，不能进行导入操作！"},
        {Kind::Sale, 0, "0.4", "第3行商品“G2”的“数量”0.4取整后为零，不能进行导入操作！"},
        {Kind::Receipt, 2, "0.003", "第3行的“数量”0.003保留2位小数后为零，不能进行导入操作！", ""},
        {Kind::Receipt, 3, "0.004", ""},
        {Kind::Sale, 2, "0.005", ""},
        {Kind::Stocktake, 2, "0", ""},
    };
    receive(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("G1"), 5,
            10, kSecond);
    receive(QStringLiteral("CJ24030110002"), QStringLiteral("2024-03-01"), QStringLiteral("G2"), 5,
            10, kSecond);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " " + c.qty + " at " +
                     std::to_string(c.decimals));
        useDecimals(c.decimals);
        addScratch(cgjhKind(), LineValues{QStringLiteral("G5"), 1, 1, 1, {}, {}});
        const DocKind& k = docKind(c.kind);
        const DocTarget d =
            document(c.kind, takeWindowNumber(k, QString(), QStringLiteral("2024-03-05")),
                     QStringLiteral("2024-03-05"));
        const QStringList before = databasePicture();
        Import import;
        ImportSession session(import.of(c.kind, d));
        prompt.clear();
        const bool taken = session.takeWorkbook(
            {sheetOf(c.kind, {{QStringLiteral("G1"), QStringLiteral("10"), QStringLiteral("1")},
                              {QString::fromLatin1(c.goods), QStringLiteral("10"),
                               QString::fromLatin1(c.qty)}})},
            prompt);
        if (*c.refusal) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(pictureChanges(before, databasePicture()), QStringList());
            // An import asked for then says nothing more: the refusal is the only message.
            EXPECT_EQ(session.run(prompt), ImportOutcome::Refused);
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(pictureChanges(before, databasePicture()), QStringList());
        } else {
            ASSERT_TRUE(taken) << prompt.last().toStdString();
            session.stage();
            EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
            EXPECT_EQ(rowTexts(QStringLiteral("select %1 from %2 where gl_djh=? order by id")
                                   .arg(k.qtyColumn, k.lineTable),
                               {import.number(c.kind)}),
                      (QStringList{QStringLiteral("1"),
                                   QString::number(roundTo(QString::fromLatin1(c.qty).toDouble(),
                                                           c.decimals))}));
            deleteOwnLines(k, import.number(c.kind));
        }
    }
}

// 1,000 small moves, ten lines a workbook read from its file: receipts of 0.2 to 0.3,
// sales of 0.005 to 0.06 and transfers of 0.005 to 0.04 of ten goods at two decimals. Each
// line books its quantity rounded, so the stock rows, the ledger's running quantity, the
// goods totals and the sums of what was imported agree, exactly and at the decimals; a
// settlement carries each pair's stock at its date, and a recompute afterwards finds nothing
// to change.
TEST_F(ImportedQuantitiesTest, ThousandSmallMovesSettleAndRecomputeExactly) {
    useDecimals(2);
    std::mt19937 random(97);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    QHash<QString, double> expected; // "goods warehouse": the stock the rounded lines leave
    QHash<QString, double> atSettlement;
    const QDate first(2024, 1, 1);
    const QString settled = QStringLiteral("2024-02-29");
    for (int day = 0; day < 100; ++day) {
        const QString date = first.addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
        const Kind kind = day % 4 == 0 ? Kind::Receipt : day % 4 == 3 ? Kind::Transfer : Kind::Sale;
        QList<SheetLine> lines;
        for (int g = 1; g <= 10; ++g) {
            const int thousandths = kind == Kind::Receipt ? between(200, 300)
                                    : kind == Kind::Sale  ? between(5, 60)
                                                          : between(5, 40);
            const QString goods = QStringLiteral("G%1").arg(g);
            lines.append({goods,
                          kind == Kind::Receipt ? QStringLiteral("1.37") : QStringLiteral("2.5"),
                          QStringLiteral("0.%1").arg(thousandths, 3, 10, QLatin1Char('0'))});
            const double qty = roundTo(thousandths / 1000.0, 2);
            const QString main = goods + QLatin1Char(' ') + kMain;
            const QString second = goods + QLatin1Char(' ') + kSecond;
            expected[main] = roundTo(expected[main] + (kind == Kind::Receipt ? qty : -qty), 2);
            if (kind == Kind::Transfer)
                expected[second] = roundTo(expected[second] + qty, 2);
        }
        const QString path = dataFile(QStringLiteral("day%1.xlsx").arg(day));
        biff::writeFile(path, xlsxOf(kind, lines));
        ASSERT_FALSE(importAndSave(kind, date, lines, path).isEmpty());
        if (date == settled)
            atSettlement = expected;
    }
    ASSERT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_goodslist")),
              QStringList{QStringLiteral("1250")}); // a transfer's line books two rows

    QStringList expectedStock;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (it.value() != 0)
            expectedStock << it.key() + QLatin1Char(' ') + QString::number(it.value());
    expectedStock.sort();
    const auto expectExact = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(stockRows(), expectedStock);
        EXPECT_EQ(quantityFault(), QString());
        EXPECT_EQ(valueFault(), QString());
    };
    expectExact("imported");
    const double value = ledgerStockValue(kAllWarehousesKey);

    settlePeriod(settled, QStringLiteral("2024-04-10"));
    expectExact("settled");
    QStringList carried;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select g_sn,ck_sn,gl_sl from jxc_goodslist where "
                                      "gl_kdrq<=? order by g_sn,ck_sn"),
                       {settled}))
        carried << QStringLiteral("%1 %2").arg(r.value(0).toString(), r.value(1).toString());
    for (const QString& pair : carried)
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_sl from jxc_goodslist where g_sn=? and "
                                          "ck_sn=? and gl_kdrq<=?"),
                           {pair.section(QLatin1Char(' '), 0, 0),
                            pair.section(QLatin1Char(' '), 1, 1), settled}),
                  QStringList{QString::number(atSettlement.value(pair))})
            << pair.toStdString();
    EXPECT_EQ(carried.size(), 20); // every goods item in both warehouses
    EXPECT_EQ(roundTo(ledgerStockValue(kAllWarehousesKey), 2), roundTo(value, 2));

    const QStringList beforeRecompute = rowTexts(QStringLiteral(
        "select id,gl_sl,gl_sqsl,gl_kc,gl_sqje,gl_kczje from jxc_goodslist order by id"));
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    expectExact("recomputed");
    EXPECT_EQ(rowTexts(QStringLiteral(
                  "select id,gl_sl,gl_sqsl,gl_kc,gl_sqje,gl_kczje from jxc_goodslist order by id")),
              beforeRecompute);
}
