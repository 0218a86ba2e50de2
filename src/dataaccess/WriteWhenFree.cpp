#include "dataaccess/WriteWhenFree.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/WritesWhenFree.h"

WriteWhenFree::WriteWhenFree(QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &WriteWhenFree::retry);
}

bool WriteWhenFree::run(Write write) {
    m_write = std::move(write);
    m_timer.stop();
    if (tryNow())
        return true;
    m_timer.start();
    return false;
}

void WriteWhenFree::cancel() {
    m_write = {};
    m_timer.stop();
}

bool WriteWhenFree::tryNow() {
    if (!writeLockFreeNow(m_connection))
        return false;
    try {
        // Another program may take the lock between the look and the write: the write then
        // waits for it as any write does.
        const Write write = m_write;
        write();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Busy)
            throw;
        return false;
    }
    m_write = {};
    return true;
}

void WriteWhenFree::retry() {
    if (!m_write)
        return;
    // Never inside an operation of the window's: its transaction holds the connection.
    if ((m_mayTry && !m_mayTry()) || Transaction::active(m_connection)) {
        m_timer.start();
        return;
    }
    try {
        if (!tryNow()) {
            m_timer.start();
            return;
        }
    } catch (const DbError&) {
        m_write = {};
        return;
    }
    emit written();
}
