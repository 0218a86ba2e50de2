/*
 * Builds an Excel 97-2003 test file from plain rows. workbookStream turns the sheets into one
 * BIFF8 record stream, and writeXls wraps that stream in a minimal compound file with one FAT
 * sector and one directory sector. The little-endian writers u8 to f64 and record append the raw
 * bytes that both steps use. Text cells share one string table, and dates become serial numbers
 * under a date-formatted XF. Each sheet's BOF offset is patched into its sheet entry in the
 * globals once the sheet's records are placed.
 */
#include "XlsFixture.h"

#include <QDate>
#include <QFile>

#include <cstring>
#include <stdexcept>

namespace {

void u8(QByteArray& b, quint8 v) {
    b.append(char(v));
}
void u16(QByteArray& b, quint16 v) {
    u8(b, quint8(v & 0xFF));
    u8(b, quint8(v >> 8));
}
void u32(QByteArray& b, quint32 v) {
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}
// Copies the IEEE 754 bits of the double and writes them low word first, the byte order of a BIFF8
// floating-point cell value.
void f64(QByteArray& b, double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(b, quint32(bits & 0xFFFFFFFFu));
    u32(b, quint32(bits >> 32));
}
void utf16(QByteArray& b, const QString& s) {
    for (QChar ch : s)
        u16(b, ch.unicode());
}
// Writes a BIFF record header (type, then data length as 16 bits) followed by the data. The length
// counts only the data, not the 4 header bytes.
void record(QByteArray& out, quint16 type, const QByteArray& data) {
    u16(out, type);
    u16(out, quint16(data.size()));
    out.append(data);
}
// Builds a 16-byte BOF record body: BIFF8 version 0x0600, then the substream kind, which callers
// pass as 0x0005 for workbook globals or 0x0010 for a worksheet.
QByteArray bof(quint16 kind) {
    QByteArray d;
    u16(d, 0x0600);
    u16(d, kind);
    u16(d, 0x0DBB);
    u16(d, 0x07CC);
    u32(d, 0);
    u32(d, 0x06);
    return d;
}
// Builds a 20-byte XF record body. Cells name an XF by its order in the globals, so xf(0) is index
// 0 and the date XF written second is index 1.
QByteArray xf(quint16 format) {
    QByteArray d;
    u16(d, 0);      // font
    u16(d, format); // number format
    u16(d, 0x0001); // locked cell format
    d.append(QByteArray(14, '\0'));
    return d;
}

// Index of the second XF written, the one with format 14, so a number cell using it reads as a
// date.
constexpr quint16 dateXf = 1;

QByteArray workbookStream(const QList<XlsSheetData>& sheets) {
    // Collects each distinct text in first-seen order. A LABELSST cell stores its position in this
    // list, so repeated texts share one entry.
    QStringList strings;
    for (const auto& sheet : sheets)
        for (const auto& row : sheet.rows)
            for (const auto& cell : row)
                if (cell.typeId() == QMetaType::QString && !strings.contains(cell.toString()))
                    strings.append(cell.toString());

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray d;
    u16(d, 1200); // UTF-16 code page
    record(globals, 0x0042, d);
    d.clear();
    u16(d, 0); // 1900 date system
    record(globals, 0x0022, d);
    // Pads the stream past 4096 bytes so that it lives in ordinary sectors.
    record(globals, 0x005C, QByteArray(4200, ' '));
    record(globals, 0x00E0, xf(0));
    record(globals, 0x00E0, xf(14)); // built-in date format
    d.clear();
    // The total and unique counts are equal because the list holds no duplicates. Each entry is a
    // 16-bit character count, a flags byte and the characters.
    u32(d, quint32(strings.size()));
    u32(d, quint32(strings.size()));
    for (const QString& s : strings) {
        u16(d, quint16(s.size()));
        u8(d, 0x01); // uncompressed UTF-16
        utf16(d, s);
    }
    record(globals, 0x00FC, d);
    // Records where each BOUNDSHEET's 4-byte stream position sits in globals, 4 bytes past the
    // record start to skip its header. The value is unknown until the sheet's BOF is placed.
    QList<qsizetype> positionFields;
    for (const auto& sheet : sheets) {
        d.clear();
        u32(d, 0); // patched below
        u8(d, 0);
        u8(d, 0);
        u8(d, quint8(sheet.name.size()));
        u8(d, 0x01);
        utf16(d, sheet.name);
        positionFields.append(globals.size() + 4);
        record(globals, 0x0085, d);
    }
    record(globals, 0x000A, {});

    // Sheets follow the globals EOF in one stream, so offsets into globals equal offsets into
    // stream, and the patch below can index stream directly.
    QByteArray stream = globals;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Takes the offset of this sheet's BOF before writing it and stores it little-endian in
        // the sheet's BOUNDSHEET field.
        const quint32 pos = quint32(stream.size());
        for (int k = 0; k < 4; ++k)
            stream[positionFields[i] + k] = char((pos >> (8 * k)) & 0xFF);
        const auto& rows = sheets[i].rows;
        qsizetype columns = 0;
        for (const auto& row : rows)
            columns = qMax(columns, row.size());
        record(stream, 0x0809, bof(0x0010));
        // DIMENSIONS holds first row 0, one past the last row as 32 bits, first column 0, one past
        // the widest row's last column, and a reserved word.
        d.clear();
        u32(d, 0);
        u32(d, quint32(rows.size()));
        u16(d, 0);
        u16(d, quint16(columns));
        u16(d, 0);
        record(stream, 0x0200, d);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                const QVariant& cell = rows[r][c];
                if (cell.isNull())
                    continue;
                d.clear();
                u16(d, quint16(r));
                u16(d, quint16(c));
                if (cell.typeId() == QMetaType::QString) {
                    u16(d, 0);
                    u32(d, quint32(strings.indexOf(cell.toString())));
                    record(stream, 0x00FD, d);
                } else if (cell.typeId() == QMetaType::QDate) {
                    u16(d, dateXf);
                    // Serial number in the 1900 date system set above, counted in days from
                    // 1899-12-30, so 2024-01-31 gives 45322.
                    f64(d, double(QDate(1899, 12, 30).daysTo(cell.toDate())));
                    record(stream, 0x0203, d);
                } else {
                    // Other values, ints included, become doubles with XF 0, a plain number.
                    u16(d, 0);
                    f64(d, cell.toDouble());
                    record(stream, 0x0203, d);
                }
            }
        }
        record(stream, 0x000A, {});
    }
    return stream;
}

