/*
 * Reads and writes jxc_goodsclass and presents the table as a tree model. Free functions load the
 * classes in key order, find one class by key or by number, and add, rename or delete classes.
 * GoodsClassModel::reload builds Nodes from loadGoodsClasses. m_nodes owns the nodes, and the
 * nodes are linked to each other by parent and child pointers. Each QModelIndex carries a raw Node
 * pointer, so an index taken before a reload must not be used after it; callers find nodes again
 * by key. setData writes a new name to the table and then updates the node in place.
 */
#include "masterdata/classes/GoodsClassTree.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Prompt.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace {

// The column order matches the value(0) to value(6) positions read in classOf.
const QString kClassColumns =
    QStringLiteral("select id,gc_key,gc_pid,gc_name,gc_sn,gc_cid,gc_jm from jxc_goodsclass");

GoodsClass classOf(const QSqlRecord& r) {
    GoodsClass c;
    c.id = r.value(0).toLongLong();
    c.key = r.value(1).toInt();
    c.parent = r.value(2).toInt();
    c.name = variantText(r.value(3));
    c.sn = variantText(r.value(4));
    c.cid = r.value(5).toInt();
    c.shortCode = variantText(r.value(6));
    return c;
}

// The where text is concatenated into the SQL, while the values are bound. Ordering by gc_key with
// limit 1 returns the smallest key when several rows match, and a key-0 class when none does.
GoodsClass firstClass(const QString& where, const QVariantList& binds) {
    const auto rows = selectRecords(kClassColumns + QStringLiteral(" where ") + where +
                                        QStringLiteral(" order by gc_key limit 1"),
                                    binds);
    return rows.isEmpty() ? GoodsClass{} : classOf(rows.first());
}

// The keys of the class and of every class below it, by the parent links.
QList<int> subtreeKeys(int key) {
    QHash<int, QList<int>> children;
    for (const GoodsClass& c : loadGoodsClasses())
        children[c.parent].append(c.key);
    // The list grows while it is read, which gives a breadth-first order with each class before
    // its descendants. The contains check drops duplicates and looping links.
    QList<int> out{key};
    for (int i = 0; i < out.size(); ++i)
        for (int child : children.value(out[i]))
            if (!out.contains(child))
                out.append(child);
    return out;
}

} // namespace

QList<GoodsClass> loadGoodsClasses() {
    QList<GoodsClass> out;
    for (const QSqlRecord& r : selectRecords(kClassColumns + QStringLiteral(" order by gc_key")))
        out.append(classOf(r));
    return out;
}

GoodsClass goodsClassByKey(int key) {
    return firstClass(QStringLiteral("gc_key=?"), {key});
}

GoodsClass goodsClassBySn(const QString& sn) {
    return firstClass(QStringLiteral("gc_sn=?"), {sn});
}

int nextClassKey() {
    int key = getScalar(QStringLiteral("select max(gc_key) from jxc_goodsclass")).toInt() + 1;
    // Example: a maximum of 9 gives 10, which is kept because it is not above 10. A maximum of 19
    // gives 20, which is raised to 21.
    if (key > 10 && key % 10 == 0)
        ++key;
    return key;
}

int addGoodsClass(int parentKey, Prompt& prompt) {
    const GoodsClass parent = goodsClassByKey(parentKey);
    if (parent.key == 0)
        return 0;
    // A parent whose number already has the maximum length cannot take a child.
    if (parent.sn.size() >= kMaxClassSnLength) {
        prompt.inform(QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
        return 0;
    }
    const QString name = QStringLiteral("新类别");
    Transaction tx;
    // The key is taken after the transaction begins, together with the insert.
    const int key = nextClassKey();
    // The row is inserted with an empty number and gc_cid equal to the key. The number is written
    // by a second statement once the row exists.
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_name,gc_sn,gc_jm,gc_cid) "
                           "values (?,?,?,'',?,?)"),
            {key, parentKey, name, pinyinInitials(name), key});
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn=? where gc_key=?"),
            {newClassSn(QString::number(key)), key});
    tx.commit();
    return key;
}

void renameGoodsClass(int key, const QString& name) {
    // The short code is recomputed together with the name, so the two always change together.
    execSql(QStringLiteral("update jxc_goodsclass set gc_name=?,gc_jm=? where gc_key=?"),
            {name, pinyinInitials(name), key});
}

bool deleteGoodsClass(int key, Prompt& prompt) {
    const GoodsClass c = goodsClassByKey(key);
    if (c.key == 0)
        return false;
    // Goods name their class and every class above it by the start of their gc_sn.
    return deleteUnlessInUse(
        {.inUse =
             [&] {
                 return !getScalar(
                             QStringLiteral(
                                 "select g_sn from jxc_goods where substr(gc_sn,1,?)=? limit 1"),
                             {c.sn.size(), c.sn})
                             .isEmpty();
             },
         .inUseNotice = QStringLiteral("该类别下有商品信息，不能删除！"),
         .builtIn = c.isRoot() || c.isDefault(),
         .question = QStringLiteral("您确定要删除当前类别吗?"),
         .remove =
             [&] {
                 // The class and each class below it are deleted one statement per key.
                 for (int k : subtreeKeys(key))
                     execSql(QStringLiteral("delete from jxc_goodsclass where gc_key=?"), {k});
             }},
        prompt);
}

