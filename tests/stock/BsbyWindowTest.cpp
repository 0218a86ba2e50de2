#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Bsby.h"
#include "stock/Bsby_Add.h"
#include "stock/Bsby_Cx.h"
#include "stock/Bsby_Sele.h"
#include "stock/ModiDate.h"
#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PostedEventProbe.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <optional>

namespace {

class BsbyWindowTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        prompt.clear();
    }
    void TearDown() override {
        window.reset();
        StocktakeTest::TearDown();
    }

    TF_Bsby& open() {
        window = std::make_unique<TF_Bsby>();
        window->resize(1366, 740);
        window->show();
        activate(window.get());
        return *window;
    }

    // The entry tab's type, chosen by keys in its combo.
    static void chooseType(TF_Bsby& w, int index) {
        focusOn(w.comDjlx);
        press(index == 1 ? Qt::Key_Down : Qt::Key_Up);
    }

    // F2: the goods found by its number, its quantity and note typed into the line dialog,
    // the picker confirmed with F5.
    void pick(TF_Bsby& w, const QString& goods, const QString& qty, const QString& note,
              const QString& caption) {
        focusOn(w.tnote);
        whenModal([&](QWidget* d) {
            auto* picker = qobject_cast<TF_Bsby_Add*>(d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), caption);
            EXPECT_EQ(picker->cxGridView->rowCount(), 2); // G3 has no stock row here
            type(goods);
            press(Qt::Key_Return);
            whenModal([&](QWidget* l) {
                auto* line = qobject_cast<TF_Bsby_Sele*>(l);
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->gkc->text().toDouble(), 10);
                EXPECT_FALSE(line->priceEdit->isVisible());
                selectAll();
                type(QStringLiteral("0"));
                press(Qt::Key_F5); // refused
                EXPECT_EQ(prompt.last(), QStringLiteral("数量不能为0，重新输入！"));
                selectAll();
                type(qty);
                press(Qt::Key_Tab);
                type(note);
                press(Qt::Key_F5);
            });
            press(Qt::Key_F8);
            EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
            press(Qt::Key_F5);
        });
        press(Qt::Key_F2);
    }

    // A right click on a row of a grid, then the item of the menu it opened.
    static void rightClickThen(DataGrid& grid, int shownRow, QAction* item) {
        // The context menu event the window system sends for a right click.
        QTableView* view = grid.view();
        const QPoint at = view->visualRect(view->model()->index(shownRow, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        menu->close();
        item->trigger();
    }

    // A click on a view's radio button, on its caption.
    static void clickRadio(QRadioButton* r) {
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
    }

    static QStringList visibleItems(QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                items << a->text();
        return items;
    }

    std::unique_ptr<TF_Bsby> window;
};

} // namespace

