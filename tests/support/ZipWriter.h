#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A writer of zip archives and of the parts of a minimal .xlsx workbook, for tests and
// benchmarks that need workbooks libxlsxwriter does not write: hand-made XML, damaged
// archives, zip bombs.
namespace zip {

struct Part {
    Part(const QString& n = {}, const QByteArray& d = {}) : name(n), data(d) {}

    QString name;
    QByteArray data; // written stored, or deflated with deflate
    bool deflate = false;
    // A part deflated elsewhere: its deflated bytes, inflated size and CRC (data unused).
    QByteArray deflated;
    qint64 size = -1;
    quint32 crc = 0;
    // The inflated size the headers give, when it must differ from the true one.
    qint64 declaredSize = -1;
};

QByteArray archive(const QList<Part>& parts);

// Raw deflate of data, ended; with fullFlush, flushed so that the result can be repeated
// and followed by more blocks (and not ended).
QByteArray deflateRaw(const QByteArray& data, bool fullFlush = false);
// The last, empty block of a deflate stream made of flushed pieces.
QByteArray deflateEnd();

// The parts of a workbook of one sheet "表一" around the sheet's XML; shared strings and
// styles are left out when null.
QList<Part> minimalXlsx(const QByteArray& sheetXml, const QByteArray& workbookPr = {},
                        const QByteArray& sharedStrings = {}, const QByteArray& styles = {});
// A worksheet part around the rows.
QByteArray sheetXml(const QByteArray& rows);
// Rows of inline texts from row 1 on (an empty text is no cell, an empty list an empty row);
// with farCell, then the one number cell XFD1048576, which stretches the sheet's stated size
// to the largest a sheet has.
QByteArray textRows(const QList<QStringList>& rows, bool farCell = false);

} // namespace zip
