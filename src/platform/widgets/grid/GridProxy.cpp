/*
 * An identity proxy in front of a caller's model that matches source columns to GridColumn
 * descriptions by field name, compared case-insensitively with the source header text, and takes
 * display text, check state, alignment and captions from those descriptions. Unless it is
 * straight, rows pass through an inner GridRows sort/filter proxy that asks accepts() which rows
 * pass the row filter and the grid filter. In straight mode the caller's model is the direct
 * source and sort does nothing. remap rebuilds the field maps when source columns or headers
 * change, and chain rewires the models when the model or the mode changes.
 */
#include "platform/widgets/grid/GridProxy.h"

#include "platform/Numeric.h"

#include "platform/NumberFormat.h"
#include "platform/grid/GridSource.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

// The row map of a model held in memory: the grid's filters and its sort.
class GridRows : public QSortFilterProxyModel {
public:
    explicit GridRows(GridProxy& grid) : QSortFilterProxyModel(&grid), m_grid(grid) {
        // Sorting uses EditRole, so the raw values decide the order rather than the formatted
        // display text.
        setSortRole(Qt::EditRole);
        setSortLocaleAware(true);
    }
    void refilter() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        // Child rows are always accepted; only top-level rows are filtered.
        return sourceParent.isValid() || m_grid.accepts(sourceRow);
    }

private:
    const GridProxy& m_grid;
};

GridProxy::GridProxy(QObject* parent) : QIdentityProxyModel(parent), m_rows(new GridRows(*this)) {}

void GridProxy::setSourceModel(QAbstractItemModel* model) {
    setCallerModel(model, m_straight);
}