// A loss and an overflow entered through the picker and the line dialog, saved, audited on
// the pending tab (one by the row's menu, one by 审核全部), found in the query tab's views of
// their kinds, and the overflow un-audited through the menu of its row.
TEST_F(BsbyWindowTest, LossAndOverflowWalkTheirMainPath) {
    TF_Bsby& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品报损/报溢"));
    EXPECT_EQ(w.cxPage->tabText(0), QStringLiteral("报损/报溢"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("报损/报溢审核"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("报损/报溢查询"));
    EXPECT_EQ(w.title->text(), QStringLiteral("商品报损"));
    const QString loss = shownNumber(w);
    EXPECT_TRUE(loss.startsWith(QStringLiteral("BS")));
    EXPECT_FALSE(w.btnModi->isVisible());

    // The type switch takes a number of the other kind, and back.
    chooseType(w, 1);
    EXPECT_EQ(w.title->text(), QStringLiteral("商品报溢"));
    EXPECT_TRUE(shownNumber(w).startsWith(QStringLiteral("BY")));
    const auto shown = [&w](const char* text) {
        for (QLabel* l : w.cxTab1->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text) && l->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(shown("报溢日期："));
    chooseType(w, 0);
    EXPECT_EQ(shownNumber(w), loss);
    EXPECT_TRUE(shown("报损日期："));

    pick(w, QStringLiteral("G1"), QStringLiteral("2.5"), QStringLiteral("破损"),
         QStringLiteral("增加商品(商品报损)"));
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,bs_sl,bs_dj,bs_zje,bs_note from jxc_bssp")),
              QStringList{QStringLiteral("G1 2.5 5 12.5 破损")});
    EXPECT_FALSE(w.comDjlx->isEnabled()); // the type and warehouse are fixed by the lines
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.btnModi->isVisible());

    // Saved: the window starts a new loss.
    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    press(Qt::Key_F5);
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("报损报溢单")));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,bs_status from jxc_bsd")),
              QStringList{loss + QStringLiteral(" 0")});
    EXPECT_TRUE(w.comDjlx->isEnabled());

    chooseType(w, 1);
    const QString overflow = shownNumber(w);
    pick(w, QStringLiteral("G2"), QStringLiteral("-1"), QStringLiteral("盘亏"),
         QStringLiteral("增加商品(商品报溢)"));
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,by_sl,by_zje from jxc_bysp")),
              QStringList{QStringLiteral("G2 -1 -8")});
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_EQ(w.title->text(), QStringLiteral("商品报损")); // the type resets
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核商品报溢单") + overflow + QStringLiteral("，共1种商品"));

    // Pending: both kinds in one list; the menu audits the row it was opened on.
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 2);
    EXPECT_EQ(visibleItems(w.pendingPopup),
              (QStringList{QStringLiteral("审核单据(&Y)"), QStringLiteral("删除单据(&Z)")}));
    EXPECT_EQ(w.pendingGrid->value(w.pendingGrid->sourceRow(1), QStringLiteral("djlx")),
              QStringLiteral("商品报溢"));
    prompt.script({Prompt::Answer::Yes});
    rightClickThen(*w.pendingGrid, 1, w.btnRChk);
    EXPECT_EQ(rowTexts(QStringLiteral("select by_status from jxc_byd")), QStringList{"1"});
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("9 8"));
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_TRUE(prompt.texts().contains(
        QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                       "（如需审核某个单据，请按右键！）")));
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7.5 5"));

    // Query: one kind at a time, its columns named after it.
    w.cxPage->setCurrentIndex(2);
    EXPECT_EQ(w.comType->currentText(), QStringLiteral("商品报损"));
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.docLinesGrid->rowCount(), 1);
    clickRadio(w.rHzb);
    ASSERT_EQ(w.summaryGrid->rowCount(), 1);
    EXPECT_EQ(w.summaryGrid->value(w.summaryGrid->sourceRow(0), QStringLiteral("sl")).toDouble(),
              2.5);
    EXPECT_EQ(w.summaryLinesGrid->rowCount(), 1);
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    clickRadio(w.rDjb);
    focusOn(w.comType);
    press(Qt::Key_Down);
    EXPECT_EQ(w.comType->currentText(), QStringLiteral("商品报溢"));
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.docsGrid->currentValue(QStringLiteral("djh")).toString(), overflow);
    prompt.script({Prompt::Answer::Yes});
    rightClickThen(*w.docsGrid, 0, w.btnRUnChk);
    EXPECT_EQ(prompt.last(), QStringLiteral("您的操作将取消当前选中的已审核单据：") + overflow +
                                 QStringLiteral("，确认吗？"));
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("10 8"));
    EXPECT_EQ(rowTexts(QStringLiteral("select bs_status from jxc_bsd")), QStringList{"1"});
}

