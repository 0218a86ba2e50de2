// Every window of the main window opened while another program holds the set's write lock (a
// long save, a settlement, a backup): it opens at once and whole, writes nothing and says
// nothing. What it must write waits for the operator (a search, a save) or for the lock.

#include "DocumentWindowFixture.h"

#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include "app/CommandRunner.h"
#include "app/CommandTable.h"
#include "app/MainForm.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "documents/DocumentWindow.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/Clock.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QSet>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace {

const QString kOther = QStringLiteral("other_program");

// A list of a window by its object name, with the fewest rows it shows on the fixture's set.
struct List {
    const char* name;
    int rows;
};

struct WindowCase {
    const char* command;
    QList<List> lists;      // filled as the window opens
    QList<List> onceFree{}; // filled once the lock frees (a summary of scratch rows)
};

// Each document window's warehouses (two), handlers and departments.
const QList<List> kDocument = {{"comCk", 2}, {"comUser", 1}};
const QList<List> kDeptDocument = {{"comCk", 2}, {"comUser", 1}, {"comDept", 5}};
// A report's warehouses, with 所有仓库.
const List kReportWarehouses = {"comCk", 3};

// One command for each window the main window opens.
const WindowCase kWindows[] = {
    {"btn_Menu1_Btn1", kDocument + QList<List>{{"comJsfs", 2}}},
    {"btn_Menu1_Btn2", kDocument},
    {"btn_Menu1_Btn3", {{"cxGrid1", 1}}},
    {"btn_Menu1_Btn4", kDeptDocument},
    {"btn_Menu1_Btn5", kDeptDocument},
    {"btn_Menu1_Btn6", {}},
    {"btn_Menu2_Btn1", kDocument + QList<List>{{"comJsfs", 2}}},
    {"btn_Menu2_Btn2", kDeptDocument},
    {"btn_Menu2_Btn4", kDocument},
    {"btn_Menu2_Btn5", kDeptDocument},
    {"btn_Menu2_Btn6", {{"comYwy", 2}}},
    {"btn_Menu2_Btn7", {}},
    {"btn_Menu3_Btn1", kDocument + QList<List>{{"comCk2", 2}}},
    {"btn_Menu3_Btn3", kDocument + QList<List>{{"comDjlx", 2}}},
    {"btn_Menu3_Btn4", kDocument},
    {"btn_Menu3_Btn6", {kReportWarehouses, {"cxGrid1", 1}}},
    {"img_Menu3_Cangku", {kReportWarehouses, {"cxGrid1View", 1}}},
    {"btn_Menu4_Btn1", {kReportWarehouses, {"cxGrid1", 1}}},
    {"btn_Menu4_Btn2", {kReportWarehouses}, {{"cxGrid1", 1}}},
    {"btn_Menu4_Btn3", {kReportWarehouses, {"cxGrid1", 1}}},
    {"btn_Menu4_Btn4", {kReportWarehouses}},
    {"btn_Menu4_Btn5", {}},
    {"btn_Menu4_Btn6", {kReportWarehouses}},
    {"btn_Menu4_Btn7", {{"comYwy", 2}}},
    {"btn_Menu4_Btn8", {{"comZffs", 3}}},
    {"btn_Menu8_Btn1", {}},
    {"btn_Menu8_Btn2", {}},
    {"btn_Menu8_Btn3", {{"comUser", 2}}},
    {"btn_Menu8_Btn4", {}},
    {"btn_Menu8_Btn5", {}},
    {"btn_Menu8_Btn6", {{"comUser", 2}}},
    {"btn_Menu6_Btn1", {{"cxGridView", 1}, {"DBTreeView", 1}}},
    {"btn_Menu6_Btn2", {{"cxGrid", 1}}},
    {"btn_Menu6_Btn3", {{"cxGrid", 1}}},
    {"btn_Menu6_Btn4", {{"cxGrid", 5}}},
    {"btn_Menu6_Btn5", {}},
    {"btn_Menu6_Btn6", {{"cxGrid", 1}}},
    {"btn_Menu6_Btn7", {{"cxGrid", 1}}},
    {"btn_Menu6_BtnC", {}},
    {"btn_Menu6_BtnB", {}},
    {"btn_Menu6_Right4", {{"comCkxx", 2}, {"cxGridGoods1View", 1}, {"cxGridKcspView", 1}}},
    {"btn_Menu6_Btn8", {{"cxGrid", 2}}},
    {"btn_Menu6_Btn9", {{"cxGrid", 1}}},
    {"btn_Menu1_Right6", {}},
    {"btn_Menu1_Right7", {{"cxGrid", 1}}},
    {"btn_Menu1_Right8", {}},
    {"btn_Menu1_RightA", {}},
    {"btn_Bqjl", {}},
    {"btn_ModiPwd", {}},
    {"btn_Rjbz", {}},
    {"startup_Mryt", {}},
    {"startup_Kcbj", {kReportWarehouses, {"cxGrid1", 1}}},
    {"key_F2_Xtsd", {}},
};

