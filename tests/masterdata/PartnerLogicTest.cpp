/*
 * Checks the partner logic directly, without windows, for suppliers and customers. It covers
 * delete refusals and what a delete takes along, name checks and duplicate questions on add and
 * modify, what an add stores, the default flag, and how renames carry into other tables. The
 * fixture's scripted prompt supplies the answers to questions and records every text shown, so
 * each test clears it or scripts it before the call under test.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/partners/PartnerLogic.h"

#include <QSqlRecord>

namespace {

using Answer = Prompt::Answer;

class PartnerLogicTest : public AccountSetTest {
protected:
    // Fields for a valid partner at level 1000 with a type name; amount 0 means no opening entry
    // is booked.
    static PartnerFields named(const QString& name, double amount = 0) {
        PartnerFields f;
        f.name = name;
        f.levelSn = QStringLiteral("1000");
        f.typeName = QStringLiteral("零售客户");
        f.amount = amount;
        return f;
    }
    static QString table(PartyKind kind) {
        return kind == PartyKind::Supplier ? QStringLiteral("jxc_ghsxx")
                                           : QStringLiteral("jxc_khxx");
    }
    static QString prefix(PartyKind kind) {
        return kind == PartyKind::Supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    }
    // Partner names in id order, so a list taken before a call can be compared with one taken
    // after it.
    QStringList names(PartyKind kind) const {
        return columnTexts(
            QStringLiteral("select %1name from %2 order by id").arg(prefix(kind), table(kind)));
    }
    qint64 idOf(PartyKind kind, const QString& sn) const {
        return getScalar(
                   QStringLiteral("select id from %1 where %2sn=?").arg(table(kind), prefix(kind)),
                   {sn})
            .toLongLong();
    }
};

// ---- delete refusals --------------------------------------------------------------------

struct DeleteCase {
    const char* label;
    PartyKind kind;
    const char* setup;  // statement with one "?" for the party's number; empty: none
    bool builtIn;       // delete the seed row "100001" in place of a new party
    const char* notice; // expected notice; empty: deleted after the question
};

// Each business table that links to a party blocks the delete. An opening entry alone does not,
// and the seeded 100001 is refused as built in.
const DeleteCase kDeleteCases[] = {
    {"SupplierWithPendingReceipt", PartyKind::Supplier,
     "insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ24010110001',?)", false,
     "该供货商已发生过业务，不能删除！"},
    {"SupplierWithReturnOnly", PartyKind::Supplier,
     "insert into jxc_thd (gl_djh,ghs_sn) values ('CT24010110001',?)", false,
     "该供货商已发生过业务，不能删除！"},
    {"SupplierWithPaymentRegistration", PartyKind::Supplier,
     "insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt) values "
     "('FK24010110001','ghs',?,'付款')",
     false, "该供货商已发生过业务，不能删除！"},
    {"SupplierWithOpeningEntryOnly", PartyKind::Supplier, "", false, ""},
    {"BuiltInSupplier", PartyKind::Supplier, "", true, "该供货商为系统内置供货商，不能删除！"},
    {"CustomerWithPostedSale", PartyKind::Customer,
     "insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values "
     "('XS24010110001','kh',?,'销售单',5)",
     false, "该客户已发生过业务，不能删除！"},
    {"CustomerWithPendingSale", PartyKind::Customer,
     "insert into jxc_lsxsd (gl_djh,kh_sn) values ('XS24010110001',?)", false,
     "该客户已发生过业务，不能删除！"},
    {"CustomerWithPendingReturn", PartyKind::Customer,
     "insert into jxc_xsthd (gl_djh,kh_sn) values ('XT24010110001',?)", false,
     "该客户已发生过业务，不能删除！"},
    {"CustomerWithOpeningEntryOnly", PartyKind::Customer, "", false, ""},
    {"BuiltInCustomer", PartyKind::Customer, "", true, "该客户为系统内置客户，不能删除！"},
};

class PartnerDeleteTest : public PartnerLogicTest,
                          public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PartnerDeleteTest, RefusalsAndDeletion) {
    // Uses an amount of 40, so the party has an opening entry that the delete must remove too.
    const DeleteCase& c = GetParam();
    // A deletable partner carries an opening entry, which goes with it.
    const QString sn = c.builtIn ? QStringLiteral("100001")
                                 : addPartner(c.kind, named(QStringLiteral("待删"), 40), prompt);
    // An empty setup string means no business row is added.
    if (*c.setup)
        execSql(QString::fromUtf8(c.setup), {sn});
    const QStringList before = names(c.kind);
    // Cleared so that only the delete's own prompts are compared.
    prompt.clear();
    const bool deleted = deletePartner(c.kind, sn, prompt);
    if (*c.notice) {
        EXPECT_FALSE(deleted);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(names(c.kind), before);
    } else {
        EXPECT_TRUE(deleted);
        // Deleting asks a question first, and the scripted default lets the delete proceed.
        EXPECT_EQ(prompt.messages().value(0).kind, ScriptedPrompt::Message::Ask);
        EXPECT_EQ(names(c.kind).size(), before.size() - 1);
        // The opening entry goes with the partner, from both the ledger and the registrations.
        EXPECT_EQ(
            getScalar(QStringLiteral("select count(*) from jxc_ysyfk where k_ghskh=? and k_type=?"),
                      {sn, partyCode(c.kind)}),
            QStringLiteral("0"));
        EXPECT_EQ(getScalar(QStringLiteral(
                                "select count(*) from jxc_ysyfk_dj where k_ghskh=? and k_type=?"),
                            {sn, partyCode(c.kind)}),
                  QStringLiteral("0"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PartnerDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(PartnerLogicTest, DeleteAnsweredNoKeepsThePartner) {
    const QString sn = addPartner(PartyKind::Supplier, named(QStringLiteral("留下")), prompt);
    // A No answer keeps the partner and returns false.
    prompt.script({Answer::No});
    EXPECT_FALSE(deletePartner(PartyKind::Supplier, sn, prompt));
    EXPECT_TRUE(names(PartyKind::Supplier).contains(QStringLiteral("留下")));
}

// No quote names a customer that is gone: they go with it; another's stay.
TEST_F(PartnerLogicTest, DeletingACustomerTakesItsQuotes) {
    const QString sn = addPartner(PartyKind::Customer, named(QStringLiteral("报价客户")), prompt);
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj) values ('G1',?,3),"
                           "('G1','100001',4)"),
            {sn});
    // Only the deleted customer's quote goes; the seeded customer's quote on the same goods stays.
    ASSERT_TRUE(deletePartner(PartyKind::Customer, sn, prompt));
    EXPECT_EQ(columnTexts(QStringLiteral("select kh_sn from jxc_khbj")),
              QStringList{QStringLiteral("100001")});
}

// ---- add and modify refusals ------------------------------------------------------------

struct SaveCase {
    const char* label;
    PartyKind kind;
    bool modify;
    const char* name;
    Answer answer; // to the duplicate question
    const char* message;
    bool saved;
};

// Names are trimmed before the checks, so blank names count as empty and " 甲 " counts as a
// duplicate. Add and modify ask different duplicate questions.
const SaveCase kSaveCases[] = {
    {"SupplierAddEmpty", PartyKind::Supplier, false, "  ", Answer::Yes, "供货商名称必须填写！",
     false},
    {"SupplierAddDuplicateNo", PartyKind::Supplier, false, "甲", Answer::No,
     "供货商名称已经存在，确认重复添加吗？", false},
    {"SupplierAddDuplicateYes", PartyKind::Supplier, false, "甲", Answer::Yes,
     "供货商名称已经存在，确认重复添加吗？", true},
    {"SupplierModifyEmpty", PartyKind::Supplier, true, "", Answer::Yes, "供货商名称必须填写！",
     false},
    {"SupplierModifyDuplicateNo", PartyKind::Supplier, true, " 甲 ", Answer::No,
     "供货商名称已经存在，确认可以重复吗？", false},
    {"CustomerAddEmpty", PartyKind::Customer, false, "", Answer::Yes, "客户名称必须填写！", false},
    {"CustomerAddDuplicateNo", PartyKind::Customer, false, "甲", Answer::No,
     "客户已经存在，确认重复添加吗？", false},
    {"CustomerModifyDuplicateYes", PartyKind::Customer, true, "甲", Answer::Yes,
     "客户已经存在，确认可以重复吗？", true},
    {"CustomerModifyEmpty", PartyKind::Customer, true, " ", Answer::Yes, "客户名称必须填写！",
     false},
};

class PartnerSaveTest : public PartnerLogicTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PartnerSaveTest, Refusals) {
    const SaveCase& c = GetParam();
    // 甲 is the name duplicates clash with; 乙 is the row that modify renames.
    addPartner(c.kind, named(QStringLiteral("甲")), prompt);
    const QString other = addPartner(c.kind, named(QStringLiteral("乙")), prompt);
    const QStringList before = names(c.kind);
    prompt.clear();
    // One answer, used only if the duplicate question is asked.
    prompt.script({c.answer});
    const PartnerFields f = named(QString::fromUtf8(c.name));
    const bool saved = c.modify
                           ? modifyPartner(c.kind, idOf(c.kind, other), other, f, false, prompt)
                           : !addPartner(c.kind, f, prompt).isEmpty();
    EXPECT_EQ(saved, c.saved);
    // Exactly one prompt: either the empty-name notice or the duplicate question.
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
    if (!c.saved)
        EXPECT_EQ(names(c.kind), before);
    else
        EXPECT_EQ(names(c.kind).count(QStringLiteral("甲")), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartnerSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.label); });

// ---- what a save writes -----------------------------------------------------------------

TEST_F(PartnerLogicTest, AddStoresMappedTextsShortCodeRegionAndNumber) {
    // Leading and trailing blanks are trimmed and the ASCII comma is replaced by a full-width one,
    // which the short code keeps.
    PartnerFields f = named(QStringLiteral(" 华为,技术 "));
    f.contact = QStringLiteral("张'三");
    f.address = QStringLiteral("深圳(南山)");
    f.note = QString(70, u'x');
    f.zone = QStringLiteral("华南");
    f.typeName = QStringLiteral("A级供货商");
    const QString sn = addPartner(PartyKind::Supplier, f, prompt);
    // The seeded supplier holds 100001, so the first added one gets 100002.
    EXPECT_EQ(sn, QStringLiteral("100002"));
    const QSqlRecord r =
        selectRecords(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {sn}).value(0);
    EXPECT_EQ(r.value("ghs_name").toString(), QStringLiteral("华为，技术"));
    EXPECT_EQ(r.value("ghs_jm").toString(), QStringLiteral("HW，JS"));
    // Quote marks and brackets are stored as their full-width forms.
    EXPECT_EQ(r.value("ghs_lxr").toString(), QStringLiteral("张‘三"));
    EXPECT_EQ(r.value("ghs_address").toString(), QStringLiteral("深圳（南山）"));
    // The 70-character note is cut to 64.
    EXPECT_EQ(r.value("ghs_note").toString(), QString(64, u'x'));
    EXPECT_EQ(r.value("gt_name").toString(), QStringLiteral("A级供货商"));
    EXPECT_EQ(r.value("ghs_pl").toInt(), 0);
    // An unknown region is added to jxc_zone with its own short code.
    EXPECT_EQ(getScalar(QStringLiteral("select z_jm from jxc_zone where z_name='华南'")),
              QStringLiteral("HN"));
}

// For each kind, adding a default partner leaves it as the only row with the default flag set.
TEST_F(PartnerLogicTest, TickingDefaultClearsEveryOtherRow) {
    PartnerFields f = named(QStringLiteral("新默认"));
    f.isDefault = true;
    for (PartyKind kind : {PartyKind::Supplier, PartyKind::Customer}) {
        addPartner(kind, f, prompt);
        EXPECT_EQ(columnTexts(QStringLiteral("select %1name from %2 where %1default<>0")
                                  .arg(prefix(kind), table(kind))),
                  QStringList{QStringLiteral("新默认")});
    }
}

TEST_F(PartnerLogicTest, RenameCarriesIntoThePartnersOwnLedgerRowsOnly) {
    const QString supplier = addPartner(PartyKind::Supplier, named(QStringLiteral("同名")), prompt);
    const QString customer = addPartner(PartyKind::Customer, named(QStringLiteral("同名")), prompt);
    // Supplier and customer numbers are counted separately, so both are 100002.
    ASSERT_EQ(supplier, customer); // both "100002": the ledger tells them apart by row type
    for (const char* flag : {"cj", "xs"})
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,ghs_sn,ghs_name) values (?,?,'同名')"),
                {QString::fromLatin1(flag), supplier});
    // Only the row flagged cj takes the new name; the xs row with the same number keeps the old
    // one.
    ASSERT_TRUE(modifyPartner(PartyKind::Supplier, idOf(PartyKind::Supplier, supplier), supplier,
                              named(QStringLiteral("新名")), false, prompt));
    EXPECT_EQ(
        columnTexts(QStringLiteral("select gl_flag||':'||ghs_name from jxc_goodslist order by id")),
        (QStringList{QStringLiteral("cj:新名"), QStringLiteral("xs:同名")}));
}

TEST_F(PartnerLogicTest, ShortCodeAndForbidFlag) {
    const QString sn = addPartner(PartyKind::Customer, named(QStringLiteral("客户甲")), prompt);
    const qint64 id = idOf(PartyKind::Customer, sn);
    // The short code is trimmed and uppercased, and its comma is mapped, the same way an add maps
    // it.
    setPartnerShortCode(PartyKind::Customer, id, QStringLiteral(" ab,c "));
    setPartnerForbid(PartyKind::Customer, id, true);
    EXPECT_EQ(
        getScalar(QStringLiteral("select kh_jm||'/'||kh_forbid from jxc_khxx where id=?"), {id}),
        QStringLiteral("AB，C/1"));
}

TEST_F(PartnerLogicTest, LevelRenameFollowsIntoTheCustomersCopies) {
    PartnerFields f = named(QStringLiteral("批发客户"));
    f.levelSn = QStringLiteral("1001");
    f.typeName = QStringLiteral("一级");
    addPartner(PartyKind::Customer, f, prompt);
    // A blank level name is refused with a notice and changes nothing.
    EXPECT_FALSE(renameCustomerLevel(QStringLiteral("1001"), QStringLiteral("  "), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("级别名称必须填写！"));
    // The new level name is copied into each customer at that level; the seeded customer's kt_name
    // stays empty.
    ASSERT_TRUE(renameCustomerLevel(QStringLiteral("1001"), QStringLiteral("金牌"), prompt));
    EXPECT_EQ(getScalar(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1001'")),
              QStringLiteral("金牌"));
    EXPECT_EQ(getScalar(QStringLiteral("select kt_name from jxc_khxx where kh_name='批发客户'")),
              QStringLiteral("金牌"));
    EXPECT_EQ(getScalar(QStringLiteral("select kt_name from jxc_khxx where kh_sn='100001'")),
              QString());
}

} // namespace
