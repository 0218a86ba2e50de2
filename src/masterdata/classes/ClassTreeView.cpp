/*
 * Puts GoodsClassModel in a tree view. A model subclass adds leaf and branch icons, and a delegate
 * draws the selected class bold and red. Clicks, double-clicks and in-place renames are re-emitted
 * as signals carrying the GoodsClass. A model reload invalidates every index, so the selection
 * helpers reselect by key or position afterwards. Dropping a class only reports the source and
 * target keys through classDropped; the tree changes only when it is reloaded.
 */
#include "masterdata/classes/ClassTreeView.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// The classes with the images of leaves and branches.
class ClassImagesModel : public GoodsClassModel {
public:
    using GoodsClassModel::GoodsClassModel;

    QVariant data(const QModelIndex& index, int role) const override {
        // A node with no children gets the file icon and any other node the folder icon. The icon
        // follows the node list as of the last reload.
        if (role == Qt::DecorationRole && index.isValid())
            return QApplication::style()->standardIcon(rowCount(index) == 0 ? QStyle::SP_FileIcon
                                                                            : QStyle::SP_DirIcon);
        return GoodsClassModel::data(index, role);
    }
};

// The selected class in bold red.
class SelectedClassDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) {
            option->font.setBold(true);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
            // The light highlight background keeps the red text readable.
            option->palette.setColor(QPalette::Highlight, QColor(0xE8, 0xF0, 0xFF));
        }
    }
};

} // namespace

ClassTreeView::ClassTreeView(QWidget* parent)
    : QTreeView(parent), m_model(new ClassImagesModel(this)) {
    setObjectName(QStringLiteral("DBTreeView"));
    setModel(m_model);
    setHeaderHidden(true);
    setItemDelegate(new SelectedClassDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeView::clicked, this,
            commandSlot([this](const QModelIndex& i) { emit classClicked(m_model->classAt(i)); }));
    connect(this, &QTreeView::doubleClicked, this, commandSlot([this](const QModelIndex& i) {
                emit classDoubleClicked(m_model->classAt(i));
            }));
    // The model emits dataChanged only from setData, for one index, so the first argument names
    // the renamed class.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            commandSlot([this](const QModelIndex& i) { emit classRenamed(m_model->classAt(i)); }));
}

void ClassTreeView::setEditable(bool editable) {
    m_model->setEditable(editable);
}

void ClassTreeView::reload() {
    m_model->reload();
    selectRoot();
}

void ClassTreeView::refresh() {
    // The key is read before the reload, because the reload frees the node that the current index
    // points to.
    const int key = currentClass().key;
    m_model->reload();
    expandAll();
    // If the class no longer exists after the reload, the root is selected instead.
    if (!selectKey(key))
        selectRoot();
}

GoodsClass ClassTreeView::currentClass() const {
    return m_model->classAt(currentIndex());
}

bool ClassTreeView::selectKey(int key) {
    const QModelIndex i = m_model->indexOfKey(key);
    if (!i.isValid())
        return false;
    setCurrentIndex(i);
    scrollTo(i);
    return true;
}

void ClassTreeView::selectRoot() {
    expandAll();
    const QModelIndex root = m_model->rootIndex();
    if (root.isValid())
        setCurrentIndex(root);
}

void ClassTreeView::selectNth(int n) {
    expandAll();
    const QList<QModelIndex> nodes = m_model->nodesInOrder();
    if (nodes.isEmpty())
        return;
    // An n past the last node falls back to the first node, the root.
    setCurrentIndex(nodes.value(n, nodes.first()));
}

void ClassTreeView::selectFirstLeaf() {
    // The loop starts after the root and stops at the first node without children or at an invalid
    // index. The 1000 bound caps the number of steps.
    for (int n = 1; n < 1000; ++n) {
        selectNth(n);
        const QModelIndex i = currentIndex();
        if (!i.isValid() || model()->rowCount(i) == 0)
            break;
    }
}

bool ClassTreeView::addClass(Prompt& prompt) {
    const GoodsClass parentClass = currentClass();
    // Key 0 means that no class is selected.
    if (parentClass.key == 0)
        return false;
    const int key = addGoodsClass(parentClass.key, prompt);
    if (key == 0)
        return false;
    m_model->reload();
    expandAll();
    // The model is reloaded first, because the new class is not among the nodes until then.
    selectKey(key);
    // The new class's name is edited at once: what the operator types next names it.
    setFocus();
    renameCurrent();
    return true;
}

bool ClassTreeView::deleteClass(Prompt& prompt) {
    const GoodsClass c = currentClass();
    if (c.key == 0 || !deleteGoodsClass(c.key, prompt))
        return false;
    m_model->reload();
    expandAll();
    // After a delete the parent is selected, or the root when the parent is not found.
    if (!selectKey(c.parent))
        selectRoot();
    return true;
}

void ClassTreeView::renameCurrent() {
    // This does nothing unless the model has been made editable.
    if (currentIndex().isValid() && m_model->flags(currentIndex()) & Qt::ItemIsEditable)
        edit(currentIndex());
}

void ClassTreeView::setDragMode(bool on) {
    m_drag = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    // The mode lets rows be dragged inside the tree, but dropEvent never lets the model move them.
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void ClassTreeView::dragMoveEvent(QDragMoveEvent* event) {
    QTreeView::dragMoveEvent(event);
    // Accepting only over a node shows the no-drop cursor over empty space.
    if (indexAt(event->position().toPoint()).isValid())
        event->acceptProposedAction();
}

void ClassTreeView::dropEvent(QDropEvent* event) {
    // The tree never moves rows itself: the class move rewrites the table and the tree
    // is read again.
    const QModelIndex target = indexAt(event->position().toPoint());
    const GoodsClass source = currentClass();
    // The ignore action stops the view from removing the dragged row once the drop ends.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The dragged class is read as the current class, and the target is the node under the cursor.
    if (target.isValid() && source.key != 0)
        emit classDropped(source.key, m_model->classAt(target).key);
}
