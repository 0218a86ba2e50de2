/*
 * Table models that show an import session in Qt grids. The shared base resets the model and
 * caches the column captions that its subclass returns from readSession. The mapping model edits
 * the session's column mapping (the tick and the target field), and the preview model shows staged
 * rows with a state icon. ImportFieldDelegate gives the field column a combo box of the target's
 * fields and writes the chosen id back through FieldIdRole. Both models read the session by
 * reference, so reload must follow any change to the session's lists before the grid reads them
 * again.
 */
#include "masterdata/imports/ImportWizardModels.h"
#include "engine/widgets/CommandGuard.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws a coloured disc on a transparent 16-pixel square with a white mark over it: 1 draws a
// tick, 2 an exclamation mark and 3 a cross, and any other value leaves the plain disc.
QIcon paintedIcon(const QColor& colour, int mark) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The 14-pixel disc is offset by one pixel, which leaves a one-pixel margin on each side of
    // the 16-pixel square.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QPen pen(Qt::white, 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    switch (mark) {
    case 1: // tick
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
        break;
    case 2: // exclamation
        p.drawLine(QPointF(8, 4), QPointF(8, 9));
        p.drawPoint(QPointF(8, 12));
        break;
    case 3: // cross
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    default:
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// The four icons are painted on the first call and then reused. Imported shares the ready icon,
// and Failed shares the refused one.
QIcon rowStateIcon(RowState state) {
    static const QIcon pending = paintedIcon(QColor(0x9e, 0x9e, 0x9e), 0);
    static const QIcon ready = paintedIcon(QColor(0x2e, 0x9d, 0x4b), 1);
    static const QIcon warning = paintedIcon(QColor(0xf0, 0x9a, 0x1a), 2);
    static const QIcon refused = paintedIcon(QColor(0xd3, 0x2f, 0x2f), 3);
    switch (state) {
    case RowState::Pending:
        return pending;
    case RowState::Ready:
    case RowState::Imported:
        return ready;
    case RowState::Warning:
        return warning;
    case RowState::Refused:
    case RowState::Failed:
        return refused;
    }
    // Any state not listed above falls back to the pending icon.
    return pending;
}

ImportSessionModel::ImportSessionModel(ImportSession& session, QObject* parent)
    : QAbstractTableModel(parent), m_session(session) {}

// The whole model is reset rather than rows inserted, because readSession can change the column
// set as well as the rows; the preview's columns depend on the target.
void ImportSessionModel::reload() {
    beginResetModel();
    // readSession runs between begin and end so that views see the new captions and counts
    // together, and subclasses refresh their own cached state there too.
    m_captions = readSession();
    endResetModel();
}

// The table is flat, so only the invisible root has children.
int ImportSessionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : entryCount();
}

int ImportSessionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_captions.size());
}

// Horizontal captions come from the cached list, and a section past its end shows an empty
// caption. Vertical headers go to the base class.
QVariant ImportSessionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

ImportMappingModel::ImportMappingModel(ImportSession& session, QObject* parent)
    : ImportSessionModel(session, parent) {}

// The fields are cached so that captionOf and the delegate's combo box use the same list the grid
// was reset with. The three captions follow SelectColumn, ExcelColumn and FieldColumn in that
// order.
QStringList ImportMappingModel::readSession() {
    m_fields = m_session.target().fields();
    return {QStringLiteral("导入"), QStringLiteral("Excel文件的字段"),
            QStringLiteral("数据库的字段")};
}

// Searches the cached fields in order. An unknown or empty id gives an empty caption, so an
// unmapped column shows blank.
QString ImportMappingModel::captionOf(const QString& fieldId) const {
    for (const ImportField& f : m_fields)
        if (f.id == fieldId)
            return f.caption;
    return {};
}