void GridProxy::setCallerModel(QAbstractItemModel* model, bool straight) {
    // Earlier connections are dropped so a previous model no longer triggers remap.
    for (const auto& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    if (model) {
        // Connected before the base class connects, so the field map is right by the time
        // the proxy passes a change on to the view.
        auto& c = m_sourceConnections;
        c.append(connect(model, &QAbstractItemModel::modelReset, this, &GridProxy::remap));
        c.append(connect(model, &QAbstractItemModel::layoutChanged, this, &GridProxy::remap));
        c.append(connect(model, &QAbstractItemModel::headerDataChanged, this, &GridProxy::remap));
        c.append(connect(model, &QAbstractItemModel::columnsInserted, this, &GridProxy::remap));
        c.append(connect(model, &QAbstractItemModel::columnsRemoved, this, &GridProxy::remap));
    }
    m_caller = model;
    m_straight = straight;
    chain();
    remap();
}

void GridProxy::chain() {
    if (m_straight) {
        QIdentityProxyModel::setSourceModel(m_caller);
        // Clearing the inner proxy's source drops its row map while it is unused.
        m_rows->setSourceModel(nullptr); // its map goes
    } else {
        m_rows->setSourceModel(m_caller);
        // A null caller leaves the outer proxy with no source rather than an empty inner proxy.
        QIdentityProxyModel::setSourceModel(m_caller ? m_rows : nullptr);
    }
}

bool GridProxy::setStraight(bool straight) {
    if (straight == m_straight)
        return false;
    m_straight = straight;
    chain();
    return true;
}

int GridProxy::sourceRow(const QModelIndex& shown) const {
    const QModelIndex index = mapToSource(shown);
    // In filtered mode the index is mapped twice: through the identity proxy, then through
    // GridRows.
    return (m_straight ? index : m_rows->mapToSource(index)).row();
}

QModelIndex GridProxy::shownIndex(int sourceRow, int column) const {
    if (!m_caller)
        return {};
    const QModelIndex index = m_caller->index(sourceRow, column);
    return mapFromSource(m_straight ? index : m_rows->mapFromSource(index));
}

void GridProxy::sort(int column, Qt::SortOrder order) {
    if (!m_straight)
        m_rows->sort(column, order);
}

void GridProxy::setColumns(const QList<GridColumn>& columns) {
    m_columns = columns;
    remap();
    // headerDataChanged makes views read the new captions again.
    if (m_caller && m_caller->columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_caller->columnCount() - 1);
}

void GridProxy::remap() {
    m_sourceByField.clear();
    m_describedBySource.clear();
    const QAbstractItemModel* source = m_caller;
    if (!source)
        return;
    for (int c = 0; c < source->columnCount(); ++c) {
        // The first source column with a given lower-cased header wins: headers "Name" and "NAME"
        // both give "name", which maps to column 0.
        const QString field =
            source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toLower();
        if (!m_sourceByField.contains(field))
            m_sourceByField.insert(field, c);
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const int c = m_sourceByField.value(m_columns[i].field.toLower(), -1);
        // A description whose field matches no source column, or only a column already described,
        // is left unmapped.
        if (c >= 0 && !m_describedBySource.contains(c))
            m_describedBySource.insert(c, i);
    }
}

int GridProxy::sourceColumn(const QString& field) const {
    return m_sourceByField.value(field.toLower(), -1);
}

const GridColumn* GridProxy::columnAt(int sourceColumn) const {
    const auto it = m_describedBySource.constFind(sourceColumn);
    // The pointer points into m_columns and stays valid only until setColumns replaces the list.
    return it == m_describedBySource.constEnd() ? nullptr : &m_columns[*it];
}

QString GridProxy::fieldAt(int sourceColumn) const {
    if (const GridColumn* column = columnAt(sourceColumn))
        return column->field;
    return m_caller ? m_caller->headerData(sourceColumn, Qt::Horizontal).toString() : QString();
}

void GridProxy::setGridFilter(const GridFilter& filter) {
    // An unchanged filter returns early so the rows are not filtered again for nothing.
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_rows->refilter();
}

void GridProxy::setRowFilter(const QHash<QString, QString>& textsByField) {
    if (textsByField == m_rowFilter)
        return;
    m_rowFilter = textsByField;
    m_rows->refilter();
}

void GridProxy::setRowStyle(RowStyle style) {
    m_rowStyle = std::move(style);
    // Only ForegroundRole is reported as changed, since the row style only supplies colours.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

bool GridProxy::isNumber(const QVariant& value) {
    return holdsNumber(value);
}

bool GridProxy::isChecked(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               (text.toDouble() != 0);
    }
    return value.toDouble() != 0 || value.toBool();
}

QString GridProxy::displayText(const GridColumn& column, const QVariant& value) {
    if (value.isNull() || column.checkBox)
        return {};
    // The format applies only when the value converts to a double; otherwise the plain text is
    // shown. Check-box columns show no text at all.
    if (!column.format.isEmpty()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return formatFloat(column.format, number);
    }
    return value.toString();
}

QVariant GridProxy::rawValue(int row, int sourceColumn) const {
    return QIdentityProxyModel::data(index(row, sourceColumn), Qt::EditRole);
}

QVariant GridProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const GridColumn* column = columnAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column)
            return displayText(*column, QIdentityProxyModel::data(index, Qt::EditRole));
        break;
    case Qt::CheckStateRole:
        if (column && column->checkBox)
            return isChecked(QIdentityProxyModel::data(index, Qt::EditRole)) ? Qt::Checked
                                                                             : Qt::Unchecked;
        break;
    case Qt::TextAlignmentRole:
        // Alignment comes from the column first, then from the source model, then right for
        // numbers and left for everything else, always vertically centred.
        if (column && column->alignment)
            return int(column->alignment);
        if (const QVariant own = QIdentityProxyModel::data(index, role); own.isValid())
            return own;
        return int((isNumber(QIdentityProxyModel::data(index, Qt::EditRole)) ? Qt::AlignRight
                                                                             : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (m_rowStyle) {
            // The row style is given the caller's model and the source row, so a row keeps its
            // colour through sorting and filtering.
            if (const auto colour = m_rowStyle(*m_caller, sourceRow(index)))
                return *colour;
        }
        break;
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const GridColumn* column = columnAt(section))
            return column->caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

namespace {

// A value against what match() looks for, as QAbstractItemModel::match compares them.
bool matches(const QVariant& v, const QVariant& value, Qt::MatchFlags flags) {
    // Only the match-type bits decide the comparison; MatchCaseSensitive and MatchWrap are tested
    // separately.
    const int kind = (flags & Qt::MatchTypeMask).toInt();
    if (kind == Qt::MatchExactly)
        return v == value;
    const Qt::CaseSensitivity cs =
        flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString text = v.toString();
    const QString wanted = value.toString();
    switch (kind) {
    case Qt::MatchContains:
        return text.contains(wanted, cs);
    case Qt::MatchStartsWith:
        return text.startsWith(wanted, cs);
    case Qt::MatchEndsWith:
        return text.endsWith(wanted, cs);
    case Qt::MatchRegularExpression:
    case Qt::MatchWildcard: {
        QRegularExpression re =
            kind == Qt::MatchWildcard
                ? QRegularExpression::fromWildcard(wanted, cs,
                                                   QRegularExpression::UnanchoredWildcardConversion)
                : QRegularExpression(wanted);
        if (cs == Qt::CaseInsensitive)
            re.setPatternOptions(re.patternOptions() | QRegularExpression::CaseInsensitiveOption);
        // Both regular expression and wildcard matches are unanchored, so a match anywhere in the
        // text counts.
        return re.match(text).hasMatch();
    }
    default: // Qt::MatchFixedString
        return text.compare(wanted, cs) == 0;
    }
}

} // namespace

QModelIndexList GridProxy::match(const QModelIndex& start, int role, const QVariant& value,
                                 int hits, Qt::MatchFlags flags) const {
    const GridSource* const source = dynamic_cast<const GridSource*>(m_caller);
    // The custom search applies only to straight, paged GridSource models and top-level starts;
    // every other case uses the base search.
    if (!m_straight || !source || !source->isPaged() || start.parent().isValid())
        return QIdentityProxyModel::match(start, role, value, hits, flags);
    // Shown straight: a shown row is the source's row.
    QModelIndexList found;
    const int rows = rowCount();
    const int from = start.row();
    // With MatchWrap, i runs from start to start plus rows and wraps through the modulo: 10 rows
    // from row 7 visit 7, 8, 9, then 0 to 6.
    const int to = flags.testFlag(Qt::MatchWrap) ? from + rows : rows;
    for (int i = from; i < to && (hits < 0 || found.size() < hits); ++i) {
        const int row = i % rows;
        // Rows that the source does not hold are skipped, so they never count as hits.
        if (!source->holdsRow(row))
            continue;
        const QModelIndex at = index(row, start.column());
        if (matches(data(at, role), value, flags))
            found << at;
    }
    return found;
}

bool GridProxy::test(int sourceRow, int column, const GridCondition& condition) const {
    // A field that no source column matches fails its condition.
    if (column < 0)
        return false;
    const QString value =
        m_caller->data(m_caller->index(sourceRow, column), Qt::EditRole).toString();
    switch (condition.test) {
    case GridCondition::Test::Contains:
        return value.contains(condition.text, Qt::CaseInsensitive);
    case GridCondition::Test::BeginsWith:
        return value.startsWith(condition.text, Qt::CaseInsensitive);
    case GridCondition::Test::Equals:
        return value.compare(condition.text, Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool GridProxy::accepts(int sourceRow) const {
    // Every non-empty row-filter text must be found, case-insensitively, in its own field.
    for (auto it = m_rowFilter.cbegin(); it != m_rowFilter.cend(); ++it)
        if (!it.value().isEmpty() && !test(sourceRow, sourceColumn(it.key()),
                                           {it.key(), it.value(), GridCondition::Test::Contains}))
            return false;
    if (m_filter.isEmpty())
        return true;
    const bool any = m_filter.match == GridFilter::Match::Any;
    // With Any, the first passing condition accepts the row; with All, the first failing one
    // rejects it. If the loop finishes, Any rejects and All accepts: All with results true, false
    // stops at false and returns false.
    for (const GridCondition& condition : m_filter.conditions)
        if (test(sourceRow, sourceColumn(condition.field), condition) == any)
            return any;
    return !any;
}
