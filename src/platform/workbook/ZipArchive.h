#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The entries of a zip archive held in memory, for reading the parts of an .xlsx workbook.
// Stored and deflated entries; entry names are matched without regard to case. Raises
// WorkbookError when the data is no zip archive or an entry is damaged.
//
// (QuaZip cannot be used here: it exports minizip's zip/unz functions under their own
// names, as does the system minizip that libxlsxwriter calls, so in one program one of the
// two libraries ends up calling the other's code.)
class ZipArchive {
public:
    explicit ZipArchive(QByteArray data);

    // The entry's bytes; nullopt when the archive has no such entry.
    std::optional<QByteArray> read(const QString& name) const;

    // Largest entry read (uncompressed).
    static constexpr qint64 maxEntrySize = qint64(1) << 30;

private:
    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

    QByteArray m_data;
    QHash<QString, Entry> m_entries; // by lower-case name
};
