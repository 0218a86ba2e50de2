#pragma once

#include "platform/workbook/XmlScanner.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QBuffer;
class QIODevice;

// The entries of a zip archive, for reading the parts of an .xlsx workbook: the directory
// is read at once, an entry as a stream (inflated a chunk at a time, its size and check
// verified as it goes). Stored and deflated entries, Zip64 sizes; entry names are matched
// without regard to case, with "\" taken for "/". Raises WorkbookError when the data is no
// zip archive or an entry is damaged.
//
// (QuaZip cannot be used here: it exports minizip's zip/unz functions under their own
// names, as does the system minizip that libxlsxwriter calls, so in one program one of the
// two libraries ends up calling the other's code.)
class ZipArchive {
public:
    // Over a device open for reading that can seek (a file); the device outlives the archive.
    explicit ZipArchive(QIODevice& device);
    // Over bytes in memory.
    explicit ZipArchive(QByteArray data);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const;
    // The entry as a stream; null when the archive has no such entry. An entry whose size
    // is over maxSize raises WorkbookError::partTooLarge, before anything is inflated.
    // One stream at a time.
    std::unique_ptr<ByteSource> open(const QString& name, qint64 maxSize) const;
    // The whole entry; nullopt when the archive has no such entry.
    std::optional<QByteArray> read(const QString& name, qint64 maxSize = qint64(1) << 30) const;

    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

private:
    void readDirectory();

    std::unique_ptr<QBuffer> m_buffer; // when made over bytes
    QIODevice& m_device;
    QHash<QString, Entry> m_entries; // by folded name
};
