/*
 * Shows a caller's model in a QTableView through a GridProxy, with a GridHeader, a footer row and
 * a horizontal scroll bar of its own placed under the footer. The grid's list of GridColumn
 * decides column order, width, visibility and footer. applyColumns pushes that list to the proxy
 * and the header, and header signals write user changes back to it. m_applying silences those
 * signals while the grid itself changes things. Filters, sort and summaries go to a paged
 * GridSource, which works in SQL, or else to the proxy, which works on rows in memory and so needs
 * every row fetched first. The footer is marked dirty and recomputed once per event-loop pass
 * through a zero-interval single-shot timer.
 */
#include "platform/widgets/grid/DataGrid.h"

#include "platform/NumberFormat.h"
#include "platform/Prompt.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/FooterBar.h"
#include "platform/widgets/grid/GridHeader.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_view(new QTableView(this)), m_header(new GridHeader(m_view)),
      m_proxy(new GridProxy(this)), m_footer(new FooterBar(m_header, this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this)) {
    // The header must be set before the model, so the model's sections are created in the
    // GridHeader.
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid's own scroll bar sits below the footer.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Replaces the view's default row header with a fixed-height one (see makeRowHeader).
    makeRowHeader();
    // The keyboard reaches the rows when the grid is given the focus.
    setFocusProxy(m_view);

    // Both stay hidden until setFooterVisible or syncScrollBar shows them.
    m_footer->hide();
    m_scrollBar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_scrollBar);

    QScrollBar* own = m_view->horizontalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, &DataGrid::syncScrollBar);
    // The view's hidden scroll bar leads and the visible one follows; the link back at 696 does
    // not loop, because setValue emits valueChanged only when the value really changes. The footer
    // and the filter editors are repainted and moved with each scroll so they stay under their
    // columns.
    connect(own, &QScrollBar::valueChanged, this, [this](int value) {
        m_scrollBar->setValue(value);
        m_footer->update();
        m_header->placeEditors();
    });
    connect(m_scrollBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);

    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::onSortIndicatorChanged);
    connect(m_header, &GridHeader::filterEdited, this, &DataGrid::onFilterEdited);
    // The grid starts by sorting in memory, with the indicator shown but no column sorted.
    setSortMode(SortMode::InGrid);
    clearSort();

    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    // Models that change their columns without a reset.
    auto columnsChanged = [this] {
        // Skipped while the grid is applying columns, because applyColumns' own setColumns on the
        // proxy raises these signals.
        if (!m_applying)
            applyColumns();
    };
    connect(m_proxy, &QAbstractItemModel::columnsInserted, this, columnsChanged);
    connect(m_proxy, &QAbstractItemModel::columnsRemoved, this, columnsChanged);
    connect(m_proxy, &QAbstractItemModel::headerDataChanged, this,
            [columnsChanged](Qt::Orientation orientation) {
                if (orientation == Qt::Horizontal)
                    columnsChanged();
            });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &DataGrid::scheduleFooter);
    // From now on, the row header may hold entries for each row (see releaseRowHeader).
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { m_rowHeaderUsed = true; });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleFooter);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &DataGrid::scheduleFooter);
    // With a zero interval and single shot, any number of row or data changes in one event-loop
    // pass produce a single refreshFooter.
    m_footerTimer.setSingleShot(true);
    m_footerTimer.setInterval(0);
    connect(&m_footerTimer, &QTimer::timeout, this, &DataGrid::refreshFooter);

    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(m_proxy->sourceRow(index)); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu acts on the row it was opened on (a row of a multiple selection keeps the
        // selection).
        const QModelIndex at = m_view->indexAt(pos);
        // The current row moves only when the clicked row is neither current nor selected.
        if (at.isValid() && at.row() != m_view->currentIndex().row() &&
            !m_view->selectionModel()->isRowSelected(at.row(), at.parent()))
            m_view->setCurrentIndex(at);
        emit contextMenuRequested(m_view->viewport()->mapToGlobal(pos));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit currentRowChanged(current.isValid() ? m_proxy->sourceRow(current) : -1);
            });
}