QVariant ImportMappingModel::data(const QModelIndex& index, int role) const {
    // Rows are read live from the session's mapping, so a row beyond its current size returns
    // nothing.
    if (!index.isValid() || index.row() >= m_session.mapping().size())
        return {};
    const ColumnMapping& m = m_session.mapping().at(index.row());
    switch (index.column()) {
    case SelectColumn:
        if (role == Qt::CheckStateRole)
            return m.selected ? Qt::Checked : Qt::Unchecked;
        break;
    case ExcelColumn:
        if (role == Qt::DisplayRole)
            return m.excelField;
        break;
    case FieldColumn:
        // Both display and edit show the caption. The id itself is given only under FieldIdRole,
        // which the delegate uses to preselect its combo.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return captionOf(m.fieldId);
        if (role == FieldIdRole)
            return m.fieldId;
        break;
    default:
        break;
    }
    return {};
}

bool ImportMappingModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    // Ticking changes whether the field column of that row is editable, so every column of the row
    // is reported as changed.
    if (index.column() == SelectColumn && role == Qt::CheckStateRole) {
        m_session.setColumnSelected(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
        return true;
    }
    // The field is stored only through FieldIdRole; a write under any other role to this column is
    // refused.
    if (index.column() == FieldColumn && role == FieldIdRole) {
        m_session.setColumnField(index.row(), value.toString());
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags ImportMappingModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == SelectColumn)
        f |= Qt::ItemIsUserCheckable;
    // The field is editable only on a row that lies within the mapping and is ticked.
    if (index.column() == FieldColumn && index.row() < m_session.mapping().size() &&
        m_session.mapping().at(index.row()).selected)
        f |= Qt::ItemIsEditable;
    return f;
}

QWidget* ImportFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    // Item 0 has an empty caption and an empty id and stands for no field. The other items follow
    // the mapping model's cached field list in its order.
    auto* combo = new QComboBox(parent);
    combo->addItem(QString(), QString());
    // If the index belongs to another kind of model, only the empty choice is offered.
    if (const auto* model = qobject_cast<const ImportMappingModel*>(index.model()))
        for (const ImportField& f : model->fields())
            combo->addItem(f.caption, f.id);
    // A choice is stored at once, as the grid posts each change.
    connect(combo, &QComboBox::activated, this, commandSlot([this, combo] {
                // createEditor is const but commitData is a signal of the delegate, hence the
                // cast.
                emit const_cast<ImportFieldDelegate*>(this)->commitData(combo);
            }));
    return combo;
}

void ImportFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // An id that is not among the items yields -1 from findData, so the empty item 0 is selected.
    const int at = combo->findData(index.data(ImportMappingModel::FieldIdRole).toString());
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

void ImportFieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // Stores the field id, not the caption; choosing the empty item stores an empty id.
    model->setData(index, combo->currentData().toString(), ImportMappingModel::FieldIdRole);
}

ImportPreviewModel::ImportPreviewModel(ImportSession& session, QObject* parent)
    : ImportSessionModel(session, parent) {}

// Reads the target's selectability and its value count before building the captions, because data
// maps columns by them. With selection the columns are tick, state, row number, the values and the
// message; without selection the tick column is absent.
QStringList ImportPreviewModel::readSession() {
    const ImportTarget& target = m_session.target();
    m_selectable = target.rowsSelectable();
    const QStringList values = target.previewCaptions();
    m_valueCount = int(values.size());
    QStringList captions;
    if (m_selectable)
        captions << QStringLiteral("选择");
    return captions << QStringLiteral("状态") << QStringLiteral("行号") << values
                    << target.messageCaption();
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_session.rows().size())
        return {};
    const StagedRow& row = m_session.rows().at(index.row());
    int column = index.column();
    // With selection the tick takes column 0, so the column is decremented to share the layout
    // below. For example, with three values view column 5 becomes 4, then 2 after state and row
    // number are removed, which is the third value.
    if (m_selectable) {
        if (column == 0)
            return role == Qt::CheckStateRole ? QVariant(row.selected ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        --column;
    }
    if (column == 0)
        return role == Qt::DecorationRole ? QVariant(rowStateIcon(row.state)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (column == 1)
        return row.sheetRow();
    column -= 2;
    // value() gives an empty string for a row with fewer values than captions.
    if (column < m_valueCount)
        return row.values.value(column);
    return row.message;
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the tick column is writable, and only when the target lets rows be chosen.
    if (!m_selectable || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    m_session.setRowSelected(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index);
    // Emitted after dataChanged so that the wizard can react to a changed tick.
    emit selectionEdited();
    return true;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_selectable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
