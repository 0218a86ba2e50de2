#include "platform/workbook/XlsReader.h"

#include "platform/workbook/BiffRecords.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/ExcelDates.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/WorkbookError.h"

#include <QHash>
#include <QStringDecoder>

#include <cstring>

// The records read, BIFF8 (Excel 97-2003, stream "Workbook") and BIFF5 (Excel 5.0/95,
// stream "Book"). Every record: type u16, length u16, data. Cell records start with
// row u16, column u16 and the cell's XF (format) number u16.
//
// Workbook globals, from the start of the stream to its EOF:
//   0x0809 BOF        version u16 (0x0600 BIFF8, 0x0500 BIFF5), substream kind u16
//                     (0x0005 globals, 0x0010 worksheet, 0x0020 chart, 0x0040 macros)
//   0x000A EOF        ends a substream
//   0x002F FILEPASS   the workbook is encrypted: not read
//   0x0042 CODEPAGE   u16: code page of the BIFF5 byte texts (936 GBK, 1252, ...)
//   0x0022 DATEMODE   u16: 1 for the 1904 date system
//   0x041E FORMAT     number u16, code (BIFF8 string with u16 length; BIFF5 u8 length and
//                     bytes)
//   0x00E0 XF         font u16, format number u16, ...: the n-th XF is cell format n
//   0x00FC SST        total u32, count u32, then the strings (BIFF8 strings with u16
//                     length), going on in CONTINUE (0x003C) records
//   0x0085 BOUNDSHEET stream position u32 of the sheet's BOF, visibility u8, kind u8
//                     (0 worksheet), name (BIFF8 string with u8 length; BIFF5 u8 length
//                     and bytes)
// Worksheet, from its BOF to its EOF (an embedded chart nests a BOF ... EOF of its own):
//   0x0203 NUMBER     cell, IEEE double
//   0x027E RK         cell, RK number u32
//   0x00BD MULRK      row, first column, (XF u16, RK u32) per column, last column u16
//   0x00FD LABELSST   cell, string number u32 (BIFF8)
//   0x0204 LABEL      cell, text (BIFF8 string with u16 length; BIFF5 u16 length, bytes)
//   0x00D6 RSTRING    as LABEL, with formatting runs after the text
//   0x0205 BOOLERR    cell, value u8, is-error u8
//   0x0006 FORMULA    cell, the last result in 8 bytes: a double, or when its last two
//                     bytes are 0xFFFF, kind u8 (0 text, in the STRING record that
//                     follows; 1 boolean and 2 error, value in byte 2; 3 empty text),
//                     then the formula itself
//   0x0207 STRING     text result of the formula before it (after any SHRFMLA 0x04BC,
//                     ARRAY 0x0221 or TABLE 0x0236 of that formula)
//   0x0201 BLANK, 0x00BE MULBLANK: formatted empty cells, passed over

namespace {

enum : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    FilePass = 0x002F,
    CodePage = 0x0042,
    DateMode = 0x0022,
    Format = 0x041E,
    Xf = 0x00E0,
    Sst = 0x00FC,
    BoundSheet = 0x0085,
    Number = 0x0203,
    Rk = 0x027E,
    MulRk = 0x00BD,
    LabelSst = 0x00FD,
    Label = 0x0204,
    RString = 0x00D6,
    BoolErr = 0x0205,
    Formula = 0x0006,
    String = 0x0207,
    ShrFmla = 0x04BC,
    Array = 0x0221,
    Table = 0x0236,
};

constexpr quint16 globalsKind = 0x0005;
constexpr quint16 worksheetKind = 0x0010;

[[noreturn]] void damaged(const QString& what) {
    throw WorkbookError::damaged(QStringLiteral("xls: ") + what);
}

quint16 u16(const QByteArray& d, qsizetype at) {
    return quint16(quint8(d[at]) | (quint8(d[at + 1]) << 8));
}

quint32 u32(const QByteArray& d, qsizetype at) {
    return quint32(u16(d, at)) | (quint32(u16(d, at + 2)) << 16);
}

