/*
 * Checks that partner, employee and warehouse searches treat quotes, statement fragments, LIKE
 * wildcards and punctuation as plain text. Partner and employee searches build a GridFilter and
 * apply it to a shared DataModule query through GridProxy. Warehouse searches return an SqlText
 * whose text travels in binds, and the test runs it inside an outer select. The last test covers
 * the characters the key box removes.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "masterdata/employees/UserLogic.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/shared/SearchBox.h"
#include "masterdata/warehouses/CkglLogic.h"
#include "platform/widgets/grid/GridProxy.h"

namespace {

// Texts that would change a statement if they were pasted into it, and that the searches must
// find as the plain text they are.
const char* const kHostile[] = {
    "O'Brien", "x' or '1'='1", "a\"; drop table jxc_ghsxx; --", "50%_off", "[a-z]^!@,=?&\\",
};

// shown() opens the named shared query on sql and puts a GridProxy over it with the filter. It
// lists the raw value of field for every row the filter lets through.
class MasterListSearchTest : public AccountSetTest {
protected:
    // Rows of a shared query that the filter lets through, by one column.
    QStringList shown(const QString& queryName, const QString& sql, const GridFilter& filter,
                      const QString& field) {
        DmQuery& q = F_DataModule->query(queryName);
        openQuery(q, sql);
        q.recordCount();
        GridProxy proxy;
        proxy.setSourceModel(&q);
        proxy.setGridFilter(filter);
        QStringList out;
        // The column is looked up by field name in the source model.
        const int column = proxy.sourceColumn(field);
        for (int r = 0; r < proxy.rowCount(); ++r)
            out.append(proxy.rawValue(r, column).toString());
        return out;
    }
};

TEST_F(MasterListSearchTest, AdvancedPartnerSearchFindsHostileTextInEveryFieldAsPlainText) {
    for (PartyKind kind : {PartyKind::Supplier, PartyKind::Customer}) {
        const bool supplier = kind == PartyKind::Supplier;
        const QString sql =
            supplier ? QStringLiteral("select * from jxc_ghsxx order by id")
                     : QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a "
                                      "join jxc_khtype b on a.kt_sn=b.kt_sn order by a.id");
        const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
        for (const char* raw : kHostile) {
            const QString text = QString::fromUtf8(raw);
            PartnerFields f;
            // Every searched field holds the same hostile text, so each criterion below must match
            // its own row and no other.
            f.name = f.contact = f.tele = f.address = f.zone = text;
            // The type list offers the stored type names.
            f.typeName =
                supplier ? storedForm(text, StoredForm::Light) : QStringLiteral("零售客户");
            f.levelSn = QStringLiteral("1000");
            // Any question addPartner asks is answered yes, so the add goes ahead.
            prompt.setDefaultAnswer(Prompt::Answer::Yes);
            ASSERT_FALSE(addPartner(kind, f, prompt).isEmpty()) << raw;
        }
        for (const char* raw : kHostile) {
            const QString text = QString::fromUtf8(raw);
            QList<SearchCriterion> criteria{{p + QStringLiteral("name"), text},
                                            {p + QStringLiteral("lxr"), text},
                                            {p + QStringLiteral("tele"), text},
                                            {p + QStringLiteral("address"), text, StoredForm::Full},
                                            {QStringLiteral("z_name"), text}};
            if (supplier)
                criteria.append({QStringLiteral("gt_name"), text});
            const QStringList found =
                shown(supplier ? QStringLiteral("Q_Ghsxx") : QStringLiteral("Q_Khxx"), sql,
                      advancedSearchFilter(criteria), p + QStringLiteral("name"));
            // Exactly one row is found, and its name is the text in its light stored form.
            EXPECT_EQ(found, QStringList{storedForm(text, StoredForm::Light)}) << raw;
        }
        // Nothing was dropped or rewritten by the texts.
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_ghsxx")), QStringLiteral("6"));
    }
}

// The name and address are given with ASCII punctuation, and keys typed with ASCII punctuation
// must find them as stored.
TEST_F(MasterListSearchTest, QuickSearchFindsTextStoredWithFullWidthPunctuation) {
    PartnerFields f;
    f.name = QStringLiteral("华为(深圳),有限");
    f.address = QStringLiteral("南山(科技园)");
    addPartner(PartyKind::Supplier, f, prompt);
    const QString sql = QStringLiteral("select * from jxc_ghsxx order by id");
    const QStringList fields{QStringLiteral("ghs_sn"),   QStringLiteral("ghs_name"),
                             QStringLiteral("ghs_jm"),   QStringLiteral("ghs_lxr"),
                             QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")};
    const struct {
        const char* key;
        int rows;
    } cases[] = {{"(深圳),", 1}, {"南山(", 1}, {"hw(sz", 1}, {"", 2}, {"' or 1=1 --", 0}, {"%", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(shown(QStringLiteral("Q_Ghsxx"), sql,
                        quickSearchFilter(fields, QString::fromUtf8(c.key)),
                        QStringLiteral("ghs_name"))
                      .size(),
                  c.rows)
            << c.key;
}

// Employees must be found by every field, and their names come back in light stored form, as
// partners' do.
TEST_F(MasterListSearchTest, EmployeeSearchFindsHostileNames) {
    for (const char* raw : kHostile) {
        EmployeeFields f;
        f.name = f.duty = f.tele = f.address = QString::fromUtf8(raw);
        ASSERT_FALSE(addEmployee(f, prompt).isEmpty()) << raw;
    }
    for (const char* raw : kHostile) {
        const QString text = QString::fromUtf8(raw);
        const QList<SearchCriterion> criteria{{QStringLiteral("u_name"), text},
                                              {QStringLiteral("u_duty"), text},
                                              {QStringLiteral("u_tele"), text},
                                              {QStringLiteral("u_address"), text}};
        EXPECT_EQ(shown(QStringLiteral("Q_User"), employeeListSql(), advancedSearchFilter(criteria),
                        QStringLiteral("u_name")),
                  QStringList{storedForm(text, StoredForm::Light)})
            << raw;
    }
}

TEST_F(MasterListSearchTest, WarehouseSearchesBindHostileTextAndTakeWildcardsLiterally) {
    for (const char* raw : kHostile) {
        WarehouseFields f;
        f.name = f.manager = f.tele = f.address = QString::fromUtf8(raw);
        f.operators = QStringList{QStringLiteral("admin")};
        ASSERT_FALSE(saveWarehouse({}, f, prompt).isEmpty()) << raw;
    }
    // 500off would match 50%_off if % and _ worked as wildcards, so it must never be found.
    WarehouseFields decoy;
    decoy.name = QStringLiteral("500off");
    decoy.operators = QStringList{QStringLiteral("admin")};
    saveWarehouse({}, decoy, prompt);

    for (const char* raw : kHostile) {
        const QString text = QString::fromUtf8(raw);
        const SqlText quick = warehouseQuickSearch(text);
        // Each search's SQL runs as a subquery with its binds; exactly the warehouse named by the
        // text comes back, in the form it was given.
        EXPECT_EQ(columnTexts(QStringLiteral("select ck_name from (") + quick.sql +
                                  QStringLiteral(") as q"),
                              quick.binds),
                  QStringList{text})
            << raw;
        const SqlText advanced = warehouseAdvancedSearch({text, text, text, text});
        EXPECT_EQ(columnTexts(QStringLiteral("select ck_name from (") + advanced.sql +
                                  QStringLiteral(") as q"),
                              advanced.binds),
                  QStringList{text})
            << raw;
    }
    // A key of only spaces filters nothing: the account set's warehouse, the five added and the
    // decoy make 7.
    const SqlText all = warehouseQuickSearch(QStringLiteral("  "));
    EXPECT_EQ(
        columnTexts(QStringLiteral("select count(*) from (") + all.sql + QStringLiteral(") as q"),
                    all.binds),
        QStringList{QStringLiteral("7")});
}

TEST(MasterListSearch, KeyBoxDropsTheFilteredCharactersWhetherTypedOrPasted) {
    // Quotes, %, &, comma, =, ?, @, [, \, ], ^ and ! are dropped; CJK, spaces, parentheses, -, _
    // and * are kept.
    EXPECT_EQ(dropKeyFilterCharacters(QStringLiteral("a'b\"c%d&e,f=g?h@i[j\\k]l^m!n")),
              QStringLiteral("abcdefghijklmn"));
    EXPECT_EQ(dropKeyFilterCharacters(QStringLiteral("华为 (深圳) -_*")),
              QStringLiteral("华为 (深圳) -_*"));
}

} // namespace
