// Reading workbooks as an import opens them: 100,000 rows of 10 columns as .xlsx (Excel's
// shared strings) and as .xls (BIFF8, two sheets of 50,000 rows, as a sheet holds at most
// 65,536), and two zip bombs of a 1 GB sheet, one whose directory gives its size and one
// whose directory hides it. Each case reports the process's peak memory while it ran
// (peak_MB, the resident high-water mark reset before each read). The far-cell cases of the
// sales and stocktake imports are in WorkbookImportBench.cpp.

#include "WorkbookImportBench.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"
#include "support/BiffWriter.h"
#include "support/ZipWriter.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <fstream>
#include <string>

namespace {

constexpr int kRows = 100000;

QString folder() {
    static const QString path = [] {
        const QString dir = QDir::temp().filePath(QStringLiteral("jxc-workbook-bench"));
        QDir().mkpath(dir);
        return dir;
    }();
    return path;
}

// The cells of data row i (0-based): goods number and name (each row its own), unit, model
// and colour (a few values), purchase and sale price, stock, the date it came in and a note.
QVariantList goodsRow(int i) {
    static const QStringList units{"个", "箱", "台", "套", "米"};
    static const QStringList colours{"红色", "蓝色", "黑色", "白色"};
    const double price = 1 + (i % 997) / 10.0;
    return {QStringLiteral("G%1").arg(100000 + i),
            QStringLiteral("导入商品%1号（标准型）").arg(i + 1),
            units[i % units.size()],
            QStringLiteral("规格-%1").arg(i % 40),
            colours[i % colours.size()],
            price,
            price * 1.3,
            double(i % 50),
            QDate(2024, 1, 1).addDays(i % 365),
            QStringLiteral("批量导入")};
}

const QStringList kHeaders{"商品编号", "商品名称", "单位",     "规格型号", "颜色",
                           "预设进价", "预设售价", "期初库存", "入库日期", "备注"};

QString xlsxWorkbook() {
    const QString path = folder() + QStringLiteral("/goods-100000.xlsx");
    if (QFile::exists(path))
        return path;
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "商品信息");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < kHeaders.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kHeaders[c].toUtf8().constData(), nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QVariantList row = goodsRow(i);
        const lxw_row_t r = lxw_row_t(i + 1);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(ws, r, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, r, lxw_col_t(c), &dt, date);
            } else {
                worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), nullptr);
            }
        }
    }
    workbook_close(wb);
    return path;
}

QString xlsWorkbook() {
    const QString path = folder() + QStringLiteral("/goods-100000.xls");
    if (QFile::exists(path))
        return path;
    biff::Workbook book;
    book.xfs = {0, 14};
    for (int s = 0; s < 2; ++s) {
        QList<QVariantList> rows{QVariantList(kHeaders.begin(), kHeaders.end())};
        for (int i = s * kRows / 2; i < (s + 1) * kRows / 2; ++i)
            rows.append(goodsRow(i));
        book.sheets.append(
            {QStringLiteral("商品信息%1").arg(s + 1), biff::cellRecords(rows, book.strings, 1)});
    }
    biff::writeFile(path, biff::compoundFile({{QStringLiteral("Workbook"), book.stream()}}));
    return path;
}

// A sheet part of 1 GB: rows of ten number cells, deflated once as a piece that is repeated.
// With hidden, the directory says the part is 200 MB.
QString zipBomb(bool hidden) {
    const QString path =
        folder() + (hidden ? QStringLiteral("/bomb-hidden.xlsx") : QStringLiteral("/bomb.xlsx"));
    if (QFile::exists(path))
        return path;
    const QByteArray head =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const QByteArray tail = "</sheetData></worksheet>";
    QByteArray piece;
    while (piece.size() < (1 << 20))
        piece += "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c><c><v>5</v>"
                 "</c><c><v>6</v></c><c><v>7</v></c><c><v>8</v></c><c><v>9</v></c><c><v>10</v>"
                 "</c></row>";
    const qint64 repeats = (qint64(1) << 30) / piece.size();
    const QByteArray deflatedPiece = zip::deflateRaw(piece, true);
    QByteArray deflated = zip::deflateRaw(head, true);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong pieceCrc =
        crc32(0, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
    for (qint64 i = 0; i < repeats; ++i) {
        deflated += deflatedPiece;
        crc = crc32_combine(crc, pieceCrc, piece.size());
    }
    deflated += zip::deflateRaw(tail);
    crc = crc32_combine(
        crc, crc32(0, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size())),
        tail.size());
    QList<zip::Part> parts = zip::minimalXlsx({});
    zip::Part& sheet = parts[3];
    sheet.deflated = deflated;
    sheet.size = head.size() + repeats * piece.size() + tail.size();
    sheet.crc = quint32(crc);
    if (hidden)
        sheet.declaredSize = qint64(200) << 20;
    biff::writeFile(path, zip::archive(parts));
    return path;
}

qint64 statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size()));
    return 0;
}

// Resets the resident high-water mark to what the process holds now.
void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void readCase(benchmark::State& state, const QString& path, bool refused) {
    qint64 peak = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        state.ResumeTiming();
        try {
            const Workbook book = readWorkbook(path);
            rows = 0;
            for (const WorkbookSheet& sheet : book)
                rows += sheet.rowCount();
            if (refused)
                state.SkipWithError("the zip bomb was read");
        } catch (const WorkbookError& e) {
            if (!refused)
                state.SkipWithError(e.detail().toUtf8().constData());
        }
        peak = qMax(peak, statusKb("VmHWM:"));
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["rows"] = rows;
}

void BM_read_xlsx_100000x10(benchmark::State& state) {
    readCase(state, xlsxWorkbook(), false);
}

void BM_read_xls_100000x10(benchmark::State& state) {
    readCase(state, xlsWorkbook(), false);
}

void BM_refuse_zip_bomb_1GB(benchmark::State& state) {
    readCase(state, zipBomb(false), true);
}

void BM_refuse_zip_bomb_1GB_size_hidden(benchmark::State& state) {
    readCase(state, zipBomb(true), true);
}

} // namespace

BENCHMARK(BM_read_xlsx_100000x10)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_read_xls_100000x10)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_refuse_zip_bomb_1GB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_refuse_zip_bomb_1GB_size_hidden)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    registerWorkbookImportBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