// The pending tab adds and changes lines of an overflow while the entry tab holds a loss,
// re-dates it and deletes it.
TEST_F(BsbyWindowTest, PendingOverflowIsEditedRedatedAndDeleted) {
    TF_Bsby& w = open();
    chooseType(w, 1);
    const QString overflow = shownNumber(w);
    pick(w, QStringLiteral("G1"), QStringLiteral("3"), QString(),
         QStringLiteral("增加商品(商品报溢)"));
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    ASSERT_EQ(w.title->text(), QStringLiteral("商品报损"));

    // A pending loss whose header id is the overflow's: the list keeps the overflow chosen.
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                           "values ('BS24030510001','G2',1,8,8,'','admin')"));
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,a_name) "
                           "values ('BS24030510001',?,'2024-03-05',0,'100001','admin')"),
            {kMain});
    ASSERT_EQ(getScalar(QStringLiteral("select id from jxc_bsd")),
              getScalar(QStringLiteral("select id from jxc_byd")));
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 2);
    focusOn(w.pendingGrid);
    press(Qt::Key_Down);
    EXPECT_EQ(w.ghsname->text(), overflow);
    // 新增商品 goes to the overflow's lines, at the warehouse's cost.
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bsby_Add*>(d);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(商品报溢)"));
        type(QStringLiteral("G2"));
        press(Qt::Key_Return);
        whenModal([](QWidget*) {
            selectAll();
            type(QStringLiteral("1.5"));
            press(Qt::Key_F5);
        });
        press(Qt::Key_F8);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,by_sl,by_dj,by_zje from jxc_bysp order by id")),
              (QStringList{QStringLiteral("G1 3 5 15"), QStringLiteral("G2 1.5 8 12")}));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bssp")), QStringLiteral("1"));
    EXPECT_EQ(w.ghsname->text(), overflow);

    // 修改商品: the overflow's line, though the entry tab holds a loss.
    ASSERT_EQ(w.pendingLinesGrid->rowCount(), 2);
    w.pendingLinesGrid->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
    whenModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("商品信息(商品报溢)"));
        selectAll();
        type(QStringLiteral("-2"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnTab2Modi, Qt::LeftButton);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,by_sl,by_zje from jxc_bysp order by id")),
              (QStringList{QStringLiteral("G1 -2 -10"), QStringLiteral("G2 1.5 12")}));
    EXPECT_EQ(w.ghsname->text(), overflow);

    // 更改日期: yesterday, with a number of that date.
    const QDate yesterday = Clock::today().addDays(-1);
    const QString moved = QStringLiteral("BY") + yesterday.toString(QStringLiteral("yyMMdd")) +
                          QStringLiteral("10001");
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<TF_ModiDate*>(d);
        ASSERT_NE(dialog, nullptr);
        focusOn(dialog->dateCg);
        dialog->dateCg->setSelectedSection(QDateTimeEdit::DaySection);
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        EXPECT_EQ(dialog->gldjh->text(), moved);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btn_Date, Qt::LeftButton);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,by_byrq from jxc_byd")),
              QStringList{moved + QLatin1Char(' ') + yesterday.toString(Qt::ISODate)});
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 2);
    EXPECT_EQ(w.ghsname->text(), moved);

    // 删除单据 through the menu of the overflow's row.
    prompt.script({Prompt::Answer::Yes});
    rightClickThen(*w.pendingGrid, 1, w.btnRDel2);
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除“待审核”单据吗！"));
    EXPECT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bsd")), QStringLiteral("1"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bysp")), QStringLiteral("0"));
}

