#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>

// New values of many ledger rows, computed by a walk and written by one update statement:
// the statement reads them through the SQL function pending_value(id, k) (column k of the
// row's new values, null where the walk set NaN; k = -1 answers 1 when the row has new
// values, else 0). One batch is active at a time; it empties itself when it goes.
class PendingRowValues {
public:
    static constexpr int kMaxColumns = 10;
    using Values = std::array<double, kMaxColumns>;

    PendingRowValues();
    ~PendingRowValues();
    PendingRowValues(const PendingRowValues&) = delete;
    PendingRowValues& operator=(const PendingRowValues&) = delete;

    void set(qint64 id, const Values& values);
    bool isEmpty() const;
    void clear();

    // Runs "update <table> set <assignments> where <range> and pending_value(id,-1)=1";
    // the assignments use pending_value(id, k). Nothing runs when no row has new values.
    void write(const QString& table, const QString& assignments, const QString& range,
               const QVariantList& binds);
};

// On a server the statements read pending_value() from a temporary table of the session:
// fills it with the active batch's values when they changed since it was filled last. A
// statement that reads pending_value() runs this first (write(), and DirectStatement).
void stagePendingValues();
// Makes the session's temporary table of staged values on a server when it lacks it (before a
// statement that reads it is prepared).
void ensurePendingTable();

// On a server, an update of the shape write() runs ("update T set C=pending_value(id,k),...
// where R and pending_value(id,-1)=1") as a join with the staged values, which the server
// runs as one pass; any other statement is answered as it is.
QString pendingUpdateOnServer(const QString& sql);
