#pragma once

#include <QString>

// Makes a file or folder read-only for the length of a test: without write permission for an
// ordinary user, immutable (chattr +i) for root, whom permissions do not stop. effective()
// tells whether the program now sees it as not writable; the destructor undoes it.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    bool effective() const;

private:
    QString m_path;
    bool m_immutable = false;
};

// The permission bits of a file or folder in octal ("600", "700").
QString fileMode(const QString& path);

// A full disk for the length of a scope: no file of the process grows past the given size
// (a write past it fails as on a full disk, instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long m_old;
};