DataGrid::~DataGrid() = default;

// Copies the view's range, steps and value to the visible bar, and shows it only when there is
// something to scroll.
void DataGrid::syncScrollBar() {
    const QScrollBar* own = m_view->horizontalScrollBar();
    m_scrollBar->setRange(own->minimum(), own->maximum());
    m_scrollBar->setPageStep(own->pageStep());
    m_scrollBar->setSingleStep(own->singleStep());
    m_scrollBar->setValue(own->value());
    m_scrollBar->setVisible(own->maximum() > own->minimum());
    m_footer->update();
}

// ---- columns

int DataGrid::columnIndex(const QString& field) const {
    // Fields are matched ignoring case, and the first match wins; -1 means no such column.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

GridColumn* DataGrid::findColumn(const QString& field) {
    const int i = columnIndex(field);
    return i < 0 ? nullptr : &m_columns[i];
}

const GridColumn* DataGrid::column(const QString& field) const {
    const int i = columnIndex(field);
    return i < 0 ? nullptr : &m_columns[i];
}

// Maps a header section to the grid's own column through the field the proxy shows there; the
// result is nullptr when the proxy has no column at that index.
GridColumn* DataGrid::columnOfSection(int logical) {
    const GridColumn* shown = m_proxy->columnAt(logical);
    return shown ? findColumn(shown->field) : nullptr;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    m_columns = columns;
    applyColumns();
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    // Like the setters after it, this does nothing when the field is unknown.
    if (GridColumn* column = findColumn(field)) {
        column->visible = visible;
        applyColumns();
    }
}

void DataGrid::setColumnWidth(const QString& field, int width) {
    if (GridColumn* column = findColumn(field)) {
        column->width = width;
        applyColumns();
    }
}

void DataGrid::setColumnFormat(const QString& field, const QString& format) {
    if (GridColumn* column = findColumn(field)) {
        column->format = format;
        applyColumns();
    }
}

void DataGrid::setFooterFormat(const QString& field, const QString& format) {
    if (GridColumn* column = findColumn(field)) {
        column->footer.format = format;
        applyColumns();
    }
}

// Listed fields come first in the given order, with unknown and repeated fields dropped, and the
// rest keep their previous order: with columns A, B, C and fields "c", "x", "a", "C" the order
// becomes C, A, B.
void DataGrid::setColumnOrder(const QStringList& fields) {
    QList<GridColumn> ordered;
    for (const QString& field : fields)
        if (const GridColumn* column = findColumn(field))
            if (std::none_of(ordered.cbegin(), ordered.cend(), [&](const GridColumn& c) {
                    return c.field.compare(field, Qt::CaseInsensitive) == 0;
                }))
                ordered.append(*column);
    for (const GridColumn& column : std::as_const(m_columns))
        if (std::none_of(ordered.cbegin(), ordered.cend(), [&](const GridColumn& c) {
                return c.field.compare(column.field, Qt::CaseInsensitive) == 0;
            }))
            ordered.append(column);
    m_columns = ordered;
    applyColumns();
}

void DataGrid::applyColumns() {
    // Sum and average requests reach a paged source before the proxy takes the new columns.
    syncSummaries();
    // Stops onSectionResized, onSectionMoved and the column signals from writing the header's
    // changes back while the columns are being applied.
    m_applying = true;
    m_proxy->setColumns(m_columns);
    const int count = m_proxy->columnCount();
    QHash<int, QString> bands;
    for (int logical = 0; logical < count; ++logical) {
        const GridColumn* column = m_proxy->columnAt(logical);
        // Model columns without a grid column are hidden, as are columns set invisible.
        m_header->setSectionHidden(logical, !column || !column->visible);
        if (column) {
            // Stored widths are not applied in auto width; the Stretch mode set below sizes the
            // sections instead.
            if (!m_autoWidth)
                m_header->resizeSection(logical, column->width);
            bands.insert(logical, column->band);
            m_header->setFilterText(logical, m_rowFilterTexts.value(column->field.toLower()));
        }
    }
    // Moves header sections so their visual order follows m_columns. With m_columns A, B, C shown
    // as C, A, B: A moves from 1 to 0 (A, C, B), B moves from 2 to 1 (A, B, C), and C is already
    // at 2.
    int position = 0;
    for (const GridColumn& column : std::as_const(m_columns)) {
        const int logical = m_proxy->sourceColumn(column.field);
        // Only columns that the proxy shows under this exact field are placed.
        if (logical < 0 ||
            m_proxy->columnAt(logical)->field.compare(column.field, Qt::CaseInsensitive) != 0)
            continue;
        const int from = m_header->visualIndex(logical);
        if (from > position)
            m_header->moveSection(from, position);
        if (from >= position)
            ++position;
    }
    m_header->setBands(bands);
    m_header->setSectionResizeMode(m_autoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    m_applying = false;
    // Columns and footers may have changed, so the footer is computed again.
    scheduleFooter();
}

void DataGrid::onSectionResized(int logical, int, int newSize) {
    m_footer->update();
    if (m_applying || m_autoWidth || newSize <= 0) // hiding a section sizes it to 0
        return;
    // A user's resize is stored in the column, so the next applyColumns keeps it.
    if (GridColumn* column = columnOfSection(logical))
        column->width = newSize;
}

void DataGrid::onSectionMoved() {
    m_footer->update();
    if (m_applying)
        return;
    // The columns the model has take the order of the header; the others keep their places.
    QList<int> places;
    // Example: with m_columns A, X, B, C where X is not in the model and the header showing C, A,
    // B, places are 0, 2, 3, and they receive C, A, B, giving C, X, A, B.
    QList<GridColumn> shown;
    for (int i = 0; i < m_columns.size(); ++i) {
        const int logical = m_proxy->sourceColumn(m_columns[i].field);
        if (logical >= 0 && m_proxy->columnAt(logical)->field.compare(m_columns[i].field,
                                                                      Qt::CaseInsensitive) == 0) {
            places.append(i);
            shown.append(m_columns[i]);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [this](const GridColumn& a, const GridColumn& b) {
        return m_header->visualIndex(m_proxy->sourceColumn(a.field)) <
               m_header->visualIndex(m_proxy->sourceColumn(b.field));
    });
    for (int k = 0; k < places.size(); ++k)
        m_columns[places[k]] = shown[k];
    // The proxy is told the new order under m_applying, so the column signals do not run
    // applyColumns and move the sections again.
    m_applying = true;
    m_proxy->setColumns(m_columns);
    m_applying = false;
}

void DataGrid::setAutoColumnWidth(bool on) {
    if (on == m_autoWidth)
        return;
    // When auto width is switched off, each shown column keeps the width it had while stretched.
    // Hidden sections are skipped because their size is 0.
    if (!on)
        for (int logical = 0; logical < m_header->count(); ++logical)
            if (GridColumn* column = columnOfSection(logical);
                column && !m_header->isSectionHidden(logical))
                column->width = m_header->sectionSize(logical);
    m_autoWidth = on;
    applyColumns();
}

// ---- model and rows

void DataGrid::setModel(QAbstractItemModel* model) {
    m_model = model;
    // Drops the previous model's counted connection, so only the current model's count reaches
    // onCounted.
    disconnect(m_counted);
    if (PagedQueryModel* const paged = countedAside())
        m_counted = connect(paged, &PagedQueryModel::counted, this, &DataGrid::onCounted);
    // A paged model learns the grid's filters, sort and footer before it counts its rows.
    if (GridSource* s = source()) {
        syncSummaries();
        s->setGridFilters(filterGroups());
        s->setGridSort(m_sortMode == SortMode::InGrid ? m_sortField : QString(), m_sortOrder);
    }
    // paged() tells the proxy to pass rows straight through, without filtering or sorting them in
    // memory.
    m_proxy->setCallerModel(model, paged());
    // Runs the same steps as a model reset: columns, filters, sort and footer.
    onModelReset();
}

GridSource* DataGrid::source() const {
    // Null for plain models, which are then filtered and sorted in the proxy.
    return dynamic_cast<GridSource*>(m_model.data());
}

bool DataGrid::paged() const {
    const GridSource* s = source();
    return s && s->isPaged();
}

void DataGrid::makeRowHeader() {
    const QHeaderView* const old = m_view->verticalHeader();
    // The new header keeps the old one's visibility and has fixed rows one font line plus 8 pixels
    // high.
    auto* rows = new QHeaderView(Qt::Vertical, m_view);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 8);
    rows->setVisible(old && !old->isHidden());
    m_view->setVerticalHeader(rows); // deletes the old one
    m_rowHeaderUsed = false;
}

// Qt's row header keeps an entry for every row of the longest list it showed, and keeps their
// memory when the list is emptied (tens of MB after a search over years); a new header holds
// none. Done once the reset is over, when the grid is still empty.
void DataGrid::onCounted() {
    // When a counted result arrives while the grid has the focus, the first row becomes current,
    // so the keyboard has a row to act on.
    if (m_view->hasFocus() && !m_view->currentIndex().isValid() && m_proxy->rowCount() > 0)
        m_view->setCurrentIndex(m_proxy->index(0, 0));
    scheduleFooter();
}

void DataGrid::releaseRowHeader() {
    // Checked again here, because rows may have arrived before this queued call runs.
    if (m_rowHeaderUsed && m_proxy->rowCount() == 0)
        makeRowHeader();
}

void DataGrid::onModelReset() {
    // A query run again may have become paged, or stopped being: a paged one filters and sorts
    // in SQL and is shown straight. Changing that resets the shown rows once more, and this
    // runs again for it.
    if (m_proxy->setStraight(paged()))
        return;
    if (m_proxy->rowCount() == 0 && m_rowHeaderUsed)
        QMetaObject::invokeMethod(this, &DataGrid::releaseRowHeader, Qt::QueuedConnection);
    else if (m_proxy->rowCount() > 0)
        m_rowHeaderUsed = true;
    // Computed footers and query totals belonged to the old rows.
    m_footerComputed.clear();
    m_queryTotals.clear();
    applyColumns();
    // A query run again may have become paged, or stopped being.
    syncProxyFilters();
    syncSort();
    // A plain model that is filtered or sorted in memory must be complete; otherwise only the rows
    // fetched so far would be filtered or sorted.
    if (needsAllRows())
        fetchAll();
    scheduleFooter();
}

bool DataGrid::needsAllRows() const {
    return !source() &&
           (isFiltered() || (m_sortMode == SortMode::InGrid && !m_sortField.isEmpty()));
}

// Fetches until the model has no more rows, so it blocks for as long as a large result takes to
// load.
void DataGrid::fetchAll() {
    QAbstractItemModel* const model = m_model;
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

int DataGrid::rowCount() {
    // Both steps are needed for the count to cover the whole result: a batch-fetching model loads
    // all its rows, and a model counted aside finishes its count.
    fetchAll();
    waitForCount();
    return m_proxy->rowCount();
}

bool DataGrid::hasRows() const {
    // A list still being prepared aside is waited for.
    if (PagedQueryModel* const model = countedAside(); model && model->isPreparing())
        model->waitForCount();
    return m_proxy->rowCount() > 0;
}

PagedQueryModel* DataGrid::countedAside() const {
    return qobject_cast<PagedQueryModel*>(m_model.data());
}

void DataGrid::waitForCount() {
    if (PagedQueryModel* const model = countedAside())
        model->waitForCount();
}

int DataGrid::sourceRow(int shownRow) const {
    return m_proxy->sourceRow(m_proxy->index(shownRow, 0));
}

int DataGrid::currentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_proxy->sourceRow(current) : -1;
}

bool DataGrid::setCurrentRow(int sourceRow) {
    const QAbstractItemModel* const model = m_model;
    // A row past those shown while the list is counted aside comes with the count.
    if (model && sourceRow >= model->rowCount())
        waitForCount();
    if (!model || sourceRow < 0 || sourceRow >= model->rowCount())
        return false;
    // The current cell goes in the first visible column in visual order, or column 0 when all are
    // hidden.
    int column = 0;
    for (int visual = 0; visual < m_header->count(); ++visual)
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual))) {
            column = m_header->logicalIndex(visual);
            break;
        }
    const QModelIndex index = m_proxy->shownIndex(sourceRow, column);
    // The index is invalid when the row is filtered out of the shown rows.
    if (!index.isValid())
        return false;
    // ClearAndSelect with Rows replaces any multiple selection with this one row.
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    return true;
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.append(m_proxy->sourceRow(index));
    // Source rows, sorted ascending whatever the display order is.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QVariant DataGrid::value(int sourceRow, const QString& field) const {
    const int column = m_proxy->sourceColumn(field);
    const QAbstractItemModel* const model = m_model;
    if (!model || column < 0)
        return {};
    // Reads the caller's model directly with EditRole, so the value comes without the proxy's
    // formatting; sourceRow is a row of that model.
    return model->data(model->index(sourceRow, column), Qt::EditRole);
}

