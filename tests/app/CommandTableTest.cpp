/*
 * Checks the command table that maps each main-window command to the window it opens, the rights
 * column and positions that allow it, and its refusal text. SetUp inserts test role 200001 with
 * empty rights and makes it current, and each case rewrites that role's six rights columns. For
 * every command with a window, the fixture registers a factory that builds a bare named QDialog,
 * plus a show hook. A run's effect is therefore read from `shown`, `made` and the prompt's
 * messages. Further tests cover window reuse, two-right stock queries, whole-document returns,
 * unbuilt windows and agreement between document windows and their document kinds.
 */
#include "support/AccountSetFixture.h"

#include "app/CommandRunner.h"
#include "app/CommandTable.h"
#include "dataaccess/DataAccess.h"
#include "documents/DocKind.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "production/DeptKinds.h"
#include "production/ScrkLogic.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"
#include "sales/SpxsLogic.h"
#include "sales/XsthLogic.h"
#include "stock/BsbyLogic.h"
#include "stock/KcdbLogic.h"
#include "stock/KcpdLogic.h"

#include <QDialog>

namespace {

// A command of a panel, its right positions, the window it opens and its refusal.
struct Case {
    const char* command;
    const char* column;
    // Any single one of these positions is enough to open the command, as the first test grants
    // them one at a time.
    QList<int> positions;
    const char* window;
    const char* refusal;
};

// Several commands share a window and its rights, such as btn_Menu4_Btn1 and btn_Menu4_Btn1_1;
// each is still checked on its own.
const QList<Case> kPanelCommands = {
    {"btn_Menu1_Btn1", "cggl", {1, 2, 12}, "F_Cgjh", "您没有权限进行采购入库！"},
    {"btn_Menu1_Btn2", "cggl", {3, 4, 13}, "F_Cgth", "您没有权限进行采购退货！"},
    {"btn_Menu1_Btn3", "cggl", {9}, "F_Rktj", "您没有权限进行入库统计！"},
    {"btn_Menu1_Btn4", "cggl", {7, 8, 15}, "F_Sctk", "您没有权限进行次品返工！"},
    {"btn_Menu1_Btn5", "cggl", {5, 6, 14}, "F_Scrk", "您没有权限进行生产入库！"},
    {"btn_Menu1_Btn6", "cggl", {10}, "F_Rkthtj", "您没有权限进行退货统计！"},
    {"btn_Menu2_Btn1", "xsgl", {1, 2, 12}, "F_Spxs", "您没有权限进行商品销售！"},
    {"btn_Menu2_Btn2", "xsgl", {7, 8, 15}, "F_Bmth", "您没有权限进行部门退回！"},
    {"btn_Menu2_Btn4", "xsgl", {3, 4, 13}, "F_Xsth", "您没有权限进行顾客退货！"},
    {"btn_Menu2_Btn5", "xsgl", {5, 6, 14}, "F_Bmly", "您没有权限进行部门领用！"},
    {"btn_Menu2_Btn6", "xsgl", {9}, "F_Cktj", "您没有权限进行出库统计！"},
    {"btn_Menu2_Btn7", "xsgl", {10}, "F_Cktktj", "您没有权限进行退库统计！"},
    {"btn_Menu3_Btn1", "kcgl", {5, 6, 9}, "F_Kcdb", "您没有权限进行库存调拨！"},
    {"btn_Menu3_Btn3", "kcgl", {7, 8, 11}, "F_Bsby", "您没有权限进行报损报溢！"},
    {"btn_Menu3_Btn4", "kcgl", {1, 2, 10}, "F_Kcpd", "您没有权限进行库存盘点录入！"},
    {"btn_Menu3_Btn6", "kcgl", {4}, "F_Kcbj", "您没有权限进行库存报警！"},
    {"img_Menu3_Cangku", "kcgl", {3}, "F_Kccx", "您没有权限进行商品库存查询！"},
    {"btn_Menu4_Btn1", "tjgl", {1}, "F_Jxcmx", "您没有权限进行进销存明细表！"},
    {"btn_Menu4_Btn1_1", "tjgl", {1}, "F_Jxcmx", "您没有权限进行进销存明细表！"},
    {"btn_Menu4_Btn2", "tjgl", {2}, "F_Jxchz", "您没有权限进行进销存汇总表！"},
    {"btn_Menu4_Btn2_1", "tjgl", {2}, "F_Jxchz", "您没有权限进行进销存汇总表！"},
    {"btn_Menu4_Btn3", "tjgl", {3}, "F_Shdzd", "您没有权限进行收货对帐单！"},
    {"btn_Menu4_Btn4", "tjgl", {4}, "F_Fhdzd", "您没有权限进行发货对帐单！"},
    {"btn_Menu4_Btn5", "tjgl", {5}, "F_Fhcb", "您没有权限进行发货成本统计！"},
    {"btn_Menu4_Btn5_1", "tjgl", {5}, "F_Fhcb", "您没有权限进行发货成本统计！"},
    {"btn_Menu4_Btn6", "tjgl", {6}, "F_Xsmltj", "您没有权限进行销售毛利统计！"},
    {"btn_Menu4_Btn7", "tjgl", {8}, "F_Ywyxstj", "您没有权限进行业务员销售统计！"},
    {"btn_Menu4_Btn8", "tjgl", {9}, "F_Wxcx", "您没有权限进行微信支付宝查询！"},
    {"btn_Menu8_Btn1", "wlzk", {1}, "F_Yskdj", "您没有权限进行应收登记！"},
    {"btn_Menu8_Btn2", "wlzk", {2}, "F_Ysksk", "您没有权限进行收款登记！"},
    {"btn_Menu8_Btn3", "wlzk", {3}, "F_Yskgl", "您没有权限进行应收帐表！"},
    {"btn_Menu8_Btn4", "wlzk", {4}, "F_Yfkdj", "您没有权限进行应付登记！"},
    {"btn_Menu8_Btn5", "wlzk", {5}, "F_Yfkfk", "您没有权限进行付款登记！"},
    {"btn_Menu8_Btn6", "wlzk", {6}, "F_Yfkgl", "您没有权限进行应付帐表！"},
    {"btn_Menu6_Btn1", "qtcz", {1}, "F_Spxxgl", "您没有权限进行商品信息管理！"},
    {"btn_Menu6_Btn2", "qtcz", {2}, "F_Ghsgl", "您没有权限进行供货商管理！"},
    {"btn_Menu6_Btn3", "qtcz", {3}, "F_Khgl", "您没有权限进行客户管理！"},
    {"btn_Menu6_Btn4", "qtcz", {4}, "F_Dept", "您没有权限进行部门管理！"},
    {"btn_Menu6_Btn5", "qtcz", {5}, "F_Xtcs", "您没有权限进行系统设置！"},
    {"btn_Menu6_Btn6", "qtcz", {6}, "F_Admin", "您没有权限进行操作员设置！"},
    {"btn_Menu6_Btn7", "qtcz", {7}, "F_Role", "您没有权限进行角色管理！"},
    {"btn_Menu1_Right7", "qtcz", {8}, "F_Ztgl", "您没有权限进行帐套管理！"},
    {"btn_Menu6_BtnC", "qtcz", {9}, "F_Bbsj", "您没有权限进行报表设计！"},
    {"btn_Menu1_Right8", "qtcz", {10}, "F_Backup", "您没有权限进行备份/恢复数据库！"},
    {"btn_Menu6_BtnB", "qtcz", {11}, "F_Sjql", "您没有权限进行数据清理！"},
    {"btn_Menu6_Right4", "qtcz", {12}, "F_Qcjz", "您没有权限进行期初建账！"},
    {"btn_Menu6_Btn8", "qtcz", {15}, "F_Ckgl", "您没有权限进行仓库设置！"},
    {"btn_Menu6_Btn9", "qtcz", {16}, "F_User", "您没有权限进行员工设置！"},
    {"btn_Menu1_RightA", "qtcz", {17}, "F_Nzjs", "您没有权限进行数据结算！"},
    // The rail shortcuts run the basic-data commands with their rights.
    {"btn_Menu1_Right1", "qtcz", {1}, "F_Spxxgl", "您没有权限进行商品信息管理！"},
    {"btn_Menu1_Right2", "qtcz", {2}, "F_Ghsgl", "您没有权限进行供货商管理！"},
    {"btn_Menu1_Right3", "qtcz", {3}, "F_Khgl", "您没有权限进行客户管理！"},
    {"btn_Menu1_Right4", "qtcz", {15}, "F_Ckgl", "您没有权限进行仓库设置！"},
    {"btn_Menu1_Right5", "qtcz", {16}, "F_User", "您没有权限进行员工设置！"},
};

// The stock buttons of the other panels: their own position, then kcgl 3.
const QList<Case> kStockQueries = {
    {"img_Menu1_Cangku", "cggl", {11}, "F_Kccx", "您没有权限进行商品库存查询！"},
    {"img_Menu2_Cangku", "xsgl", {11}, "F_Kccx", "您没有权限进行商品库存查询！"},
    {"img_Menu4_Cangku", "tjgl", {7}, "F_Kccx", "您没有权限进行商品库存查询！"},
    {"img_Menu8_Cangku", "wlzk", {11}, "F_Kccx", "您没有权限进行商品库存查询！"},
};

// Only these six columns are written by setRights; rcgl keeps the empty value it was inserted
// with.
const QStringList kColumns = {QStringLiteral("cggl"), QStringLiteral("xsgl"),
                              QStringLiteral("kcgl"), QStringLiteral("tjgl"),
                              QStringLiteral("wlzk"), QStringLiteral("qtcz")};

// Builds a 32-character rights string where position p is character p-1; positions must lie in
// 1..32.
QString rights(const QList<int>& ones, bool allButThese = false) {
    // For example, rights({1, 12}) has '1' at indexes 0 and 11 and '0' elsewhere, while
    // rights({3}, true) is all '1' except index 2.
    QString s(32, allButThese ? QLatin1Char('1') : QLatin1Char('0'));
    for (int p : ones)
        s[p - 1] = allButThese ? QLatin1Char('0') : QLatin1Char('1');
    return s;
}

class CommandTableTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,"
                               "qtcz) values ('200001','测试','','','','','','','')"));
        // Makes the test role current, so the runner checks commands against it.
        roleSn = QStringLiteral("200001");
        runner = std::make_unique<CommandRunner>(prompt, nullptr);
        // Only commands that name a window get a factory, and each factory captures its own window
        // name by value.
        for (const Command& c : commandTable())
            if (!c.window.isEmpty())
                runner->registerWindow(c.window, [this, w = c.window](QWidget* parent) {
                    auto* d = new QDialog(parent);
                    d->setObjectName(w);
                    // Records every creation, so a test can count how often a window was built.
                    made.append(w);
                    // The fixture owns the dialogs, so they outlive the runner's use of them
                    // within a test.
                    windows.emplace_back(d);
                    return d;
                });
        // The hook records each shown window and then calls onShow, which lets a test observe
        // global state at the moment a window appears.
        runner->setShowWindow([this](QDialog* d) {
            shown.append(d->objectName());
            if (onShow)
                onShow(d->objectName());
        });
    }
    void TearDown() override {
        // The runner goes first because it holds pointers to the dialogs, which windows.clear()
        // then deletes.
        runner.reset();
        windows.clear();
        AccountSetTest::TearDown();
    }

    // Gives the test role exactly these rights (other columns empty).
    void setRights(const QHash<QString, QString>& byColumn) {
        // Every column is written; a column missing from the map gets QHash's default empty
        // string, so stale rights never carry over.
        for (const QString& col : kColumns)
            execSql(QStringLiteral("update jxc_role set %1=? where r_sn='200001'").arg(col),
                    {byColumn.value(col)});
    }

    // Clears messages and shown windows but not `made`, so creations are counted across runs.
    void reset() {
        prompt.clear();
        shown.clear();
    }

    std::unique_ptr<CommandRunner> runner;
    std::vector<std::unique_ptr<QDialog>> windows;
    QStringList made;
    QStringList shown;
    std::function<void(const QString&)> onShow;
};

} // namespace

