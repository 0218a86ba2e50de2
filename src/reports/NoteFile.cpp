/*
 * Reads and writes the notepad's RTF file without overwriting another operator's save. load
 * records the bytes it read and whether the file existed. save compares the file's current bytes
 * with those recorded before writing. When they differ, the file gets the document, then a
 * timestamped separator, then the other text. After a successful write, the written bytes become
 * the baseline for the next save.
 */
#include "reports/NoteFile.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/widgets/RtfText.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

bool readFile(const QString& path, QByteArray& bytes) {
    QFile f(path);
    // A missing file and an unreadable one both return false, and bytes keeps what it held.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old note in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

} // namespace

QString notePath() {
    return dataPath(QStringLiteral("note.rtf"));
}

NoteFile::NoteFile(QString path) : m_path(std::move(path)) {}

void NoteFile::load(QTextDocument& document) {
    m_loaded.clear();
    // The baseline is cleared first, so a missing file leaves an empty baseline and m_existed
    // false.
    m_existed = readFile(m_path, m_loaded);
    rtfToDocument(m_loaded, document);
}

NoteFile::Saved NoteFile::save(const QTextDocument& document, bool edited, bool* ok) {
    QByteArray now;
    const bool exists = readFile(m_path, now);
    // An unedited note over an existing file is not written, even if someone else changed that
    // file. An unedited note is still written when the file is missing, which creates the file.
    if (!edited && exists) {
        if (ok)
            *ok = true;
        return Saved::Unchanged;
    }
    // The file counts as changed only if it exists now and either did not exist at load or holds
    // other bytes; a file deleted meanwhile gets the document alone.
    const bool changed = exists && (!m_existed || now != m_loaded);
    QByteArray bytes;
    if (changed) {
        // Ours first, then the other operator's text under a marked line.
        QTextDocument merged;
        QTextCursor cursor(&merged);
        cursor.insertFragment(QTextDocumentFragment(&document));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("—— 以下为其他操作员于 %1 前保存的便签内容 ——")
                              .arg(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
        cursor.insertBlock();
        QTextDocument theirs;
        rtfToDocument(now, theirs);
        cursor.insertFragment(QTextDocumentFragment(&theirs));
        bytes = documentToRtf(merged);
    } else {
        bytes = documentToRtf(document);
    }
    const bool written = writeFile(m_path, bytes);
    if (ok)
        *ok = written;
    // On a failed write the old baseline stays, so the next save compares against the same bytes
    // again.
    if (written) {
        m_loaded = bytes;
        m_existed = true;
    }
    // Merged is returned even when the write failed; only ok tells whether the file was written.
    return changed ? Saved::Merged : Saved::Written;
}
