/*
 * Prepares what a saved document's printout needs: the select of its lines, those lines as a
 * report table, the header and footer variables, and the template file names. openPrintLines maps
 * a document type code to its lines select and writes the print to the operation log.
 * printLinesTable runs that select into a ReportTable, and preparePrintLines binds the result
 * under the dataset name the templates use. setPrintVariables dispatches on a kind code to one of
 * six helpers, each of which reads the header with firstRow and sets named variables. A missing
 * header or party row leaves those variables as empty text instead of failing. setTemplates
 * rebuilds the template globals from the current rights and parameters.
 */
#include "engine/PrintPreparation.h"

#include "dataaccess/DataAccess.h"
#include "engine/Balances.h"
#include "engine/LedgerNumbers.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The goods columns most line prints add.
const QString kGoodsColumns =
    QStringLiteral("b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz");

// Used only by the sales (XS) and purchase receipt (CJ) selects, where b is the goods table, so
// "b.g_name" sorts by goods name. Any value other than "0", "1" or "2" adds no order clause, and
// the rows come in whatever order the database returns.
QString printOrder() {
    if (paraPrintOrder == u"0")
        return QStringLiteral(" order by a.id");
    if (paraPrintOrder == u"1")
        return QStringLiteral(" order by a.g_sn");
    if (paraPrintOrder == u"2")
        return QStringLiteral(" order by b.g_name");
    return {};
}

// The first row of a select, or an empty record.
QSqlRecord firstRow(const QString& sql, const QVariantList& binds) {
    // Only the first row is used. When several rows share a document number, the select's own
    // order decides which one that is.
    const QList<QSqlRecord> rows = selectRecords(sql, binds);
    return rows.isEmpty() ? QSqlRecord() : rows.first();
}

// A field as the text the report shows; '' when the row or the field is missing.
QString field(const QSqlRecord& row, const QString& name) {
    // A header that was not found is an empty record, so every field read from it gives empty text
    // and the report prints blanks instead of raising an error.
    return row.contains(name) ? variantText(row.value(name)) : QString();
}

double amountOf(const QSqlRecord& row, const QString& name) {
    // The same rule for amounts: a missing row or field counts as 0.
    return row.contains(name) ? row.value(name).toDouble() : 0.0;
}

// A computed amount as decimal text of at most 15 significant digits.
QString amountText(double value) {
    return numberText(storedNumber(value));
}

void setCompany(ReportData& report) {
    report.setVariable(QStringLiteral("comName"), companyName);
    report.setVariable(QStringLiteral("comTele"), companyTele);
    report.setVariable(QStringLiteral("comAddress"), companyAddress);
}

