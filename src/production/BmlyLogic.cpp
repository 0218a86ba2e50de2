/*
 * Holds the rules that only requisitions have. The audit wraps dept::auditDocument with a stock
 * test of the document's warehouse and posts through postRequisition. The header-edit check guards
 * a changed date against returns already made on the requisition, then uses the shared warehouse
 * check. The kit issue turns a kit choice into replacement lines and a note. Every question and
 * message goes through the Prompt passed in.
 */
#include "production/BmlyLogic.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/HeaderEditLogic.h"
#include "engine/AuditGuards.h"
#include "engine/DeptPosting.h"
#include "platform/Prompt.h"

#include "production/DeptKinds.h"
#include <QSqlRecord>

namespace bmly {

bool checkDj(const QString& number, Prompt& prompt) {
    return dept::auditDocument(
        number, prompt,
        [&](qint64 headerId) {
            // The header id comes from dept::auditDocument. The warehouse is read from that header
            // so the stock test uses the warehouse stored on the document, not one on screen.
            const QString warehouse =
                getScalar(QStringLiteral("select ck_sn from jxc_bmlyd where id=?"), {headerId});
            return approveNegativeStock(number, warehouse, QStringLiteral("LY"), prompt);
        },
        postRequisition);
}

HeaderEditVerdict headerEditCheck(const HeaderEditInput& input, Prompt& prompt) {
    // A requisition un-audited after returns came back on it keeps them: it may not be
    // dated after the first of them.
    if (input.date != input.originalDate.left(10)) {
        // A return is a jxc_bmlyd header with ly_flag=-1 whose lines point, through id2, at this
        // requisition's lines and are dated before the new date. Only the earliest is needed,
        // ordered by date and then by id.
        const auto returns = selectRecords(
            QStringLiteral("select h.gl_djh,h.ly_rq from jxc_bmlysp r join jxc_bmlyd h on "
                           "h.gl_djh=r.gl_djh and h.ly_flag=-1 where r.id2 in (select id from "
                           "jxc_bmlysp where gl_djh=?) and substr(h.ly_rq,1,10)<? order by "
                           "h.ly_rq,h.id limit 1"),
            {input.number, input.date});
        if (!returns.isEmpty()) {
            prompt.inform(QStringLiteral("领用日期不能晚于退回日期！\r\n\r\n退回单") +
                          returns.first().value(0).toString() + QStringLiteral("的日期为") +
                          returns.first().value(1).toString().left(10) + QStringLiteral("。"));
            return HeaderEditVerdict::StayOpen;
        }
    }
    return checkHeaderEditWarehouse(QStringLiteral("jxc_bmlysp"), input, true, QStringLiteral("LY"),
                                    prompt, HeaderEditVerdict::StayOpen);
}

QString issueKit(const DocTarget& target, const KitChoice& kit, Prompt& prompt, QString* note) {
    if (!approveKitComponents(kit.goods, kit.sets, prompt))
        return QString();
    // The replace question comes up only when the operator's own lines exist. An empty string here
    // tells the caller that nothing changed.
    if (ownLineCount(bmlyKind(), target.number) > 0 &&
        !prompt.ask(QStringLiteral("当前单据中的商品将被替换为所选套料的配料，确认吗？")))
        return QString();
    QList<LineValues> lines;
    for (const KitLine& k : kitLines(kit.goods, kit.sets)) {
        LineValues line;
        line.goods = k.goods;
        line.qty = k.qty;
        line.price = k.cost;
        // kitAmount works out each line's amount from the component's cost and quantity.
        line.amount = kitAmount(k.cost, k.qty);
        lines << line;
    }
    if (note)
        *note = kitNote(kit.name, kit.sets, QStringLiteral("  配料领用出库。"));
    return replaceOwnLines(bmlyKind(), target, lines);
}

} // namespace bmly
