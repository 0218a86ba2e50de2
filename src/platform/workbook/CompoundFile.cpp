#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/WorkbookError.h"

#include <QIODevice>

#include <cstring>

namespace {

// The header: signature, versions, byte order, sector sizes, counts and first sectors of the
// directory, the mini FAT and the DIFAT, then the first 109 FAT sector numbers.
constexpr char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr int headerSize = 512;
constexpr quint32 maxRegularSector = 0xFFFFFFFA;
constexpr int miniShift = 6;
constexpr int directoryEntrySize = 128;
constexpr int maxEntries = 65536;

quint16 u16(const char* p) {
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint32 u32(const char* p) {
    return quint32(u16(p)) | (quint32(u16(p + 2)) << 16);
}

[[noreturn]] void damaged(const QString& what) {
    throw WorkbookError::damaged(QStringLiteral("compound file: ") + what);
}

void readFromDevice(QIODevice& device, qint64 pos, char* out, qint64 length) {
    if (pos < 0 || length < 0 || pos > device.size() || length > device.size() - pos ||
        !device.seek(pos) || device.read(out, length) != length)
        damaged(QStringLiteral("ends early"));
}

} // namespace

void CompoundStream::read(qint64 pos, char* out, qint64 length) const {
    if (pos < 0 || length < 0 || pos > m_size || length > m_size - pos)
        damaged(QStringLiteral("read past a stream's end"));
    if (!m_device) {
        std::memcpy(out, m_data.constData() + pos, size_t(length));
        return;
    }
    const qint64 sectorSize = qint64(1) << m_shift;
    while (length > 0) {
        // A run of sectors that follow each other in the file is read at once.
        size_t index = size_t(pos >> m_shift);
        const qint64 offset = pos & (sectorSize - 1);
        qint64 run = sectorSize - offset;
        while (run < length && index + 1 < m_sectors.size() &&
               m_sectors[index + 1] == m_sectors[index] + 1) {
            ++index;
            run += sectorSize;
        }
        const qint64 n = qMin(run, length);
        const qint64 at = (qint64(m_sectors[size_t(pos >> m_shift)]) + 1) * sectorSize + offset;
        readFromDevice(*m_device, at, out, n);
        pos += n;
        out += n;
        length -= n;
    }
}

bool CompoundFile::hasSignature(QIODevice& device) {
    char head[8];
    return device.seek(0) && device.read(head, 8) == 8 && std::memcmp(head, signature, 8) == 0;
}

CompoundFile::CompoundFile(QIODevice& device) : m_device(device) {
    char header[headerSize];
    if (device.size() < headerSize || !device.seek(0) ||
        device.read(header, headerSize) != headerSize)
        damaged(QStringLiteral("no header"));
    if (std::memcmp(header, signature, 8) != 0)
        damaged(QStringLiteral("no signature"));
    m_shift = u16(header + 0x1E);
    if (m_shift != 9 && m_shift != 12)
        damaged(QStringLiteral("sector size %1").arg(m_shift));
    const qint64 sectorSize = qint64(1) << m_shift;
    // A last sector cut short still counts; reading past the file's end is refused.
    m_sectorCount = (device.size() - sectorSize + sectorSize - 1) / sectorSize;
    if (m_sectorCount <= 0)
        damaged(QStringLiteral("no sectors"));
    const quint32 firstDirectory = u32(header + 0x30);
    m_miniCutoff = u32(header + 0x38);
    const quint32 firstMiniFat = u32(header + 0x3C);
    const quint32 firstDifat = u32(header + 0x44);
    const qint64 difatCount = u32(header + 0x48);

    // The FAT's sectors: 109 in the header, the rest in the chain of DIFAT sectors, each
    // ending with the number of the next.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(header + 0x4C + 4 * i);
        if (s <= maxRegularSector)
            fatSectors.push_back(s);
    }
    const int perSector = int(sectorSize / 4);
    quint32 next = firstDifat;
    for (qint64 n = 0; next <= maxRegularSector && n < difatCount; ++n) {
        if (n >= m_sectorCount)
            damaged(QStringLiteral("DIFAT loops"));
        const QByteArray d = sector(next);
        for (int i = 0; i < perSector - 1; ++i) {
            const quint32 s = u32(d.constData() + 4 * i);
            if (s <= maxRegularSector)
                fatSectors.push_back(s);
        }
        next = u32(d.constData() + 4 * (perSector - 1));
    }
    if (qint64(fatSectors.size()) > m_sectorCount)
        damaged(QStringLiteral("FAT larger than the file"));
    // Entries for sectors past the file's end could name nothing readable: leave them out.
    for (quint32 s : fatSectors) {
        if (qint64(m_fat.size()) >= m_sectorCount)
            break;
        const QByteArray d = sector(s);
        for (int i = 0; i < perSector && qint64(m_fat.size()) < m_sectorCount; ++i)
            m_fat.push_back(u32(d.constData() + 4 * i));
    }

