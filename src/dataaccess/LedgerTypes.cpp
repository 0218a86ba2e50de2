#include "dataaccess/LedgerTypes.h"

#include "dataaccess/DbError.h"

#include <array>

namespace LedgerTypes {

namespace {

using enum Side;
constexpr std::uint8_t kNotZero = Above | Below;

// clang-format off
constexpr std::array kFaces{
    // A sale of negative quantity is a customer's return; one of no quantity shows as a sale.
    Face{"xs", Above, Out, true, MoveKind::Sale, CostLines::Sale,
         {"商品销售单", Out, false, DetailCost::Cost}},
    Face{"xs", Zero, Neither, false, MoveKind::Sale, CostLines::Sale,
         {"商品销售单", Out, false, DetailCost::Cost}},
    Face{"xs", Below, In, true, MoveKind::Sale, CostLines::Sale,
         {"顾客退货单", In, true, DetailCost::AbsCost}},
    Face{"cj", AnySign, In, false, MoveKind::Averages, CostLines::None, {"采购入库单", In}},
    Face{"ct", AnySign, Out, false, MoveKind::Averages, CostLines::None, {"采购退货单", Out, true}},
    Face{"xt", AnySign, In, true, MoveKind::Sale, CostLines::CustomerReturn,
         {"顾客退货单", In, true, DetailCost::AbsCost}},
    Face{"lt", AnySign, In, false, MoveKind::TakesBack, CostLines::DeptReturn,
         {"部门退回单", In, true}},
    Face{"ly", AnySign, Out, false, MoveKind::Subtracts, CostLines::Requisition,
         {"部门领用单", Out}},
    Face{"sc", AnySign, In, false, MoveKind::Averages, CostLines::None, {"生产入库单", In}},
    Face{"st", AnySign, Out, false, MoveKind::Averages, CostLines::None, {"次品返工单", Out, true}},
    // A transfer's inbound row is positive, its outbound row negative; one of no quantity is
    // counted on neither side and not shown.
    Face{"db", Above, In, false, MoveKind::Averages, CostLines::None, {"库存调拨入库", In}},
    Face{"db", Zero, Neither, false, MoveKind::Adds, CostLines::None, {}},
    Face{"db", Below, Out, false, MoveKind::Adds, CostLines::TransferOut,
         {"库存调拨出库", Out, true}},
    // gl_sl is the counted quantity less the book quantity.
    Face{"pd", AnySign, AsStored, false, MoveKind::Averages, CostLines::None, {"库存盘点单", In}},
    Face{"bs", AnySign, Out, false, MoveKind::Adds, CostLines::Loss, {"商品报损", Out, true}},
    Face{"by", AnySign, In, false, MoveKind::Adds, CostLines::Overflow, {"商品报溢", In}},
    // Opening rows (opening stock, a settlement's carried rows, the stock sync's rows); the
    // detail leaves out one of no quantity.
    Face{"qc", kNotZero, AsStored, false, MoveKind::Opening, CostLines::None, {"期初数", In}},
    Face{"qc", Zero, AsStored, false, MoveKind::Opening, CostLines::None, {}},
    // The average-cost edit (修改当前库存均价): quantity 0, its amount the value it changed. It
    // revalues the stock: counted on neither side, shown on neither (at cost as revalued).
    Face{"tj", AnySign, Neither, false, MoveKind::Revalues, CostLines::None,
         {"修改库存均价", Neither}},
};
// clang-format on

std::uint8_t signOf(double qty) {
    return qty > 0 ? Above : qty < 0 ? Below : Zero;
}

// The face of a type given as two lower-case characters (0 for none), or null.
const Face* lookUp(char16_t first, char16_t second, std::uint8_t sign) {
    for (const Face& f : kFaces)
        if (f.flag[0] == first && f.flag[1] == second && (f.signs & sign) != 0)
            return &f;
    return nullptr;
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

[[noreturn]] void refuse(const QString& flag) {
    throw DbError(QStringLiteral("不能识别的库存明细类型：%1").arg(flag));
}

template <typename Flag> const Face* find(Flag flag, double qty) {
    if (flag.size() != 2)
        return nullptr;
    return lookUp(lower(char16_t(flag[0].unicode())), lower(char16_t(flag[1].unicode())),
                  signOf(qty));
}

} // namespace

std::span<const Face> faces() {
    return kFaces;
}

const QStringList& flags() {
    static const QStringList out = [] {
        QStringList list;
        for (const Face& f : kFaces)
            if (!list.contains(QLatin1String(f.flag)))
                list << QLatin1String(f.flag);
        return list;
    }();
    return out;
}

bool known(QStringView flag) {
    return flags().contains(flag);
}

const Face& faceOf(QStringView flag, double qty) {
    if (const Face* f = find(flag, qty))
        return *f;
    refuse(flag.toString());
}

const Face& faceOf(QLatin1String flag, double qty) {
    if (const Face* f = find(flag, qty))
        return *f;
    refuse(QString(flag));
}

QString ledgerFlagToWrite(const QString& flag) {
    if (!known(flag))
        refuse(flag);
    return flag;
}

QString signCondition(std::uint8_t signs) {
    switch (signs & AnySign) {
    case Above:
        return QStringLiteral("gl_sl>0");
    case Zero:
        return QStringLiteral("gl_sl=0");
    case Below:
        return QStringLiteral("gl_sl<0");
    case Above | Zero:
        return QStringLiteral("gl_sl>=0");
    case Below | Zero:
        return QStringLiteral("gl_sl<=0");
    case kNotZero:
        return QStringLiteral("gl_sl<>0");
    default:
        return {};
    }
}

QString perType(const std::function<QString(const Face&)>& term, const QString& otherwise,
                const QString& noQuantity) {
    QString sql = QStringLiteral("case gl_flag");
    for (std::size_t i = 0; i < kFaces.size();) {
        const char* flag = kFaces[i].flag;
        std::size_t end = i;
        bool same = true;
        const QString first = term(kFaces[i]);
        for (; end < kFaces.size() && qstrcmp(kFaces[end].flag, flag) == 0; ++end)
            same = same && term(kFaces[end]) == first;
        if (same) {
            if (first != otherwise)
                sql += QStringLiteral(" when '%1' then %2").arg(QLatin1String(flag), first);
        } else {
            QString split = QStringLiteral("case");
            for (std::size_t j = i; j < end; ++j) {
                const QString t = term(kFaces[j]);
                if (t != noQuantity)
                    split +=
                        QStringLiteral(" when %1 then %2").arg(signCondition(kFaces[j].signs), t);
            }
            sql += QStringLiteral(" when '%1' then %2 else %3 end")
                       .arg(QLatin1String(flag), split, noQuantity);
        }
        i = end;
    }
    return sql + QStringLiteral(" else %1 end").arg(otherwise);
}

QStringList costSyncFlags() {
    QStringList out;
    for (const Face& f : kFaces)
        if (f.costLines != CostLines::None && !out.contains(QLatin1String(f.flag)))
            out << QLatin1String(f.flag);
    return out;
}

} // namespace LedgerTypes