QVariant DataGrid::currentValue(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : value(row, field);
}

int DataGrid::findRow(const QString& field, const QVariant& value) {
    const int column = m_proxy->sourceColumn(field);
    if (column < 0)
        return -1;
    // A paged source searches in SQL. Otherwise the string forms of the shown rows are compared
    // ignoring case, so 42 matches "42" and rows filtered out are not found.
    if (paged())
        return source()->findRow(field, value);
    fetchAll();
    const QString wanted = value.toString();
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        if (m_proxy->rawValue(row, column).toString().compare(wanted, Qt::CaseInsensitive) == 0)
            return sourceRow(row);
    return -1;
}

bool DataGrid::locate(const QString& field, const QVariant& value) {
    // A -1 from findRow makes setCurrentRow return false.
    return setCurrentRow(findRow(field, value));
}

void DataGrid::setMultiSelect(bool multi) {
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void DataGrid::setRowStyle(GridProxy::RowStyle style) {
    m_proxy->setRowStyle(std::move(style));
}

// ---- footer

void DataGrid::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    scheduleFooter();
}

void DataGrid::setFooterValue(const QString& field, const QVariant& value) {
    // A null value removes the given value, so the column is computed again; keys are lower-cased
    // like every footer key.
    if (value.isNull())
        m_footerValues.remove(field.toLower());
    else
        m_footerValues.insert(field.toLower(), value);
    m_footerDirty = true;
    // Refreshed at once rather than scheduled.
    refreshFooter();
}

