#include "reports/JxcmxLogic.h"

#include "reports/ReportQueries.h"

#include <array>

namespace {

enum class Side { In, Out };
// How a kind's figures at cost read (按成本价统计).
enum class AtCost { Same, Sale, Return };

// One kind of ledger row: the condition on the row, its type text, on which side its
// figures show, whether its quantity and amount are stored negative, and its cost figures.
struct MovementKind {
    const char* condition;
    const char* text;
    Side side;
    bool negated;
    AtCost atCost = AtCost::Same;
};

// In the order the conditions are tested: a sale of negative quantity is a return.
constexpr std::array<MovementKind, 16> kKinds{{
    {"gl_flag='qc' and gl_sl<>0", "期初数", Side::In, false},
    {"gl_flag='cj'", "采购入库单", Side::In, false},
    {"gl_flag='ct'", "采购退货单", Side::Out, true},
    {"gl_flag='xs' and gl_sl>=0", "商品销售单", Side::Out, false, AtCost::Sale},
    {"gl_flag='xt' or gl_flag='xs' and gl_sl<0", "顾客退货单", Side::In, true, AtCost::Return},
    {"gl_flag='pd'", "库存盘点单", Side::In, false},
    {"gl_flag='db' and gl_sl>0", "库存调拨入库", Side::In, false},
    {"gl_flag='db' and gl_sl<0", "库存调拨出库", Side::Out, true},
    {"gl_flag='bs'", "商品报损", Side::Out, true},
    {"gl_flag='by'", "商品报溢", Side::In, false},
    {"gl_flag='sc'", "生产入库单", Side::In, false},
    {"gl_flag='st'", "次品返工单", Side::Out, true},
    {"gl_flag='ly'", "部门领用单", Side::Out, false},
    {"gl_flag='lt'", "部门退回单", Side::In, true},
    {"gl_flag='jg'", "加工入库", Side::In, false},
    {"gl_flag='pl'", "配料出库", Side::Out, true},
}};

// "case when <kind> then <its term> ... end"; a row of no kind gives null.
template <typename F> QString perKind(F term) {
    QString sql = QStringLiteral("case");
    for (const MovementKind& k : kKinds)
        sql += QStringLiteral(" when (") + QString::fromLatin1(k.condition) +
               QStringLiteral(") then ") + term(k);
    return sql + QStringLiteral(" end");
}

enum class Figure { Price, Qty, Amount };

// A side's unit price, quantity or amount: 0 on the other side.
QString sideTerm(Side side, Figure figure, bool atCost) {
    return perKind([&](const MovementKind& k) -> QString {
        if (k.side != side)
            return QStringLiteral("0");
        const AtCost cost = atCost ? k.atCost : AtCost::Same;
        switch (figure) {
        case Figure::Price:
            return cost == AtCost::Same ? QStringLiteral("gl_dj") : QStringLiteral("gl_cbj");
        case Figure::Qty:
            return k.negated ? QStringLiteral("-1*gl_sl") : QStringLiteral("gl_sl");
        case Figure::Amount:
            if (cost == AtCost::Sale)
                return QStringLiteral("gl_zcb");
            if (cost == AtCost::Return)
                return QStringLiteral("abs(gl_zcb)");
            return k.negated ? QStringLiteral("-1*gl_zje") : QStringLiteral("gl_zje");
        }
        return QStringLiteral("0");
    });
}

} // namespace

QString movementDetailSql(const MovementDetailFilter& f, QVariantList& binds) {
    QString goods = QStringLiteral("select m.gc_name,n.g_sn,n.dw_name,n.gg_name,n.color_name "
                                   "from jxc_goodsclass m,jxc_goods n where m.gc_sn=n.gc_sn ");
    const QString key = reportGoodsKey(f.key);
    if (!key.isEmpty()) {
        if (f.exact) {
            goods += QStringLiteral("and (n.g_sn=? or n.g_jm=? or n.g_name=? or n.gg_name=?) ");
            binds << key << key << key << key;
        } else {
            goods += fieldsContain(QStringLiteral("n."),
                                   {QStringLiteral("g_sn"), QStringLiteral("g_jm"),
                                    QStringLiteral("g_name"), QStringLiteral("gg_name")},
                                   key, binds);
        }
    }
    if (!f.classSn.isEmpty()) {
        goods += QStringLiteral("and m.gc_sn=? ");
        binds << f.classSn;
    }
    QString rows =
        QStringLiteral("select id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_kc,gl_pjjj,gl_kczje,"
                       "gl_checker,gl_chkrq,gl_sqsl,gl_sqje,a_name,ghs_name,ck_name,t_ph,") +
        perKind([](const MovementKind& k) {
            return QStringLiteral("'%1'").arg(QString::fromUtf8(k.text));
        }) +
        QStringLiteral(" as dnote,") + sideTerm(Side::In, Figure::Price, f.atCost) +
        QStringLiteral(" as rkdj,") + sideTerm(Side::In, Figure::Qty, f.atCost) +
        QStringLiteral(" as rksl,") + sideTerm(Side::In, Figure::Amount, f.atCost) +
        QStringLiteral(" as rkje,") + sideTerm(Side::Out, Figure::Price, f.atCost) +
        QStringLiteral(" as ckdj,") + sideTerm(Side::Out, Figure::Qty, f.atCost) +
        QStringLiteral(" as cksl,") + sideTerm(Side::Out, Figure::Amount, f.atCost) +
        QStringLiteral(" as ckje from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? ");
    binds << f.from << reportPeriodEnd(f.to);
    if (!f.warehouse.isEmpty()) {
        rows += QStringLiteral("and ck_sn=? ");
        binds << f.warehouse;
    }
    return QStringLiteral("select a.gc_name,a.dw_name,a.gg_name,a.color_name,c.* from (") + goods +
           QStringLiteral(") a inner join (") + rows +
           QStringLiteral(") c on a.g_sn=c.g_sn where c.g_name is not null and c.dnote is not "
                          "null order by c.ck_name,c.g_sn,c.gl_kdrq,c.id");
}