// ---------------------------------------------------------------------------------------

GoodsClassModel::GoodsClassModel(QObject* parent) : QAbstractItemModel(parent) {}

GoodsClassModel::~GoodsClassModel() = default;

void GoodsClassModel::reload() {
    // The reset brackets the clearing, so attached views drop their indexes before the nodes are
    // freed.
    beginResetModel();
    m_top.clear();
    m_nodes.clear();
    QHash<int, Node*> byKey;
    for (const GoodsClass& c : loadGoodsClasses()) {
        auto node = std::make_unique<Node>();
        node->value = c;
        // These pointers stay valid after the move into m_nodes, because moving a unique_ptr
        // leaves the Node where it is.
        byKey.insert(c.key, node.get());
        m_nodes.push_back(std::move(node));
    }
    // Rows come in key order, so children end up in key order too.
    for (const auto& node : m_nodes) {
        // A parent key that is not found, such as the root's 0, gives nullptr, so the node goes to
        // the top level.
        Node* parentNode = byKey.value(node->value.parent, nullptr);
        // A parent link that leads back into the node's own subtree would make a loop: such
        // a node is shown at the top.
        for (Node* p = parentNode; p; p = p->parent)
            if (p == node.get()) {
                parentNode = nullptr;
                break;
            }
        node->parent = parentNode;
        (parentNode ? parentNode->children : m_top).push_back(node.get());
    }
    endResetModel();
}

const std::vector<GoodsClassModel::Node*>& GoodsClassModel::childrenOf(const Node* node) const {
    return node ? node->children : m_top;
}

int GoodsClassModel::rowOf(const Node* node) const {
    const auto& siblings = childrenOf(node->parent);
    // The row is the node's position among its parent's children, or among the top-level nodes.
    return int(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
}

QModelIndex GoodsClassModel::index(int row, int column, const QModelIndex& parent) const {
    // An invalid parent index stands for the top level, m_top.
    const Node* p = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : nullptr;
    const auto& siblings = childrenOf(p);
    // The model has one column, so any other column or an out-of-range row gives an invalid index.
    if (column != 0 || row < 0 || row >= int(siblings.size()))
        return {};
    return createIndex(row, 0, siblings[size_t(row)]);
}

QModelIndex GoodsClassModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    const Node* node = static_cast<const Node*>(child.internalPointer());
    // A top-level node has no parent index.
    if (!node->parent)
        return {};
    return createIndex(rowOf(node->parent), 0, node->parent);
}

int GoodsClassModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? static_cast<const Node*>(parent.internalPointer()) : nullptr;
    return int(childrenOf(p).size());
}

int GoodsClassModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant GoodsClassModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Node* node = static_cast<const Node*>(index.internalPointer());
    const GoodsClass& c = node->value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c.name;
    case KeyRole:
        return c.key;
    case SnRole:
        return c.sn;
    case CidRole:
        return c.cid;
    case ParentRole:
        return c.parent;
    default:
        return {};
    }
}

bool GoodsClassModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !m_editable)
        return false;
    Node* node = static_cast<Node*>(index.internalPointer());
    const QString name = value.toString().trimmed();
    // An empty or unchanged name is refused; returning false leaves the shown name as it was.
    if (name.isEmpty() || name == node->value.name)
        return false;
    // The table is written first, then the node, and dataChanged tells views (ClassTreeView turns
    // it into classRenamed).
    renameGoodsClass(node->value.key, name);
    node->value.name = name;
    node->value.shortCode = pinyinInitials(name);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags GoodsClassModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

Qt::DropActions GoodsClassModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

QModelIndex GoodsClassModel::indexOfKey(int key) const {
    // This is a linear scan of every node; the result is invalid when no node has that key.
    for (const auto& node : m_nodes)
        if (node->value.key == key)
            return createIndex(rowOf(node.get()), 0, node.get());
    return {};
}

QModelIndex GoodsClassModel::rootIndex() const {
    // The first top-level node, or an invalid index when the model is empty.
    return index(0, 0);
}

GoodsClass GoodsClassModel::classAt(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    return static_cast<const Node*>(index.internalPointer())->value;
}

QList<QModelIndex> GoodsClassModel::nodesInOrder() const {
    QList<QModelIndex> out;
    // std::function lets the lambda call itself for each child.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < rowCount(parent); ++r) {
            const QModelIndex i = index(r, 0, parent);
            out.append(i);
            walk(i);
        }
    };
    walk({});
    return out;
}

QModelIndex GoodsClassModel::findByName(const QString& name) const {
    // The search goes in depth-first order and returns the first matching name.
    for (const QModelIndex& i : nodesInOrder())
        if (classAt(i).name == name)
            return i;
    return {};
}
