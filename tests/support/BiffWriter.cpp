/*
 * Builds byte-exact Excel test files. Little-endian writers assemble BIFF5 or BIFF8 records:
 * cells, labels, formulas with cached results, and the shared string table split into CONTINUE
 * records. Workbook::stream lays the globals and each sheet out into one workbook stream.
 * compoundFile then wraps named streams in a compound document with FAT, DIFAT, directory and mini
 * stream. cellRecords turns rows of variants into cell records while extending the caller's shared
 * strings, and everyCellRecord gives one record of each kind against the formats of sampleFormats
 * and sampleXfs.
 */
#include "BiffWriter.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace biff {
namespace {

void u8(QByteArray& b, quint8 v) {
    b.append(char(v));
}
// Multi-byte values are written low byte first, so u16 of 0x1234 appends 0x34 and then 0x12; u32
// and f64 are built on this.
void u16(QByteArray& b, quint16 v) {
    u8(b, quint8(v & 0xFF));
    u8(b, quint8(v >> 8));
}
void u32(QByteArray& b, quint32 v) {
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}
// The double's IEEE bits are copied out unchanged and written as two little-endian halves, low
// half first.
void f64(QByteArray& b, double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(b, quint32(bits & 0xFFFFFFFFu));
    u32(b, quint32(bits >> 32));
}
// Overwrites four bytes in place at a given offset, for a value known only after later bytes are
// written.
void setU32(QByteArray& b, qsizetype at, quint32 v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

// Returns true as soon as one code unit exceeds 0xFF, the point past which one byte per character
// can no longer hold the text.
bool isWide(const QString& s) {
    for (QChar ch : s)
        if (ch.unicode() > 0xFF)
            return true;
    return false;
}

// Narrow output keeps only the low byte of each code unit, so it is lossless only for text that
// isWide reports as narrow.
void chars(QByteArray& b, const QString& s, bool wide) {
    for (QChar ch : s) {
        if (wide)
            u16(b, ch.unicode());
        else
            u8(b, quint8(ch.unicode()));
    }
}

// A BIFF8 string: length (1 or 2 bytes), option byte, characters.
QByteArray unicodeString(const QString& s, int lengthBytes) {
    QByteArray b;
    // The length counts characters, not bytes: a wide string of 4 characters has length 4 followed
    // by 8 character bytes.
    if (lengthBytes == 1)
        u8(b, quint8(s.size()));
    else
        u16(b, quint16(s.size()));
    const bool wide = isWide(s);
    u8(b, wide ? 0x01 : 0x00);
    chars(b, s, wide);
    return b;
}

QByteArray codePageBytes(const QString& s, int codePage) {
    // 936 and the Windows and Macintosh code pages by their numbers ("windows-10029").
    const QByteArray name =
        codePage == 936 ? QByteArray("GBK") : "windows-" + QByteArray::number(codePage);
    QStringEncoder encoder(name.constData());
    return encoder.encode(s);
}

// A BIFF5 text: length (1 or 2 bytes), bytes in the code page.
QByteArray byteString(const QString& s, int lengthBytes, int codePage) {
    // The length counts encoded bytes, so under code page 936 the two characters 数量 give a length
    // of 4.
    const QByteArray bytes = codePageBytes(s, codePage);
    QByteArray b;
    if (lengthBytes == 1)
        u8(b, quint8(bytes.size()));
    else
        u16(b, quint16(bytes.size()));
    return b + bytes;
}

// BIFF8 gets Unicode strings; every other version gets bytes in the code page.
QByteArray text(int version, const QString& s, int lengthBytes, int codePage) {
    return version == 8 ? unicodeString(s, lengthBytes) : byteString(s, lengthBytes, codePage);
}

// Each cell record begins with row, column and format index as three 16-bit values, 6 bytes in
// all.
QByteArray cell(int row, int column, int xf) {
    QByteArray d;
    u16(d, quint16(row));
    u16(d, quint16(column));
    u16(d, quint16(xf));
    return d;
}

QByteArray formula(int row, int column, int xf, const QByteArray& result, bool shared = false) {
    // After the 8-byte cached result come the option flags, with 0x0008 set for a shared formula,
    // and four zero bytes before the formula's own tokens.
    QByteArray d = cell(row, column, xf) + result;
    u16(d, shared ? 0x0008 : 0x0000);
    u32(d, 0);
    // The formula itself: a 1 (tInt 1), never read.
    u16(d, 3);
    u8(d, 0x1E);
    u16(d, 1);
    return record(0x0006, d);
}

// Builds the 8-byte result slot for a formula whose result is not a number. The kind byte comes
// first, the value is the third byte and the last two bytes are 0xFFFF. The callers use kind 0 for
// text, 1 for a boolean, 2 for an error and 3 for empty text.
QByteArray specialResult(quint8 kind, quint8 value) {
    QByteArray r;
    u8(r, kind);
    u8(r, 0);
    u8(r, value);
    u8(r, 0);
    u8(r, 0);
    u8(r, 0);
    u16(r, 0xFFFF);
    return r;
}

// Version 8 writes 0x0600 plus eight more bytes, other versions write 0x0500 and nothing more.
// stream passes 0x0005 for the globals and each sheet's bofKind for that sheet.
QByteArray bof(int version, quint16 kind) {
    QByteArray d;
    u16(d, version == 8 ? 0x0600 : 0x0500);
    u16(d, kind);
    u16(d, 0x0DBB);
    u16(d, 0x07CC);
    if (version == 8) {
        u32(d, 0);
        u32(d, 0x06);
    }
    return record(0x0809, d);
}

// The SST in records of at most maxRecord data bytes: a string's header never splits, its
// characters split between characters with an option byte at the head of the CONTINUE,
// its runs and phonetic bytes split anywhere.
QByteArray sstRecords(const QList<SharedString>& strings, int maxRecord) {
    // The first record opens with the total and the unique string count, both strings.size(), so
    // every string is taken to be distinct.
    QList<QByteArray> records{QByteArray()};
    u32(records.last(), quint32(strings.size()));
    u32(records.last(), quint32(strings.size()));
    // room() is what the current record can still take. startContinue opens a new record, which is
    // written as a CONTINUE at the end.
    auto room = [&] { return maxRecord - records.last().size(); };
    auto startContinue = [&] { records.append(QByteArray()); };
    auto loose = [&](const QByteArray& bytes) {
        for (char c : bytes) {
            if (room() <= 0)
                startContinue();
            records.last().append(c);
        }
    };
    for (const SharedString& s : strings) {
        const bool wide = isWide(s.text);
        const int width = wide ? 2 : 1;
        QByteArray header;
        u16(header, quint16(s.text.size()));
        u8(header, quint8((wide ? 0x01 : 0) | (s.runs ? 0x08 : 0) | (s.phonetic ? 0x04 : 0)));
        if (s.runs)
            u16(header, quint16(s.runs));
        if (s.phonetic)
            u32(header, quint32(s.phonetic));
        // The header plus one character must fit, so no string starts with its header alone at a
        // record's end. With maxRecord 16 the first record holds 8 bytes of counts. A narrow
        // 8-character string then adds 3 header bytes and 5 characters, reaching 16, and its last
        // 3 characters follow in a CONTINUE after its option byte.
        if (room() < header.size() + width)
            startContinue();
        records.last().append(header);
        qsizetype done = 0;
        while (done < s.text.size()) {
            if (room() < width) {
                startContinue();
                // Each CONTINUE that resumes characters repeats the option byte, so a reader knows
                // their width.
                u8(records.last(), wide ? 0x01 : 0x00);
            }
            // Takes as many whole characters as fit, so the two bytes of a wide character are
            // never split.
            const qsizetype n = qMin<qsizetype>(s.text.size() - done, room() / width);
            chars(records.last(), s.text.mid(done, n), wide);
            done += n;
        }
        QByteArray tail;
        // Each run is 4 bytes, its index followed by a zero, and the phonetic block is that many
        // 0x01 bytes; these bytes may split anywhere.
        for (int i = 0; i < s.runs; ++i) {
            u16(tail, quint16(i));
            u16(tail, 0);
        }
        tail.append(QByteArray(s.phonetic, '\x01'));
        loose(tail);
    }
    // The first record becomes the SST and each further one a CONTINUE.
    QByteArray out = record(0x00FC, records.first());
    for (qsizetype i = 1; i < records.size(); ++i)
        out += record(0x003C, records.at(i));
    return out;
}

// These values mark FAT entries. freeSect also fills unused DIFAT slots, empty directory links and
// the mini FAT padding.
constexpr quint32 freeSect = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSect = 0xFFFFFFFD;
constexpr quint32 difSect = 0xFFFFFFFC;
constexpr int sectorSize = 512;
// 512-byte sectors hold 128 four-byte entries.
constexpr int perSector = sectorSize / 4;

// Each entry is 128 bytes. It holds the name in UTF-16 padded to 64 bytes and its byte length with
// terminator (Root Entry gives 22), then type, colour and the left, right and child links. Zeroed
// id and time fields come next, then start sector and size.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 right, quint32 child,
                          quint32 start, quint32 size) {
    QByteArray e;
    for (QChar ch : name)
        u16(e, ch.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    u16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    u8(e, type);
    u8(e, 1); // black
    u32(e, freeSect);
    u32(e, right);
    u32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
    u32(e, start);
    u32(e, size);
    u32(e, 0);
    return e;
}

// Rounds up, so 4097 bytes take 9 sectors of 512.
qsizetype sectorsFor(qsizetype bytes, int size) {
    return (bytes + size - 1) / size;
}

} // namespace

// Every record is its type and its data length as two 16-bit values, followed by the data itself.
QByteArray record(quint16 type, const QByteArray& data) {
    QByteArray out;
    u16(out, type);
    u16(out, quint16(data.size()));
    return out + data;
}

QByteArray number(int row, int column, double value, int xf) {
    QByteArray d = cell(row, column, xf);
    f64(d, value);
    return record(0x0203, d);
}

QByteArray rk(int row, int column, quint32 value, int xf) {
    QByteArray d = cell(row, column, xf);
    u32(d, value);
    return record(0x027E, d);
}

// One record covers a run of RK cells in a row, each value preceded by the shared format. The
// record ends with the last column, so three values starting at column 0 end with 2.
QByteArray mulRk(int row, int column, const QList<quint32>& rks, int xf) {
    QByteArray d;
    u16(d, quint16(row));
    u16(d, quint16(column));
    for (quint32 value : rks) {
        u16(d, quint16(xf));
        u32(d, value);
    }
    u16(d, quint16(column + rks.size() - 1));
    return record(0x00BD, d);
}

// The cell refers to a shared string by index, so the string must sit at that position in the
// workbook's shared strings.
QByteArray labelSst(int row, int column, quint32 index, int xf) {
    QByteArray d = cell(row, column, xf);
    u32(d, index);
    return record(0x00FD, d);
}

QByteArray label(int version, int row, int column, const QString& s, int xf, bool rich,
                 int codePage) {
    // Labels always take a 2-byte length. A rich label also gets a run count of 2 and two runs at
    // character 0 and 1 with font 0. These are 16-bit fields in BIFF8 and single bytes before it,
    // and the record type changes.
    QByteArray d = cell(row, column, xf) + text(version, s, 2, codePage);
    if (!rich)
        return record(0x0204, d);
    if (version == 8)
        u16(d, 2);
    else
        u8(d, 2);
    for (int i = 0; i < 2; ++i) {
        if (version == 8) {
            u16(d, quint16(i));
            u16(d, 0);
        } else {
            u8(d, quint8(i));
            u8(d, 0);
        }
    }
    return record(0x00D6, d);
}

// value is either a boolean or an error code, and the following byte says which. everyCellRecord
// passes 1 and 0 as booleans and 0x2A and 0x07 as errors.
QByteArray boolErr(int row, int column, quint8 value, bool error, int xf) {
    QByteArray d = cell(row, column, xf);
    u8(d, value);
    u8(d, error ? 1 : 0);
    return record(0x0205, d);
}

QByteArray blank(int row, int column, int xf) {
    return record(0x0201, cell(row, column, xf));
}

QByteArray formulaNumber(int row, int column, double value, int xf) {
    QByteArray r;
    f64(r, value);
    return formula(row, column, xf, r);
}

QByteArray formulaText(int version, int row, int column, const QString& s, bool shared,
                       int codePage) {
    // A text formula stores a result slot of kind 0 and carries its text in a following string
    // record. A shared one gets a record in between whose range is this cell alone: first and last
    // row are both row, first and last column are both column.
    QByteArray out = formula(row, column, 0, specialResult(0, 0), shared);
    if (shared) {
        QByteArray d;
        u16(d, quint16(row));
        u16(d, quint16(row));
        u8(d, quint8(column));
        u8(d, quint8(column));
        u16(d, 0);
        u16(d, 0);
        out += record(0x04BC, d);
    }
    return out + record(0x0207, text(version, s, 2, codePage));
}

QByteArray formulaBoolean(int row, int column, bool value) {
    return formula(row, column, 0, specialResult(1, value ? 1 : 0));
}

QByteArray formulaError(int row, int column, quint8 code) {
    return formula(row, column, 0, specialResult(2, code));
}

QByteArray formulaEmptyText(int row, int column) {
    return formula(row, column, 0, specialResult(3, 0));
}

// Shifts the value up two bits and sets bit 1 to mark an integer; bit 0 means the value is divided
// by 100. So rkInteger(1234, true) gives 4939, which reads as 12.34.
quint32 rkInteger(int n, bool hundredths) {
    return (quint32(n) << 2) | 0x02 | (hundredths ? 0x01 : 0x00);
}

quint32 rkDouble(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Only doubles whose low 34 bits are zero fit. The high 32 bits are kept, with their two
    // lowest bits clear for the flags, so 0.5 fits while 0.1 throws.
    if (bits & 0x3FFFFFFFFull)
        throw std::invalid_argument("no RK double");
    return quint32(bits >> 32);
}

QByteArray Workbook::stream() const {
    // A code page of 0 means the default: 1200 for BIFF8 and 1252 otherwise. The chosen page also
    // encodes BIFF5 texts.
    const int page = codePage ? codePage : (version == 8 ? 1200 : 1252);
    QByteArray globals = bof(version, 0x0005);
    QByteArray d;
    u16(d, quint16(page));
    globals += record(0x0042, d);
    d.clear();
    u16(d, date1904 ? 1 : 0);
    globals += record(0x0022, d);
    for (const auto& [id, code] : formats) {
        d.clear();
        u16(d, quint16(id));
        // Format strings take a 2-byte length in BIFF8 and a 1-byte length before it.
        globals += record(0x041E, d + text(version, code, version == 8 ? 2 : 1, page));
    }
    // Writes one XF record per entry of xfs, carrying that entry as its format index, padded with
    // 14 zero bytes in BIFF8 and 10 otherwise. A value's position in xfs is the XF index that
    // cells refer to.
    for (int format : xfs) {
        d.clear();
        u16(d, 0);
        u16(d, quint16(format));
        u16(d, 0x0001);
        d.append(QByteArray(version == 8 ? 14 : 10, '\0'));
        globals += record(0x00E0, d);
    }
    globals += extraGlobals;
    // Shared strings are written only for BIFF8, and only when there are any.
    if (version == 8 && !strings.isEmpty())
        globals += sstRecords(strings, maxRecord);
    QList<qsizetype> positions;
    for (const Sheet& sheet : sheets) {
        d.clear();
        u32(d, 0); // set below
        u8(d, 0);
        u8(d, sheet.kind);
        // Each sheet record's offset field sits 4 bytes past the record start, after type and
        // length. Its value is unknown until all the globals are laid out.
        positions.append(globals.size() + 4);
        globals += record(0x0085, d + text(version, sheet.name, 1, page));
    }
    globals += record(0x000A, {});

    QByteArray out = globals;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // out begins with the globals, so its size at this point is the absolute position of the
        // sheet's BOF, which is patched into that sheet's record.
        setU32(out, positions.at(i), quint32(out.size()));
        out += bof(version, sheets.at(i).bofKind) + sheets.at(i).cells + record(0x000A, {});
    }
    return out;
}

