#include "production/BmlyLogic.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/HeaderEditLogic.h"
#include "engine/AuditGuards.h"
#include "engine/DeptPosting.h"
#include "platform/Prompt.h"
#include "production/DeptKinds.h"

namespace bmly {

bool checkDj(const QString& number, Prompt& prompt) {
    return dept::auditDocument(
        number, prompt,
        [&](qint64 headerId) {
            const QString warehouse =
                getScalar(QStringLiteral("select ck_sn from jxc_bmlyd where id=?"), {headerId});
            return approveNegativeStock(number, warehouse, QStringLiteral("LY"), prompt);
        },
        postRequisition);
}

HeaderEditVerdict headerEditCheck(const HeaderEditInput& input, Prompt& prompt) {
    return checkHeaderEditWarehouse(QStringLiteral("jxc_bmlysp"), input, true, QStringLiteral("LY"),
                                    prompt, HeaderEditVerdict::StayOpen);
}

QString issueKit(const DocTarget& target, const KitChoice& kit, Prompt& prompt, QString* note) {
    if (!approveKitComponents(kit.goods, kit.sets, prompt))
        return QString();
    if (ownLineCount(bmlyKind(), target.number) > 0 &&
        !prompt.ask(QStringLiteral("当前单据中的商品将被替换为所选套料的配料，确认吗？")))
        return QString();
    QList<LineValues> lines;
    for (const KitLine& k : kitLines(kit.goods, kit.sets)) {
        LineValues line;
        line.goods = k.goods;
        line.qty = k.qty;
        line.price = k.cost;
        line.amount = kitAmount(k.cost, k.qty);
        lines << line;
    }
    if (note)
        *note = kitNote(kit.name, kit.sets, QStringLiteral("  配料领用出库。"));
    return replaceOwnLines(bmlyKind(), target, lines);
}

} // namespace bmly
