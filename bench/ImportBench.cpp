// The goods import on the large account set: 10,000 goods read from an .xlsx workbook,
// staged and written (goods rows, stock rows, opening ledger rows, new code-list entries) in
// one transaction, as the wizard's 导入 does. Runs inside jxc_ledger_bench, on its copy of the
// 1,000,000-row set; every repetition removes the goods it imported before the next one
// starts.
// - import_10000_goods_xlsx: the time of the whole import (the workbook read, staged, written);
// - window_thread_hold/import_10000_goods: the longest the window's thread is held while 导入
//   writes them as the wizard runs it, under its progress window (see WindowHold.h); open_ms
//   and stage_ms are the workbook's reading and staging before it, which the wizard does when
//   the file is chosen.

#include "BenchStats.h"
#include "WindowHold.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "masterdata/imports/Spxxgl_ImportLogic.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kGoods = 10000;

// A workbook as an operator fills the template: name, unit, model, colour, prices, opening
// stock and amount, barcode, shelf and note; numbers come from the class serial.
QString goodsWorkbook() {
    const QString path = dataPath(QStringLiteral("tmp/import-goods-10000.xlsx"));
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "商品信息");
    const QStringList headers{
        QStringLiteral("商品名称"), QStringLiteral("单位"),     QStringLiteral("规格型号"),
        QStringLiteral("颜色"),     QStringLiteral("预设进价"), QStringLiteral("预设售价"),
        QStringLiteral("一级价格"), QStringLiteral("成本总额"), QStringLiteral("期初库存"),
        QStringLiteral("商品条码"), QStringLiteral("所在货架"), QStringLiteral("备注")};
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), headers[c].toUtf8().constData(), nullptr);
    const QStringList units{QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("台"),
                            QStringLiteral("套"), QStringLiteral("米")};
    const QStringList colours{QStringLiteral("红色"), QStringLiteral("蓝色"),
                              QStringLiteral("黑色"), QStringLiteral("白色")};
    for (int i = 0; i < kGoods; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        const auto text = [ws, r](int c, const QString& s) {
            worksheet_write_string(ws, r, lxw_col_t(c), s.toUtf8().constData(), nullptr);
        };
        const double price = 1 + (i % 997) / 10.0;
        const int qty = i % 50;
        text(0, QStringLiteral("导入商品%1号（标准型）").arg(i + 1));
        text(1, units[i % units.size()]);
        text(2, QStringLiteral("规格-%1").arg(i % 40));
        text(3, colours[i % colours.size()]);
        worksheet_write_number(ws, r, 4, price, nullptr);
        worksheet_write_number(ws, r, 5, price * 1.3, nullptr);
        worksheet_write_number(ws, r, 6, price * 1.2, nullptr);
        worksheet_write_number(ws, r, 7, price * qty, nullptr);
        worksheet_write_number(ws, r, 8, qty, nullptr);
        text(9, QStringLiteral("69%1").arg(100000000 + i, 11, 10, QLatin1Char('0')));
        text(10, QStringLiteral("%1号货架").arg(i % 8 + 1));
        text(11, QStringLiteral("批量导入"));
    }
    workbook_close(wb);
    return path;
}

// The goods of class 2 numbered from its serial ("2..."), with everything written for them.
void removeImportedGoods() {
    Transaction tx;
    const QString imported = QStringLiteral("(select g_sn from jxc_goods where gc_cid=2 and "
                                            "g_sn like '2%' and length(g_sn)=8)");
    execSql(QStringLiteral("delete from jxc_goodslist where gl_flag='qc' and gl_djh='' and "
                           "g_sn in ") +
            imported);
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn in ") + imported);
    execSql(QStringLiteral("delete from jxc_goods where g_sn in ") + imported);
    tx.commit();
}

// The goods go to class 2 (numbered "2..."), their opening stock to the first warehouse.
void intoClassTwo(GoodsImportTarget& target) {
    target.settings.classCid = 2;
    target.settings.classSn = QStringLiteral("1000");
    target.settings.warehouseSn = QStringLiteral("100001");
}

void importGoods(benchmark::State& state) {
    static const QString path = goodsWorkbook();
    ScriptedPrompt prompt;
    for (auto _ : state) {
        GoodsImportTarget target;
        intoClassTwo(target);
        ImportSession session(target);
        if (!session.openWorkbook(path, prompt)) {
            state.SkipWithError("workbook not read");
            break;
        }
        session.stage();
        if (session.run(prompt) != ImportOutcome::Done || session.counts().imported != kGoods) {
            state.SkipWithError(qPrintable(QStringLiteral("not imported: ") + prompt.last()));
            break;
        }
        state.PauseTiming();
        removeImportedGoods();
        state.ResumeTiming();
    }
}

void windowHoldDuringImport(benchmark::State& state) {
    static const QString path = goodsWorkbook();
    ScriptedPrompt prompt;
    double openMs = 0;
    double stageMs = 0;
    for (auto _ : state) {
        GoodsImportTarget target;
        intoClassTwo(target);
        ImportSession session(target);
        QElapsedTimer took;
        took.start();
        if (!session.openWorkbook(path, prompt)) {
            state.SkipWithError("workbook not read");
            break;
        }
        openMs = std::max(openMs, took.nsecsElapsed() / 1e6);
        took.start();
        session.stage();
        stageMs = std::max(stageMs, took.nsecsElapsed() / 1e6);
        double held = 0;
        {
            WindowHold hold;
            const ImportOutcome outcome = session.run(prompt, [](int, int) {
                LongWork::beat();
                return true;
            });
            held = hold.longestMs();
            if (outcome != ImportOutcome::Done || session.counts().imported != kGoods) {
                state.SkipWithError(qPrintable(QStringLiteral("not imported: ") + prompt.last()));
                break;
            }
        }
        state.SetIterationTime(held / 1000);
        state.PauseTiming();
        removeImportedGoods();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = openMs;
    state.counters["stage_ms"] = stageMs;
}

} // namespace

void registerImportBenchmark() {
    withFirstRun(benchmark::RegisterBenchmark("import_10000_goods_xlsx", importGoods))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    withFirstRun(benchmark::RegisterBenchmark("window_thread_hold/import_10000_goods",
                                              windowHoldDuringImport))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}
