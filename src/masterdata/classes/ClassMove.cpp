/*
 * Loads every class once and runs all the checks against that list, then writes the new keys,
 * parents and numbers in one transaction. subtreeOf and tooDeep answer the checks from the loaded
 * list. The key shift is one mapping. It is applied both to each class's own key and to its parent
 * key, so every parent link still names the same class afterwards. When the parent changes, one
 * prefix update per table rewrites the numbers of the subtree's classes and goods.
 */
#include "masterdata/classes/ClassMove.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "masterdata/classes/GoodsClassTree.h"
#include "platform/Prompt.h"

#include <QHash>
#include <QSet>

namespace {

// The keys of the class and of every class below it, by the parent links.
QSet<int> subtreeOf(int key, const QList<GoodsClass>& classes) {
    // The children index is built once, so the walk below reads each link only once. The out set
    // stops a looping parent chain from running forever.
    QHash<int, QList<int>> children;
    for (const GoodsClass& c : classes)
        children[c.parent].append(c.key);
    QSet<int> out{key};
    QList<int> queue{key};
    while (!queue.isEmpty())
        for (int child : children.value(queue.takeFirst()))
            if (!out.contains(child)) {
                out.insert(child);
                queue.append(child);
            }
    return out;
}

// The first class of the subtree (by number prefix) whose number would be longer than
// `limit` characters once the subtree's prefix has `newPrefixLength` characters, or nullptr.
const GoodsClass* tooDeep(const QList<GoodsClass>& classes, const GoodsClass& source,
                          int newPrefixLength, int limit) {
    // The subtree is found by number prefix, not by keys. c.sn.size() - source.sn.size() is the
    // part of the number below the source. Example: the source is "0001002" (7 characters), c is
    // "0001002003" (10) and the new prefix has 11 characters, so 3 + 11 = 14, which is within 16.
    for (const GoodsClass& c : classes)
        if (c.sn.startsWith(source.sn) && c.sn.size() - source.sn.size() + newPrefixLength > limit)
            return &c;
    return nullptr;
}

} // namespace

bool moveGoodsClass(int sourceKey, int targetKey, ClassMoveMode mode, Prompt& prompt) {
    const QList<GoodsClass> classes = loadGoodsClasses();
    const GoodsClass* sp = nullptr;
    const GoodsClass* tp = nullptr;
    for (const GoodsClass& c : classes) {
        if (c.key == sourceKey)
            sp = &c;
        if (c.key == targetKey)
            tp = &c;
    }
    // A root class, a class with an empty number, or a key that is not found ends the move without
    // a notice.
    if (!sp || !tp || sp->isRoot() || sp->sn.isEmpty())
        return false;
    const GoodsClass& s = *sp;
    const GoodsClass& t = *tp;
    const bool below = mode == ClassMoveMode::Below;

    if (t.sn == s.sn) {
        prompt.inform(QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
        return false;
    }
    // A target with an empty number accepts only Below.
    if (t.sn.isEmpty() && !below) {
        prompt.inform(QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));
        return false;
    }
    const QSet<int> subtree = subtreeOf(s.key, classes);
    // The subtree includes the source itself, so this also refuses a class dropped on itself.
    if (subtree.contains(t.key)) {
        prompt.inform(QStringLiteral("目标类别是移动类别的下级类别，不能移动！"));
        return false;
    }
    if (below) {
        // The subtree's numbers plus the target's must stay within 15 characters.
        for (const GoodsClass& c : classes)
            if (c.sn.startsWith(s.sn) && c.sn.size() + t.sn.size() > 15) {
                prompt.inform(QStringLiteral("类别‘") + c.name +
                              QStringLiteral("’ 层数移动之后超过底层，不能移动到下级类别！"));
                return false;
            }
    }
    // A move among siblings under the same parent keeps every number and only reorders keys.
    const bool parentChanges = below || t.parent != s.parent;
    if (!below && parentChanges) {
        if (const GoodsClass* deep = tooDeep(classes, s, t.sn.size(), kMaxClassSnLength)) {
            prompt.inform(QStringLiteral("类别‘") + deep->name +
                          QStringLiteral("’ 层数移动之后超过底层，不能移动！"));
            return false;
        }
    }

    // The new keys: the classes between the old and the new place shift by one.
    int lo = 0, hi = -1, shift = 0, newKey = s.key;
    if (!below) {
        const bool after = mode == ClassMoveMode::After;
        if (s.key < t.key) {
            shift = -1;
            lo = s.key + 1;
            hi = after ? t.key : t.key - 1;
            newKey = after ? t.key : t.key - 1;
        } else {
            shift = 1;
            lo = after ? t.key + 1 : t.key;
            hi = s.key - 1;
            newKey = after ? t.key + 1 : t.key;
        }
    }
    auto mapped = [&](int key) {
        if (key == s.key)
            return newKey;
        return key >= lo && key <= hi ? key + shift : key;
    };

    try {
        Transaction tx;
        for (const GoodsClass& c : classes) {
            const int key = mapped(c.key);
            const int parent =
                c.key == s.key ? (below ? mapped(t.key) : mapped(t.parent)) : mapped(c.parent);
            // Only rows whose key or parent actually changes are written.
            if (key != c.key || parent != c.parent)
                execSql(QStringLiteral("update jxc_goodsclass set gc_key=?,gc_pid=? where id=?"),
                        {key, parent, c.id});
        }
        if (parentChanges) {
            // The new number is computed after the key and parent updates, within the same
            // transaction.
            const QString sn = newClassSn(QString::number(newKey));
            for (const QString& table :
                 {QStringLiteral("jxc_goodsclass"), QStringLiteral("jxc_goods")})
                execSql(QStringLiteral("update %1 set gc_sn=?||substr(gc_sn,?) "
                                       "where substr(gc_sn,1,?)=?")
                            .arg(table),
                        {sn, s.sn.size() + 1, s.sn.size(), s.sn});
        }
        tx.commit();
    } catch (const DbError& e) {
        prompt.inform(e.message());
        return false;
    }
    return true;
}
