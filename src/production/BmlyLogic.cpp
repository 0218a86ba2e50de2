#include "production/BmlyLogic.h"

#include "dataaccess/DataAccess.h"
#include "documents/HeaderEditLogic.h"
#include "engine/AuditGuards.h"
#include "engine/DeptPosting.h"
#include "platform/Prompt.h"
#include "production/DeptKinds.h"

namespace bmly {

bool checkDj(const QString& number, Prompt& prompt) {
    return dept::auditDocument(
        number,
        [&](qint64 headerId) {
            const QString warehouse =
                getScalar(QStringLiteral("select ck_sn from jxc_bmlyd where id=?"), {headerId});
            return approveNegativeStock(number, warehouse, QStringLiteral("LY"), prompt);
        },
        postRequisition);
}

HeaderEditVerdict headerEditCheck(const HeaderEditInput& input, Prompt& prompt) {
    return checkHeaderEditWarehouse(QStringLiteral("jxc_bmlysp"), input, true, QStringLiteral("LY"),
                                    prompt);
}

} // namespace bmly