void DataGrid::setQueryTotals(const QHash<QString, QVariant>& totals) {
    m_queryTotals.clear();
    // Query totals are used only while nothing is filtered (see refreshFooter).
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        m_queryTotals.insert(it.key().toLower(), it.value());
    m_footerDirty = true;
    refreshFooter();
}

void DataGrid::scheduleFooter() {
    // The dirty flag is set even while the footer is hidden, so footerValue still recomputes; the
    // timer runs only while the footer is shown.
    m_footerDirty = true;
    if (m_footerVisible)
        m_footerTimer.start();
}

QVariant DataGrid::footerValue(const QString& field) {
    const QString key = field.toLower();
    // A value given with setFooterValue always wins.
    if (m_footerValues.contains(key))
        return m_footerValues.value(key);
    // Whoever asks for a value (an export, a window's own label) wants the whole result's,
    // not the empty cell drawn while it is counted aside.
    waitForCount();
    if (m_footerDirty || !m_footerComputed.contains(key)) {
        m_footerDirty = true;
        const bool visible = m_footerVisible;
        // refreshFooter returns at once while the footer is hidden, so it is made visible only for
        // this call. The refresh also sets the footer's cells and may widen columns.
        m_footerVisible = true; // computed on request also while the footer is hidden
        refreshFooter();
        m_footerVisible = visible;
    }
    return m_footerComputed.value(key);
}

