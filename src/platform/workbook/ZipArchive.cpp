/*
 * Reads a zip archive from a device that can seek: the central directory is found and read once,
 * and each entry is then streamed on demand. readDirectory finds the end-of-directory record near
 * the end of the device, reads the whole directory, widens Zip64 sizes and offsets, and stores
 * each file entry in m_entries under its folded name. open checks an entry's flags, method and
 * size, reads its local header to find where the data begins, and returns an EntryStream over it;
 * read drains such a stream into one array. Every stream shares m_device and seeks before each
 * device read, so reads from several streams may interleave.
 */
#include "platform/workbook/ZipArchive.h"

#include "platform/workbook/WorkbookError.h"

#include <QBuffer>

#include <zlib.h>

#include <vector>

namespace {

constexpr quint32 endOfDirectorySig = 0x06054b50;
constexpr quint32 directorySig = 0x02014b50;
constexpr quint32 localSig = 0x04034b50;
// Upper bound on the central directory read into memory, 64 MiB.
constexpr qint64 maxDirectorySize = qint64(64) << 20;
// Compressed bytes read from the device per refill of the inflater's input.
constexpr qint64 inputChunk = 64 * 1024;

// Little-endian reads with bounds checks over bytes read from the archive.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    // Compares length with size - pos instead of pos + length, so huge values read from the
    // archive cannot overflow.
    bool fits(qint64 pos, qint64 length) const {
        return pos >= 0 && length >= 0 && pos <= m_data.size() && length <= m_data.size() - pos;
    }
    // Bytes are little-endian, so 0x34 then 0x12 give 0x1234; u32 and u64 join two halves the same
    // way, each half bounds-checked.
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

// length bytes of the device from pos into out; damaged when the device has fewer.
void readInto(QIODevice& device, qint64 pos, char* out, qint64 length) {
    // The range is checked against the device size before seeking, so an offset or length taken
    // from the archive that points past its end throws instead of reading short.
    if (pos < 0 || length < 0 || pos > device.size() || length > device.size() - pos ||
        !device.seek(pos) || device.read(out, length) != length)
        throw WorkbookError::damaged(QStringLiteral("zip data ends early"));
}

QByteArray readAt(QIODevice& device, qint64 pos, qint64 length) {
    // qMax keeps the array size non-negative; readInto then refuses a negative length.
    QByteArray bytes(qMax<qint64>(length, 0), Qt::Uninitialized);
    readInto(device, pos, bytes.data(), length);
    return bytes;
}

// Names are compared in one form, with backslashes made slashes, leading slashes dropped and
// letters lowered, so "\XL\Workbook.xml" and "xl/workbook.xml" find the same entry.
QString foldedName(QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.toLower();
}

// One entry's data as a stream: stored bytes as they are, deflated ones inflated a chunk at
// a time; never more than the directory says, and checked against its CRC at the end.
class EntryStream : public ByteSource {
public:
    // m_left counts the compressed bytes still to read from dataStart on; for a stored entry these
    // are the data itself.
    EntryStream(QIODevice& device, const ZipArchive::Entry& entry, qint64 dataStart)
        : m_device(device), m_entry(entry), m_pos(dataStart), m_left(entry.compressedSize) {
        if (m_entry.method == 8) {
            // Negative window bits select raw deflate data with no zlib header or trailer, the
            // form zip entries hold.
            if (inflateInit2(&m_zs, -MAX_WBITS) != Z_OK)
                throw WorkbookError::damaged(QStringLiteral("inflate init failed"));
            m_inflating = true;
            m_input.resize(size_t(inputChunk));
        }
    }
    ~EntryStream() override {
        if (m_inflating)
            inflateEnd(&m_zs);
    }
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    qint64 read(char* data, qint64 max) override {
        if (m_done || max <= 0)
            return 0;
        // Capped at 2^30 so that max fits zlib's uInt avail_out.
        max = qMin<qint64>(max, qint64(1) << 30);
        const qint64 produced = m_inflating ? inflateInto(data, max) : copyInto(data, max);
        m_produced += produced;
        // Checked on each chunk, so an entry that inflates past its declared size fails as soon as
        // it does.
        if (m_produced > m_entry.size)
            damaged(QStringLiteral("holds more than its size"));
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), size_t(produced));
        // The entry finishes either when its data ends or as soon as the declared size is
        // produced; finish then checks size and CRC, and m_done makes later reads return 0.
        if (m_ended || m_produced == m_entry.size)
            finish();
        return produced;
    }