QByteArray compoundFile(const QList<QPair<QString, QByteArray>>& streams) {
    // Streams under 4096 bytes go into the mini stream in 64-byte sectors, chained in the mini
    // FAT. Empty streams keep endOfChain as their start and occupy no sectors.
    constexpr qsizetype cutoff = 4096;
    // Small streams go into the mini stream, 64 bytes a sector.
    QByteArray mini;
    QList<quint32> miniFat;
    QList<quint32> starts(streams.size(), endOfChain);
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams.at(i).second;
        if (data.size() >= cutoff || data.isEmpty())
            continue;
        const quint32 first = quint32(mini.size() / 64);
        const qsizetype count = sectorsFor(data.size(), 64);
        // A 130-byte stream at mini offset 0 takes 3 mini sectors, chained 0 to 1 to 2 to
        // endOfChain.
        for (qsizetype k = 0; k < count; ++k)
            miniFat.append(k + 1 < count ? first + quint32(k) + 1 : endOfChain);
        starts[i] = first;
        mini += data;
        // Padding each stream to a whole mini sector keeps the next stream's first sector at
        // mini.size()/64.
        mini.append(QByteArray((64 - mini.size() % 64) % 64, '\0'));
    }
    // One 128-byte entry for the root plus one per stream.
    const qsizetype dirSectors = sectorsFor((streams.size() + 1) * 128, sectorSize);
    const qsizetype miniFatSectors = sectorsFor(miniFat.size() * 4, sectorSize);
    const qsizetype miniSectors = sectorsFor(mini.size(), sectorSize);
    qsizetype streamSectors = 0;
    for (const auto& s : streams)
        if (s.second.size() >= cutoff)
            streamSectors += sectorsFor(s.second.size(), sectorSize);
    const qsizetype others = dirSectors + miniFatSectors + miniSectors + streamSectors;
    qsizetype fatSectors = 1;
    qsizetype difatSectors = 0;
    // The FAT must also cover its own sectors and the DIFAT's, whose count depends on the FAT's
    // size, so the count grows until everything fits. Past the 109 FAT sectors the header lists,
    // DIFAT sectors of 127 entries plus a next link hold the rest. One 10000-byte stream needs 20
    // stream sectors and 1 directory sector, and one FAT sector of 128 entries covers those 21
    // plus itself.
    for (;;) {
        difatSectors = fatSectors > 109 ? sectorsFor(fatSectors - 109, perSector - 1) : 0;
        if (fatSectors * perSector >= others + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }

    // Sectors in order: FAT, DIFAT, directory, mini FAT, mini stream, the streams.
    QList<quint32> fat;
    for (qsizetype i = 0; i < fatSectors; ++i)
        fat.append(fatSect);
    for (qsizetype i = 0; i < difatSectors; ++i)
        fat.append(difSect);
    // Appends a run of consecutive sectors linked in order and returns the first one, or
    // endOfChain when count is 0.
    auto chain = [&](qsizetype count) {
        const quint32 first = quint32(fat.size());
        for (qsizetype k = 0; k < count; ++k)
            fat.append(k + 1 < count ? quint32(fat.size()) + 1 : endOfChain);
        return count ? first : endOfChain;
    };
    const quint32 dirStart = chain(dirSectors);
    const quint32 miniFatStart = chain(miniFatSectors);
    const quint32 miniStart = chain(miniSectors);
    for (qsizetype i = 0; i < streams.size(); ++i)
        if (streams.at(i).second.size() >= cutoff)
            starts[i] = chain(sectorsFor(streams.at(i).second.size(), sectorSize));
    // The FAT is padded to whole sectors with free entries.
    while (fat.size() % perSector)
        fat.append(freeSect);

    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    u16(header, 0x003E);
    u16(header, 0x0003);
    u16(header, 0xFFFE);
    u16(header, 9); // 512-byte sectors
    u16(header, 6); // 64-byte mini sectors
    header.append(QByteArray(6, '\0'));
    u32(header, 0); // directory sectors (version 3)
    u32(header, quint32(fatSectors));
    u32(header, dirStart);
    u32(header, 0); // transaction
    u32(header, quint32(cutoff));
    u32(header, miniFatStart);
    u32(header, quint32(miniFatSectors));
    // DIFAT sectors directly follow the FAT, so the first one is numbered fatSectors. The 109
    // header slots list FAT sectors from 0 onward.
    u32(header, difatSectors ? quint32(fatSectors) : endOfChain);
    u32(header, quint32(difatSectors));
    for (qsizetype i = 0; i < 109; ++i)
        u32(header, i < fatSectors ? quint32(i) : freeSect);

    QByteArray body;
    for (quint32 v : fat)
        u32(body, v);
    for (qsizetype d = 0; d < difatSectors; ++d) {
        QByteArray sector;
        for (qsizetype k = 0; k < perSector - 1; ++k) {
            const qsizetype index = 109 + d * (perSector - 1) + k;
            u32(sector, index < fatSectors ? quint32(index) : freeSect);
        }
        // Each DIFAT sector ends with the number of the next one; the last ends with endOfChain.
        u32(sector, d + 1 < difatSectors ? quint32(fatSectors + d + 1) : endOfChain);
        body += sector;
    }
    // The root entry holds the mini stream's start and size and has the first stream as its child.
    // Each stream entry's right link names the next entry, so all streams hang in one
    // right-leaning chain.
    QByteArray dir =
        directoryEntry(QStringLiteral("Root Entry"), 5, freeSect, streams.isEmpty() ? freeSect : 1,
                       miniStart, quint32(mini.size()));
    for (qsizetype i = 0; i < streams.size(); ++i)
        dir += directoryEntry(streams.at(i).first, 2,
                              i + 1 < streams.size() ? quint32(i + 2) : freeSect, freeSect,
                              starts.at(i), quint32(streams.at(i).second.size()));
    dir.append(QByteArray(dirSectors * sectorSize - dir.size(), '\0'));
    body += dir;
    QByteArray miniFatBytes;
    for (quint32 v : miniFat)
        u32(miniFatBytes, v);
    // Unused mini FAT slots are filled with 0xFF bytes, so each reads as freeSect.
    miniFatBytes.append(QByteArray(miniFatSectors * sectorSize - miniFatBytes.size(), '\xFF'));
    body += miniFatBytes;
    body += mini + QByteArray(miniSectors * sectorSize - mini.size(), '\0');
    for (const auto& s : streams)
        if (s.second.size() >= cutoff)
            body += s.second + QByteArray(sectorsFor(s.second.size(), sectorSize) * sectorSize -
                                              s.second.size(),
                                          '\0');
    return header + body;
}

