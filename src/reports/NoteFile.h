#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The notepad's file note.rtf beside the program (one for every operator and account set of
// the installation). Several operators may have it open at once: a save that finds the file
// changed since it was loaded keeps the other save's text after its own, under a marked line,
// instead of replacing it.
class NoteFile {
public:
    explicit NoteFile(QString path);

    // Replaces the document's content by the file's (empty when there is none) and remembers
    // what was read.
    void load(QTextDocument& document);

    enum class Saved {
        Written,   // the document replaced the file
        Merged,    // another save came between: the file holds the document, then its text
        Unchanged, // nothing was edited and the file exists: left as it is
    };
    // Writes the document (edited tells whether it changed since load) and remembers the
    // file's new content. Raises nothing; false in ok when the file could not be written.
    Saved save(const QTextDocument& document, bool edited, bool* ok = nullptr);

    const QString& path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_loaded;
    bool m_existed = false;
};

// note.rtf in the program's data folder.
QString notePath();
