#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

// One stream of a compound file, read a piece at a time from the device.
class CompoundStream {
public:
    qint64 size() const { return m_size; }
    // length bytes from pos into out; raises WorkbookError past the end or when the device
    // cannot give them.
    void read(qint64 pos, char* out, qint64 length) const;

private:
    friend class CompoundFile;
    QIODevice* m_device = nullptr;
    int m_shift = 9;
    std::vector<quint32> m_sectors; // a stream in the file's sectors
    QByteArray m_data;              // a small stream, read whole from the mini stream
    qint64 m_size = 0;
};

// The container of an Excel 97-2003 workbook (and of other OLE documents): a file of
// sectors of 512 or 4096 bytes, chained through an allocation table (the FAT, listed in the
// header and in DIFAT sectors), with a directory of named streams; streams below the
// cut-off size (4096 bytes) live in 64-byte sectors of the mini stream, chained through the
// mini FAT. Every number read from the file is checked against the file's size and every
// chain against loops, so a damaged file raises WorkbookError rather than reading wrong.
class CompoundFile {
public:
    // The device must stay open while the file and its streams are read.
    explicit CompoundFile(QIODevice& device);

    // Whether the device starts with a compound file's signature.
    static bool hasSignature(QIODevice& device);

    // The first stream whose name equals one of these (without regard to case), tried in
    // this order; nullopt when there is none.
    std::optional<CompoundStream> stream(const QStringList& names) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        qint64 size = 0;
    };

    QByteArray sector(quint32 index) const;
    std::vector<quint32> chain(const std::vector<quint32>& table, quint32 start,
                               qint64 maxLength) const;
    CompoundStream sectorStream(quint32 start, qint64 size) const;
    CompoundStream open(const Entry& entry) const;

    QIODevice& m_device;
    int m_shift = 9;
    qint64 m_sectorCount = 0; // sectors the file holds after its header
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<Entry> m_entries;
};