QString DataGrid::footerText(const QString& field) {
    const GridColumn* column = this->column(field);
    if (!column)
        return {};
    if (column->footer.kind == SummaryKind::Text)
        return column->footer.text;
    if (column->footer.kind == SummaryKind::None)
        return {};
    return footerDisplay(*column, footerValue(field));
}

// Example with label "Total: ": a null value gives the label alone; a count of 1234 with no format
// gives "Total: 1234"; a non-numeric value is appended as text; any other number goes through
// formatFloat with the column's format.
QString DataGrid::footerDisplay(const GridColumn& column, const QVariant& value) const {
    const FooterItem& item = column.footer;
    if (item.kind == SummaryKind::Text)
        return item.text;
    if (item.kind == SummaryKind::None)
        return {};
    if (value.isNull())
        return item.text;
    if (!GridProxy::isNumber(value))
        return item.text + value.toString();
    if (item.kind == SummaryKind::Count && item.format.isEmpty())
        return item.text + QString::number(value.toLongLong());
    return item.text + formatFloat(item.format, value.toDouble());
}

QVariant DataGrid::computeFooter(const GridColumn& column, int sourceColumn) const {
    // Counts the proxy's rows, so a filter narrows every figure.
    const int rows = m_proxy->rowCount();
    switch (column.footer.kind) {
    case SummaryKind::Count:
        return rows;
    case SummaryKind::Sum:
    case SummaryKind::Average: {
        double sum = 0;
        int values = 0;
        for (int row = 0; row < rows; ++row) {
            const QVariant v = m_proxy->rawValue(row, sourceColumn);
            // Null cells are left out of both sum and average: for 2, null and 4, the sum is 6 and
            // the average is 3. With no values, the sum is 0 and the average is null.
            if (v.isNull())
                continue;
            sum += v.toDouble();
            ++values;
        }
        if (column.footer.kind == SummaryKind::Sum)
            return sum;
        return values == 0 ? QVariant() : QVariant(sum / values);
    }
    default:
        return {};
    }
}