// Known strings are looked up in the caller's list, and a new text is appended to it. The caller
// must write that list into the workbook for the label indexes to hold.
QByteArray cellRecords(const QList<QVariantList>& rows, QList<SharedString>& strings, int dateXf) {
    QHash<QString, quint32> index;
    for (qsizetype i = 0; i < strings.size(); ++i)
        index.insert(strings.at(i).text, quint32(i));
    QByteArray out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            const QVariant& v = rows.at(r).at(c);
            const int row = int(r);
            const int column = int(c);
            // A null cell writes no record at all.
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::QString: {
                const QString s = v.toString();
                auto it = index.constFind(s);
                if (it == index.constEnd()) {
                    it = index.insert(s, quint32(strings.size()));
                    strings.append(s);
                }
                out += labelSst(row, column, it.value());
                break;
            }
            case QMetaType::QDate:
                // A date becomes its day distance from the fixed base date, written as a number
                // under dateXf.
                out += number(row, column, double(QDate(1899, 12, 30).daysTo(v.toDate())), dateXf);
                break;
            case QMetaType::Bool:
                out += boolErr(row, column, v.toBool() ? 1 : 0, false);
                break;
            default: {
                const double d = v.toDouble();
                // Whole numbers below 2^29 in magnitude fit the 30-bit signed RK integer. Others,
                // such as 2.5 or 2^29, become full 8-byte number records.
                if (d == std::trunc(d) && std::abs(d) < (1 << 29))
                    out += rk(row, column, rkInteger(int(d)));
                else
                    out += number(row, column, d);
            }
            }
        }
    }
    return out;
}