TEST_F(CommandTableTest, EachPositionOpensAndItsAbsenceRefusesWithTheCommandsName) {
    for (const Case& c : kPanelCommands) {
        const QString column = QString::fromLatin1(c.column);
        const QString name = QString::fromLatin1(c.command);
        for (int position : c.positions) {
            // Grants just this one position, with every other column empty.
            setRights({{column, rights({position})}});
            reset();
            EXPECT_EQ(runner->run(name), CommandRunner::Outcome::Opened)
                << c.command << " " << c.column << " " << position;
            EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.window)}) << c.command;
            EXPECT_TRUE(prompt.messages().isEmpty()) << c.command;
        }
        // Every other right, in every column, but none of the command's positions.
        QHash<QString, QString> others;
        for (const QString& col : kColumns)
            others.insert(col, col == column ? rights(c.positions, true) : rights({}, true));
        setRights(others);
        reset();
        EXPECT_EQ(runner->run(name), CommandRunner::Outcome::Refused) << c.command;
        EXPECT_TRUE(shown.isEmpty()) << c.command;
        ASSERT_EQ(prompt.messages().size(), 1) << c.command;
        EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Inform);
        // The refusal is a single Inform message that carries the command's own text.
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.refusal)) << c.command;
    }
}

TEST_F(CommandTableTest, StockQueryFromAnotherPanelNeedsBothRights) {
    for (const Case& c : kStockQueries) {
        const QString column = QString::fromLatin1(c.column);
        const QString name = QString::fromLatin1(c.command);
        // For example, img_Menu1_Cangku needs cggl position 11 and kcgl position 3.
        const int own = c.positions.first();
        struct Variant {
            bool ownRight;
            bool kcgl3;
        };
        // Three variants are tried: both rights, which opens F_Kccx, and either one missing, which
        // refuses with the panel's text.
        for (const Variant v : {Variant{true, true}, Variant{true, false}, Variant{false, true}}) {
            QHash<QString, QString> r;
            // The missing right is given as every other position, so the test fails if some other
            // position opens the command.
            r.insert(column, v.ownRight ? rights({own}) : rights({own}, true));
            r.insert(QStringLiteral("kcgl"), v.kcgl3 ? rights({3}) : rights({3}, true));
            setRights(r);
            reset();
            const bool opens = v.ownRight && v.kcgl3;
            EXPECT_EQ(runner->run(name),
                      opens ? CommandRunner::Outcome::Opened : CommandRunner::Outcome::Refused)
                << c.command << " own " << v.ownRight << " kcgl3 " << v.kcgl3;
            EXPECT_EQ(shown, opens ? QStringList{QStringLiteral("F_Kccx")} : QStringList{});
            EXPECT_EQ(prompt.texts(),
                      opens ? QStringList{} : QStringList{QString::fromUtf8(c.refusal)});
        }
    }
}

