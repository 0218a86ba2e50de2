#include "platform/workbook/ZipArchive.h"

#include "platform/workbook/WorkbookError.h"

#include <zlib.h>

namespace {

constexpr quint32 endOfDirectorySig = 0x06054b50;
constexpr quint32 directorySig = 0x02014b50;
constexpr quint32 localSig = 0x04034b50;

// Little-endian reads with bounds checks over the archive bytes.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool fits(qint64 pos, qint64 length) const {
        return pos >= 0 && length >= 0 && pos <= m_data.size() && length <= m_data.size() - pos;
    }
    quint16 u16(qint64 pos) const {
        need(pos, 2);
        return quint16(byte(pos) | (byte(pos + 1) << 8));
    }
    quint32 u32(qint64 pos) const {
        need(pos, 4);
        return quint32(u16(pos)) | (quint32(u16(pos + 2)) << 16);
    }
    quint64 u64(qint64 pos) const { return quint64(u32(pos)) | (quint64(u32(pos + 4)) << 32); }
    void need(qint64 pos, qint64 length) const {
        if (!fits(pos, length))
            throw WorkbookError::damaged(QStringLiteral("zip data ends early"));
    }

private:
    quint32 byte(qint64 pos) const { return quint8(m_data.at(pos)); }
    const QByteArray& m_data;
};

QByteArray inflateRaw(const char* data, qint64 length, qint64 expected) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        throw WorkbookError::damaged(QStringLiteral("inflate init failed"));
    QByteArray out;
    out.resize(qMin<qint64>(qMax<qint64>(expected, 1), qint64(1) << 20));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(length);
    int rc = Z_OK;
    qint64 produced = 0;
    while (rc != Z_STREAM_END) {
        if (produced == out.size()) {
            if (out.size() >= expected) // more data than the directory says
                break;
            out.resize(qMin<qint64>(out.size() * 2, expected));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = uInt(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs.avail_out == 0))
            break;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expected)
        throw WorkbookError::damaged(QStringLiteral("deflated data damaged"));
    out.resize(produced);
    return out;
}

} // namespace

ZipArchive::ZipArchive(QByteArray data) : m_data(std::move(data)) {
    const Reader in(m_data);
    // The end-of-directory record sits in the last 22 + 65535 bytes (it may carry a comment).
    qint64 end = -1;
    for (qint64 pos = m_data.size() - 22; pos >= 0 && pos >= m_data.size() - 22 - 65535; --pos) {
        if (in.u32(pos) == endOfDirectorySig) {
            end = pos;
            break;
        }
    }
    if (end < 0)
        throw WorkbookError::damaged(QStringLiteral("no zip directory"));
    const int count = in.u16(end + 10);
    const qint64 dirSize = in.u32(end + 12);
    qint64 pos = in.u32(end + 16);
    if (!in.fits(pos, dirSize) || pos + dirSize > end)
        throw WorkbookError::damaged(QStringLiteral("zip directory out of place"));
    for (int i = 0; i < count; ++i) {
        if (in.u32(pos) != directorySig)
            throw WorkbookError::damaged(QStringLiteral("zip directory entry damaged"));
        Entry e;
        e.flags = in.u16(pos + 8);
        e.method = in.u16(pos + 10);
        e.crc = in.u32(pos + 16);
        e.compressedSize = in.u32(pos + 20);
        e.size = in.u32(pos + 24);
        const int nameLength = in.u16(pos + 28);
        const int extraLength = in.u16(pos + 30);
        const int commentLength = in.u16(pos + 32);
        e.localOffset = in.u32(pos + 42);
        in.need(pos + 46, qint64(nameLength) + extraLength + commentLength);
        e.name = QString::fromUtf8(m_data.constData() + pos + 46, nameLength);
        // Zip64 sizes and offset, in that order, for the fields that overflowed.
        for (qint64 x = pos + 46 + nameLength; x + 4 <= pos + 46 + nameLength + extraLength;) {
            const int id = in.u16(x);
            const int length = in.u16(x + 2);
            qint64 field = x + 4;
            if (id == 0x0001) {
                auto wide = [&](qint64& value) {
                    if (value == 0xFFFFFFFF && field + 8 <= x + 4 + length) {
                        value = qint64(in.u64(field) & 0x7FFFFFFFFFFFFFFFull);
                        field += 8;
                    }
                };
                wide(e.size);
                wide(e.compressedSize);
                wide(e.localOffset);
            }
            x += 4 + length;
        }
        pos += 46 + nameLength + extraLength + commentLength;
        if (!e.name.endsWith(QLatin1Char('/')))
            m_entries.insert(e.name.toLower(), e);
    }
}

std::optional<QByteArray> ZipArchive::read(const QString& name) const {
    const auto it = m_entries.constFind(name.toLower());
    if (it == m_entries.constEnd())
        return std::nullopt;
    const Entry& e = *it;
    const Reader in(m_data);
    if (in.u32(e.localOffset) != localSig)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 damaged").arg(e.name));
    const qint64 start =
        e.localOffset + 30 + in.u16(e.localOffset + 26) + in.u16(e.localOffset + 28);
    in.need(start, e.compressedSize);
    if (e.flags & 0x0001)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 is encrypted").arg(e.name));
    if (e.size > maxEntrySize)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 too large").arg(e.name));
    QByteArray bytes;
    if (e.method == 0) {
        if (e.compressedSize != e.size)
            throw WorkbookError::damaged(QStringLiteral("zip entry %1 damaged").arg(e.name));
        bytes = m_data.mid(start, e.size);
    } else if (e.method == 8) {
        bytes = inflateRaw(m_data.constData() + start, e.compressedSize, e.size);
    } else {
        throw WorkbookError::damaged(QStringLiteral("zip method %1 not supported").arg(e.method));
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION // lets the fuzzer change stored parts
    const uLong crc =
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size()));
    if (crc != e.crc)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 fails its check").arg(e.name));
#endif
    return bytes;
}
