#pragma once

#include "documents/DocKind.h"

#include <QList>
#include <QString>
#include <QVariantList>

class Prompt;

// Kits (套料): goods whose bill of materials (jxc_plxx) lists components and their quantities
// per kit. The kit chooser TF_Spxs_Clsele picks one kit and a number of sets; the sales
// window issues the kit's components as sales lines and the requisition window as
// requisition lines. The kit itself never becomes a line. These routines serve both without
// the dialog; the kit's number and the sets are always bound as values.

// The kit and number of sets the operator confirmed in the kit chooser.
struct KitChoice {
    QString goods; // the kit's number (gsn)
    QString name;  // its name (gname)
    double sets = 1;
};

// The caller tags of the chooser: the sale shows the preset sales price of the kits, the
// requisition their cost.
inline const QString kKitCallerSale = QStringLiteral("spxs");
inline const QString kKitCallerRequisition = QStringLiteral("bmly");
// True when the chooser opened by that caller shows the cost column (成本价), false when it
// shows the preset sales price (预设售价).
bool kitShowsCost(const QString& caller);

// The kit list (Q_Goods3): enabled goods marked as kits, most sold first; kc_sl is the kit's
// total stock over all warehouses.
QString kitListSql();
// The components of a kit (Q_Plxx) in bill order, with their name, unit, model and total
// stock. Binds: the kit's number.
QString kitComponentsSql();

// The chooser's confirmation of a kit with its total stock and the sets typed: the refusal
// to show, or '' when the choice stands. A kit without stock is refused only where negative
// stock is not allowed ("库存为零不能销售！"); sets of 0 or less are refused
// ("数量不能为0或负数，重新输入！").
QString kitChoiceRefusal(double kitStock, double sets);

// One component line of a kit issued in a number of sets.
struct KitLine {
    QString goods;
    double qty = 0;       // quantity per kit × sets, at the quantity decimals
    double salePrice = 0; // the component's preset sales price g_sj
    double cost = 0;      // its average cost g_pjjj
};
// The component lines of the kit at that many sets, in bill order.
QList<KitLine> kitLines(const QString& kit, double sets);
// A line amount of a kit issue (price × quantity): rounded to two places when
// paraRoundTotals is on, whatever paraTotalDecimals says; the line keeps it to the amount
// decimals (keptAmount) as every line does.
double kitAmount(double price, double qty);

// True when some component's total stock over all warehouses falls below the quantity the
// sets need, both at the quantity decimals.
bool kitComponentsShort(const QString& kit, double sets);
// The component stock question, asked whatever paraAllowNegativeStock says when a
// component falls short: true goes on (also when none does).
bool approveKitComponents(const QString& kit, double sets, Prompt& prompt);

// The sets as the document note writes them: the shortest decimal form ("2", "1.5").
QString kitSetsText(double sets);
// The document note of a kit issue: kit name + "：【数量：" + sets + "】" + tail.
QString kitNote(const QString& kitName, double sets, const QString& tail);

// The kit issue into the unsaved document: the operator's lines under the target's number
// are replaced by the given lines (under a fresh number when only other operators' lines
// carry it). One transaction. Answers the document's number afterwards.
QString replaceOwnLines(const DocKind& kind, const DocTarget& target,
                        const QList<LineValues>& lines);