// Sector ids with special meaning in the FAT. freeSect also serves as the no-sibling value in
// directory entries.
constexpr quint32 freeSect = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSect = 0xFFFFFFFD;

// Builds one 128-byte directory entry. It holds the UTF-16 name padded to 64 bytes, its byte
// length with terminator (0 for an unused entry), type, colour, no siblings, the child entry, a
// zeroed class id with state and times, the start sector and a 64-bit size.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size) {
    QByteArray e;
    utf16(e, name);
    e.append(QByteArray(64 - e.size(), '\0'));
    u16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    u8(e, type);
    u8(e, 1); // black
    u32(e, freeSect);
    u32(e, freeSect);
    u32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
    u32(e, start);
    u32(e, size);
    u32(e, 0);
    return e;
}

} // namespace

void writeXls(const QString& path, const QList<XlsSheetData>& sheets) {
    QByteArray stream = workbookStream(sheets);
    // The directory records the exact stream length, and the padding appended next only fills out
    // the last sector. For example, 4500 bytes pad to 4608, which is 9 sectors.
    const quint32 streamSize = quint32(stream.size());
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);
    // The single FAT sector holds 128 entries, and sectors 0 and 1 are taken by the FAT and the
    // directory.
    if (streamSectors + 2 > 128)
        throw std::runtime_error("xls fixture too large");

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    u16(header, 0x003E);
    u16(header, 0x0003);
    u16(header, 0xFFFE);
    u16(header, 9); // 512-byte sectors
    u16(header, 6); // 64-byte mini sectors
    header.append(QByteArray(6, '\0'));
    u32(header, 0);          // directory sectors (version 3)
    u32(header, 1);          // FAT sectors
    u32(header, 1);          // first directory sector
    u32(header, 0);          // transaction
    u32(header, 4096);       // mini stream cutoff
    u32(header, endOfChain); // no mini FAT
    u32(header, 0);
    u32(header, endOfChain); // no DIFAT sectors
    u32(header, 0);
    u32(header, 0); // the FAT is sector 0
    // The first of the header's 109 DIFAT slots names sector 0 as the FAT, and the rest stay
    // unused.
    for (int i = 1; i < 109; ++i)
        u32(header, freeSect);

    // Entry 0 marks the FAT itself and entry 1 ends the directory's chain. Stream sector s sits at
    // index s + 2 and points to the next one. With 9 stream sectors, entries 2 to 9 point to 3 to
    // 10, and entry 10 ends the chain.
    QByteArray fat;
    u32(fat, fatSect);
    u32(fat, endOfChain); // directory
    for (quint32 s = 0; s < streamSectors; ++s)
        u32(fat, s + 1 < streamSectors ? s + 3 : endOfChain);
    while (fat.size() < 512)
        u32(fat, freeSect);

    QByteArray dir;
    // There is no mini stream, so the root starts at end-of-chain with size 0. Its child, entry 1,
    // is the Workbook stream, which starts at sector 2.
    dir.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0));
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, freeSect, 2, streamSize));
    // Two unused entries fill the directory sector to 4 × 128 = 512 bytes.
    dir.append(directoryEntry({}, 0, freeSect, 0, 0));
    dir.append(directoryEntry({}, 0, freeSect, 0, 0));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write xls fixture");
    // File order matches the sector numbers: the header, then sector 0 (FAT), sector 1 (directory)
    // and the stream from sector 2.
    file.write(header + fat + dir + stream);
}
