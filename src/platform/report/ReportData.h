#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

// A plain in-memory table handed to a report: column names and rows of values.
struct ReportTable {
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString& name) const; // case-insensitive; -1 when missing
    QVariant value(int row, const QString& column) const;

    // A copy of a model's rows. Column names come from the SQL record of a query model (also
    // behind proxies such as a grid's filter), else from the given names, else from the
    // horizontal headers. Values are read with Qt::EditRole; a query model is fetched whole.
    static ReportTable fromModel(QAbstractItemModel& model, const QStringList& names = {});
};

// What the calling window binds to a report: named datasets and variables (name -> text).
// Names are matched without regard to case.
class ReportData {
public:
    void setVariable(const QString& name, const QString& text);
    void setVariables(const QHash<QString, QString>& values);
    bool hasVariable(const QString& name) const;
    QString variable(const QString& name) const;
    QStringList variableNames() const;
    void clearVariables() { m_variables.clear(); }

    void setDataset(const QString& name, const ReportTable& table);
    void setDataset(const QString& name, QAbstractItemModel& model, const QStringList& names = {});
    const ReportTable* dataset(const QString& name) const;
    QStringList datasetNames() const;
    void clearDatasets() { m_datasets.clear(); }

private:
    struct Named {
        QString name;
        QString value;
    };
    QHash<QString, Named> m_variables; // by lower-case name
    QHash<QString, std::pair<QString, ReportTable>> m_datasets;
};
