/*
 * Sets a goods item up in a warehouse with opening stock, changes that opening balance, or removes
 * it. OpeningStockWriter turns an entered quantity and cost into one Figures set, using re-costing
 * rules built from the decimals parameters, and writes the jxc_kcsp stock row and the
 * jxc_goodslist opening row from it. The three free functions use the writer, adjust the goods
 * total g_kc and its prices, then re-cost the goods' ledger in that warehouse with
 * recostGoodsLedger. Every statement runs through the caller's PreparedStatements, so each
 * operation stays inside the caller's transaction.
 */
#include "engine/OpeningStockPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/MonthBalances.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <optional>

using namespace posting;

namespace {

// The marker text written into ghs_name of every opening row; openingRowCondition finds rows by
// it, so changing it would leave the opening rows already stored unmatched.
const QString kOpeningText = QStringLiteral("期初建账");

} // namespace

QString openingRowCondition() {
    // Each coalesce makes a null column compare as the empty text, so a null gl_djh counts as "no
    // document number".
    return QStringLiteral("(coalesce(gl_flag,'')='qc' and coalesce(gl_djh,'')='' and "
                          "coalesce(ghs_name,'')='") +
           kOpeningText + QStringLiteral("')");
}

// The total decimals follow paraTotalDecimals only while paraRoundTotals is on, else
// amountDecimals; m_today and m_handler are read once here, so all rows from one writer share
// them.
OpeningStockWriter::OpeningStockWriter(PreparedStatements& st)
    : m_st(st),
      // The rules of the re-costing walk, so that a walk over the new row finds it as it is.
      m_rules(qtyDecimals, amountDecimals,
              toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals,
              toBool(paraFixedCost)),
      m_today(todayText()), m_handler(defaultEmployeeName()) {}

OpeningStockWriter::Figures OpeningStockWriter::figures(double qty, double cost) const {
    // The cost goes in as the average with no cost total, so the else branch of the next method
    // always prices this entry.
    return figures(OpeningEntry{qty, 0, cost, 0});
}

OpeningStockWriter::Figures OpeningStockWriter::figures(const OpeningEntry& entry) const {
    Figures f;
    f.qty = m_rules.stored(m_rules.qty(entry.qty));
    // An amount as a document line keeps it: rounded as the ledger's values, then to the
    // amount decimals.
    const auto kept = [this](double amount) {
        return m_rules.stored(m_rules.amount(m_rules.value(amount)));
    };
    // With a cost total, the unit price comes from it: qty 3, total 10, two amount decimals gives
    // amount 10.00 and cost 3.33, so amount is not qty × cost (9.99). A cost total with qty 0 is
    // ignored.
    if (entry.costTotal != 0 && f.qty != 0) {
        f.amount = kept(entry.costTotal);
        f.cost = m_rules.stored(m_rules.amount(f.amount / f.qty));
    } else {
        const double average = m_rules.amount(entry.average);
        // When the average is 0 the purchase price is used, and when both are 0 the cost and
        // amount come out 0.
        f.cost = m_rules.stored(average != 0 ? average : m_rules.amount(entry.purchasePrice));
        f.amount = kept(f.qty * f.cost);
    }
    // A pair's first row starts from the average it was entered with.
    RunningState state;
    state.average = f.cost;
    const std::optional<RowRecost> step =
        recostRow(state, {MoveKind::Opening, f.qty, f.amount, f.cost}, m_rules);
    // When recostRow returns nothing, the row keeps its own cost as average and its amount as
    // value.
    f.average = step ? step->average : f.cost;
    f.value = step ? step->value : f.amount;
    f.stockCost = m_rules.fixedCost ? f.cost : f.average;
    return f;
}

void OpeningStockWriter::write(const QString& goods, const QString& warehouse, const Figures& f) {
    // The stock row is written first, then the opening row, and keepStockValueFromLedger runs
    // last, once the ledger row exists.
    m_st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                            "values (?,?,0,?,?)"),
             {f.qty, f.stockCost, goods, warehouse});
    writeLedgerRow(goods, warehouse, f);
    keepStockValueFromLedger(goods, warehouse);
}

