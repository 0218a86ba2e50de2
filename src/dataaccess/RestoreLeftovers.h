#pragma once

#include <QList>
#include <QString>

// What a restore writes into the data folder while it runs, each under a name of its own:
//  - "data/<set file>.restore.part", with its journal: the backup being copied beside the set;
//  - "data/<set file>.restore", with its journal, log and shared memory: that copy, complete,
//    while it is brought up to date and checked;
//  - "<set>(恢复前)<stamp>.DAT.part", with its journal: the set's present data being kept (a
//    server set's as a dump), which becomes "<set>(恢复前)<stamp>.DAT" once complete;
//  - "tmp/restore-*/": a server restore's working folder, whose restore.sql holds the whole
//    backup as SQL;
//  - "tmp/kept-before-restore-*": the note of where the present data are kept, written before
//    they are copied, and whether the backup's data replaced them; it goes only once the
//    operator was told that the restore ended.
// The server's tools it runs end with the program, and a password typed at login reaches them
// in memory only (dataaccess/ServerBackup), so that nothing else of a restore outlives it. A
// restore that ends removes its own files; one that was killed leaves them. Each restore holds a
// RestoreUnderWay while it runs, so that the files of a restore still running (in this program
// or another on the same data folder) are never taken for leftovers.
class RestoreUnderWay {
public:
    RestoreUnderWay();
    ~RestoreUnderWay();
    RestoreUnderWay(const RestoreUnderWay&) = delete;
    RestoreUnderWay& operator=(const RestoreUnderWay&) = delete;

    // What a restore notes before the present data of a set are copied.
    struct Note {
        QString setName;
        QString keptCopy; // where the present data are kept
        QString backup;   // the backup file restored
        QString setFile;  // the set's database file; empty for a set on a server
        QString stamp;    // the stamp the restored data carry (SetIdentity.h)
    };

    // Notes, before the present data of the set are copied to note.keptCopy, where they will
    // be: the note goes with the restore when it ends, and a restore killed once the copy was
    // complete leaves it for the next start (removeLeftoversAtStart).
    void keeping(const Note& note);
    // Notes that the backup's data have replaced the set's.
    void replaced();

private:
    int m_fd = -1;
    QString m_note;
};

// Removes what killed restores left in the data folder, unless a restore runs there now;
// before a restore.
void removeRestoreLeftovers();

// The data of a set as they were before a restore that was killed, kept whole, and what the
// set holds now.
struct KeptByKilledRestore {
    QString setName;
    QString path;
    QString backup;        // the backup file restored
    bool replaced = false; // the set holds the backup's data; else its data as they were
};

// At start-up: removes what killed restores left, as removeRestoreLeftovers does, and answers
// the complete copies of a set's data they kept, each once (their notes go with it).
QList<KeptByKilledRestore> removeLeftoversAtStart();