// The advanced query narrows the query tab to a warehouse and to the losses a stocktake
// booked.
TEST_F(BsbyWindowTest, AdvancedQueryFiltersTheViews) {
    int n = 0;
    for (const char* note : {"破损", "盘点库存报损"}) {
        const QString number = QStringLiteral("BS2403051000%1").arg(++n);
        execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,"
                               "a_name) values (?,'G1',1,5,5,'','admin')"),
                {number});
        execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,bs_note,"
                               "a_name) values (?,?,?,1,'100001',?,'admin')"),
                {number, kMain, Clock::today().toString(Qt::ISODate), QString::fromUtf8(note)});
    }
    TF_Bsby& w = open();
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 2);
    clickRadio(w.rHzb);
    EXPECT_EQ(w.summaryGrid->rowCount(), 1); // the stocktake's loss left out
    EXPECT_EQ(w.summaryLinesGrid->rowCount(), 2);

    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Bsby_Cx*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("库存报损查询"));
        EXPECT_EQ(dialog->comCk->currentText(), QStringLiteral("所有仓库"));
        EXPECT_EQ(dialog->comUser->currentText(), QStringLiteral("所有经办人"));
        focusOn(dialog->chkPd);
        press(Qt::Key_Space);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnCx, Qt::LeftButton);
    EXPECT_TRUE(w.queryFilter().stocktakeOnly);
    ASSERT_EQ(w.summaryGrid->rowCount(), 1);
    EXPECT_EQ(w.summaryGrid->value(w.summaryGrid->sourceRow(0), QStringLiteral("sl")).toDouble(),
              1);

    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Bsby_Cx*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->chkPd->isChecked()); // kept between openings
        focusOn(dialog->comCk);
        press(Qt::Key_End); // the second warehouse, which has no loss
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnCx, Qt::LeftButton);
    EXPECT_EQ(w.queryFilter().warehouse, kSecond);
    clickRadio(w.rDjb);
    EXPECT_EQ(w.docsGrid->rowCount(), 0);

    // Leaving and coming back forgets the filters.
    w.cxPage->setCurrentIndex(1);
    w.cxPage->setCurrentIndex(2);
    EXPECT_EQ(w.docsGrid->rowCount(), 2);
}

// A loss saved while another program holds the set's write lock: the save waits with the window
// answering, says so in a box with 停止等待, and saves once the lock is let go; stopped, it
// writes nothing and the window keeps the loss as it was, to be saved later.
TEST_F(BsbyWindowTest, ASaveWaitingForAnotherProgramsLockSaysSoAndCanStop) {
    const QString kOther = QStringLiteral("other_program");
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "lock let go");
        TF_Bsby& w = open();
        const QString loss = shownNumber(w);
        pick(w, QStringLiteral("G1"), QStringLiteral("2.5"), QStringLiteral("破损"),
             QStringLiteral("增加商品(商品报损)"));
        prompt.clear();
        const QStringList before = snapshot();
        openSameDatabase(kOther);
        std::optional<Transaction> other(std::in_place, kOther);

        QStringList boxSaid;
        PostedEventProbe probe;
        probe.onHandled = [&] {
            auto* box = dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget());
            if (!box || !boxSaid.isEmpty())
                return;
            boxSaid << box->windowTitle() << box->label->text() << box->btnStop->text();
            // Kept above the window whose save waits, as a box of its own would be.
            EXPECT_EQ(box->windowHandle()->transientParent(), w.windowHandle());
            if (stop)
                QTest::mouseClick(box->btnStop, Qt::LeftButton);
            else
                other->commit();
        };
        probe.start();
        prompt.script({Prompt::Answer::Yes});
        focusOn(w.tnote);
        press(Qt::Key_F5);
        probe.stop();
        EXPECT_EQ(boxSaid, (QStringList{QStringLiteral("系统提示"),
                                        QStringLiteral("其他操作员正在保存数据，请稍候…"),
                                        QStringLiteral("停止等待")}));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (stop) {
            EXPECT_EQ(prompt.last(),
                      QStringLiteral("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(shownNumber(w), loss);
            EXPECT_EQ(w.cxGridView->rowCount(), 1);
            other.reset();
            activate(&w); // the window manager gives the keyboard back as the box closes
            prompt.script({Prompt::Answer::Yes});
            press(Qt::Key_F5);
        }
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,bs_status from jxc_bsd")),
                  QStringList{loss + QStringLiteral(" 0")});
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,g_sn,bs_sl from jxc_bssp")),
                  QStringList{loss + QStringLiteral(" G1 2.5")});
        other.reset();
        closeConnection(kOther);
        window.reset();
        execSql(QStringLiteral("delete from jxc_bssp"));
        execSql(QStringLiteral("delete from jxc_bsd"));
    }
}