private:
    [[noreturn]] void damaged(const QString& what) const {
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 %2").arg(m_entry.name, what));
    }

    qint64 copyInto(char* data, qint64 max) {
        const qint64 n = qMin(max, m_left);
        // Nothing is left to copy: the data has ended, and finish compares what was produced with
        // the declared size.
        if (n == 0) {
            m_ended = true;
            return 0;
        }
        readInto(m_device, m_pos, data, n);
        m_pos += n;
        m_left -= n;
        return n;
    }

    qint64 inflateInto(char* data, qint64 max) {
        m_zs.next_out = reinterpret_cast<Bytef*>(data);
        m_zs.avail_out = uInt(max);
        // Loops until some output is produced, since inflate may use up a whole input chunk
        // without writing anything.
        while (m_zs.avail_out == uInt(max)) {
            // Input is refilled only when zlib has used all of it, and never beyond the entry's
            // compressed size.
            if (m_zs.avail_in == 0 && m_left > 0) {
                const qint64 n = qMin(m_left, inputChunk);
                readInto(m_device, m_pos, m_input.data(), n);
                m_pos += n;
                m_left -= n;
                m_zs.next_in = reinterpret_cast<Bytef*>(m_input.data());
                m_zs.avail_in = uInt(n);
            }
            const int rc = inflate(&m_zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // On its own, Z_BUF_ERROR only means no progress this call; when the entry's
            // compressed bytes are used up too, the data is cut short.
            if (rc == Z_BUF_ERROR && m_zs.avail_in == 0 && m_left == 0)
                damaged(QStringLiteral("ends early"));
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                damaged(QStringLiteral("is damaged"));
        }
        return max - qint64(m_zs.avail_out);
    }

    void finish() {
        m_done = true;
        // These checks run inside read, so when the entry is short or its CRC differs, the call
        // that would return the last chunk throws instead.
        if (m_produced != m_entry.size)
            damaged(QStringLiteral("is shorter than its size"));
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION // lets the fuzzer change stored parts
        if (m_crc != m_entry.crc)
            damaged(QStringLiteral("fails its check"));
#endif
    }

    QIODevice& m_device;
    ZipArchive::Entry m_entry;
    qint64 m_pos;
    qint64 m_left;
    z_stream m_zs{};
    bool m_inflating = false;
    std::vector<char> m_input;
    qint64 m_produced = 0;
    uLong m_crc = 0;
    bool m_ended = false;
    bool m_done = false;
};

std::unique_ptr<QBuffer> bufferOf(QByteArray data) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(data));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

ZipArchive::ZipArchive(QIODevice& device) : m_device(device) {
    readDirectory();
}

ZipArchive::ZipArchive(QByteArray data) : m_buffer(bufferOf(std::move(data))), m_device(*m_buffer) {
    readDirectory();
}

ZipArchive::~ZipArchive() = default;