void DataGrid::refreshFooter() {
    if (!m_footerVisible || !m_footerDirty)
        return;
    m_footerTimer.stop();
    // Counts, sums and averages cover every row: a paged model computes them in SQL;
    // otherwise the rows not loaded yet are loaded first, unless the caller handed in every
    // value.
    const bool totals = !isFiltered();
    GridSource* const fromSource = paged() ? source() : nullptr;
    // While a long result is counted aside, its computed items stay empty until it is in.
    const PagedQueryModel* const pagedModel = countedAside();
    const bool counting = fromSource && pagedModel && pagedModel->isCounting();
    const auto given = [&](const QString& key) {
        return m_footerValues.contains(key) || (totals && m_queryTotals.contains(key));
    };
    bool computes = false;
    for (const GridColumn& column : std::as_const(m_columns)) {
        const SummaryKind kind = column.footer.kind;
        // Rows are fetched only when some footer has to be computed in memory: it has a figure, no
        // value was given for it, its field is in the model, and there is no paged source.
        if (kind != SummaryKind::None && kind != SummaryKind::Text &&
            !given(column.field.toLower()) && m_proxy->sourceColumn(column.field) >= 0 &&
            !fromSource)
            computes = true;
    }
    if (computes)
        fetchAll();
    m_footerComputed.clear();
    QHash<int, QString> texts;
    QHash<int, Qt::Alignment> alignments;
    QSet<int> figures; // the cells showing a count or total
    for (const GridColumn& column : std::as_const(m_columns)) {
        const int logical = m_proxy->sourceColumn(column.field);
        if (logical < 0 || column.footer.kind == SummaryKind::None)
            continue;
        const QString key = column.field.toLower();
        QVariant value;
        bool waiting = false; // for the count taken aside
        if (m_footerValues.contains(key))
            value = m_footerValues.value(key);
        else if (totals && m_queryTotals.contains(key))
            value = m_queryTotals.value(key);
        else if (column.footer.kind != SummaryKind::Text && !counting)
            value = fromSource ? fromSource->summary(column.field, column.footer.kind)
                               : computeFooter(column, logical);
        else
            waiting = counting;
        m_footerComputed.insert(key, value);
        // A record count still being taken says so; a total waiting for it stays empty.
        texts.insert(logical, waiting && column.footer.kind == SummaryKind::Count
                                  ? column.footer.text + kCounting
                                  : footerDisplay(column, value));
        if (column.footer.kind != SummaryKind::Text)
            figures.insert(logical);
        // A footer with a label is aligned left, and a bare figure is aligned right.
        alignments.insert(logical,
                          column.footer.kind == SummaryKind::Text || !column.footer.text.isEmpty()
                              ? Qt::AlignLeft
                              : Qt::AlignRight);
    }
    // A count or total wider than its column widens the column rather than being cut short.
    const QFontMetrics metrics = m_footer->fontMetrics();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // The 12 pixels are padding around the text.
        const int needed = metrics.horizontalAdvance(it.value()) + 12;
        if (figures.contains(it.key()) && needed > m_header->sectionSize(it.key()))
            m_header->resizeSection(it.key(), needed);
    }
    m_footer->setCells(texts, alignments);
    // Cleared last, after the cells are set.
    m_footerDirty = false;
}