    // Workbooks hold a handful of entries; past maxEntries the directory is not read.
    const std::vector<quint32> directory =
        chain(m_fat, firstDirectory, maxEntries / (sectorSize / directoryEntrySize));
    for (quint32 s : directory) {
        const QByteArray d = sector(s);
        for (int at = 0; at + directoryEntrySize <= d.size(); at += directoryEntrySize) {
            const char* e = d.constData() + at;
            Entry entry;
            const int nameBytes = qBound(0, int(u16(e + 64)), 64);
            const int chars = qMax(0, nameBytes / 2 - 1); // the length counts the final null
            entry.name.resize(chars);
            for (int i = 0; i < chars; ++i)
                entry.name[i] = QChar(u16(e + 2 * i));
            entry.type = quint8(e[66]);
            entry.start = u32(e + 116);
            // Version 3 files keep only 32 bits of size; the upper word may hold anything.
            entry.size = m_shift == 9
                             ? qint64(u32(e + 120))
                             : qint64(u32(e + 120)) | (qint64(u32(e + 124) & 0x7FFF) << 32);
            m_entries.push_back(entry);
        }
    }
    if (m_entries.empty() || m_entries.front().type != 5)
        damaged(QStringLiteral("no root entry"));

    if (firstMiniFat <= maxRegularSector) {
        for (quint32 s : chain(m_fat, firstMiniFat, m_sectorCount)) {
            const QByteArray d = sector(s);
            for (int i = 0; i < perSector; ++i)
                m_miniFat.push_back(u32(d.constData() + 4 * i));
        }
    }
}

QByteArray CompoundFile::sector(quint32 index) const {
    if (qint64(index) >= m_sectorCount)
        damaged(QStringLiteral("sector %1 outside the file").arg(index));
    const qint64 sectorSize = qint64(1) << m_shift;
    const qint64 at = (qint64(index) + 1) * sectorSize;
    // The last sector may be cut short: the rest reads as zeros.
    QByteArray bytes(sectorSize, '\0');
    readFromDevice(m_device, at, bytes.data(), qMin(sectorSize, m_device.size() - at));
    return bytes;
}

// The sectors of a chain, at most maxLength of them; a chain ends at any special number.
std::vector<quint32> CompoundFile::chain(const std::vector<quint32>& table, quint32 start,
                                         qint64 maxLength) const {
    std::vector<quint32> sectors;
    std::vector<bool> seen(table.size());
    for (quint32 s = start; s <= maxRegularSector && qint64(sectors.size()) < maxLength;
         s = table[s]) {
        if (s >= table.size())
            damaged(QStringLiteral("chain leaves its table at %1").arg(s));
        if (seen[s])
            damaged(QStringLiteral("chain loops at %1").arg(s));
        seen[s] = true;
        sectors.push_back(s);
    }
    return sectors;
}

// A stream in ordinary sectors; a chain shorter than the size the directory gives ends the
// stream with the chain.
CompoundStream CompoundFile::sectorStream(quint32 start, qint64 size) const {
    CompoundStream stream;
    stream.m_device = &m_device;
    stream.m_shift = m_shift;
    stream.m_sectors = chain(m_fat, start, (size + (qint64(1) << m_shift) - 1) >> m_shift);
    stream.m_size = qMin(size, qint64(stream.m_sectors.size()) << m_shift);
    return stream;
}

CompoundStream CompoundFile::open(const Entry& entry) const {
    if (entry.size >= m_miniCutoff)
        return sectorStream(entry.start, entry.size);
    // A small stream: 64-byte sectors of the mini stream, which is the root entry's stream
    // in ordinary sectors.
    const Entry& root = m_entries.front();
    const CompoundStream container = sectorStream(root.start, root.size);
    const std::vector<quint32> mini = chain(m_miniFat, entry.start, (entry.size + 63) >> miniShift);
    CompoundStream stream;
    stream.m_data.resize(qsizetype(mini.size()) << miniShift);
    for (size_t i = 0; i < mini.size(); ++i)
        container.read(qint64(mini[i]) << miniShift, stream.m_data.data() + (i << miniShift),
                       qint64(1) << miniShift);
    stream.m_size = qMin(entry.size, qint64(stream.m_data.size()));
    return stream;
}

std::optional<CompoundStream> CompoundFile::stream(const QStringList& names) const {
    for (const QString& name : names)
        for (const Entry& e : m_entries)
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return open(e);
    return std::nullopt;
}
