#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// A small writer of Excel 97-2003 (BIFF8) and Excel 5.0/95 (BIFF5) workbooks for tests and
// benchmarks: records, a workbook stream around sheets of records, and the compound file
// that holds the stream. Byte texts of BIFF5 are written in the workbook's code page.
namespace biff {

// type, length, data.
QByteArray record(quint16 type, const QByteArray& data);

// Cell records (row and column 0-based; xf the cell format number).
QByteArray number(int row, int column, double value, int xf = 0);
QByteArray rk(int row, int column, quint32 rk, int xf = 0);
// Consecutive RK numbers from column on, all of format xf.
QByteArray mulRk(int row, int column, const QList<quint32>& rks, int xf = 0);
QByteArray labelSst(int row, int column, quint32 index, int xf = 0);
// A LABEL (or with rich, an RSTRING with two formatting runs) in BIFF8 or BIFF5.
QByteArray label(int version, int row, int column, const QString& text, int xf = 0,
                 bool rich = false, int codePage = 1252);
QByteArray boolErr(int row, int column, quint8 value, bool error, int xf = 0);
QByteArray blank(int row, int column, int xf = 0);
// Formula cells with their last result: a number, a text (the STRING record follows, after
// a SHRFMLA when shared), a boolean, an error code, an empty text.
QByteArray formulaNumber(int row, int column, double value, int xf = 0);
QByteArray formulaText(int version, int row, int column, const QString& text, bool shared = false,
                       int codePage = 1252);
QByteArray formulaBoolean(int row, int column, bool value);
QByteArray formulaError(int row, int column, quint8 code);
QByteArray formulaEmptyText(int row, int column);

// An RK number of an integer (|n| < 2^29) or of a double whose lower 34 bits are zero
// (cents: divided by 100 when hundredths).
quint32 rkInteger(int n, bool hundredths = false);
quint32 rkDouble(double value);

// A shared string: its text, and the formatting runs and phonetic bytes written with it.
struct SharedString {
    SharedString(const QString& t = {}) : text(t) {}
    QString text;
    int runs = 0;
    int phonetic = 0;
};

struct Sheet {
    QString name;
    QByteArray cells;         // the cell records between the sheet's BOF and EOF
    quint8 kind = 0;          // BOUNDSHEET: 0 worksheet, 2 chart
    quint16 bofKind = 0x0010; // the sheet's BOF: 0x0010 worksheet, 0x0020 chart
};

struct Workbook {
    int version = 8;  // 8 or 5
    int codePage = 0; // 0: 1200 for BIFF8, 1252 for BIFF5
    bool date1904 = false;
    QList<QPair<int, QString>> formats;
    QList<int> xfs = {0};        // the format number of each XF
    QList<SharedString> strings; // the SST (BIFF8)
    int maxRecord = 8224;        // data bytes of an SST record before a CONTINUE goes on
    QByteArray extraGlobals;     // records written after the XFs (a FILEPASS, ...)
    QList<Sheet> sheets;

    QByteArray stream() const;
};

// A compound file (512-byte sectors, version 3) holding the streams; those under 4096 bytes
// go in the mini stream. The FAT grows into DIFAT sectors as the file needs.
QByteArray compoundFile(const QList<QPair<QString, QByteArray>>& streams);

// Cells of plain values as records of a BIFF8 sheet, texts through the SST: QString as text,
// double or int as a number (RK when it fits), QDate as a number of format xf dateXf, bool
// as a boolean; null as no cell.
QByteArray cellRecords(const QList<QVariantList>& rows, QList<SharedString>& strings, int dateXf);

// A sheet of every cell record and formula result, for a workbook with sampleFormats() and
// sampleXfs(): headers 商品编号 数量 (as RSTRING) 金额 状态 and a blank cell; then
//   row 1  NUMBER 12.5, RK -7, RK 12.34 (hundredths), RK 0.5 (double)
//   row 2  MULRK 1 2 3, BOOLERR true
//   row 3  BOOLERR false, #N/A, #DIV/0!
//   row 4  formulas: 37.5, text 小计, shared text 共享, true
//   row 5  formulas: #VALUE!, empty text, 45322 as a date
//   row 6  45322.75 date, 45322 under yyyy"年"m"月"d"日", 1.25 under h:mm, 1.5 under [h]:mm:ss
//   row 7  0 under h:mm, 45322 under built-in 31, 0.75 under built-in 32, -1 as a date
QByteArray everyCellRecord(int version);
// XF 0 general, 1 date (14), 2 yyyy"年"m"月"d"日" (164), 3 h:mm (165), 4 [h]:mm:ss (166),
// 5 the Chinese built-in date 31, 6 the Chinese built-in time 32.
QList<QPair<int, QString>> sampleFormats();
QList<int> sampleXfs();

void writeFile(const QString& path, const QByteArray& bytes);

} // namespace biff