double f64(const QByteArray& d, qsizetype at) {
    const quint64 bits = quint64(u32(d, at)) | (quint64(u32(d, at + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: bit 0 set divides by 100, bit 1 set means a 30-bit integer in the upper
// bits, else the upper 30 bits are the upper bits of a double.
double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

// The decoder of a code page as a CODEPAGE record gives it: a Windows or DOS code page, or a
// Macintosh one (10000 and up, which Excel for the Mac writes). A Mac code page the converter
// lacks reads as Mac Roman, the nearest of them.
QStringDecoder codePageDecoder(int codePage) {
    QByteArray name;
    switch (codePage) {
    case 367:
        name = "US-ASCII";
        break;
    case 932:
    case 10001:
        name = "Shift_JIS";
        break;
    case 936:
        name = "GBK";
        break;
    case 10008:
        name = "GB2312";
        break;
    case 949:
        name = "windows-949";
        break;
    case 10003:
        name = "EUC-KR";
        break;
    case 950:
    case 10002:
        name = "Big5";
        break;
    case 10000:
    case 32768:
        name = "macintosh";
        break;
    default:
        if ((codePage >= 1250 && codePage <= 1258) || codePage == 874 ||
            (codePage > 10000 && codePage < 11000))
            name = "windows-" + QByteArray::number(codePage);
        else if (codePage >= 437 && codePage <= 869)
            name = "IBM" + QByteArray::number(codePage);
        else
            name = "windows-1252";
    }
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid() && codePage > 10000 && codePage < 11000)
        decoder = QStringDecoder("macintosh");
    return decoder.isValid() ? std::move(decoder) : QStringDecoder(QStringConverter::Latin1);
}

struct SheetInfo {
    QString name;
    quint32 position = 0;
    quint8 kind = 0;
};

class XlsReader {
public:
    XlsReader(const CompoundStream& stream, const WorkbookLimits& limits)
        : m_records(stream), m_budget(limits), m_strings(m_budget) {}

    Workbook read() {
        readGlobals();
        Workbook book;
        for (const SheetInfo& sheet : m_sheets)
            if (sheet.kind == 0)
                readSheet(sheet, book);
        if (book.isEmpty())
            damaged(QStringLiteral("no worksheet"));
        return book;
    }

private:
    // A text of bytes in the workbook's code page (BIFF5).
    QString byteText(const QByteArray& bytes) {
        m_decoder.resetState();
        return m_decoder.decode(bytes);
    }

    // A text with a length of lengthBytes (1 or 2): a BIFF8 string or BIFF5 bytes.
    QString text(BiffCursor& cursor, int lengthBytes) {
        if (m_biff8)
            return cursor.unicodeString(lengthBytes);
        const qint64 length = lengthBytes == 1 ? cursor.u8() : cursor.u16();
        return byteText(cursor.bytes(length));
    }

    void need(qsizetype length) const {
        if (m_records.data().size() < length)
            damaged(QStringLiteral("record %1 too short")
                        .arg(m_records.type(), 4, 16, QLatin1Char('0')));
    }

    void readGlobals() {
        m_records.seek(0);
        if (!m_records.next() || m_records.type() != Bof)
            damaged(QStringLiteral("no BOF"));
        need(4);
        const QByteArray& bof = m_records.data();
        const quint16 version = u16(bof, 0);
        m_biff8 = version == 0x0600 || (version != 0x0500 && bof.size() >= 16);
        if (u16(bof, 2) != globalsKind)
            damaged(QStringLiteral("no workbook globals"));
        m_decoder = codePageDecoder(1252);
        QHash<int, QString> formats;
        std::vector<int> xfFormats;
        while (m_records.next() && m_records.type() != Eof) {
            const QByteArray& d = m_records.data();
            switch (m_records.type()) {
            case FilePass:
                damaged(QStringLiteral("password protected"));
            case CodePage:
                need(2);
                if (!m_biff8)
                    m_decoder = codePageDecoder(u16(d, 0));
                break;
            case DateMode:
                need(2);
                m_date1904 = u16(d, 0) == 1;
                break;
            case Format: {
                need(2);
                BiffCursor cursor(d, &m_records);
                const int id = cursor.u16();
                const QString code = text(cursor, m_biff8 ? 2 : 1);
                m_budget.takeText(code.size());
                formats.insert(id, code);
                break;
            }
            case Xf: // cells name at most 65,536
                need(4);
                if (xfFormats.size() <= 0xFFFF)
                    xfFormats.push_back(u16(d, 2));
                break;
            case Sst:
                if (m_biff8)
                    readSharedStrings();
                break;
            case BoundSheet: {
                need(6);
                if (m_sheets.size() >= size_t(SheetCells::maxSheets))
                    damaged(QStringLiteral("more than %1 sheets").arg(SheetCells::maxSheets));
                SheetInfo sheet;
                sheet.position = u32(d, 0);
                sheet.kind = quint8(d[5]);
                BiffCursor cursor(d);
                cursor.skip(6);
                sheet.name = text(cursor, 1);
                m_budget.takeText(sheet.name.size());
                m_sheets.push_back(sheet);
                break;
            }
            default:
                break;
            }
        }
        m_xfKinds.reserve(xfFormats.size());
        for (int id : xfFormats)
            m_xfKinds.push_back(numberFormatKind(id, formats.value(id)));
    }

    void readSharedStrings() {
        BiffCursor cursor(m_records.data(), &m_records);
        cursor.u32(); // strings used in the workbook
        const quint32 count = cursor.u32();
        for (quint32 i = 0; i < count && !cursor.atEnd(); ++i)
            m_strings.append(cursor.unicodeString(2));
    }

    NumberFormatKind formatOf(quint16 xf) const {
        return xf < m_xfKinds.size() ? m_xfKinds[xf] : NumberFormatKind::Number;
    }

    void readSheet(const SheetInfo& sheet, Workbook& book) {
        m_records.seek(sheet.position);
        if (!m_records.next() || m_records.type() != Bof)
            damaged(QStringLiteral("sheet %1 has no BOF").arg(sheet.name));
        need(4);
        if (u16(m_records.data(), 2) != worksheetKind)
            return; // a dialog or chart sheet
        SheetCells cells(m_budget, m_date1904);
        // The cell whose formula's text result comes in the next STRING record.
        bool stringPending = false;
        int pendingRow = 0;
        int pendingColumn = 0;
        int depth = 1;
        while (depth > 0 && m_records.next()) {
            const quint16 type = m_records.type();
            const QByteArray& d = m_records.data();
            if (type == Bof) {
                ++depth;
                continue;
            }
            if (type == Eof) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue; // inside an embedded chart
            if (stringPending && type != String && type != ShrFmla && type != Array &&
                type != Table)
                stringPending = false;
            switch (type) {
            case Number:
                need(14);
                cells.setNumber(u16(d, 0), u16(d, 2), f64(d, 6), formatOf(u16(d, 4)));
                break;
            case Rk:
                need(10);
                cells.setNumber(u16(d, 0), u16(d, 2), rkValue(u32(d, 6)), formatOf(u16(d, 4)));
                break;
            case MulRk: {
                need(6);
                const int row = u16(d, 0);
                const int first = u16(d, 2);
                const qsizetype count = (d.size() - 6) / 6;
                for (qsizetype i = 0; i < count; ++i)
                    cells.setNumber(row, first + int(i), rkValue(u32(d, 6 + 6 * i)),
                                    formatOf(u16(d, 4 + 6 * i)));
                break;
            }
            case LabelSst:
                need(10);
                cells.setShared(u16(d, 0), u16(d, 2), m_strings, u32(d, 6));
                break;
            case Label:
            case RString: {
                need(6);
                const int row = u16(d, 0);
                const int column = u16(d, 2);
                BiffCursor cursor(d, &m_records);
                cursor.skip(6);
                cells.setText(row, column, text(cursor, 2));
                break;
            }
            case BoolErr:
                need(8);
                if (d[7])
                    cells.setText(u16(d, 0), u16(d, 2), errorText(quint8(d[6])), CellKind::Error);
                else
                    cells.setBoolean(u16(d, 0), u16(d, 2), d[6] != 0);
                break;
            case Formula:
                need(14);
                readFormula(cells, stringPending, pendingRow, pendingColumn);
                break;
            case String:
                if (stringPending) {
                    BiffCursor cursor(d, &m_records);
                    cells.setText(pendingRow, pendingColumn, text(cursor, 2));
                    stringPending = false;
                }
                break;
            default:
                break;
            }
        }
        book.append(cells.toSheet(sheet.name));
    }

    void readFormula(SheetCells& cells, bool& stringPending, int& pendingRow, int& pendingColumn) {
        const QByteArray& d = m_records.data();
        const int row = u16(d, 0);
        const int column = u16(d, 2);
        if (u16(d, 12) != 0xFFFF) {
            cells.setNumber(row, column, f64(d, 6), formatOf(u16(d, 4)));
            return;
        }
        switch (quint8(d[6])) {
        case 0:
            stringPending = true;
            pendingRow = row;
            pendingColumn = column;
            break;
        case 1:
            cells.setBoolean(row, column, d[8] != 0);
            break;
        case 2:
            cells.setText(row, column, errorText(quint8(d[8])), CellKind::Error);
            break;
        default: // an empty text
            break;
        }
    }

    BiffRecords m_records;
    ReadBudget m_budget;
    SharedStrings m_strings;
    bool m_biff8 = true;
    bool m_date1904 = false;
    QStringDecoder m_decoder;
    std::vector<NumberFormatKind> m_xfKinds;
    std::vector<SheetInfo> m_sheets;
};

} // namespace

Workbook readXls(QIODevice& device, const WorkbookLimits& limits) {
    if (!CompoundFile::hasSignature(device))
        throw WorkbookError::damaged(QStringLiteral("xls: no compound file signature"));
    const CompoundFile file(device);
    const std::optional<CompoundStream> stream =
        file.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream)
        throw WorkbookError::damaged(QStringLiteral("xls: no workbook stream"));
    return XlsReader(*stream, limits).read();
}
