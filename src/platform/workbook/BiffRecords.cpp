/*
 * Reads BIFF records from a compound-file stream and decodes their contents. BiffRecords::next
 * copies each record's data out of a cached window over the stream. BiffCursor then reads
 * little-endian values from that data and, when given the BiffRecords, steps into the CONTINUE
 * records that follow by calling next itself, so the records' position moves along with the
 * cursor. Any overrun throws WorkbookError.
 */
#include "platform/workbook/BiffRecords.h"

#include "platform/workbook/WorkbookError.h"

#include <cstring>

namespace {

constexpr qint64 windowSize = 64 * 1024;

[[noreturn]] void damaged(const QString& what) {
    throw WorkbookError::damaged(QStringLiteral("workbook stream: ") + what);
}

} // namespace

// Served from the cached window when it covers the whole range. A request longer than the window
// bypasses it; otherwise the window is reloaded from pos. For example, with the window over
// 0–65535, a 4-byte read at 65534 reloads it starting at 65534. Callers check first that pos plus
// length fits in the stream.
void BiffRecords::read(qint64 pos, char* out, qint64 length) {
    if (pos < m_windowStart || pos + length > m_windowStart + m_window.size()) {
        if (length > windowSize) {
            m_stream.read(pos, out, length);
            return;
        }
        const qint64 size = qMin(windowSize, m_stream.size() - pos);
        m_window.resize(qsizetype(size));
        m_stream.read(pos, m_window.data(), size);
        m_windowStart = pos;
    }
    std::memcpy(out, m_window.constData() + (pos - m_windowStart), size_t(length));
}

bool BiffRecords::next() {
    // A negative position set by seek, or fewer than four bytes left, ends the records.
    if (m_pos < 0 || m_pos + 4 > m_stream.size())
        return false;
    char header[4];
    read(m_pos, header, 4);
    // Type and length are little-endian 16-bit values, so a record holds at most 65535 bytes.
    m_type = quint16(quint8(header[0]) | (quint8(header[1]) << 8));
    const quint16 length = quint16(quint8(header[2]) | (quint8(header[3]) << 8));
    if (m_pos + 4 + length > m_stream.size())
        damaged(QStringLiteral("record %1 runs past the end").arg(m_type, 4, 16, QLatin1Char('0')));
    m_data.resize(length);
    read(m_pos + 4, m_data.data(), length);
    m_pos += 4 + length;
    return true;
}

// Reads only the type and leaves the position where next will start.
quint16 BiffRecords::peekType() {
    if (m_pos < 0 || m_pos + 4 > m_stream.size())
        return 0;
    char type[2];
    read(m_pos, type, 2);
    return quint16(quint8(type[0]) | (quint8(type[1]) << 8));
}

// Advances the records onto the CONTINUE record and makes its data the cursor's; a record of any
// other type is left for the caller.
bool BiffCursor::nextSegment() {
    if (!m_records || m_records->peekType() != BiffRecords::continueType)
        return false;
    m_records->next();
    m_data = m_records->data();
    m_pos = 0;
    return true;
}

void BiffCursor::take(char* out, qint64 count) {
    while (count > 0) {
        if (m_pos == m_data.size() && !nextSegment())
            damaged(QStringLiteral("record ends early"));
        const qint64 n = qMin(count, m_data.size() - m_pos);
        // A null out only skips the bytes.
        if (out) {
            std::memcpy(out, m_data.constData() + m_pos, size_t(n));
            out += n;
        }
        m_pos += n;
        count -= n;
    }
}

quint8 BiffCursor::u8() {
    char b;
    take(&b, 1);
    return quint8(b);
}

quint16 BiffCursor::u16() {
    // Two statements fix the byte order: inside one expression the two u8 calls could run in
    // either order.
    const quint16 low = u8();
    return quint16(low | (u8() << 8));
}

quint32 BiffCursor::u32() {
    const quint32 low = u16();
    return low | (quint32(u16()) << 16);
}

void BiffCursor::skip(qint64 count) {
    take(nullptr, count);
}

// At the end of a segment this steps into a following CONTINUE record, so it can move the records.
bool BiffCursor::atEnd() {
    return m_pos == m_data.size() && !nextSegment();
}

QByteArray BiffCursor::bytes(qint64 count) {
    QByteArray out;
    // Never more than the data holds: a damaged length must not reserve memory.
    while (count > 0) {
        if (m_pos == m_data.size() && !nextSegment())
            damaged(QStringLiteral("record ends early"));
        const qint64 n = qMin(count, m_data.size() - m_pos);
        out.append(m_data.constData() + m_pos, qsizetype(n));
        m_pos += n;
        count -= n;
    }
    return out;
}

// count is in characters, not bytes. Option bit 0x01 means 16-bit characters, 0x08 rich-text runs
// and 0x04 phonetic data.
QString BiffCursor::unicodeString(int lengthBytes) {
    qint64 count = lengthBytes == 1 ? u8() : u16();
    const quint8 options = u8();
    const qint64 runs = (options & 0x08) ? u16() : 0;
    const qint64 phonetic = (options & 0x04) ? u32() : 0;
    bool wide = options & 0x01;
    QString text;
    while (count > 0) {
        if (m_pos == m_data.size()) {
            if (!nextSegment())
                damaged(QStringLiteral("text ends early"));
            wide = u8() & 0x01; // a continued text says again how wide its characters are
        }
        const qint64 left = m_data.size() - m_pos;
        // With five wide characters and 7 bytes left, this takes 3 characters (6 bytes); the
        // single byte left cannot hold a character, so the next pass finds n at 0 and fails as
        // split.
        const qint64 n = qMin(count, wide ? left / 2 : left);
        if (n == 0)
            damaged(QStringLiteral("a character is split"));
        const char* p = m_data.constData() + m_pos;
        if (wide) {
            const qsizetype at = text.size();
            text.resize(at + n);
            for (qint64 i = 0; i < n; ++i)
                text[at + i] = QChar(quint16(quint8(p[2 * i]) | (quint8(p[2 * i + 1]) << 8)));
            m_pos += 2 * n;
        } else {
            text += QLatin1StringView(p, qsizetype(n));
            m_pos += n;
        }
        count -= n;
    }
    // Runs are 4 bytes each. Like the characters, this skip can cross into CONTINUE records.
    skip(4 * runs + phonetic);
    return text;
}
