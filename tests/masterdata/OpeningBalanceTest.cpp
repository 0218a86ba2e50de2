/*
 * Checks how adding a supplier or a customer with an opening amount is booked, and when that
 * amount may still change, running every test once for each KindCase. An add writes an audited
 * registration row in jxc_ysyfk_dj, a matching ledger row in jxc_ysyfk, and the partner's balance
 * column. The amount may be rewritten only while the opening row is the party's newest ledger row.
 * The helpers read both tables as '/'-joined field strings and read the balance through the kind's
 * own query.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/partners/OpeningBalance.h"
#include "masterdata/partners/PartnerLogic.h"
#include "platform/Clock.h"

#include <QDate>
#include <QSqlRecord>

namespace {

// Per kind: code is the k_type value in both ledger tables, prefix starts the document number, and
// balanceSql reads the balance with one placeholder for the party number.
struct KindCase {
    PartyKind kind;
    const char* code;
    const char* prefix;
    const char* balanceSql;
};

const KindCase kKinds[] = {
    {PartyKind::Supplier, "ghs", "YF", "select ghs_lwje from jxc_ghsxx where ghs_sn=?"},
    {PartyKind::Customer, "kh", "YS", "select kh_lwje from jxc_khxx where kh_sn=?"},
};

class OpeningBalanceTest : public AccountSetTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // Adds a partner at level 1000 with the given opening amount and returns the new party number.
    QString addParty(double amount) {
        PartnerFields f;
        f.name = QStringLiteral("期初测试");
        f.levelSn = QStringLiteral("1000");
        f.amount = amount;
        return addPartner(GetParam().kind, f, prompt);
    }
    // One string per row of the party in the given table, in id order. Fields come in the select's
    // order, joined by '/'.
    QStringList entry(const QString& table, const QString& party) const {
        QStringList out;
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select k_yfje,k_ljje,k_djtxt,k_fkfs,k_djlx,u_sn,a_name from %1 "
                                "where k_type=? and k_ghskh=? order by id")
                     .arg(table),
                 {QString::fromLatin1(GetParam().code), party})) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i)
                fields.append(variantText(r.value(i)));
            out.append(fields.join(u'/'));
        }
        return out;
    }
    QString balance(const QString& party) const {
        return getScalar(QString::fromLatin1(GetParam().balanceSql), {party});
    }
    // A later ledger row of the party, as posting or a registration leaves it.
    void addLaterRow(const QString& party, double due) {
        // Dated today with a due amount, so it sorts after the opening entry and counts as
        // business.
        execSql(
            QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,"
                           "k_yhje,k_ljje,k_djtxt,k_flag) values ('D1',?,?,?,0,?,0,0,0,'单据',1)"),
            {Clock::today().toString(QStringLiteral("yyyy-MM-dd")),
             QString::fromLatin1(GetParam().code), party, due});
    }
    // The text the opening entry stores in both k_djtxt and k_fkfs.
    QString text() const { return openingText(GetParam().kind); }
};

TEST_P(OpeningBalanceTest, AddWritesAnAuditedRegistrationAndItsLedgerCopy) {
    // 250.456 is stored rounded to two places as 250.46, in both amount columns and in the
    // balance.
    const QString party = addParty(250.456);
    // Fields in order: due amount, running amount, text, payment way, prefix as type, then the
    // user number and name that posted it.
    const QString line = QStringLiteral("250.46/250.46/%1/%1/%2/100001/admin")
                             .arg(text(), QString::fromLatin1(GetParam().prefix));
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk_dj"), party), QStringList{line});
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk"), party), QStringList{line});
    EXPECT_EQ(balance(party), QStringLiteral("250.46"));
    const QString docNo =
        getScalar(QStringLiteral("select gl_djh from jxc_ysyfk where k_ghskh=? and k_type=?"),
                  {party, QString::fromLatin1(GetParam().code)});
    // Document number is prefix, then today's yyMMdd, then 10001; for example, YF + 240101 + 10001
    // gives YF24010110001.
    EXPECT_EQ(docNo, QString::fromLatin1(GetParam().prefix) +
                         Clock::today().toString(QStringLiteral("yyMMdd")) +
                         QStringLiteral("10001"));
    // k_check 1 with checker admin: the registration is audited as soon as it is written.
    EXPECT_EQ(
        getScalar(QStringLiteral("select k_check||k_checker from jxc_ysyfk_dj where gl_djh=?"),
                  {docNo}),
        QStringLiteral("1admin"));
    EXPECT_TRUE(openingBalanceEditable(GetParam().kind, party));
}

// An amount of 0 books nothing, so there is no opening row to edit later.
TEST_P(OpeningBalanceTest, ZeroAmountWritesNoRowsAndLeavesTheAmountClosed) {
    const QString party = addParty(0);
    EXPECT_TRUE(entry(QStringLiteral("jxc_ysyfk_dj"), party).isEmpty());
    EXPECT_TRUE(entry(QStringLiteral("jxc_ysyfk"), party).isEmpty());
    EXPECT_FALSE(openingBalanceEditable(GetParam().kind, party));
}

// A negative amount is booked and becomes a negative balance.
TEST_P(OpeningBalanceTest, NegativeAmountIsWrittenLikeAPositiveOne) {
    const QString party = addParty(-80);
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk"), party).size(), 1);
    EXPECT_EQ(balance(party), QStringLiteral("-80"));
}

TEST_P(OpeningBalanceTest, ChangedWhileItIsTheNewestRowThenRefusedOnceLaterRowsExist) {
    const QString party = addParty(100);
    // While the opening row is the only ledger row, the rewrite updates both tables and the
    // balance.
    ASSERT_TRUE(rewriteOpeningBalance(GetParam().kind, party, 120));
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk"), party).value(0).section(u'/', 0, 1),
              QStringLiteral("120/120"));
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk_dj"), party).value(0).section(u'/', 0, 1),
              QStringLiteral("120/120"));
    EXPECT_EQ(balance(party), QStringLiteral("120"));

    // Once a later row exists, the amount is closed and a rewrite leaves 120 in place.
    addLaterRow(party, 30);
    EXPECT_FALSE(openingBalanceEditable(GetParam().kind, party));
    EXPECT_FALSE(rewriteOpeningBalance(GetParam().kind, party, 999));
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk_dj"), party).value(0).section(u'/', 0, 1),
              QStringLiteral("120/120"));
    // Nor may a fresh opening entry replace the party's business.
    OpeningBalance again;
    again.kind = GetParam().kind;
    again.party = party;
    again.amount = 5;
    // An empty result means nothing was written; the ledger still holds the opening row and the
    // later one.
    EXPECT_TRUE(writeOpeningBalance(again).isEmpty());
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk"), party).size(), 2);
}

TEST_P(OpeningBalanceTest, ModifyDialogRefusesTheAmountWhenBusinessArrivedMeanwhile) {
    const QString party = addParty(100);
    const qint64 id =
        getScalar(QStringLiteral("select id from %1 where %2=?")
                      .arg(GetParam().kind == PartyKind::Supplier ? "jxc_ghsxx" : "jxc_khxx",
                           GetParam().kind == PartyKind::Supplier ? "ghs_sn" : "kh_sn"),
                  {party})
            .toLongLong();
    // The true passed to modifyPartner below says the dialog offered the amount when it opened.
    addLaterRow(party, 30); // posted while the dialog was open, offering the amount
    PartnerFields f;
    f.name = QStringLiteral("改名");
    f.levelSn = QStringLiteral("1000");
    f.amount = 500;
    // The refusal undoes the whole save: the amount stays 100 and the rename to 改名 is not stored
    // in either table.
    EXPECT_FALSE(modifyPartner(GetParam().kind, id, party, f, true, prompt));
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("不能修改")));
    EXPECT_EQ(entry(QStringLiteral("jxc_ysyfk"), party).value(0).section(u'/', 0, 0),
              QStringLiteral("100"));
    // Nothing of the save stays.
    EXPECT_EQ(columnTexts(QStringLiteral("select kh_name from jxc_khxx where kh_name='改名' union "
                                         "select ghs_name from jxc_ghsxx where ghs_name='改名'")),
              QStringList{});
}

// With the amount shown read-only (false below), the save keeps the ledger's balance of 130 and
// does not write back the 100 the dialog opened with.
TEST_P(OpeningBalanceTest, AReadOnlyAmountLeavesTheBalanceToTheLedger) {
    const QString party = addParty(100);
    addLaterRow(party, 30);
    execSql(QString::fromLatin1(GetParam().kind == PartyKind::Supplier
                                    ? "update jxc_ghsxx set ghs_lwje=130 where ghs_sn=?"
                                    : "update jxc_khxx set kh_lwje=130 where kh_sn=?"),
            {party});
    const qint64 rowId =
        getScalar(QString::fromLatin1(GetParam().kind == PartyKind::Supplier
                                          ? "select id from jxc_ghsxx where ghs_sn=?"
                                          : "select id from jxc_khxx where kh_sn=?"),
                  {party})
            .toLongLong();
    PartnerFields f;
    f.name = QStringLiteral("期初测试");
    f.levelSn = QStringLiteral("1000");
    f.amount = 100; // the balance the dialog showed when it opened
    ASSERT_TRUE(modifyPartner(GetParam().kind, rowId, party, f, false, prompt));
    EXPECT_EQ(balance(party), QStringLiteral("130"));
}

// Each instance is named by its kind's code, ghs or kh.
INSTANTIATE_TEST_SUITE_P(Kinds, OpeningBalanceTest, ::testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.code); });

} // namespace
