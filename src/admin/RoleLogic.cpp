/*
 * Holds the fixed rights tree: six groups, each tied to one right column of jxc_role. It converts
 * between the editor's ticks and the stored text of each column, which has one "1" or "0" per
 * right in tree order. saveRole checks the name and writes the role inside a Transaction, building
 * the texts with rightStringsFromTicks; roleRightStrings reads them back for the editor.
 * deleteRole hands its checks and the delete to deleteUnlessInUse.
 */
#include "admin/RoleLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Numbering.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

RightGroup group(const char* caption, const char* column,
                 std::initializer_list<const char*> rights) {
    // Captions are read as UTF-8 because they are Chinese; the column name is plain Latin-1.
    RightGroup g{QString::fromUtf8(caption), QString::fromLatin1(column), {}};
    for (const char* r : rights)
        g.rights.append(QString::fromUtf8(r));
    return g;
}

// Seven columns, including rcgl, which has no group. Their order must match the first seven
// placeholders of the insert and update in saveRole.
const QStringList kRightColumns = {
    QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"), QStringLiteral("tjgl"),
    QStringLiteral("wlzk"), QStringLiteral("rcgl"), QStringLiteral("qtcz")};

} // namespace

const QList<RightGroup>& rightGroups() {
    // Built once on first use. A right's place in its list is its character position in the stored
    // text, so inserting or reordering rights shifts the meaning of texts already stored. 商品库存查询
    // appears in several groups, each with its own position.
    static const QList<RightGroup> groups = {
        group("入库管理", "cggl",
              {"采购入库录入", "采购入库审核", "采购退货录入", "采购退货审核", "生产入库录入",
               "生产入库审核", "次品返工录入", "次品返工审核", "入库统计", "退货统计",
               "商品库存查询", "采购入库取消审核", "采购退货取消审核", "生产入库取消审核",
               "次品返工取消审核", "允许在采购进货待审核界面添加商品",
               "允许删除采购进货待审核单据"}),
        group("出库管理", "xsgl",
              {"商品销售录入", "商品销售审核", "顾客退货录入", "顾客退货审核", "部门领用录入",
               "部门领用审核", "部门退回录入", "部门退回审核", "出库统计", "退库统计",
               "商品库存查询", "商品销售取消审核", "顾客退货取消审核", "部门领用取消审核",
               "部门退回取消审核", "允许修改销售成本价", "允许在商品销售待审核界面添加商品",
               "允许删除商品销售待审核单据"}),
        group("库存管理", "kcgl",
              {"库存盘点录入", "库存盘点审核", "商品库存查询", "库存报警", "库存调拨",
               "库存调拨审核", "库存报损报溢", "报损报溢审核", "库存调拨取消审核",
               "库存盘点取消审核", "报损报溢取消审核", "库存核对", "修改商品均价"}),
        group("统计报表", "tjgl",
              {"进销存明细表", "进销存汇总表", "收货对帐单", "发货对帐单", "发货成本统计",
               "销售毛利统计", "商品库存查询", "业务员销售统计"}),
        group("往来帐款", "wlzk",
              {"应收登记", "收款登记", "应收帐表", "应付登记", "付款登记", "应付帐表",
               "应收登记审核", "收款登记审核", "应付登记审核", "付款登记审核", "商品库存查询"}),
        group("其它操作", "qtcz",
              {"商品管理", "供货商设置", "客户设置", "部门管理", "系统设置", "操作员设置",
               "角色管理", "帐套管理", "报表设计", "备份/恢复数据库", "数据清理", "期初建账",
               "显示商品成本价", "显示商品销售价", "仓库设置", "员工设置", "数据结算"}),
    };
    return groups;
}

int rightPosition(const QString& column, const QString& caption) {
    for (const RightGroup& g : rightGroups())
        if (g.column == column)
            return static_cast<int>(g.rights.indexOf(caption)) + 1;
    return 0;
}

QHash<QString, QString> rightStringsFromTicks(const RightTicks& ticks) {
    QHash<QString, QString> strings;
    const auto& groups = rightGroups();
    for (int g = 0; g < groups.size(); ++g) {
        QString text;
        for (int n = 0; n < groups.at(g).rights.size(); ++n) {
            // Missing rows or entries count as unticked, so empty ticks still give a full text of
            // "0"s for every group.
            const bool ticked = g < ticks.size() && n < ticks.at(g).size() && ticks.at(g).at(n);
            text.append(ticked ? QLatin1Char('1') : QLatin1Char('0'));
        }
        strings.insert(groups.at(g).column, text);
    }
    // rcgl has no group, so it is always stored empty.
    strings.insert(QStringLiteral("rcgl"), QString());
    return strings;
}

