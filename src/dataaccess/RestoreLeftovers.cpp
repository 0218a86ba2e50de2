#include "dataaccess/RestoreLeftovers.h"

#include "dataaccess/DatabaseFiles.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kNotePrefix = QStringLiteral("kept-before-restore-");
// The last line of a note once the backup's data have replaced the set's.
const QString kReplaced = QStringLiteral("replaced");

// What a killed restore's note tells: null when the copy it names was not complete. Whether
// the set holds the backup's data is read from the note, or, for a set's file, from the stamp
// the file carries (a restore killed right after its data went in, before it noted so).
std::optional<KeptByKilledRestore> killedRestore(const QStringList& lines) {
    // setName, keptCopy, backup, setFile, stamp[, replaced]
    if (lines.size() < 5 || !QFileInfo(lines.at(1)).isFile())
        return std::nullopt;
    KeptByKilledRestore kept{lines.at(0), lines.at(1), lines.at(2)};
    const QString& setFile = lines.at(3);
    const QString& stamp = lines.at(4);
    kept.replaced = (lines.size() > 5 && lines.at(5) == kReplaced) ||
                    (!setFile.isEmpty() && !stamp.isEmpty() &&
                     readSetMarks(setFile, false).identity.stamp == stamp);
    return kept;
}

// Held shared by each running restore, taken whole by the removal of leftovers.
int openLockFile() {
    const QString path = dataPath(QStringLiteral("tmp/restore.lock"));
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void removeMatching(const QString& folder, const QStringList& patterns) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// Removes the working files, and with `takeNotes` the notes of kept copies, answering the
// complete copies they name; does nothing while a restore runs on the data folder.
QList<KeptByKilledRestore> removeLeftovers(bool takeNotes) {
    QList<KeptByKilledRestore> kept;
    const QString folder = dataDirLocation();
    if (!QDir(folder).exists())
        return kept;
    const int fd = openLockFile();
    if (fd < 0)
        return kept;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // With the journal, log and shared-memory files SQLite made beside a copy.
        removeMatching(folder, {QStringLiteral("*(恢复前)*.DAT.part*")});
        removeMatching(QDir(folder).filePath(QStringLiteral("data")),
                       {QStringLiteral("*.restore"), QStringLiteral("*.restore-*"),
                        QStringLiteral("*.restore.part"), QStringLiteral("*.restore.part-*")});
        const QDir tmp(QDir(folder).filePath(QStringLiteral("tmp")));
        for (const QString& name :
             tmp.entryList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(tmp.filePath(name)).removeRecursively();
        if (takeNotes) {
            for (const QString& name :
                 tmp.entryList({kNotePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
                QFile note(tmp.filePath(name));
                if (note.open(QIODevice::ReadOnly)) {
                    const QStringList lines = QString::fromUtf8(note.readAll()).split('\n');
                    note.close();
                    // A copy killed part way was removed above: nothing of it to tell.
                    if (const auto told = killedRestore(lines))
                        kept.append(*told);
                }
                note.remove();
            }
        }
    }
    ::close(fd);
    return kept;
}

} // namespace

RestoreUnderWay::RestoreUnderWay() : m_fd(openLockFile()) {
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

RestoreUnderWay::~RestoreUnderWay() {
    if (!m_note.isEmpty())
        QFile::remove(m_note);
    if (m_fd >= 0)
        ::close(m_fd); // gives the lock back
}

void RestoreUnderWay::keeping(const Note& kept) {
    if (!m_note.isEmpty())
        QFile::remove(m_note);
    m_note.clear();
    QTemporaryFile note(dataPath(QStringLiteral("tmp/") + kNotePrefix + QStringLiteral("XXXXXX")));
    note.setAutoRemove(false);
    if (!note.open())
        return;
    m_note = note.fileName();
    const QStringList lines{kept.setName, QFileInfo(kept.keptCopy).absoluteFilePath(),
                            QFileInfo(kept.backup).absoluteFilePath(),
                            kept.setFile.isEmpty() ? QString()
                                                   : QFileInfo(kept.setFile).absoluteFilePath(),
                            kept.stamp};
    note.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    note.close();
}

void RestoreUnderWay::replaced() {
    if (m_note.isEmpty())
        return;
    QFile note(m_note);
    if (note.open(QIODevice::Append))
        note.write((kReplaced + QLatin1Char('\n')).toUtf8());
}

void removeRestoreLeftovers() {
    removeLeftovers(false);
}

QList<KeptByKilledRestore> removeLeftoversAtStart() {
    return removeLeftovers(true);
}
