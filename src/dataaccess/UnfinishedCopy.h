#pragma once

#include <QString>

// A whole copy of a set's data (a backup, the settlement's copy, the copies a restore makes, a
// server's dump) is written as "<target>.part" and takes the target's name only once complete,
// so that a backup is complete under its name or absent. While the part is written, a note in
// the data folder's tmp/ names it: a copy that ends removes its part (unless it became the
// target) and its note; a program killed during the copy leaves both, and
// removeUnfinishedCopies removes the part the note names, with the journal, log and
// shared-memory files SQLite made beside it. Nothing else is ever removed: a file is taken for a
// leftover only when a note of this program names it, whatever folder it is in.
class UnfinishedCopy {
public:
    // Removes what killed copies left when none runs, notes "<targetPath>.part" and makes it,
    // new and empty, readable and writable by its owner only (replacing a leftover of the same
    // name).
    explicit UnfinishedCopy(const QString& targetPath);
    // A part that did not become the target is removed, and the note with it.
    ~UnfinishedCopy();
    UnfinishedCopy(const UnfinishedCopy&) = delete;
    UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;

    // False when the part could not be made.
    bool made() const { return m_made; }
    const QString& path() const { return m_part; }

    // The complete part takes the target's name, replacing a file of that name. False when it
    // cannot (the part is then removed).
    bool complete();

private:
    QString m_target;
    QString m_part;
    QString m_note;
    int m_fd = -1;
    bool m_made = false;
    bool m_completed = false;
};

// Removes the parts that copies killed before they were complete left, in any folder, with
// their notes (a note stays while its part's folder cannot be reached, for a later start); does
// nothing while a copy runs (in this program or another on the same data folder): at start-up,
// and before each copy.
void removeUnfinishedCopies();