TEST_F(CommandTableTest, CommandsWithoutRightsOpenForARoleWithNone) {
    // The test role has no rights at all, yet each listed command still opens exactly one window.
    setRights({});
    for (const char* name : {"btn_Bqjl", "btn_ModiPwd", "btn_Rjbz", "btn_Menu1_Right6",
                             "startup_Mryt", "startup_Kcbj", "key_F2_Xtsd"}) {
        reset();
        EXPECT_EQ(runner->run(QString::fromLatin1(name)), CommandRunner::Outcome::Opened) << name;
        EXPECT_EQ(shown.size(), 1) << name;
        EXPECT_TRUE(prompt.messages().isEmpty()) << name;
    }
}

TEST_F(CommandTableTest, SeedAdministratorPassesEveryCommand) {
    // The seed administrator's role 100001 is expected to pass every command.
    roleSn = QStringLiteral("100001");
    for (const Command& c : commandTable()) {
        reset();
        // Commands with neither a window nor a follow-up have nothing to open here.
        if (c.window.isEmpty() && c.then.isEmpty())
            continue; // the main window's own actions
        EXPECT_EQ(runner->run(c.name), CommandRunner::Outcome::Opened) << c.name.toStdString();
        EXPECT_TRUE(prompt.messages().isEmpty()) << c.name.toStdString();
    }
}

