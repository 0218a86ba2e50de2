#pragma once

// What a restore writes into the data folder while it runs: the copy of the set's present data
// under its temporary name ("<set>(恢复前)<stamp>.DAT.part"), a file set's checked copy of the
// backup ("data/<set file>.restore") and a server restore's working folder ("tmp/restore-*",
// whose restore.sql holds the whole backup as SQL). A restore that ends removes its own; one
// that was killed leaves them. Each restore holds a RestoreUnderWay while it runs, so that the
// files of a restore still running (in this program or another on the same data folder) are
// never taken for leftovers.
class RestoreUnderWay {
public:
    RestoreUnderWay();
    ~RestoreUnderWay();
    RestoreUnderWay(const RestoreUnderWay&) = delete;
    RestoreUnderWay& operator=(const RestoreUnderWay&) = delete;

private:
    int m_fd = -1;
};

// Removes what killed restores left in the data folder, unless a restore runs there now; at
// start-up and before a restore.
void removeRestoreLeftovers();
