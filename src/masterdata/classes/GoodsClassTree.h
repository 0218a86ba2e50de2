#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Prompt;

// One row of jxc_goodsclass. The root ("所有类别") is the only class whose parent is 0 and
// has an empty number; the default class has gc_cid 2.
struct GoodsClass {
    qint64 id = 0;
    int key = 0;    // gc_key: unique, orders siblings
    int parent = 0; // gc_pid
    QString name;   // gc_name
    QString sn;     // gc_sn: the parent's number plus three digits, four digits under the root
    int cid = 0;    // gc_cid: the key at creation, prefix of the class's goods numbers
    QString shortCode;

    bool isRoot() const { return parent == 0; }
    bool isDefault() const { return cid == 2; }
};

// Class numbers hold at most 16 characters: five levels below the root.
inline constexpr int kMaxClassSnLength = 16;

QList<GoodsClass> loadGoodsClasses();
// The class with that key; a class with key 0 when there is none.
GoodsClass goodsClassByKey(int key);
GoodsClass goodsClassBySn(const QString& sn);

// The key a new class gets: the largest plus one, passing over keys above 10 that are
// multiples of 10.
int nextClassKey();

// Adds a child "新类别" under the class and completes it (short code, number, gc_cid); the
// new key, or 0 after the notice "该类别层数已到底层，不能添加下级类别！". One transaction.
int addGoodsClass(int parentKey, Prompt& prompt);
// Stores the new name and its short code.
void renameGoodsClass(int key, const QString& name);
// Deletes the class with every class below it, after the checks and the question; true
// when deleted. The root and the default class are left alone without a message.
bool deleteGoodsClass(int key, Prompt& prompt);

// The class tree over jxc_goodsclass (text gc_name, parent gc_pid, siblings in key order),
// shown by every window that offers classes. Names can be edited in place when the model
// is editable: the edit renames the class.
class GoodsClassModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, SnRole, CidRole, ParentRole };

    explicit GoodsClassModel(QObject* parent = nullptr);
    ~GoodsClassModel() override;

    // Reads the table again.
    void reload();
    void setEditable(bool editable) { m_editable = editable; }

    QModelIndex indexOfKey(int key) const;
    QModelIndex rootIndex() const; // the first top-level node
    GoodsClass classAt(const QModelIndex& index) const;
    // Every node in tree order (depth first, siblings by key).
    QList<QModelIndex> nodesInOrder() const;
    // The first node in tree order whose name is that text; invalid when none.
    QModelIndex findByName(const QString& name) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Node {
        GoodsClass value;
        Node* parent = nullptr;
        std::vector<Node*> children;
    };
    int rowOf(const Node* node) const;
    const std::vector<Node*>& childrenOf(const Node* node) const;

    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<Node*> m_top;
    bool m_editable = false;
};
