/*
 * Builds ZIP archives and small XLSX packages in memory for the workbook tests. A part is stored
 * as it is, deflated here, or given already deflated with its own CRC and size, so tests can write
 * any contents they choose. archive writes each part's local header and body while gathering
 * central directory entries, then appends the directory and the end record. minimalXlsx, sheetXml
 * and textRows build the XML parts that go into the package.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace zip {
namespace {

// Little-endian, lowest byte first: v=0x1234 with bytes=2 appends 0x34 then 0x12.
void le(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Negative window bits give raw deflate with no zlib header or trailer, as ZIP bodies need. The
// buffer is deflateBound plus slack, so one deflate call takes all input; any failure throws.
QByteArray runDeflate(const QByteArray& data, int flush) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size())) + 64), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, flush);
    if (rc != Z_OK && rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // Cuts the buffer down to the bytes deflate actually produced.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace

// With fullFlush the stream ends byte-aligned with no final block, so it can be continued, for
// example by appending deflateEnd's output.
QByteArray deflateRaw(const QByteArray& data, bool fullFlush) {
    return runDeflate(data, fullFlush ? Z_FULL_FLUSH : Z_FINISH);
}

// A fresh stream finished on no input: just a final empty block.
QByteArray deflateEnd() {
    return runDeflate({}, Z_FINISH);
}

QByteArray archive(const QList<Part>& parts) {
    QByteArray out;
    QByteArray directory;
    for (const Part& p : parts) {
        const QByteArray name = p.name.toUtf8();
        // A size of zero or more means the part supplies its deflated body, CRC and size itself.
        const bool given = p.size >= 0;
        const bool deflated = given || p.deflate;
        const QByteArray body = given ? p.deflated : (p.deflate ? deflateRaw(p.data) : p.data);
        const qint64 size = given ? p.size : p.data.size();
        const quint32 crc =
            given ? p.crc
                  : quint32(crc32(0, reinterpret_cast<const Bytef*>(p.data.constData()),
                                  uInt(p.data.size())));
        // declaredSize lets the headers claim an uncompressed size other than the real one.
        const quint32 declared = quint32(p.declaredSize >= 0 ? p.declaredSize : size);
        const quint32 offset = quint32(out.size());
        // ZIP method 8 is deflate and 0 is stored.
        const quint32 method = deflated ? 8 : 0;
        // Local file header: signature, then version needed, flags, method, time and date. CRC,
        // compressed size, declared size, name length and an empty extra field follow.
        le(out, 0x04034b50, 4);
        for (quint32 v : {20u, 0u, method, 0u, 0u})
            le(out, v, 2);
        le(out, crc, 4);
        le(out, quint32(body.size()), 4);
        le(out, declared, 4);
        le(out, quint32(name.size()), 2);
        le(out, 0, 2);
        out += name + body;
        // Central directory entry: version made by and needed, flags, method, time and date, then
        // the CRC and sizes and the name length. Zero extra field, comment, disk and attribute
        // fields come after, then the local header's offset.
        le(directory, 0x02014b50, 4);
        for (quint32 v : {20u, 20u, 0u, method, 0u, 0u})
            le(directory, v, 2);
        le(directory, crc, 4);
        le(directory, quint32(body.size()), 4);
        le(directory, declared, 4);
        le(directory, quint32(name.size()), 2);
        for (int i = 0; i < 4; ++i)
            le(directory, 0, 2);
        le(directory, 0, 4);
        le(directory, offset, 4);
        directory += name;
    }
    // End record: zero disk numbers, the entry count twice, then the directory's size and offset.
    // All offsets are 32-bit.
    const quint32 dirOffset = quint32(out.size());
    out += directory;
    le(out, 0x06054b50, 4);
    le(out, 0, 2);
    le(out, 0, 2);
    le(out, quint32(parts.size()), 2);
    le(out, quint32(parts.size()), 2);
    le(out, quint32(directory.size()), 4);
    le(out, dirOffset, 4);
    le(out, 0, 2);
    return out;
}

// Package relationships, a workbook with one sheet, its relationships, and the sheet itself. The
// relationships always name shared strings and styles. Those two parts are added only when their
// argument is non-null, so an empty but non-null array writes an empty part.
QList<Part> minimalXlsx(const QByteArray& sheetXml, const QByteArray& workbookPr,
                        const QByteArray& sharedStrings, const QByteArray& styles) {
    QList<Part> parts = {
        {"_rels/.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
             workbookPr +
             R"(<sheets><sheet name="表一" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(</Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isNull())
        parts.append({"xl/sharedStrings.xml", sharedStrings});
    if (!styles.isNull())
        parts.append({"xl/styles.xml", styles});
    return parts;
}

// Wraps the given row XML in a worksheet's sheetData.
QByteArray sheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// Rows are numbered from 1 and columns from A to Z; later cells are dropped and empty ones
// skipped. Text goes in escaped as inline strings. farCell adds a number at XFD1048576, the last
// cell a sheet allows.
QByteArray textRows(const QList<QStringList>& rows, bool farCell) {
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray number = QByteArray::number(r + 1);
        xml += R"(<row r=")" + number + R"(">)";
        for (int c = 0; c < rows[r].size() && c < 26; ++c)
            if (!rows[r][c].isEmpty())
                xml += R"(<c r=")" + QByteArray(1, char('A' + c)) + number +
                       R"(" t="inlineStr"><is><t>)" + rows[r][c].toHtmlEscaped().toUtf8() +
                       "</t></is></c>";
        xml += "</row>";
    }
    if (farCell)
        xml += R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)";
    return xml;
}

} // namespace zip