QList<QPair<int, QString>> sampleFormats() {
    return {{164, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")},
            {165, QStringLiteral("h:mm")},
            {166, QStringLiteral("[h]:mm:ss")}};
}

QList<int> sampleXfs() {
    return {0, 14, 164, 165, 166, 31, 32};
}

QByteArray everyCellRecord(int version) {
    // The enumerators are positions in sampleXfs, so Date selects format 14, Custom selects 164
    // and ChineseTime selects 32.
    enum Xf { General, Date, Custom, Clock, Elapsed, ChineseDate, ChineseTime };
    QByteArray c;
    c += label(version, 0, 0, QStringLiteral("商品编号"));
    c += label(version, 0, 1, QStringLiteral("数量"), General, true);
    c += label(version, 0, 2, QStringLiteral("金额"));
    c += label(version, 0, 3, QStringLiteral("状态"));
    c += blank(0, 4);
    c += number(1, 0, 12.5);
    c += rk(1, 1, rkInteger(-7));
    c += rk(1, 2, rkInteger(1234, true));
    c += rk(1, 3, rkDouble(0.5));
    c += mulRk(2, 0, {rkInteger(1), rkInteger(2), rkInteger(3)});
    c += boolErr(2, 3, 1, false);
    c += boolErr(3, 0, 0, false);
    c += boolErr(3, 1, 0x2A, true);
    c += boolErr(3, 2, 0x07, true);
    c += formulaNumber(4, 0, 37.5);
    c += formulaText(version, 4, 1, QStringLiteral("小计"));
    c += formulaText(version, 4, 2, QStringLiteral("共享"), true);
    c += formulaBoolean(4, 3, true);
    c += formulaError(5, 0, 0x0F);
    c += formulaEmptyText(5, 1);
    c += formulaNumber(5, 2, 45322, Date);
    c += number(6, 0, 45322.75, Date);
    c += number(6, 1, 45322, Custom);
    c += number(6, 2, 1.25, Clock);
    c += number(6, 3, 1.5, Elapsed);
    c += number(7, 0, 0, Clock);
    c += number(7, 1, 45322, ChineseDate);
    c += number(7, 2, 0.75, ChineseTime);
    c += number(7, 3, -1, Date);
    return c;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Throws when the file cannot be opened or when fewer bytes than given are written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace biff
