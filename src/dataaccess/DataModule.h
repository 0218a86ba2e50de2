#pragma once

#include "dataaccess/DmQuery.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class DbError;
class Prompt;

// The single owner of the connections and of the shared, named queries that the windows
// bind their grids to (Q_Goods, Q_Jhsp, ...). Created once by the program and kept until
// exit; the global F_DataModule points at it.
class TF_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TF_DataModule(QObject* parent = nullptr);
    ~TF_DataModule() override;

    // Connects the working connection to the built-in set.
    void DataModuleCreate();

    // A shared query by its name; an unknown name raises DbError.
    DmQuery& query(const QString& name) const;
    bool hasQuery(const QString& name) const { return m_queries.contains(name); }

    DmQuery& QueryTmp() const { return query(QStringLiteral("QueryTmp")); }
    DmQuery& QueryTmp2() const { return query(QStringLiteral("QueryTmp2")); }
    DmQuery& QuerySelect() const { return query(QStringLiteral("QuerySelect")); }
    DmQuery& QueryTmpZT() const { return query(QStringLiteral("QueryTmpZT")); }
    DmQuery& QueryXtzt() const { return query(QStringLiteral("QueryXtzt")); }

    // Closes every query (before a restore, a clearing or a switch of account set).
    void closeAllQueries();
    void closeQueriesOn(const QString& connection);

    enum class ErrorOutcome { Continue, Quit };
    // The application-wide handler of errors no caller caught: an error that names the
    // built-in database file ends the program, as "数据库格式不可识别！" when the file is not
    // a database of ours and in its own words for any other cause (a read-only file, a full
    // disk); any other error is shown as it is and the program goes on. The database's own
    // text stays in the error log.
    static ErrorOutcome ApplicationEvents1Exception(const DbError& error, Prompt& prompt);

private:
    void addQuery(const QString& name, const QString& connection, const QString& declared = {});
    QHash<QString, DmQuery*> m_queries;
};

extern QPointer<TF_DataModule> F_DataModule;