TEST_F(CommandTableTest, AWindowIsCreatedOnceAndShownAgain) {
    setRights({{QStringLiteral("qtcz"), rights({5})}});
    // The second run reuses the same dialog: one creation, two shows and the same instance.
    runner->run(QStringLiteral("btn_Menu6_Btn5"));
    QDialog* first = runner->windowInstance(QStringLiteral("F_Xtcs"));
    runner->run(QStringLiteral("btn_Menu6_Btn5"));
    EXPECT_EQ(runner->windowInstance(QStringLiteral("F_Xtcs")), first);
    EXPECT_EQ(made.count(QStringLiteral("F_Xtcs")), 1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("F_Xtcs"), QStringLiteral("F_Xtcs")}));
}

TEST_F(CommandTableTest, WholeDocumentReturnOpensTheReturnWindowAfterItsOwnRightsTest) {
    struct Flow {
        const char* command;
        const char* column;
        const char* window;
        const char* returnWindow;
        int returnPosition;
        const char* refusal;
    };
    const Flow flows[] = {
        {"btn_Menu1_Btn1", "cggl", "F_Cgjh", "F_Cgth", 3, "您没有权限进行采购退货！"},
        {"btn_Menu2_Btn1", "xsgl", "F_Spxs", "F_Xsth", 3, "您没有权限进行顾客退货！"},
    };
    QStringList seenReset;
    QStringList seenSource;
    // Snapshots resetDocDate and returnSourceDocNo at each show, and sets a source document number
    // when the entry window shows, as if a document had been picked there.
    onShow = [&](const QString& window) {
        seenReset.append(resetDocDate);
        seenSource.append(returnSourceDocNo);
        if (window == QLatin1String("F_Cgjh") || window == QLatin1String("F_Spxs"))
            returnSourceDocNo = QStringLiteral("XS19030510001");
    };
    for (const Flow& f : flows) {
        const QString column = QString::fromLatin1(f.column);
        // With the return right the return window opens at once.
        setRights({{column, rights({1, f.returnPosition})}});
        reset();
        seenReset.clear();
        seenSource.clear();
        // A stale value that must be cleared before the entry window shows; the first snapshot is
        // empty.
        returnSourceDocNo = QStringLiteral("left over");
        resetDocDate.clear();
        runner->run(QString::fromLatin1(f.command));
        EXPECT_EQ(shown, (QStringList{QString::fromLatin1(f.window),
                                      QString::fromLatin1(f.returnWindow)}));
        EXPECT_EQ(seenReset.first(), QStringLiteral("0"));
        // The return window sees the number set during the entry window's show, and it is cleared
        // once the run ends.
        EXPECT_EQ(seenSource, (QStringList{QString(), QStringLiteral("XS19030510001")}));
        EXPECT_TRUE(returnSourceDocNo.isEmpty());
        EXPECT_TRUE(prompt.messages().isEmpty());

        // Without it the return is refused like the return button would be.
        setRights({{column, rights({1})}});
        reset();
        runner->run(QString::fromLatin1(f.command));
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(f.window)});
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(f.refusal)});
        EXPECT_TRUE(returnSourceDocNo.isEmpty());
    }
}