void ZipArchive::readDirectory() {
    // The end-of-directory record sits in the last 22 + 65535 bytes (it may carry a comment).
    const qint64 size = m_device.size();
    // The record is 22 bytes plus a comment of up to 65535 bytes, so only this tail is read; for a
    // smaller file the tail is the whole file.
    const qint64 tailStart = qMax<qint64>(0, size - 22 - 65535);
    const QByteArray tail = readAt(m_device, tailStart, size - tailStart);
    const Reader end(tail);
    qint64 at = -1;
    // Scans backward from the last place a 22-byte record can start, so the record nearest the end
    // is found first; a device shorter than 22 bytes gives no position and fails.
    for (qint64 pos = tail.size() - 22; pos >= 0; --pos) {
        if (end.u32(pos) == endOfDirectorySig) {
            at = pos;
            break;
        }
    }
    if (at < 0)
        throw WorkbookError::damaged(QStringLiteral("no zip directory"));
    // Offsets 10, 12 and 16 of the record hold the total entry count, the directory size and the
    // directory start.
    const int count = end.u16(at + 10);
    const qint64 dirSize = end.u32(at + 12);
    const qint64 dirStart = end.u32(at + 16);
    // The directory must end before the record, whose absolute offset is tailStart + at; in a
    // 1000-byte file whose record is at 978, a 100-byte directory may start at 878 at most.
    if (dirSize > maxDirectorySize || dirStart + dirSize > tailStart + at)
        throw WorkbookError::damaged(QStringLiteral("zip directory out of place"));
    const QByteArray directory = readAt(m_device, dirStart, dirSize);
    const Reader in(directory);
    qint64 pos = 0;
    for (int i = 0; i < count; ++i) {
        // Each directory entry is 46 fixed bytes followed by name, extra field and comment; its
        // fields are read at their offsets within those 46.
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
        // Checks that the three variable parts lie within the directory before the name is read.
        in.need(pos + 46, qint64(nameLength) + extraLength + commentLength);
        e.name = QString::fromUtf8(directory.constData() + pos + 46, nameLength);
        // Zip64 sizes and offset, in that order, for the fields that overflowed.
        for (qint64 x = pos + 46 + nameLength; x + 4 <= pos + 46 + nameLength + extraLength;) {
            const int id = in.u16(x);
            const int length = in.u16(x + 2);
            qint64 field = x + 4;
            // Only fields stored as 0xFFFFFFFF take the next 8 bytes, and only while this extra
            // field's length still holds them; the top bit is masked so each value stays a
            // non-negative qint64.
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
            // Other extra fields are passed over by their length; the loop stops when fewer than 4
            // bytes of the extra field remain.
            x += 4 + length;
        }
        pos += 46 + nameLength + extraLength + commentLength;
        const QString name = foldedName(e.name);
        // Directory entries (names ending in '/') and empty names are not stored, so contains and
        // open see files only.
        if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')))
            m_entries.insert(name, e);
    }
}

bool ZipArchive::contains(const QString& name) const {
    return m_entries.contains(foldedName(name));
}

std::unique_ptr<ByteSource> ZipArchive::open(const QString& name, qint64 maxSize) const {
    // A name not in the archive gives nullptr, not an error.
    const auto it = m_entries.constFind(foldedName(name));
    if (it == m_entries.constEnd())
        return nullptr;
    const Entry& e = *it;
    // Bit 0 of the flags marks an encrypted entry; only stored (0) and deflated (8) data are read.
    if (e.flags & 0x0001)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 is encrypted").arg(e.name));
    if (e.method != 0 && e.method != 8)
        throw WorkbookError::damaged(QStringLiteral("zip method %1 not supported").arg(e.method));
    // The declared size is tested here, and the stream refuses output beyond it, so maxSize also
    // bounds the bytes actually produced.
    if (e.size > maxSize)
        throw WorkbookError::partTooLarge(e.name, maxSize);
    if (e.method == 0 && e.compressedSize != e.size)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 damaged").arg(e.name));
    // The local header carries name and extra-field lengths of its own, at offsets 26 and 28,
    // which may differ from the directory's, so the data starts after its 30 fixed bytes plus
    // those two lengths.
    const QByteArray local = readAt(m_device, e.localOffset, 30);
    const Reader header(local);
    if (header.u32(0) != localSig)
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 damaged").arg(e.name));
    const qint64 start = e.localOffset + 30 + header.u16(26) + header.u16(28);
    // Checks that the whole compressed range lies within the device before any of it is read.
    if (start + e.compressedSize > m_device.size())
        throw WorkbookError::damaged(QStringLiteral("zip entry %1 ends early").arg(e.name));
    return std::make_unique<EntryStream>(m_device, e, start);
}

std::optional<QByteArray> ZipArchive::read(const QString& name, qint64 maxSize) const {
    const std::unique_ptr<ByteSource> stream = open(name, maxSize);
    if (!stream)
        return std::nullopt;
    QByteArray bytes;
    char chunk[16384];
    // Reads 16 KiB at a time until the stream returns 0; a damaged entry throws from read instead.
    for (qint64 n; (n = stream->read(chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, qsizetype(n));
    return bytes;
}
