#pragma once

#include <QString>
#include <QVariantList>

// Stock quantities are kept at the quantity decimals (qtyDecimals): a running sum such as
// kc_sl, kc_xssl or g_kc is rounded where it is written (quantities added as binary numbers
// leave crumbs: 0.3 - 0.1 - 0.2 is -2.78e-17, not 0), and stock is compared as so rounded.

// "jround(<quantity>,?)>0" with qtyDecimals appended to binds: the quantity (a stock column,
// or what is left of a line) is above zero at the quantity decimals.
QString aboveZeroSql(const QString& quantity, QVariantList& binds);

// Stores at kStoredDecimals (the six places a quantity column keeps) every stored stock
// quantity that carries binary crumbs beyond them: the stock rows' kc_sl and kc_xssl, the
// goods' g_kc, the ledger's gl_sl, gl_sqsl and gl_kc, the quantities of sale, customer-return,
// receipt, purchase-return and requisition lines (ls_sl, th_sl, jh_sl, th_sl, ly_sl), the
// returned and cancelled quantities of requisition lines (ly_hhsl, ly_qxsl), and what
// settlements archived (jxc_njly's requisition lines, jxc_nj's nj_sl). A quantity written
// when the set kept more quantity decimals than it keeps now (0.004 at three, kept at two)
// stays as written. Only the rows whose value differs from its rounded value are written.
// Answers how many rows it wrote.
int clearQuantityCrumbs();

// The same of the settlements' archived amounts (jxc_nj's nj_je). Answers the rows written.
int clearArchivedAmountCrumbs();
