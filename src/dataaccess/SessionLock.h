#pragma once

#include <QString>

// One operator works in one session on an account set at a time. Pending lines, scratch rows
// and the number-clash repair tell sessions apart by the operator's name, so two sessions of
// one operator (one shared login on two desktops) would take each other's numbers, lines and
// documents. A session therefore holds a lock on the file data/<set file>.<operator key>.session
// for as long as the operator is logged in. The system drops the lock when the program ends,
// however it ends (a crash or a kill included): a session that died never blocks a login.
// On a server set the lock is the server's: an advisory lock held by a connection of the
// session's own, which the server drops when the connection ends, however it ends.
class SessionLock {
public:
    SessionLock() = default;
    ~SessionLock();
    SessionLock(SessionLock&& other) noexcept;
    SessionLock& operator=(SessionLock&& other) noexcept;
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Takes the lock of the operator on the set's database file (a name inside data/). False
    // when another live session holds it; *holder then says where and since when ("主机 pc1，
    // 2019-03-05 14:07 登录"), or that the lock file cannot be used.
    bool acquire(const QString& dbFile, const QString& operatorName, QString* holder = nullptr);
    void release();
    bool held() const { return m_fd >= 0 || !m_connection.isEmpty(); }
    bool holds(const QString& dbFile, const QString& operatorName) const;
    const QString& path() const { return m_path; }

    // The server process of the connection holding a server lock (0 for a file lock).
    qint64 serverPid() const { return m_pid; }

private:
    bool acquireOnServer(const QString& dbFile, const QString& operatorName, QString* holder);

    int m_fd = -1;
    QString m_path;
    QString m_connection; // the connection that holds a server lock
    qint64 m_pid = 0;
};

// The session of the operator logged in by this program (none before the first login).
SessionLock& currentSession();

// True when a session other than `own` is logged in on the set.
bool accountSetInUse(const QString& dbFile, const SessionLock* own = nullptr);
