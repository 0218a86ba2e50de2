/*
 * Turns item models into plain report tables and keeps a report's named variables and datasets.
 * fromModel first fetches the model whole, then looks past any proxies to the source model to
 * choose column names. It copies rows in one of two ways: in a single pass through a paged grid
 * source, or cell by cell with Qt::EditRole. Variables and datasets are stored under their
 * lower-cased name, together with the name as last given, so lookups ignore case while the name
 * lists keep the caller's spelling.
 */
#include "platform/report/ReportData.h"

#include "platform/grid/GridSource.h"

#include <QAbstractProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

// A linear, case-insensitive scan; with duplicate names the first column wins.
int ReportTable::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportTable::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    // An unknown column, a row out of range, or a row shorter than the columns all give a null
    // QVariant.
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return {};
    return rows.at(row).at(c);
}

ReportTable ReportTable::fromModel(QAbstractItemModel& model, const QStringList& names) {
    ReportTable t;
    // Fetched first so that rowCount() below covers every row of a model that loads lazily.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    const QAbstractItemModel* source = &model;
    // Unwraps nested proxies down to the model that holds the data.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source))
        source = proxy->sourceModel();
    const int columnCount = model.columnCount();
    // Given names win; a query model's record is used only when its field count equals the outer
    // model's column count.
    if (!names.isEmpty()) {
        t.columns = names;
    } else if (const auto* query = qobject_cast<const QSqlQueryModel*>(source);
               query && query->record().count() == columnCount) {
        for (int c = 0; c < columnCount; ++c)
            t.columns << query->record().fieldName(c);
    } else {
        for (int c = 0; c < columnCount; ++c)
            t.columns << model.headerData(c, Qt::Horizontal, Qt::EditRole).toString();
    }
    // A paged model (its proxies neither filter nor sort then) is read by one statement
    // rather than page by page.
    if (auto* paged = dynamic_cast<GridSource*>(const_cast<QAbstractItemModel*>(source));
        paged && paged->isPaged()) {
        paged->forEachRow([&t](const QVariantList& values) {
            t.rows << values;
            return true;
        });
        return t;
    }
    const int rowCount = model.rowCount();
    t.rows.reserve(rowCount);
    // Read through the outer model, so any proxy's filter and sort apply.
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row << model.index(r, c).data(Qt::EditRole);
        t.rows << row;
    }
    return t;
}

void ReportData::setVariable(const QString& name, const QString& text) {
    // Insert replaces an entry of the same name in any case and keeps the latest spelling. For
    // example, "Total" set to "1" and then "TOTAL" set to "2" leaves one entry, named TOTAL,
    // holding "2".
    m_variables.insert(name.toLower(), {name, text});
}

void ReportData::setVariables(const QHash<QString, QString>& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
        setVariable(it.key(), it.value());
}

bool ReportData::hasVariable(const QString& name) const {
    return m_variables.contains(name.toLower());
}

QString ReportData::variable(const QString& name) const {
    // An unknown name yields an empty Named, so an empty string.
    return m_variables.value(name.toLower()).value;
}

QStringList ReportData::variableNames() const {
    QStringList out;
    for (const Named& n : m_variables)
        out << n.name;
    // Sorted because QHash iteration order is unspecified.
    out.sort(Qt::CaseInsensitive);
    return out;
}

void ReportData::setDataset(const QString& name, const ReportTable& table) {
    m_datasets.insert(name.toLower(), {name, table});
}

void ReportData::setDataset(const QString& name, QAbstractItemModel& model,
                            const QStringList& names) {
    setDataset(name, ReportTable::fromModel(model, names));
}

const ReportTable* ReportData::dataset(const QString& name) const {
    const auto it = m_datasets.constFind(name.toLower());
    // The pointer is valid only until m_datasets next changes.
    return it == m_datasets.cend() ? nullptr : &it->second;
}

QStringList ReportData::datasetNames() const {
    QStringList out;
    for (const auto& n : m_datasets)
        out << n.first;
    out.sort(Qt::CaseInsensitive);
    return out;
}