// The variables every purchase and sales document prints, after clearing the others: the
// company, and from the header in table (prefix "j_", "th_", "ls_") the warehouse, the date in
// dateField, the handler and the note; a receipt or a sale (not a return) also its checker
// and its discount, due and received amounts. Returns the header with ck_name and u_name.
QSqlRecord setTradeVariables(ReportData& report, const QString& table, const QString& number,
                             const QString& prefix, const QString& dateField, bool isReturn) {
    report.clearVariables();
    setCompany(report);
    // The warehouse and user are inner-joined, so a header whose warehouse or user row is missing
    // matches nothing, and every variable below is set to empty text.
    const QSqlRecord h = firstRow(
        QStringLiteral("select a.*,b.ck_name,c.u_name from %1 a,jxc_ckxx b,jxc_user c where "
                       "a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=?")
            .arg(table),
        {number});
    report.setVariable(QStringLiteral("ckName"), field(h, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("jhDate"), field(h, dateField));
    report.setVariable(QStringLiteral("uName"), field(h, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("Note"), field(h, prefix + QStringLiteral("note")));
    // A return's header is not read for checker, discount, due or received here; the caller prints
    // its amounts only in words.
    if (!isReturn) {
        report.setVariable(QStringLiteral("checker"), field(h, prefix + QStringLiteral("checker")));
        report.setVariable(QStringLiteral("xxyh"), field(h, prefix + QStringLiteral("yhje")));
        report.setVariable(QStringLiteral("xxyf"), field(h, prefix + QStringLiteral("yfje")));
        report.setVariable(QStringLiteral("xxsf"), field(h, prefix + QStringLiteral("sfje")));
    }
    return h;
}

void setPurchaseVariables(ReportData& report, const QString& number, bool isReturn) {
    const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("j_");
    const QSqlRecord h = setTradeVariables(
        report, isReturn ? QStringLiteral("jxc_thd") : QStringLiteral("jxc_jhd"), number, p,
        isReturn ? QStringLiteral("th_thrq") : QStringLiteral("j_jhrq"), isReturn);
    // Amounts in words come from the header's stored text, so a return's words show the amounts
    // exactly as they are stored.
    report.setVariable(QStringLiteral("yf"), amountInWords(field(h, p + QStringLiteral("yfje"))));
    report.setVariable(QStringLiteral("sf"), amountInWords(field(h, p + QStringLiteral("sfje"))));

    // The supplier is looked up by the header's ghs_sn; with no header this binds an empty number
    // and all four supplier variables print blank.
    const QSqlRecord s = firstRow(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"),
                                  {field(h, QStringLiteral("ghs_sn"))});
    report.setVariable(QStringLiteral("ghsName"), field(s, QStringLiteral("ghs_name")));
    report.setVariable(QStringLiteral("ghsLxr"), field(s, QStringLiteral("ghs_lxr")));
    report.setVariable(QStringLiteral("ghsTele"), field(s, QStringLiteral("ghs_tele")));
    report.setVariable(QStringLiteral("ghsAddress"), field(s, QStringLiteral("ghs_address")));
}

void setSalesVariables(ReportData& report, const QString& number, bool isReturn) {
    const QString p = isReturn ? QStringLiteral("th_") : QStringLiteral("ls_");
    const QSqlRecord h = setTradeVariables(
        report, isReturn ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd"), number, p,
        p + QStringLiteral("xsrq"), isReturn);
    // For a return, p is "th_", so these read th_yfje and th_sfje, which the return branch negates
    // for its words.
    const double due = amountOf(h, p + QStringLiteral("yfje"));
    const double received = amountOf(h, p + QStringLiteral("sfje"));
    if (isReturn) {
        // Returns store their amounts negated; the words show them positive.
        report.setVariable(QStringLiteral("yf"), amountInWords(variantText(-due)));
        report.setVariable(QStringLiteral("sf"), amountInWords(variantText(-received)));
    } else {
        report.setVariable(QStringLiteral("yf"),
                           amountInWords(field(h, QStringLiteral("ls_yfje"))));
        report.setVariable(QStringLiteral("sf"),
                           amountInWords(field(h, QStringLiteral("ls_sfje"))));
    }

    // khqk is the customer's balance before the document, ljqkje after it, posted or not.
    const QString customer = field(h, QStringLiteral("kh_sn"));
    const QString balance = currentBalance(customer, QStringLiteral("kh"));
    const QString status = field(h, p + QStringLiteral("status"));
    // Only an on-account document (jsfs "1") changes the balance. For any other settlement, both
    // before and after equal the current balance.
    const bool toAccount = field(h, p + QStringLiteral("jsfs")) == u"1";
    QString before = balance;
    QString after = balance;
    // If the document is not posted (status "0"), the current balance does not yet include it. For
    // example, a balance of 100 with 50 due and 20 received gives before 100 and after 130.
    if (status == u"0" && toAccount)
        after = amountText(balance.toDouble() + due - received);
    // If the document is posted (status "1"), the current balance already includes it, so the
    // document's effect is undone to get the earlier balance. For example, 100 − 50 + 20 gives
    // before 70 and after 100. A return's negative due amount works through the same formulas with
    // its sign.
    if (status == u"1" && toAccount)
        before = amountText(balance.toDouble() - due + received);
    report.setVariable(QStringLiteral("khqk"), before);
    report.setVariable(QStringLiteral("ljqkje"), after);

    // The customer variables come from jxc_khxx by the header's kh_sn, so an unknown customer
    // prints blank fields.
    const QSqlRecord c =
        firstRow(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {customer});
    report.setVariable(QStringLiteral("khBh"), field(c, QStringLiteral("kh_sn")));
    report.setVariable(QStringLiteral("khName"), field(c, QStringLiteral("kh_name")));
    report.setVariable(QStringLiteral("khLxr"), field(c, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), field(c, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), field(c, QStringLiteral("kh_address")));
    report.setVariable(QStringLiteral("khNote"), field(c, QStringLiteral("kh_note")));
}

void setTransferVariables(ReportData& report, const QString& number) {
    setCompany(report);
    // The transfer's amount in words is the quantity times the preset sales price g_sj of each
    // line, not a cost. Lines whose goods are missing from jxc_goods drop out of the sum. Unlike
    // setTradeVariables, variables left from an earlier print are not cleared.
    report.setVariable(
        QStringLiteral("yf"),
        amountInWords(getScalar(QStringLiteral("select sum(a.db_sl*b.g_sj) as zje from "
                                               "jxc_dbsp a,jxc_goods b where a.g_sn=b.g_sn and "
                                               "a.gl_djh=?"),
                                {number})));
    // Both warehouses are joined as separate aliases of jxc_ckxx and renamed dcck and drck, so the
    // source and destination names do not overwrite each other.
    const QSqlRecord h = firstRow(
        QStringLiteral("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from "
                       "jxc_kcdbd a,jxc_ckxx b,jxc_ckxx c,jxc_user d where a.ck_out=b.ck_sn "
                       "and a.ck_in=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=?"),
        {number});
    report.setVariable(QStringLiteral("jhDate"), field(h, QStringLiteral("db_dbrq")));
    report.setVariable(QStringLiteral("uName"), field(h, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("ckOut"), field(h, QStringLiteral("dcck")));
    report.setVariable(QStringLiteral("ckIn"), field(h, QStringLiteral("drck")));
    report.setVariable(QStringLiteral("Note"), field(h, QStringLiteral("db_note")));
}

void setStocktakeVariables(ReportData& report, const QString& number) {
    setCompany(report);
    // Left joins keep the header when its warehouse or user is missing, and then only their names
    // print blank. Ordering by pd_status descending picks the row with the highest status when
    // several share the document number.
    const QSqlRecord h = firstRow(
        QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_kcpd a left join jxc_ckxx b on "
                       "b.ck_sn=a.ck_sn left join jxc_user c on c.u_sn=a.u_sn where a.gl_djh=? "
                       "order by a.pd_status desc,a.id"),
        {number});
    report.setVariable(QStringLiteral("jhDate"), field(h, QStringLiteral("pd_rq")));
    report.setVariable(QStringLiteral("Note"), field(h, QStringLiteral("pd_note")));
    report.setVariable(QStringLiteral("ckName"), field(h, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("uName"), field(h, QStringLiteral("u_name")));
}

// Production receipts and rework ("SC"), requisitions and department returns ("LY").
void setDepartmentVariables(ReportData& report, const QString& number, bool requisition) {
    setCompany(report);
    const QString p = requisition ? QStringLiteral("ly_") : QStringLiteral("sc_");
    // Requisitions read jxc_bmlyd with the prefix ly_, and production documents read jxc_scrkd
    // with the prefix sc_. The date and note columns are named from that prefix, for example ly_rq
    // and ly_note.
    const QSqlRecord h = firstRow(
        QStringLiteral("select a.*,b.ck_name,c.de_name,d.u_name from %1 a,jxc_ckxx b,jxc_dept c,"
                       "jxc_user d where a.ck_sn=b.ck_sn and a.de_sn=c.de_sn and a.u_sn=d.u_sn "
                       "and a.gl_djh=?")
            .arg(requisition ? QStringLiteral("jxc_bmlyd") : QStringLiteral("jxc_scrkd")),
        {number});
    report.setVariable(QStringLiteral("ckName"), field(h, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("uName"), field(h, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("jhDate"), field(h, p + QStringLiteral("rq")));
    report.setVariable(QStringLiteral("deName"), field(h, QStringLiteral("de_name")));
    report.setVariable(QStringLiteral("Note"), field(h, p + QStringLiteral("note")));
}

void setLossVariables(ReportData& report, const QString& number, bool overflow) {
    setCompany(report);
    report.setVariable(QStringLiteral("title"),
                       overflow ? QStringLiteral("商品报溢单") : QStringLiteral("商品报损单"));
    // Both document kinds share one select: %2 picks the table and column prefix, and %1 the date
    // column. For an overflow document this gives jxc_byd, by_byrq, by_note and by_status. The
    // date and note are aliased rq and dnote so the fields read below have the same names either
    // way.
    const QSqlRecord h = firstRow(
        QStringLiteral("select a.%1 as rq,a.%2_note as dnote,a.a_name,b.ck_name,c.u_name from "
                       "jxc_%2d a left join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c "
                       "on c.u_sn=a.u_sn where a.gl_djh=? order by a.%2_status desc,a.id")
            .arg(overflow ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq"),
                 overflow ? QStringLiteral("by") : QStringLiteral("bs")),
        {number});
    report.setVariable(QStringLiteral("jhDate"), field(h, QStringLiteral("rq")));
    report.setVariable(QStringLiteral("aName"), field(h, QStringLiteral("a_name")));
    report.setVariable(QStringLiteral("ckName"), field(h, QStringLiteral("ck_name")));
    report.setVariable(QStringLiteral("uName"), field(h, QStringLiteral("u_name")));
    report.setVariable(QStringLiteral("dNote"), field(h, QStringLiteral("dnote")));
}

} // namespace

PrintLinesStatement openPrintLines(const QString& number, const QString& type) {
    // The type is upper-cased, so "xs" and "XS" give the same statement; setPrintVariables does
    // not do this for its kinds.
    const QString t = type.toUpper();
    QString sql;
    QString note;
    if (t == u"XS") {
        // The goods name has the line's t_zp text appended when there is one, and sj is the line's
        // unit price times ls_dzl.
        sql = QStringLiteral("select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,"
                             "b.gg_name,b.color_name,a.ls_dj*ls_dzl as sj,b.g_sptm,b.g_sccs,"
                             "b.hj_name,b.g_bz from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn "
                             "and a.gl_djh=?") +
              printOrder();
        note = QStringLiteral("打印商品销售单");
    } else if (t == u"XT") {
        sql = QStringLiteral("select a.*,%1 from jxc_xsthsp a,jxc_goods b where a.g_sn=b.g_sn "
                             "and a.gl_djh=? order by a.id")
                  .arg(kGoodsColumns);
        note = QStringLiteral("打印顾客退货单");
    } else if (t == u"CJ") {
        // Purchase receipt and return lines with an empty goods number are left out of the print.
        sql = QStringLiteral("select a.*,%1 from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and "
                             "a.g_sn<>'' and a.gl_djh=?")
                  .arg(kGoodsColumns) +
              printOrder();
        note = QStringLiteral("打印采购进货单");
    } else if (t == u"CT") {
        sql = QStringLiteral("select a.*,%1 from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and "
                             "a.g_sn<>'' and a.gl_djh=? order by a.id")
                  .arg(kGoodsColumns);
        note = QStringLiteral("打印采购退货单");
    } else if (t == u"DB") {
        sql = QStringLiteral("select b.*,a.g_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,"
                             "a.g_bz from jxc_goods a,jxc_dbsp b where a.g_sn=b.g_sn and "
                             "b.gl_djh=? order by b.id");
        note = QStringLiteral("打印库存调拨单");
    } else if (t == u"PD") {
        // cysl is the counted quantity minus the book quantity, so a shortfall prints as a
        // negative number. The lines come newest first.
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,"
                             "a.pd_sl-a.kc_sl as cysl,b.g_sptm from jxc_kcpdsp a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc");
        note = QStringLiteral("打印库存盘点单");
    } else if (t == u"SC" || t == u"ST") {
        sql = QStringLiteral("select a.*,%1 from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn "
                             "and a.gl_djh=? order by a.id")
                  .arg(kGoodsColumns);
        note = t == u"SC" ? QStringLiteral("打印生产入库单") : QStringLiteral("打印生产退回单");
    } else if (t == u"LY" || t == u"LT") {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,"
                             "b.g_bz from jxc_bmlysp a,jxc_goods b where a.g_sn=b.g_sn and "
                             "a.gl_djh=? order by a.id");
        note = t == u"LY" ? QStringLiteral("打印部门领用单") : QStringLiteral("打印部门退回单");
    } else if (t == u"BS" || t == u"BY") {
        const QString p = t == u"BS" ? QStringLiteral("bs") : QStringLiteral("by");
        // Loss and overflow lines are renamed to sl, dj, zje and dnote, so both kinds give the
        // same column names.
        sql = QStringLiteral("select a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_note as "
                             "dnote,a.gl_djh,b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn "
                             "from jxc_%1sp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                             "order by a.id")
                  .arg(p);
        note = t == u"BS" ? QStringLiteral("打印商品报损单") : QStringLiteral("打印商品报溢单");
    } else {
        // An unknown type returns an empty statement and writes nothing to the log.
        return {};
    }
    // The log entry is written when the statement is built, before any rows are read.
    writeLog(note);
    return {sql, {number}};
}

ReportTable printLinesTable(const PrintLinesStatement& statement) {
    ReportTable table;
    // An empty statement gives a table with no columns and no rows.
    if (statement.isEmpty())
        return table;
    QSqlQuery q = prepareQuery(kWorkConnection, statement.sql, statement.binds);
    q.setForwardOnly(true);
    execPrepared(q);
    // The column names are taken from the query's record before the rows are read, so a select
    // that returns no rows still gives its columns.
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        table.columns << record.fieldName(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        table.rows << row;
    }
    return table;
}

void preparePrintLines(ReportData& report, const QString& number, const QString& type) {
    // For an unknown type, this binds an empty table under the dataset name.
    report.setDataset(kPrintLinesDataset, printLinesTable(openPrintLines(number, type)));
}

void setPrintVariables(ReportData& report, const QString& number, const QString& kind) {
    // The kinds are matched case-sensitively: "SC" and "LY" in upper case, the others in lower
    // case. An unmatched kind leaves every variable as it was.
    if (kind == u"cgjh" || kind == u"cgth")
        setPurchaseVariables(report, number, kind == u"cgth");
    else if (kind == u"spxs" || kind == u"xsth")
        setSalesVariables(report, number, kind == u"xsth");
    else if (kind == u"kcdb")
        setTransferVariables(report, number);
    else if (kind == u"kcpd")
        setStocktakeVariables(report, number);
    else if (kind == u"SC" || kind == u"LY")
        setDepartmentVariables(report, number, kind == u"LY");
    else if (kind == u"spbs" || kind == u"spby")
        setLossVariables(report, number, kind == u"spby");
}

void setTemplates() {
    // Without the purchase price right, the same templates without its columns ("…2.fr3").
    const auto purchaseTemplate = [](const char* name) {
        // The right is read when this runs, so a later change to canSeePurchasePrice or the other
        // inputs takes effect only after setTemplates is called again.
        return QLatin1String(name) + (canSeePurchasePrice ? QString() : QStringLiteral("2")) +
               QStringLiteral(".fr3");
    };
    tplPurchase = purchaseTemplate("cgjh");
    tplPurchaseReturn = purchaseTemplate("cgth");
    tplRequisition = purchaseTemplate("bmlyd");
    tplDeptReturn = purchaseTemplate("bmthd");
    tplProduction = purchaseTemplate("scrkd");
    tplRework = purchaseTemplate("sctkd");
    // Without the sales price right, the sales and customer return prints use the "4" templates.
    tplSales = canSeeSalesPrice ? QStringLiteral("spxs.fr3") : QStringLiteral("spxs4.fr3");
    tplCustomerReturn = canSeeSalesPrice ? QStringLiteral("xsth.fr3") : QStringLiteral("xsth4.fr3");
    // A paraTransferPrice of "1" selects the kcdbd2 transfer template; any other value keeps
    // kcdbd.
    tplTransfer = paraTransferPrice == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3")
                                                          : QStringLiteral("kcdbd.fr3");
}