TEST_F(CommandTableTest, ACommandWhoseWindowIsNotBuiltOpensNothing) {
    // A runner with no registered windows reports every command unavailable and returns NotBuilt
    // without any message, even for the administrator.
    CommandRunner bare(prompt, nullptr);
    roleSn = QStringLiteral("100001");
    EXPECT_FALSE(bare.isAvailable(QStringLiteral("btn_Menu1_Btn1")));
    EXPECT_FALSE(bare.isAvailable(QStringLiteral("img_Menu1_Cangku")));
    EXPECT_EQ(bare.run(QStringLiteral("btn_Menu1_Btn1")), CommandRunner::Outcome::NotBuilt);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(runner->isAvailable(QStringLiteral("img_Menu1_Cangku")));
}

// The command that opens a document kind's window tests the kind's rights column: its entry
// position, the position that audits it and the one that un-audits it, as the kind has them.
TEST(DocumentCommandsTest, EachKindsWindowOpensOnItsOwnRights) {
    // F_Bsby appears twice because two kinds, bsKind and byKind, share that window.
    const std::pair<const char*, const DocKind& (*)()> windows[] = {
        {"F_Cgjh", cgjhKind}, {"F_Cgth", cgthKind}, {"F_Spxs", spxsKind}, {"F_Xsth", xsthKind},
        {"F_Kcdb", kcdbKind}, {"F_Bsby", bsKind},   {"F_Bsby", byKind},   {"F_Kcpd", kcpdKind},
        {"F_Bmly", bmlyKind}, {"F_Bmth", bmthKind}, {"F_Scrk", scrkKind}, {"F_Sctk", sctkKind},
    };
    QStringList prefixes;
    for (const auto& [window, kindOf] : windows) {
        const DocKind& kind = kindOf();
        prefixes << kind.prefix;
        const DocumentKind& registered = documentKind(kind.prefix);
        SCOPED_TRACE(window);
        int commands = 0;
        for (const Command& c : commandTable()) {
            if (c.window != QLatin1String(window))
                continue;
            ++commands;
            EXPECT_EQ(c.rightColumn, registered.rightColumn);
            // The entry right is the position just before the audit right, then come the audit and
            // un-audit positions.
            EXPECT_EQ(c.positions,
                      (QList<int>{kind.auditRight - 1, kind.auditRight, registered.unauditRight}));
        }
        EXPECT_GE(commands, 1);
    }
    QStringList all;
    for (const DocumentKind& k : documentKinds())
        all << k.prefix;
    prefixes.sort();
    all.sort();
    // Sorting both lists shows that the window list covers exactly the registered document kinds,
    // with none left out or repeated.
    EXPECT_EQ(prefixes, all);
}