void OpeningStockWriter::writeLedgerRow(const QString& goods, const QString& warehouse,
                                        const Figures& f) {
    // The insert selects from jxc_goods joined to jxc_ckxx, so if either the goods or the
    // warehouse row is missing, no row is inserted. Bound values in order: flag, date, gl_dj cost,
    // gl_sl qty, gl_zje amount, handler, author, marker, gl_sysl, gl_kc, gl_pjjj average, gl_kczje
    // value, checker, check date.
    m_st.run(QStringLiteral(
                 "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                 "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                 "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
                 "gl_sqsl,gl_sqje,gl_note,g_xlh) "
                 "select ?,'',?,a.g_sn,a.g_name,a.g_jm,a.dw_name,?,?,?,0,1,?,?,b.ck_sn,"
                 "b.ck_name,'',?,a.gg_name,a.color_name,?,'',0,?,?,?,?,?,0,0,a.g_bz,'' "
                 "from jxc_goods a,jxc_ckxx b where a.g_sn=? and b.ck_sn=?"),
             {LedgerTypes::ledgerFlagToWrite(QStringLiteral("qc")), appendedRowDate(), f.cost,
              f.qty, f.amount, m_handler, operatorName, kOpeningText, f.qty, f.qty, f.average,
              f.value, operatorName, m_today, goods, warehouse});
}

void postOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                        double qty, double cost) {
    OpeningStockWriter writer(st);
    const OpeningStockWriter::Figures f = writer.figures(qty, cost);
    writer.write(goods, warehouse, f);
    // g_kc is raised by the quantity rounded in SQL to qtyDecimals, and both g_jj and g_scjj take
    // the unit cost, not the stock row's cost.
    st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),g_jj=?,"
                          "g_scjj=? where g_sn=?"),
           {f.qty, qtyDecimals, f.cost, f.cost, goods});
    // The walk starts at appendedRowDate, the date the new opening row was written with.
    recostGoodsLedger(goods, warehouse, appendedRowDate());
}

void repostOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                          double oldQty, double qty, double cost) {
    OpeningStockWriter writer(st);
    const OpeningStockWriter::Figures f = writer.figures(qty, cost);
    st.run(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_sl=? where g_sn=? and ck_sn=?"),
           {f.stockCost, f.qty, goods, warehouse});
    // The earliest opening date is read before the update, so the walk starts where the pair's
    // opening row already stands.
    QString date = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? "
                                            "and ck_sn=? and ") +
                                 openingRowCondition(),
                             {goods, warehouse});
    if (st.run(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=?,gl_pjjj=?,"
                              "gl_kc=?,gl_kczje=? where g_sn=? and ck_sn=? and ") +
                   openingRowCondition(),
               {f.cost, f.qty, f.amount, f.average, f.qty, f.value, goods, warehouse}) == 0) {
        // A stock row without its opening row gets one, so that the ledger holds the stock.
        writer.writeLedgerRow(goods, warehouse, f);
        // A newly written row carries appendedRowDate, so the walk must start there instead of at
        // the null minimum.
        date = appendedRowDate();
    }
    st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),g_jj=?,"
                          "g_scjj=? where g_sn=?"),
           {roundTo(f.qty - oldQty, qtyDecimals), qtyDecimals, f.cost, f.cost, goods});
    recostGoodsLedger(goods, warehouse, date);
}

void removeOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                          const QVariant& qty) {
    // The goods total drops by the caller's qty, bound as given, rounded in SQL to qtyDecimals.
    st.run(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse});
    st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)-?,?) where g_sn=?"),
           {qty, qtyDecimals, goods});
    // Each opening row goes as an un-posted row does: walked without first (which notes the
    // pair's kept balances to be sought again, walks the goods' warehouses whose history starts
    // after it and keeps the goods' average), then deleted.
    for (const QSqlRecord& row : selectRecords(
             QStringLiteral("select id,gl_kdrq from jxc_goodslist where g_sn=? and ck_sn=? and ") +
                 openingRowCondition() + QStringLiteral(" order by gl_kdrq,id"),
             {goods, warehouse})) {
        // Rows go in date then id order, and each is walked while still present, excluded by its
        // id, before its delete.
        recostGoodsLedger(goods, warehouse, row.value(1).toString(), variantText(row.value(0)));
        st.run(QStringLiteral("delete from jxc_goodslist where id=?"), {row.value(0)});
    }
}