// ---- filters

bool DataGrid::isFiltered() const {
    // The quick or advanced filter and the filter row both count.
    if (!m_filter.isEmpty())
        return true;
    for (const QString& text : m_rowFilterTexts)
        if (!text.isEmpty())
            return true;
    return false;
}

QList<GridFilter> DataGrid::filterGroups() const {
    QList<GridFilter> groups;
    if (!m_filter.isEmpty())
        groups << m_filter;
    QStringList fields = m_rowFilterTexts.keys();
    // QHash order is not fixed, so the fields are sorted to keep the conditions in a stable order.
    // Example: row texts name "ab" and code "" give one extra group with a single Contains on
    // name.
    fields.sort();
    GridFilter row;
    for (const QString& field : std::as_const(fields))
        if (const QString text = m_rowFilterTexts.value(field); !text.isEmpty())
            row.conditions.append({field, text, GridCondition::Test::Contains});
    if (!row.isEmpty())
        groups << row;
    return groups;
}

void DataGrid::syncFilters() {
    if (GridSource* s = source())
        s->setGridFilters(filterGroups()); // a paged model reads its rows again
    syncProxyFilters();
    if (needsAllRows())
        fetchAll();
    scheduleFooter();
}

void DataGrid::syncProxyFilters() {
    // A paged source filters in SQL, so the proxy then gets no filter and shows its rows straight.
    const bool inMemory = !paged();
    QHash<QString, QString> texts;
    if (inMemory)
        for (auto it = m_rowFilterTexts.cbegin(); it != m_rowFilterTexts.cend(); ++it)
            if (!it.value().isEmpty())
                texts.insert(it.key(), it.value());
    m_proxy->setGridFilter(inMemory ? m_filter : GridFilter());
    m_proxy->setRowFilter(texts);
}

void DataGrid::syncSummaries() {
    GridSource* s = source();
    if (!s)
        return;
    // Only sums and averages are requested from the source; count and text footers are not.
    QList<QPair<QString, SummaryKind>> wanted;
    for (const GridColumn& column : std::as_const(m_columns))
        if (column.footer.kind == SummaryKind::Sum || column.footer.kind == SummaryKind::Average)
            wanted.append({column.field, column.footer.kind});
    s->setWantedSummaries(wanted);
}

void DataGrid::setFilter(const GridFilter& filter) {
    m_filter = filter;
    syncFilters();
}

void DataGrid::setQuickSearch(const QStringList& fields, const QString& text) {
    GridFilter filter;
    filter.match = GridFilter::Match::Any;
    // Matches rows where any listed field contains the text. Empty text gives an empty filter,
    // which ends the search.
    if (!text.isEmpty())
        for (const QString& field : fields)
            filter.conditions.append({field, text, GridCondition::Test::Contains});
    setFilter(filter);
}

void DataGrid::setAdvancedSearch(const QList<GridCondition>& conditions) {
    GridFilter filter;
    for (const GridCondition& condition : conditions)
        if (!condition.text.isEmpty())
            filter.conditions.append(condition);
    setFilter(filter);
}

void DataGrid::setFilterRowVisible(bool visible) {
    m_header->setFilterRowVisible(visible);
    // The new boxes are filled with the stored texts.
    applyColumns(); // fills the new boxes
}

