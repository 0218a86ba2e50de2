#include "reports/LedgerRowUnaudit.h"

#include "engine/DocumentKinds.h"
#include "platform/Prompt.h"

UnpostOutcome unauditLedgerRow(const QString& number, const QString& partnerName, Prompt& prompt) {
    if (findDocumentKind(number))
        return unpostDocument(number, prompt);
    const QString what =
        partnerName.trimmed().isEmpty()
            ? QStringLiteral("该记录")
            : QStringLiteral("“") + partnerName.trimmed() + QStringLiteral("”的期初记录");
    prompt.inform(what + QStringLiteral("不是单据，不能取消审核！"));
    return UnpostOutcome::Refused;
}
