#include "GoodsTestSupport.h"
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "masterdata/goods/GoodsService.h"
#include "masterdata/imports/Spxxgl_ImportLogic.h"
#include "platform/Numeric.h"
#include "stock/QcjzLogic.h"

#include <QSqlRecord>

#include <optional>

#include <ostream>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The goods every path sets up, as its row and its opening rows name it.
const QString kName = u("期初商品");
const QString kModel = u("M8");
const QString kColour = u("黑色");
const QString kNote = u("期初备注");

class OpeningStockPathsTest : public GoodsTest {
protected:
    // The goods dialog's save of a new goods item with the opening stock of `opening`.
    void saveGoodsDialog(const QString& sn, const GoodsInput& opening) {
        GoodsInput in = newInput(sn, kName);
        in.unit = u("个");
        in.model = kModel;
        in.colour = kColour;
        in.note = kNote;
        in.openingQty = opening.openingQty;
        in.averagePrice = opening.averagePrice;
        in.costTotal = opening.costTotal;
        in.purchasePrice = opening.purchasePrice;
        EXPECT_EQ(createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(u("-1admin")), prompt),
                  sn);
    }

    // The goods dialog's save of a new goods item with its opening stock at a price.
    void throughGoodsDialog(const QString& sn, double qty, double cost) {
        GoodsInput in;
        in.openingQty = qty;
        in.averagePrice = cost;
        in.purchasePrice = cost;
        saveGoodsDialog(sn, in);
    }

    // The goods import of one row of a sheet with these columns.
    void importRow(const QString& sn, const QStringList& headers, const QVariantList& row) {
        GoodsImportTarget target;
        target.settings.classCid = 2;
        target.settings.classSn = u("1000");
        target.settings.autoNumber = false;
        target.settings.warehouseSn = u("100001");
        ImportSession session{target};
        ASSERT_TRUE(session.openWorkbook(
            writeTestWorkbook(dataFile(sn + u(".xlsx")), {{u("Sheet1"), headers, {row}}}), prompt));
        session.stage();
        ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
        ASSERT_EQ(session.counts().imported, 1);
    }

    // The goods import of one row at the purchase price.
    void throughImport(const QString& sn, double qty, double cost) {
        importRow(sn,
                  {u("商品编号"), u("商品名称"), u("单位"), u("规格型号"), u("颜色"), u("预设进价"),
                   u("期初库存"), u("备注")},
                  {sn, kName, u("个"), kModel, kColour, cost, qty, kNote});
    }

    // The opening balance of a goods item that has no stock yet.
    void throughOpeningBalances(const QString& sn, double qty, double cost) {
        execSql(u("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_bz,gc_sn,"
                  "gc_cid,g_jy,g_kc,g_jj,g_pjjj) values (?,?,?,'个',?,?,?,'1000',2,0,0,0,0)"),
                {sn, kName, pinyinInitials(kName), kModel, kColour, kNote});
        EXPECT_TRUE(addOpeningBalance({sn, u("100001"), qty, cost}, prompt));
    }

    // Every column of the goods item's stock row and opening row but their keys ("null" for
    // a column left without a value), and its total stock.
    static QStringList rowsOf(const QString& sn) {
        QStringList out;
        for (const char* table : {"jxc_kcsp", "jxc_goodslist"})
            for (const QSqlRecord& r : selectRecords(
                     u("select * from %1 where g_sn=?").arg(QLatin1String(table)), {sn})) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    if (r.fieldName(i) != u"id" && r.fieldName(i) != u"g_sn")
                        cells << r.fieldName(i) + QLatin1Char('=') +
                                     (r.value(i).isNull() ? u("null") : variantText(r.value(i)));
                out << cells.join(QLatin1Char('|'));
            }
        out << u("g_kc=") + scalar(u("select g_kc from jxc_goods where g_sn=?"), {sn});
        return out;
    }

    // "kc_sl kc_cbj | gl_sl gl_dj gl_zje gl_kc gl_pjjj gl_kczje" of the goods item.
    static QString figuresOf(const QString& sn) {
        return rowTexts(u("select a.kc_sl,a.kc_cbj,b.gl_sl,b.gl_dj,b.gl_zje,b.gl_kc,b.gl_pjjj,"
                          "b.gl_kczje from jxc_kcsp a,jxc_goodslist b where a.g_sn=b.g_sn and "
                          "a.ck_sn=b.ck_sn and a.g_sn=?"),
                        {sn})
            .join(QLatin1Char('/'));
    }
};

} // namespace