// Every row of every table of the set, each table's rows in one order.
QMap<QString, QStringList> setContents() {
    QMap<QString, QStringList> contents;
    for (const TableDef& table : accountSetTables()) {
        QStringList rows;
        for (const QSqlRecord& r :
             selectRecords(QStringLiteral("select * from \"%1\"").arg(table.name))) {
            QStringList cells;
            for (int c = 0; c < r.count(); ++c)
                cells << variantText(r.value(c));
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        contents.insert(table.name, rows);
    }
    return contents;
}

// The rows a list shows: a combo box's items, a grid's or view's rows (-1: no list).
int shownRows(QWidget* list) {
    if (auto* grid = qobject_cast<DataGrid*>(list))
        return grid->model() ? grid->rowCount() : 0;
    if (const auto* combo = qobject_cast<const QComboBox*>(list))
        return combo->count();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(list))
        return view->model() ? view->model()->rowCount() : 0;
    return -1;
}

void expectFilled(QWidget& window, const QList<List>& lists) {
    for (const List& list : lists) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(list.name));
        ASSERT_NE(widget, nullptr) << list.name;
        EXPECT_GE(shownRows(widget), list.rows) << list.name;
    }
}

// The fixture's goods item G1 in a class, received this month and below its minimum stock,
// so that the stock lists, the movement reports and the stock alarm each show it; scratch rows
// of the operator's from an earlier day.
class WindowsUnderLockTest : public DocumentWindowFixture,
                             public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        DocumentWindowFixture::SetUp();
        execSql(
            QStringLiteral("update jxc_goods set gc_sn='1000',gc_cid=2,g_zdkc=20 where g_sn='G1'"));
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,"
                               "ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,gl_kczje) values "
                               "('cj','CJ1',?,'G1','商品G1','100001','主仓库',10,5,50,10,50)"),
                {Clock::today().toString(QStringLiteral("yyyy-MM-dd"))});
        // Scratch rows an earlier search or picker of the operator's left.
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,a_name) values ('G1','admin')"));
        execSql(QStringLiteral("insert into jxc_jxchz (g_sn,a_name) values ('G1','admin')"));
        form = std::make_unique<TF_MainForm>(prompt);
        // Shown as exec() shows it, without holding the test.
        form->commands().setShowWindow([this](QDialog* opened) {
            shown = opened;
            opened->show();
            activate(opened);
        });
        // A window that waited for the lock would be refused at once, not wait with its box.
        LockWait::setShow({});
    }
    void TearDown() override {
        installLockWaitBox();
        form.reset();
        setBusyTimeout(m_timeout);
        closeConnection(kOther);
        DocumentWindowFixture::TearDown();
    }

    std::unique_ptr<TF_MainForm> form;
    QPointer<QDialog> shown;
    const int m_timeout = busyTimeout();
};

} // namespace

// Opened by its command while the lock is held, the window shows at once with its lists
// filled, and neither writes nor says anything; a list of scratch rows fills once the lock
// frees.
TEST_P(WindowsUnderLockTest, OpensWholeWritingNothing) {
    const WindowCase& c = GetParam();
    openSameDatabase(kOther);
    const QMap<QString, QStringList> before = setContents();
    {
        Transaction other(kOther);
        // Once the other program holds the lock: a write waiting for it fails at once.
        setBusyTimeout(300);
        ASSERT_EQ(form->commands().run(QString::fromLatin1(c.command)),
                  CommandRunner::Outcome::Opened);
        ASSERT_FALSE(shown.isNull());
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->isVisible());
        expectFilled(*shown, c.lists);
        EXPECT_EQ(prompt.texts(), QStringList());
        expectNoDialogAwaited();
        const QMap<QString, QStringList> after = setContents();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    setBusyTimeout(m_timeout);
    ASSERT_TRUE(waitUntil([] { return KeptWrites::flush(); }, "the kept writes written"));
    ASSERT_FALSE(shown.isNull());
    for (const List& list : c.onceFree) {
        auto* widget = shown->findChild<QWidget*>(QString::fromLatin1(list.name));
        ASSERT_NE(widget, nullptr) << list.name;
        EXPECT_TRUE(waitUntil([&] { return shownRows(widget) >= list.rows; },
                              std::string("the rows of ") + list.name));
    }
    EXPECT_EQ(prompt.texts(), QStringList());
}

// The table holds every window a command of the main window opens.
TEST(WindowsUnderLockCases, EveryWindowOfTheCommandsIsOpened) {
    QSet<QString> opened;
    for (const WindowCase& c : kWindows)
        opened << findCommand(QString::fromLatin1(c.command))->window;
    for (const Command& command : commandTable()) {
        if (!command.window.isEmpty()) {
            EXPECT_TRUE(opened.contains(command.window)) << command.window.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsUnderLockTest, ::testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.command); });
