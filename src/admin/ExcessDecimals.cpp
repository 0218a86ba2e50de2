#include "admin/ExcessDecimals.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "engine/DocumentKinds.h"
#include "platform/Numeric.h"

namespace {

// Adds the columns ('' for none) to the entry of the table (one for every row), made at the
// end when the list has none yet: two kinds that share their tables count their rows once.
void keep(QList<KeptColumns>& list, KeptPlace place, const QString& table,
          const QStringList& columns) {
    QStringList named;
    for (const QString& c : columns)
        if (!c.isEmpty())
            named << c;
    if (named.isEmpty())
        return;
    for (KeptColumns& kept : list)
        if (kept.table == table && kept.where.isEmpty()) {
            for (const QString& c : named)
                if (!kept.columns.contains(c))
                    kept.columns << c;
            return;
        }
    list.append({place, table, named});
}

// The rows of the entry's table (those its condition admits) of which a column carries more
// than `decimals` places: it differs from itself so rounded, crumbs beyond kStoredDecimals
// aside. One pass over the table, however many columns.
int rowsBeyond(const KeptColumns& kept, int decimals) {
    QStringList differs;
    QVariantList binds;
    for (const QString& c : kept.columns) {
        differs << QStringLiteral("jround(%1,?)<>jround(%1,?)").arg(c);
        binds << kStoredDecimals << decimals;
    }
    QString sql = QStringLiteral("select count(*) from %1 where (%2)")
                      .arg(kept.table, differs.join(QStringLiteral(" or ")));
    if (!kept.where.isEmpty()) {
        sql += QStringLiteral(" and (%1)").arg(kept.where);
        binds << kept.binds;
    }
    return getScalar(sql, binds).toInt();
}

} // namespace

QList<KeptColumns> keptQuantities() {
    QList<KeptColumns> out;
    keep(out, KeptPlace::Stock, QStringLiteral("jxc_kcsp"),
         {QStringLiteral("kc_sl"), QStringLiteral("kc_xssl")});
    keep(out, KeptPlace::Ledgers, QStringLiteral("jxc_goodslist"),
         {QStringLiteral("gl_sl"), QStringLiteral("gl_sqsl"), QStringLiteral("gl_kc")});
    for (const DocumentKind& k : documentKinds())
        keep(out, KeptPlace::Documents, k.lineTable, {k.qtyColumn});
    return out;
}

QList<KeptColumns> keptAmounts() {
    const QStringList partyAmounts{QStringLiteral("k_yfje"), QStringLiteral("k_sfje"),
                                   QStringLiteral("k_qcje"), QStringLiteral("k_yhje"),
                                   QStringLiteral("k_ljje")};
    QList<KeptColumns> out;
    keep(out, KeptPlace::Stock, QStringLiteral("jxc_kcsp"),
         {QStringLiteral("kc_cbj"), QStringLiteral("kc_zje")});
    keep(out, KeptPlace::Stock, QStringLiteral("jxc_goods"),
         {QStringLiteral("g_pjjj"), QStringLiteral("g_cbj")});
    keep(out, KeptPlace::Ledgers, QStringLiteral("jxc_goodslist"),
         {QStringLiteral("gl_zje"), QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"),
          QStringLiteral("gl_lr"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje"),
          QStringLiteral("gl_sqje")});
    keep(out, KeptPlace::Ledgers, QStringLiteral("jxc_ysyfk"), partyAmounts);
    for (const DocumentKind& k : documentKinds()) {
        keep(out, KeptPlace::Documents, k.lineTable, {k.amountColumn});
        keep(out, KeptPlace::Documents, k.headerTable,
             {k.dueColumn, k.paidColumn, k.discountColumn});
    }
    // The cost a sale or a customer return took out at, and a requisition's or a department
    // return's total.
    keep(out, KeptPlace::Documents, QStringLiteral("jxc_lsxssp"), {QStringLiteral("ls_cbj")});
    keep(out, KeptPlace::Documents, QStringLiteral("jxc_xsthsp"), {QStringLiteral("th_cbj")});
    keep(out, KeptPlace::Documents, QStringLiteral("jxc_bmlyd"), {QStringLiteral("ly_zje")});
    for (const QString& table : registrationTables())
        keep(out, KeptPlace::Documents, table, partyAmounts);
    // What settlements archived: the requisition lines' values, and the items' amounts, of
    // which the stocktakes' are quantities.
    keep(out, KeptPlace::Documents, QStringLiteral("jxc_njly"), {QStringLiteral("ly_zje")});
    KeptColumns items{KeptPlace::Documents, QStringLiteral("jxc_nj"), {QStringLiteral("nj_je")}};
    QStringList quantityItems;
    for (const DocumentKind& k : documentKinds())
        if (k.archive.amountIsQuantity) {
            quantityItems << QStringLiteral("?");
            items.binds << k.name;
        }
    if (!quantityItems.isEmpty())
        items.where = QStringLiteral("nj_xm not in (%1)").arg(quantityItems.join(QLatin1Char(',')));
    out << items;
    return out;
}

ExcessDecimals excessDecimals(int decimals, bool amounts) {
    // Each table is read whole, the ledger's million rows once: long work's cache.
    const CacheFor passing(CachePurpose::LongWork);
    ExcessDecimals found;
    for (const KeptColumns& kept : amounts ? keptAmounts() : keptQuantities()) {
        const int rows = rowsBeyond(kept, decimals);
        switch (kept.place) {
        case KeptPlace::Stock:
            found.stock += rows;
            break;
        case KeptPlace::Documents:
            found.documents += rows;
            break;
        case KeptPlace::Ledgers:
            found.ledger += rows;
            break;
        }
    }
    return found;
}
