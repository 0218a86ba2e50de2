#pragma once

#include "platform/workbook/CompoundFile.h"

#include <QByteArray>
#include <QString>

// The records of a BIFF workbook stream, one after the other: each a 16-bit type, a 16-bit
// length and that many bytes. Reads through a window of the stream, so a stream of any size
// is read in little memory.
class BiffRecords {
public:
    static constexpr quint16 continueType = 0x003C;

    explicit BiffRecords(const CompoundStream& stream) : m_stream(stream) {}

    void seek(qint64 pos) { m_pos = pos; }
    // Reads the next record; false at the end of the stream. Raises WorkbookError for a
    // record that runs past the end.
    bool next();
    quint16 type() const { return m_type; }
    const QByteArray& data() const { return m_data; }
    // The type of the record after this one, 0 at the end.
    quint16 peekType();

private:
    void read(qint64 pos, char* out, qint64 length);

    const CompoundStream& m_stream;
    qint64 m_pos = 0;
    quint16 m_type = 0;
    QByteArray m_data;
    QByteArray m_window;
    qint64 m_windowStart = 0;
};

// Reads the values of a record in order, and on into the CONTINUE records that follow it
// when records is given (long texts and the shared-string table go on in those). Raises
// WorkbookError when the data ends early.
class BiffCursor {
public:
    explicit BiffCursor(const QByteArray& data, BiffRecords* records = nullptr)
        : m_data(data), m_records(records) {}

    quint8 u8();
    quint16 u16();
    quint32 u32();
    void skip(qint64 count);
    bool atEnd();
    // A BIFF8 string: its length (of lengthBytes, 1 or 2 bytes), an option byte (16-bit
    // characters, rich-text runs, phonetic data), then the characters; the runs and the
    // phonetic data are passed over. Where the characters go on in a CONTINUE record, that
    // record starts with its own option byte.
    QString unicodeString(int lengthBytes);
    // count bytes.
    QByteArray bytes(qint64 count);

private:
    bool nextSegment();
    void take(char* out, qint64 count);

    QByteArray m_data;
    qint64 m_pos = 0;
    BiffRecords* m_records;
};
