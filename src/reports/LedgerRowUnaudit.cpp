/*
 * Un-audits a movement-detail row. A number with a registered document kind goes to
 * unpostDocument. Any other number is refused with a message built from the partner text (没有时用该记录;
 * kCostEditName gets no 期初), and nothing changes.
 */
#include "reports/LedgerRowUnaudit.h"

#include "engine/DocumentKinds.h"
#include "engine/StockRepair.h"
#include "platform/Prompt.h"

UnpostOutcome unauditLedgerRow(const QString& number, const QString& partnerName, Prompt& prompt) {
    if (findDocumentKind(number))
        return unpostDocument(number, prompt);
    const QString name = partnerName.trimmed();
    const QString what = name.isEmpty() ? QStringLiteral("该记录")
                         : name == QString::fromUtf8(kCostEditName)
                             ? QStringLiteral("“") + name + QStringLiteral("”的记录")
                             : QStringLiteral("“") + name + QStringLiteral("”的期初记录");
    prompt.inform(what + QStringLiteral("不是单据，不能取消审核！"));
    return UnpostOutcome::Refused;
}
