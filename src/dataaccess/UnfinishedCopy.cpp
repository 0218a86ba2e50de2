#include "dataaccess/UnfinishedCopy.h"

#include "dataaccess/DatabaseFiles.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kNotePrefix = QStringLiteral("unfinished-copy-");
const QString kPartSuffix = QStringLiteral(".part");

QString tmpFolder() {
    return QDir(dataDirLocation()).filePath(QStringLiteral("tmp"));
}

// Held shared by each copy while it runs, taken whole by the removal of leftovers.
int openLockFile(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("copy.lock"));
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// The part a note names; empty for a note written only in part (killed while it was written,
// before the part was made) or one that names no part.
QString notedPart(const QString& notePath) {
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(note.readAll());
    if (!text.endsWith(QLatin1Char('\n')))
        return {};
    const QString part = text.section(QLatin1Char('\n'), 0, 0);
    if (!QFileInfo(part).isAbsolute() || !part.endsWith(kPartSuffix))
        return {};
    return part;
}

} // namespace

UnfinishedCopy::UnfinishedCopy(const QString& targetPath)
    : m_target(targetPath), m_part(targetPath + kPartSuffix) {
    removeUnfinishedCopies();
    const QString notes = QFileInfo(dataPath(QStringLiteral("tmp/") + kNotePrefix)).absolutePath();
    m_fd = openLockFile(notes);
    if (m_fd >= 0) {
        while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    // Noted before the part is made: a program killed at any moment after leaves nothing behind
    // that no note names.
    QTemporaryFile note(QDir(notes).filePath(kNotePrefix + QStringLiteral("XXXXXX")));
    note.setAutoRemove(false);
    if (note.open()) {
        m_note = note.fileName();
        note.write((QFileInfo(m_part).absoluteFilePath() + QLatin1Char('\n')).toUtf8());
        note.close();
    }
    removeDatabaseFiles(m_part);
    m_made = createPrivateFile(m_part);
}

UnfinishedCopy::~UnfinishedCopy() {
    if (m_made && !m_completed)
        removeDatabaseFiles(m_part);
    if (!m_note.isEmpty())
        QFile::remove(m_note);
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock back
}

bool UnfinishedCopy::complete() {
    if (!m_made)
        return false;
    QFile::remove(m_target);
    if (!QFile::rename(m_part, m_target))
        return false; // the part goes with this object
    m_completed = true;
    return true;
}

void removeUnfinishedCopies() {
    const QString folder = tmpFolder();
    if (!QFileInfo(folder).isDir())
        return; // no note without it
    const int fd = openLockFile(folder);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const QDir tmp(folder);
        for (const QString& name :
             tmp.entryList({kNotePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
            const QString note = tmp.filePath(name);
            const QString part = notedPart(note);
            if (!part.isEmpty()) {
                removeDatabaseFiles(part);
                // Kept for a later start while the part's folder cannot be reached (a disk not
                // connected) or the part cannot be removed.
                if (!QFileInfo(QFileInfo(part).absolutePath()).isDir() || QFileInfo::exists(part))
                    continue;
            }
            QFile::remove(note);
        }
    }
    ::close(fd);
}
