// The far-cell cases of the workbook bench: the sales and stocktake imports (销售单数据导入,
// 盘点数据导入) of an .xlsx workbook whose only far cell stands at XFD1048576, so that it states
// 1,048,576 rows, holding 3 real rows and 10,000 real rows. Each run opens the workbook, stages
// its rows and imports them, as the wizard does, on a fresh account set of 10,000 goods in stock
// in its first warehouse; the lines it wrote are deleted after it. Reports the time and the
// process's peak memory while the cases ran (peak_MB, the resident high-water mark reset before
// each run).

#include "WorkbookImportBench.h"

#include "LedgerSet.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/Transaction.h"
#include "documents/DocNumbers.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/workbook/Workbook.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_ImportLogic.h"
#include "stock/KcpdImport.h"
#include "stock/KcpdLogic.h"
#include "support/BiffWriter.h"
#include "support/ZipWriter.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kGoods = 10000;

QString goodsSn(int i) {
    return QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0'));
}

QString today() {
    return Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// A fresh account set in a folder of its own, opened for the whole run, with its goods in stock
// in the first warehouse.
void openImportSet() {
    static QTemporaryDir home;
    static std::unique_ptr<TF_DataModule> module;
    if (module)
        return;
    qputenv("JXC_HOME", home.path().toLocal8Bit());
    ensureBuiltInDatabases();
    module = std::make_unique<TF_DataModule>();
    module->DataModuleCreate();
    operatorName = QStringLiteral("admin");
    operatorSn = QStringLiteral("100001");
    roleSn = kAdministratorsRole;
    setAppPrompt(&benchYesPrompt());
    loadParameters(benchYesPrompt());
    upgradeDatabase();
    Transaction tx;
    for (int i = 0; i < kGoods; ++i) {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_cgpl,"
                               "g_xspl,g_scjj,g_jj,g_jy,gc_sn) values (?,?,?,'个',100,5,0,0,0,0,0,"
                               "'1000')"),
                {goodsSn(i), QStringLiteral("导入商品%1").arg(i), goodsSn(i)});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,?,100,5)"),
                {goodsSn(i), benchFirstWarehouse()});
    }
    tx.commit();
}

// The workbook of `rows` real rows (made by `row`) under the headers, then the far cell.
QString farCellWorkbook(const QString& name, const QStringList& headers, int rows,
                        const std::function<QStringList(int)>& row) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QList<QStringList> cells{headers};
    for (int i = 0; i < rows; ++i)
        cells << row(i);
    QList<zip::Part> parts = zip::minimalXlsx(zip::sheetXml(zip::textRows(cells, true)));
    for (zip::Part& p : parts)
        p.deflate = true;
    biff::writeFile(path, zip::archive(parts));
    return path;
}

// Opens, stages and imports the workbook into the target; the lines are deleted by `undo`.
void importCase(benchmark::State& state, ImportTarget& target, const QString& path, int rows,
                const std::function<void()>& undo) {
    double peak = 0;
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchResetPeak();
        state.ResumeTiming();
        ScriptedPrompt prompt;
        ImportSession session(target);
        if (!session.openWorkbook(path, prompt)) {
            state.SkipWithError("the workbook was refused");
            return;
        }
        session.stage();
        session.run(prompt);
        imported = session.counts().imported;
        peak = std::max(peak, benchPeakMb());
        state.PauseTiming();
        if (imported != rows)
            state.SkipWithError("not every row was imported");
        undo();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["imported"] = imported;
}

// A new document of the kind, today, in the first warehouse.
DocTarget newDocument(const DocKind& kind) {
    DocTarget document;
    document.date = today();
    document.number = takeWindowNumber(kind, QString(), document.date);
    document.warehouse = benchFirstWarehouse();
    return document;
}

void salesImport(benchmark::State& state, int rows) {
    openImportSet();
    const QString path =
        farCellWorkbook(QStringLiteral("sales-far-%1.xlsx").arg(rows),
                        {"商品编号", "商品名称", "单价", "折扣", "数量", "备注"}, rows, [](int i) {
                            return QStringList{goodsSn(i),
                                               QStringLiteral("导入商品%1").arg(i),
                                               QStringLiteral("12.5"),
                                               QString(),
                                               QStringLiteral("2"),
                                               QString()};
                        });
    SaleLineImportTarget target;
    target.setDocument(newDocument(spxsKind()));
    importCase(state, target, path, rows, [&target] {
        execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {target.importedNumber()});
    });
}

void stocktakeImport(benchmark::State& state, int rows) {
    openImportSet();
    const QString path = farCellWorkbook(QStringLiteral("stocktake-far-%1.xlsx").arg(rows),
                                         {"盘点数量", "商品编号"}, rows, [](int i) {
                                             return QStringList{QStringLiteral("98"), goodsSn(i)};
                                         });
    KcpdImportTarget target;
    target.setDocument(newDocument(kcpdKind()));
    importCase(state, target, path, rows, [&target] {
        execSql(QStringLiteral("delete from jxc_kcpdsp where gl_djh=?"), {target.importedNumber()});
    });
}

} // namespace

void registerWorkbookImportBenchmarks() {
    for (const int rows : {3, kGoods}) {
        benchmark::RegisterBenchmark(QStringLiteral("far_cell_XFD1048576/sales_import/%1_rows")
                                         .arg(rows)
                                         .toUtf8()
                                         .constData(),
                                     salesImport, rows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        benchmark::RegisterBenchmark(QStringLiteral("far_cell_XFD1048576/stocktake_import/%1_rows")
                                         .arg(rows)
                                         .toUtf8()
                                         .constData(),
                                     stocktakeImport, rows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
}