bool DataGrid::isFilterRowVisible() const {
    return m_header->isFilterRowVisible();
}

void DataGrid::setFilterRowText(const QString& field, const QString& text) {
    // The text is stored even when the field has no column; the box is updated only for a column
    // the proxy has.
    m_rowFilterTexts.insert(field.toLower(), text);
    const int logical = m_proxy->sourceColumn(field);
    if (logical >= 0)
        m_header->setFilterText(logical, text);
    applyRowFilter();
}

QString DataGrid::filterRowText(const QString& field) const {
    return m_rowFilterTexts.value(field.toLower());
}

void DataGrid::onFilterEdited(int logical, const QString& text) {
    // The box already shows what the user typed, so the text is only stored and applied.
    m_rowFilterTexts.insert(m_proxy->fieldAt(logical).toLower(), text);
    applyRowFilter();
}

void DataGrid::applyRowFilter() {
    syncFilters();
}

void DataGrid::clearFilters() {
    m_rowFilterTexts.clear();
    for (int logical = 0; logical < m_header->count(); ++logical)
        m_header->setFilterText(logical, QString());
    m_filter = {};
    syncFilters();
}

// ---- sorting

void DataGrid::setSortMode(SortMode mode) {
    m_sortMode = mode;
    m_header->setSortIndicatorShown(mode != SortMode::Off);
    // Off and Requery both drop any in-memory sort; Requery leaves sorting to whoever handles
    // sortRequested.
    if (mode != SortMode::InGrid)
        clearSort();
}

void DataGrid::sortBy(const QString& field, Qt::SortOrder order) {
    const int logical = m_proxy->sourceColumn(field);
    // Goes through the header indicator, so it takes the same path as a click; an unknown field is
    // ignored.
    if (logical >= 0)
        m_header->setSortIndicator(logical, order);
}

void DataGrid::clearSort() {
    m_sortField.clear();
    // The indicator is cleared under m_applying, so onSortIndicatorChanged ignores it.
    m_applying = true;
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_applying = false;
    syncSort();
}

void DataGrid::syncSort() {
    const bool sorted = m_sortMode == SortMode::InGrid && !m_sortField.isEmpty();
    if (GridSource* s = source())
        s->setGridSort(sorted ? m_sortField : QString(), m_sortOrder); // paged: reads again
    // An in-memory sort needs every row first; -1 puts the rows back in model order.
    if (sorted && !paged()) {
        fetchAll();
        m_proxy->sort(m_proxy->sourceColumn(m_sortField), m_sortOrder);
    } else {
        m_proxy->sort(-1);
    }
}

void DataGrid::onSortIndicatorChanged(int logical, Qt::SortOrder order) {
    if (m_applying || logical < 0)
        return;
    const QString field = m_proxy->fieldAt(logical);
    switch (m_sortMode) {
    case SortMode::InGrid:
        m_sortField = field;
        m_sortOrder = order;
        syncSort();
        break;
    case SortMode::Requery:
        m_sortField = field;
        m_sortOrder = order;
        emit sortRequested(field, order);
        break;
    case SortMode::Off:
        break;
    }
}

// ---- export

void DataGrid::forEachShownRow(const std::function<bool(const QVariantList&)>& visit) {
    // A paged source gives its rows from SQL. Otherwise each shown row's raw values of every proxy
    // column, hidden ones included, are passed in column order until visit returns false.
    if (paged()) {
        source()->forEachRow(visit);
        return;
    }
    fetchAll();
    const int columns = m_proxy->columnCount();
    QVariantList values;
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        values.clear();
        for (int c = 0; c < columns; ++c)
            values.append(m_proxy->rawValue(row, c));
        if (!visit(values))
            return;
    }
}

bool DataGrid::exportWithDialog(Prompt& prompt) {
    QString path =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("(*.xlsx)"));
    if (path.isEmpty())
        return false;
    // The extension is added when missing; false means cancelled or failed, and a failure is
    // reported with the error.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    QString error;
    if (exportToXlsx(path, &error))
        return true;
    prompt.warn(QStringLiteral("导出Excel文件失败：") + error);
    return false;
}