// The goods dialog, the goods import and the opening balances set a goods item up in a
// warehouse alike: the same stock row and opening row, column for column, quantity and cost
// rounded, the amount their rounded product, the running columns as the re-costing walk
// leaves them.
TEST_F(OpeningStockPathsTest, EveryPathWritesTheSameOpeningRows) {
    struct Case {
        double qty;
        double cost;
        bool fixedCost;
        const char* figures;
    };
    const Case cases[] = {
        {8, 12.5, false, "8 12.5 8 12.5 100 8 12.5 100"},
        // 0.5 × 0.33 = 0.165 is stored as 0.17; the average stays the cost entered, which half a
        // unit worth 0.17 does not tell (0.17 / 0.5 = 0.34).
        {0.5, 0.33, false, "0.5 0.33 0.5 0.33 0.17 0.5 0.33 0.17"},
        // With fixed cost prices too.
        {0.5, 0.33, true, "0.5 0.33 0.5 0.33 0.17 0.5 0.33 0.17"},
        // Cost and quantity are rounded before they are stored.
        {3, 0.335, false, "3 0.34 3 0.34 1.02 3 0.34 1.02"},
        {2.555, 4, false, "2.56 4 2.56 4 10.24 2.56 4 10.24"},
        // No stock: the cost entered stays the average.
        {0, 7, false, "0 7 0 7 0 0 7 0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(n);
        execSql(u("update jxc_xtcs set cs_cs009=?"), {c.fixedCost ? 1 : 0});
        ASSERT_TRUE(loadParameters(prompt));
        const QString dialog = u("D%1").arg(n);
        const QString imported = u("I%1").arg(n);
        const QString opening = u("Q%1").arg(n);
        throughGoodsDialog(dialog, c.qty, c.cost);
        throughImport(imported, c.qty, c.cost);
        throughOpeningBalances(opening, c.qty, c.cost);

        EXPECT_EQ(figuresOf(dialog), u(c.figures));
        const QStringList rows = rowsOf(dialog);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(rows[1].split(QLatin1Char('|')).contains(u("g_xlh="))) << rows[1].toStdString();
        EXPECT_EQ(rowsOf(imported), rows);
        EXPECT_EQ(rowsOf(opening), rows);
    }
}

namespace {

// The figures of a sheet row; a column the sheet lacks is not given.
struct SheetFigures {
    std::optional<double> purchase; // 预设进价
    std::optional<double> average;  // 成本均价
    std::optional<double> total;    // 成本总额
    double qty = 0;                 // 期初库存
};

class OpeningValuePathsTest : public OpeningStockPathsTest {
protected:
    // The goods import of one row with the sheet's columns.
    void importSheet(const QString& sn, const SheetFigures& f) {
        QStringList headers{u("商品编号"), u("商品名称"), u("单位"),    u("规格型号"),
                            u("颜色"),     u("备注"),     u("期初库存")};
        QVariantList row{sn, kName, u("个"), kModel, kColour, kNote, f.qty};
        const auto column = [&](const char* caption, const std::optional<double>& v) {
            if (v) {
                headers << u(caption);
                row << *v;
            }
        };
        column("预设进价", f.purchase);
        column("成本均价", f.average);
        column("成本总额", f.total);
        importRow(sn, headers, row);
    }

    // The goods dialog given the same figures as its fields hold and couple them (each edit
    // keeps its decimals): 期初库存 first, then 商品均价 (成本总额 follows), then 成本总额
    // (商品均价 follows).
    void typeIntoGoodsDialog(const QString& sn, const SheetFigures& f) {
        const auto amountEdit = [](double v) { return roundTo(v, amountDecimals); };
        GoodsInput in;
        in.openingQty = roundTo(f.qty, qtyDecimals);
        in.purchasePrice = amountEdit(f.purchase.value_or(0));
        in.averagePrice = amountEdit(f.average.value_or(0));
        in.costTotal = amountEdit(costTotalOf(in.averagePrice, in.openingQty));
        if (f.total && *f.total != 0) {
            in.costTotal = amountEdit(*f.total);
            if (const auto average = averageOf(in.costTotal, in.openingQty))
                in.averagePrice = amountEdit(*average);
        }
        saveGoodsDialog(sn, in);
    }

    // "kc_sl | gl_sl gl_dj gl_zje gl_pjjj | g_kc g_pjjj" of the goods item.
    static QString valueOf(const QString& sn) {
        return rowTexts(u("select a.kc_sl,b.gl_sl,b.gl_dj,b.gl_zje,b.gl_pjjj,c.g_kc,c.g_pjjj "
                          "from jxc_kcsp a,jxc_goodslist b,jxc_goods c where a.g_sn=b.g_sn and "
                          "a.ck_sn=b.ck_sn and c.g_sn=a.g_sn and a.g_sn=?"),
                        {sn})
            .join(QLatin1Char('/'));
    }
};

} // namespace

// The goods import books opening stock at the value the goods dialog gives the same figures:
// the cost total, else the quantity at the average the sheet gives, else at the purchase
// price. The stock row, the opening row and the goods' stock and average agree column for
// column; where an opening balance can say the same (a quantity at a price), it agrees too.
TEST_F(OpeningValuePathsTest, TheImportValuesOpeningStockAsTheGoodsDialog) {
    struct Case {
        SheetFigures sheet;
        const char* value;      // valueOf
        double openingCost = 0; // the opening balance's cost with the same value; 0: none
    };
    const std::optional<double> none;
    const Case cases[] = {
        // 3.333 units costing 11.116 in all: 3.33 @ 3.34 = 11.12, with or without a purchase
        // price (which stays the goods' preset price).
        {{3, none, 11.116, 3.333}, "3.33 3.33 3.34 11.12 3.34 3.33 3.34", 3.34},
        {{none, none, 11.116, 3.333}, "3.33 3.33 3.34 11.12 3.34 3.33 3.34", 3.34},
        // A cost total the rounded average does not give back is kept as the amount.
        {{1.4, none, 1504.5, 1000}, "1000 1000 1.5 1504.5 1.5 1000 1.5"},
        // The sheet's average over its own cost total: the cost total wins.
        {{4, 9, 100, 8}, "8 8 12.5 100 12.5 8 12.5"},
        // No cost total: the quantity at the average, else at the purchase price.
        {{none, 12.5, none, 8}, "8 8 12.5 100 12.5 8 12.5", 12.5},
        {{5, none, none, 8}, "8 8 5 40 5 8 5", 5},
        {{3, 0.335, none, 3}, "3 3 0.34 1.02 0.34 3 0.34", 0.34},
        // No quantity: no value, the price still the average's.
        {{4, none, 100, 0}, "0 0 4 0 4 0 4", 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(n);
        const QString dialog = u("VD%1").arg(n);
        const QString imported = u("VI%1").arg(n);
        typeIntoGoodsDialog(dialog, c.sheet);
        importSheet(imported, c.sheet);

        EXPECT_EQ(valueOf(imported), u(c.value));
        EXPECT_EQ(valueOf(dialog), valueOf(imported));
        EXPECT_EQ(rowsOf(dialog), rowsOf(imported));
        if (c.openingCost != 0) {
            const QString opening = u("VQ%1").arg(n);
            throughOpeningBalances(opening, c.sheet.qty, c.openingCost);
            EXPECT_EQ(rowsOf(opening), rowsOf(imported));
        }
    }
}
