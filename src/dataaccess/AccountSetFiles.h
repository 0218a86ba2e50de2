#pragma once

#include <QString>
#include <QStringList>

// What start-up finds in the data folder before it opens or makes anything.
struct DataFolderState {
    QString folder;             // the data folder (dataDirLocation())
    QString fault;              // set when the program cannot work there (a read-only folder)
    bool folderMissing = false; // the folder the user chose (JXC_HOME) is not there
    bool firstStart = false;    // no data/ folder yet: the databases are made without asking
    QStringList missing;        // built-in databases missing from an existing data/ folder
};
DataFolderState inspectDataFolder();

// Makes data/jxc.db (every table with its seed rows) and data/codeinfo.db (the catalogue with
// the built-in set's row) when they are missing, as on the first start of a new data folder.
// Leaves the working connection closed.
void ensureBuiltInDatabases();

// Builds a new account-set database data/<fileName> from the table registry. The file is
// written under a temporary name and moved into place only when complete. The working
// connection is left closed. Raises DbError when the file exists or cannot be built.
void createAccountSetDatabase(const QString& fileName);

// Builds the catalogue data/codeinfo.db with the built-in set "100001" on jxc.db.
void createCatalogDatabase();
