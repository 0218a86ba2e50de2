/*
 * Checks the employee logic: addEmployee returns the new serial, or an empty one on refusal.
 * modifyEmployee and deleteEmployee return whether they saved or deleted. The parameterised suites
 * run each refusal against the same starting data. They check the single notice and that the list
 * of names is unchanged. The delete cases answer the confirmation through prompt.script.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/employees/UserLogic.h"

namespace {

class EmployeeLogicTest : public AccountSetTest {
protected:
    // Only the name is set. Every other field keeps the default of EmployeeFields.
    static EmployeeFields named(const QString& name) {
        EmployeeFields f;
        f.name = name;
        return f;
    }
    QStringList names() const {
        return columnTexts(QStringLiteral("select u_name from jxc_user order by id"));
    }
    // An unknown name gives an empty scalar, which becomes 0.
    qint64 idOf(const QString& name) const {
        return getScalar(QStringLiteral("select id from jxc_user where u_name=?"), {name})
            .toLongLong();
    }
};

struct EmployeeSaveCase {
    const char* label;
    bool modify;
    const char* name;
    const char* notice;
};

// The name is trimmed before the duplicate check, so " 王五 " clashes with 王五. A modify clashes when
// its name belongs to another employee.
const EmployeeSaveCase kSaveCases[] = {
    {"AddEmpty", false, " ", "员工姓名必须填写！"},
    {"AddDuplicate", false, " 王五 ", "员工姓名不能重复！"},
    {"ModifyEmpty", true, "", "员工姓名必须填写！"},
    {"ModifyDuplicate", true, "王五", "员工姓名不能重复！"},
};

class EmployeeSaveTest : public EmployeeLogicTest,
                         public ::testing::WithParamInterface<EmployeeSaveCase> {};

TEST_P(EmployeeSaveTest, Refusals) {
    const EmployeeSaveCase& c = GetParam();
    // Both exist before every case. The modify cases edit 赵六.
    addEmployee(named(QStringLiteral("王五")), prompt);
    addEmployee(named(QStringLiteral("赵六")), prompt);
    const QStringList before = names();
    const EmployeeFields f = named(QString::fromUtf8(c.name));
    const bool saved = c.modify ? modifyEmployee(idOf(QStringLiteral("赵六")), f, prompt)
                                : !addEmployee(f, prompt).isEmpty();
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.notice)});
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmployeeSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(EmployeeLogicTest, SaveWritesTheRowAndModifyResetsTheCounters) {
    EmployeeFields f = named(QStringLiteral("王五"));
    f.duty = QStringLiteral("销售,经理");
    f.rate = 5;
    f.stock = false;
    const QString sn = addEmployee(f, prompt);
    // 100002 is the first serial added here. 100001 is the built-in employee that the delete cases
    // refuse.
    EXPECT_EQ(sn, QStringLiteral("100002"));
    // The short code comes from the name. The ASCII comma in duty is stored as a full-width comma.
    // The rate reads 5.0. The four flags read 1100 with stock false. A new employee gets ck_sn -1
    // and ck_name 所有仓库.
    EXPECT_EQ(
        getScalar(
            QStringLiteral(
                "select "
                "u_jm||'|'||u_duty||'|'||u_tc||'|'||u_cg||u_xs||u_kc||u_jy||'|'||ck_sn||ck_name "
                "from jxc_user where u_sn=?"),
            {sn}),
        QStringLiteral("WW|销售，经理|5.0|1100|-1所有仓库"));
    // These counters and the warehouse are set first, so the modify below shows what it resets and
    // what it keeps.
    execSql(QStringLiteral("update jxc_user set u_cgpl=4,u_xspl=9,ck_sn='100001' where u_sn=?"),
            {sn});
    // Saving an employee under its own name is not a duplicate.
    f.name = QStringLiteral("王五"); // its own name is no duplicate
    f.disabled = true;
    ASSERT_TRUE(modifyEmployee(idOf(QStringLiteral("王五")), f, prompt));
    // After the modify, u_cgpl and u_xspl are 0, u_jy is 1 from disabled, and ck_sn 100001 is
    // kept. The leading '' makes the result text.
    EXPECT_EQ(getScalar(QStringLiteral(
                            "select ''||u_cgpl||u_xspl||u_jy||ck_sn from jxc_user where u_sn=?"),
                        {sn}),
              QStringLiteral("001100001"));
}

struct EmployeeDeleteCase {
    const char* label;
    bool builtIn;
    bool posted;
    Prompt::Answer answer;
    const char* message;
    bool deleted;
};

// The built-in and posted cases are refused without a confirmation. Answering No gives the
// confirmation notice but deletes nothing.
const EmployeeDeleteCase kDeleteCases[] = {
    {"BuiltIn", true, false, Prompt::Answer::Yes, "系统内置员工，不能删除！", false},
    {"PostedUnderItsName", false, true, Prompt::Answer::Yes, "该员工已发生过业务，不能删除！",
     false},
    {"AnsweredNo", false, false, Prompt::Answer::No, "您确定要删除当前员工吗！", false},
    {"Deleted", false, false, Prompt::Answer::Yes, "您确定要删除当前员工吗！", true},
};

class EmployeeDeleteTest : public EmployeeLogicTest,
                           public ::testing::WithParamInterface<EmployeeDeleteCase> {};

TEST_P(EmployeeDeleteTest, Refusals) {
    const EmployeeDeleteCase& c = GetParam();
    const QString sn =
        c.builtIn ? QStringLiteral("100001") : addEmployee(named(QStringLiteral("王五")), prompt);
    if (c.posted)
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,u_name) values ('xs','王五')"));
    const int before = names().size();
    // Sets the answer given to the confirmation that deleteEmployee asks.
    prompt.script({c.answer});
    EXPECT_EQ(deleteEmployee(sn, prompt), c.deleted);
    EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(names().size(), before - (c.deleted ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, EmployeeDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
