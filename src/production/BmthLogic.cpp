#include "production/BmthLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/DeptPosting.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "production/DeptKinds.h"

#include <QSqlRecord>

namespace bmth {

QString availableExpression() {
    return QStringLiteral(
        "(b.ly_sl-coalesce(b.ly_hhsl,0)-coalesce(b.ly_qxsl,0)-coalesce((select sum(r.ly_sl) "
        "from jxc_bmlysp r join jxc_bmlyd h on h.gl_djh=r.gl_djh where h.ly_status=0 and "
        "h.ly_flag=-1 and r.id2=b.id and r.gl_djh<>?),0))");
}

bool returnWithinOpen(const QString& number, const QString& owner, Prompt& prompt) {
    QVariantList binds{number, number};
    QString ownLines;
    if (!owner.isEmpty()) {
        ownLines = QStringLiteral(" and a_name=?");
        binds << owner;
    }
    const auto rows = selectRecords(
        QStringLiteral("select x.g_sn,x.sl,b.gl_djh,%1 as avail,c.ly_status,c.ly_flag from "
                       "(select id2,g_sn,sum(ly_sl) as sl from jxc_bmlysp where gl_djh=?%2 "
                       "group by id2,g_sn) x left join jxc_bmlysp b on b.id=x.id2 left join "
                       "jxc_bmlyd c on c.gl_djh=b.gl_djh and c.ly_status=1 order by x.g_sn")
            .arg(availableExpression(), ownLines),
        binds);
    for (const QSqlRecord& r : rows) {
        const QString goods = r.value(0).toString();
        const double qty = r.value(1).toDouble();
        const bool audited = r.value(4).toInt() == 1 && r.value(5).toInt() == 1;
        const double available = audited ? r.value(3).toDouble() : 0;
        if (audited && roundTo(qty, qtyDecimals) <= roundTo(available, qtyDecimals))
            continue;
        prompt.inform(
            QStringLiteral("退回数量不能大于剩余数量！\r\n\r\n“") + goods +
            QStringLiteral("”：领用单") + r.value(2).toString() + QStringLiteral("剩余数量") +
            numberText(roundTo(qMax(0.0, available), qtyDecimals)) + QStringLiteral("。"));
        return false;
    }
    return true;
}

bool checkDj(const QString& number, Prompt& prompt) {
    return dept::auditDocument(
        number, [&](qint64) { return returnWithinOpen(number, {}, prompt); }, postDeptReturn);
}

} // namespace bmth
