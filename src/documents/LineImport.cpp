#include "documents/LineImport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "platform/Prompt.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

#include <QSqlRecord>

namespace {

struct StagedRow {
    int status = ImportOk;
    QString message = QStringLiteral("可顺利导入");
};

// A cell read as a number: empty is 0; false when it is not a number.
bool cellNumber(const QString& text, double& value) {
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

} // namespace

bool stageImportRows(const WorkbookSheet& sheet, ImportCounts& counts, Prompt& prompt) {
    ImportCounts result;
    Transaction tx;
    clearTempLines();
    result.rows = sheet.rowCount();
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString goods = sheet.text(r, 0).trimmed();
        const QString name = sheet.text(r, 1).trimmed();
        const QString priceText = sheet.text(r, 2).trimmed();
        const QString qtyText = sheet.text(r, 3).trimmed();
        const QString note = sheet.text(r, 4).trimmed();
        double price = 0;
        double qty = 0;
        const bool priceOk = cellNumber(priceText, price);
        if (!priceOk || !cellNumber(qtyText, qty)) {
            // Row numbers as the workbook shows them: the titles are row 1.
            prompt.inform(QStringLiteral("第") + QString::number(r + 2) + QStringLiteral("行的“") +
                          (priceOk ? QStringLiteral("数量") : QStringLiteral("单价")) +
                          QStringLiteral("”不是数字，不能进行导入操作！"));
            return false; // the guard rolls the staging back
        }
        StagedRow row;
        const auto found =
            selectRecords(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goods});
        if (!found.isEmpty() && found.first().value(0).toString() != name) {
            row.status = ImportWarning;
            row.message = QStringLiteral("商品名称和编号不一致");
        }
        if (found.isEmpty()) {
            row.status = ImportRefused;
            row.message = QStringLiteral("商品不存在");
        }
        if (qtyText.isEmpty()) {
            row.status = ImportRefused;
            row.message = QStringLiteral("数量不能为空");
        } else if (!(qty > 0)) {
            row.status = ImportRefused;
            row.message = QStringLiteral("数量不能为零或负数");
        }
        if (!getScalar(QStringLiteral("select g_sn from jxc_tempspxf where g_sn=? and a_name=? "
                                      "limit 1"),
                       {goods, operatorName})
                 .isEmpty()) {
            row.status = ImportRefused;
            row.message = QStringLiteral("该商品已存在");
        }
        if (row.status == ImportRefused)
            ++result.failed;
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,"
                               "a_name,t_ph) values (?,?,?,?,?,?,?,?)"),
                {goods, price, qty, lineAmount(price, qty), row.status, row.message, operatorName,
                 note});
    }
    tx.commit();
    counts = result;
    return true;
}

bool readImportWorkbook(const QString& path, ImportCounts& counts, Prompt& prompt) {
    Workbook book;
    try {
        book = readWorkbook(path);
    } catch (const WorkbookError&) {
        book.clear();
    }
    if (book.isEmpty()) {
        prompt.inform(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
        return false;
    }
    return stageImportRows(book.first(), counts, prompt);
}

QString stagedRowsSql() {
    return QStringLiteral("select a.*,b.dw_name,b.g_name,b.gg_name,b.color_name from "
                          "jxc_tempspxf a left outer join jxc_goods b on a.g_sn=b.g_sn where "
                          "a.a_name=? order by a.id");
}

QString importStagedLines(const DocKind& kind, const DocTarget& target, const ImportCounts& counts,
                          Prompt& prompt) {
    if (counts.rows == 0) {
        prompt.inform(QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return QString();
    }
    Transaction tx;
    const QString number = ensureOwnNumber(kind, target.number, target.date);
    QStringList columns{QStringLiteral("gl_djh"), kind.priceColumn,       kind.qtyColumn,
                        kind.amountColumn,        QStringLiteral("g_sn"), QStringLiteral("a_name")};
    QStringList sources{QStringLiteral("?"),     QStringLiteral("ts_dj"),
                        QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
                        QStringLiteral("g_sn"),  QStringLiteral("a_name")};
    if (!kind.lineNoteColumn.isEmpty()) {
        columns << kind.lineNoteColumn;
        sources << QStringLiteral("t_ph");
    }
    execSql(
        QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf where "
                       "(ts_dzl=0 or ts_dzl=1) and a_name=? order by id")
            .arg(kind.lineTable, columns.join(QLatin1Char(',')), sources.join(QLatin1Char(','))),
        {number, operatorName});
    clearTempLines();
    tx.commit();
    prompt.inform(QStringLiteral("导入完毕\r\n\r\n共") + QString::number(counts.rows) +
                  QStringLiteral("条记录\r\n\r\n成功导入") + QString::number(counts.imported()) +
                  QStringLiteral("条\r\n\r\n失败") + QString::number(counts.failed) +
                  QStringLiteral("条\r\n\r\n重复的商品不能导入！"));
    return number;
}