RightTicks ticksFromRightStrings(const QHash<QString, QString>& strings) {
    RightTicks ticks;
    for (const RightGroup& g : rightGroups()) {
        const QString text = strings.value(g.column);
        QList<bool> row;
        for (int n = 0; n < g.rights.size(); ++n)
            row.append(n < text.size() && text.at(n) == QLatin1Char('1'));
        ticks.append(row);
    }
    return ticks;
}

QHash<QString, QString> roleRightStrings(qint64 id) {
    QHash<QString, QString> strings;
    const auto rows = selectRecords(QStringLiteral("select * from jxc_role where id=?"), {id});
    // With no such row the hash is empty, which ticksFromRightStrings turns into all unticked.
    if (rows.isEmpty())
        return strings;
    for (const QString& column : kRightColumns)
        strings.insert(column, variantText(rows.first().value(column)));
    return strings;
}

bool saveRole(const QString& mode, qint64 id, const QString& name, const RightTicks& ticks,
              Prompt& prompt) {
    if (name.trimmed().isEmpty()) {
        prompt.inform(QStringLiteral("角色名称必须填写！"));
        return false;
    }
    // The name is trimmed and mapped before both the duplicate check and the write, so the check
    // compares the form that is actually stored.
    const QString mapped = sanitizeTextLight(name.trimmed());
    const auto rights = rightStringsFromTicks(ticks);
    const bool adding = mode == QLatin1String("add");
    // Opened before the duplicate check so that the check and the write share one transaction;
    // both early returns leave without commit.
    Transaction tx;
    // When modifying, the role's own row is excluded, so saving it under its unchanged name is not
    // counted as a repeat.
    const bool taken =
        adding ? !getScalar(QStringLiteral("select r_name from jxc_role where r_name=?"), {mapped})
                      .isEmpty()
               : !getScalar(QStringLiteral("select r_name from jxc_role where r_name=? and id<>?"),
                            {mapped, id})
                      .isEmpty();
    if (taken) {
        prompt.inform(QStringLiteral("角色名称已经存在，请重新输入！"));
        return false;
    }
    QVariantList values;
    for (const QString& column : kRightColumns)
        values.append(rights.value(column));
    if (adding) {
        // takeSn hands the next r_sn to the callback. The insert gets the seven right texts first,
        // then the number and the name, in the column order written.
        takeSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn"), [&](const QString& sn) {
            execSql(QStringLiteral("insert into jxc_role (cggl,xsgl,kcgl,tjgl,wlzk,rcgl,qtcz,"
                                   "r_sn,r_name) values (?,?,?,?,?,?,?,?,?)"),
                    values + QVariantList{sn, mapped});
        });
    } else {
        execSql(QStringLiteral("update jxc_role set cggl=?,xsgl=?,kcgl=?,tjgl=?,wlzk=?,rcgl=?,"
                               "qtcz=?,r_name=? where id=?"),
                values + QVariantList{mapped, id});
    }
    tx.commit();
    return true;
}

bool mayModifyRole(const QString& rSn, Prompt& prompt) {
    // Only the role whose number equals kAdministratorsRole is refused.
    if (rSn == kAdministratorsRole) {
        prompt.inform(QStringLiteral("系统管理员不能修改！"));
        return false;
    }
    return true;
}

bool deleteRole(qint64 id, Prompt& prompt) {
    const QString rSn = getScalar(QStringLiteral("select r_sn from jxc_role where id=?"), {id});
    // The r_sn read here drives both the in-use check through namedBy and the built-in check
    // against the administrator role.
    return deleteUnlessInUse(
        {.inUse = namedBy(NamedRow::Role, rSn),
         .inUseNotice = QStringLiteral("该角色已在使用，不能删除！"),
         .builtIn = rSn == kAdministratorsRole,
         .builtInNotice = QStringLiteral("系统管理员不能删除！"),
         .question = QStringLiteral("您确定要删除选中的角色吗？"),
         .remove = [&] { execSql(QStringLiteral("delete from jxc_role where id=?"), {id}); }},
        prompt);
}
