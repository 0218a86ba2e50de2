#include "DeptTestSupport.h"

#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/BmlyLogic.h"
#include "production/Bmth.h"
#include "production/Bmth_Add.h"
#include "production/Bmth_Sele.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

// Today's: a document is saved under a number of its own date.
QString requisitionNumber() {
    return QStringLiteral("LY") + Clock::today().toString(QStringLiteral("yyMMdd")) +
           QStringLiteral("10001");
}

// An audited requisition of G1 10 and G2 4 for 生产部 from the main warehouse.
class BmthWindowTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        execSql(QStringLiteral("update jxc_user set u_xs=1 where u_sn='100001'"));
        requisitionLine(requisitionNumber(), QStringLiteral("G1"), 10);
        requisitionLine(requisitionNumber(), QStringLiteral("G2"), 4);
        ASSERT_EQ(
            saveDept(requisitionNumber(), Clock::today().toString(QStringLiteral("yyyy-MM-dd"))),
            requisitionNumber());
        ASSERT_TRUE(bmly::checkDj(requisitionNumber(), prompt));
        prompt.clear();
    }
    void TearDown() override {
        window.reset();
        DeptTest::TearDown();
    }

    TF_Bmth& open() {
        window = std::make_unique<TF_Bmth>();
        window->resize(1366, 740);
        window->show();
        activate(window.get());
        return *window;
    }

    // A return of 6 of G1's requisition line, saved today, waiting for its audit: its number.
    QString waitingReturn() {
        const QString waiting = QStringLiteral("LT") +
                                Clock::today().toString(QStringLiteral("yyMMdd")) +
                                QStringLiteral("10001");
        returnLine(waiting, lineOf(requisitionNumber(), QStringLiteral("G1")), 6);
        EXPECT_EQ(saveDept(waiting, Clock::today().toString(QStringLiteral("yyyy-MM-dd"))),
                  waiting);
        prompt.clear();
        return waiting;
    }

    // F2 on the return under entry of 生产部: in the picker G1's open line, 加入所选商品 and its
    // line dialog, where `line` acts; then the picker's F5 when `take`.
    static void pickG1(TF_Bmth& w, const std::function<void(TF_Bmth_Sele&)>& line, bool take) {
        w.comDept->setCurrentIndex(1); // 生产部
        whenModal([&](QWidget* d) {
            auto* picker = qobject_cast<TF_Bmth_Add*>(d);
            ASSERT_NE(picker, nullptr);
            picker->cxGridView->setCurrentRow(0); // G1
            ASSERT_EQ(picker->cxGridView->currentValue(QStringLiteral("g_sn")).toString(),
                      QStringLiteral("G1"));
            whenModal([&](QWidget* l) {
                auto* dialog = qobject_cast<TF_Bmth_Sele*>(l);
                ASSERT_NE(dialog, nullptr);
                line(*dialog);
            });
            QTest::mouseClick(picker->btnSele, Qt::LeftButton);
            if (take)
                press(Qt::Key_F5);
        });
        focusOn(w.tnote);
        press(Qt::Key_F2);
        expectNoDialogAwaited();
    }

    std::unique_ptr<TF_Bmth> window;
};

} // namespace

TEST_F(BmthWindowTest, WholeReturnAndPickerFillTheReturnOfTheRequisitionsPlace) {
    TF_Bmth& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("部门退回"));
    EXPECT_EQ(w.cxPage->tabText(3), QStringLiteral("待退回单据查询"));
    EXPECT_FALSE(w.tsfje->isVisible());

    // The fourth tab lists the requisition with its open lines; 整单退回 takes them over.
    w.cxPage->setCurrentIndex(3);
    ASSERT_EQ(w.tab4Grid->rowCount(), 1);
    EXPECT_EQ(w.cxGridCx2View->rowCount(), 2);
    w.btn_Zdrk4->click();
    EXPECT_EQ(w.cxPage->currentIndex(), 0);
    EXPECT_EQ(w.comDept->currentText(), QStringLiteral("生产部"));
    EXPECT_FALSE(w.comDept->isEnabled());
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl,ly_flag,gl_djh2 from jxc_bmlysp where "
                                      "ly_flag=-1 order by id")),
              (QStringList{QStringLiteral("G1 10 -1 ") + requisitionNumber(),
                           QStringLiteral("G2 4 -1 ") + requisitionNumber()}));

    // A line changed beyond what is open is refused by the line dialog.
    focusOn(w.cxGridView);
    whenModal([&](QWidget* d) {
        auto* line = qobject_cast<TF_Bmth_Sele*>(d);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->tgldjh->text(), requisitionNumber());
        EXPECT_EQ(line->tlysl->text(), QStringLiteral("10"));
        selectAll();
        type(QStringLiteral("11"));
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.last(), QStringLiteral("退回数量不能大于剩余数量！"));
        selectAll();
        type(QStringLiteral("6"));
        press(Qt::Key_F5);
    });
    w.btnModi->click();
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_sl,ly_zje from jxc_bmlysp where ly_flag=-1 and "
                                      "g_sn='G1'")),
              QStringList{QStringLiteral("6 30")});

    // Saved and audited at once: stock back, the requisition line's returned quantity up.
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj='1'"));
    ASSERT_TRUE(loadParameters(prompt));
    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_status,ly_zje,ly_flag,de_sn from jxc_bmlyd where "
                                      "ly_flag=-1")),
              QStringList{QStringLiteral("1 -62 -1 100002")});
    EXPECT_EQ(openOf(lineOf(requisitionNumber(), QStringLiteral("G1"))), QStringLiteral("10 6 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 5"));

    // The picker lists the lines still open, with what remains.
    w.comDept->setCurrentIndex(1); // 生产部
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bmth_Add*>(d);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("退回商品添加"));
        ASSERT_EQ(picker->cxGridView->rowCount(), 1); // G1: 4 still out; G2 all back
        EXPECT_EQ(
            picker->cxGridView->value(picker->cxGridView->sourceRow(0), QStringLiteral("ly_hhsl"))
                .toDouble(),
            6);
        picker->AutoSelect();
        EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ts_sl,ts_dj,t_zp from jxc_tempspxf")),
                  QStringList{QStringLiteral("G1 4 5 ") + requisitionNumber()});
        press(Qt::Key_F5);
    });
    focusOn(w.tnote);
    press(Qt::Key_F2);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl,id2 from jxc_bmlysp where gl_djh=?"),
                       {shownNumber(w)}),
              QStringList{QStringLiteral("G1 4 ") +
                          QString::number(lineOf(requisitionNumber(), QStringLiteral("G1")))});
}

// The picker's 整单退回 adds the open lines of the current row's requisition beside the lines
// the return holds, and closes the picker.
TEST_F(BmthWindowTest, WholeReturnFromThePickerKeepsTheLinesTheReturnHolds) {
    TF_Bmth& w = open();
    w.comDept->setCurrentIndex(1); // 生产部
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bmth_Add*>(d);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->cxGridView->rowCount(), 2);
        picker->cxGridView->setCurrentRow(1); // G2
        picker->AutoSelect();
        press(Qt::Key_F5);
    });
    focusOn(w.tnote);
    press(Qt::Key_F2);
    const QString number = shownNumber(w);
    ASSERT_EQ(
        rowTexts(QStringLiteral("select g_sn,ly_sl from jxc_bmlysp where gl_djh=?"), {number}),
        QStringList{QStringLiteral("G2 4")});

    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bmth_Add*>(d);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->btnZdrk->isVisible());
        EXPECT_EQ(picker->btnZdrk->text(), QStringLiteral("整单退回"));
        picker->cxGridView->setCurrentRow(0);
        QTest::mouseClick(picker->btnZdrk, Qt::LeftButton);
        EXPECT_FALSE(picker->isVisible());
    });
    focusOn(w.tnote);
    press(Qt::Key_F2);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl,gl_djh2 from jxc_bmlysp where gl_djh=? "
                                      "order by id"),
                       {shownNumber(w)}),
              (QStringList{QStringLiteral("G2 4 ") + requisitionNumber(),
                           QStringLiteral("G1 10 ") + requisitionNumber(),
                           QStringLiteral("G2 4 ") + requisitionNumber()}));
    EXPECT_EQ(shownNumber(w), number);
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_tempspxf")), QStringList{"0"});
}

// The unit cost of a return line is its requisition line's, shown to the money decimals and
// not open to typing: Enter and Tab pass it by, and keys typed into it change nothing. The
// pending list shows a return's total as its lines show it, not as the negative figure the
// header stores.
TEST_F(BmthWindowTest, ReturnCostIsTheRequisitionsAndTheListShowsTheLinesTotal) {
    canSeePurchasePrice = true;
    TF_Bmth_Sele dialog;
    LineDialogContext context;
    context.mode = LineDialogMode::PickerAdd;
    context.goods = QString::number(lineOf(requisitionNumber(), QStringLiteral("G1")));
    context.target.number = QStringLiteral("LT24030510001");
    context.target.date = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    context.target.warehouse = kMain;
    dialog.FormActivate(context);
    dialog.show();
    activate(&dialog);
    EXPECT_TRUE(dialog.priceEdit->isVisible());
    EXPECT_TRUE(dialog.priceEdit->isReadOnly());
    EXPECT_EQ(dialog.priceEdit->text(), QStringLiteral("￥5.00"));
    EXPECT_EQ(focused(), dialog.tsl);
    selectAll();
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_NE(focused(), dialog.priceEdit);
    QTest::mouseClick(dialog.priceEdit, Qt::LeftButton);
    QTest::keyClicks(dialog.priceEdit, QStringLiteral("1.005"));
    EXPECT_EQ(dialog.priceEdit->text(), QStringLiteral("5.00"));
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select ts_dj,ts_sl,ts_zje from jxc_tempspxf")),
              QStringList{QStringLiteral("5 3 15")});
    dialog.hide();

    const QString lt = QStringLiteral("LT") + Clock::today().toString(QStringLiteral("yyMMdd")) +
                       QStringLiteral("10001");
    returnLine(lt, lineOf(requisitionNumber(), QStringLiteral("G2")), 2);
    ASSERT_EQ(saveDept(lt, Clock::today().toString(QStringLiteral("yyyy-MM-dd"))), lt);
    TF_Bmth& w = open();
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingGrid->currentValue(QStringLiteral("zje")).toDouble(), 16);
    EXPECT_EQ(w.pendingLinesGrid->currentValue(QStringLiteral("ly_zje")).toDouble(), 16);
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_zje from jxc_bmlyd where gl_djh=?"), {lt}),
              QStringList{QStringLiteral("-16")});
}

// Two returns of one requisition line waiting at once: the line of 3 units worth 4.00 (the
// average shown 1.33) returned 1 + 1. The pending list, its line grid and the line dialog on the
// second return's line show what 审核数据 books: the second brings back 2.67 - 1.33 = 1.34.
TEST_F(BmthWindowTest, TwoReturnsOfOneLineWaitingShowWhatTheAuditBooks) {
    canSeePurchasePrice = true;
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString day = Clock::today().toString(QStringLiteral("yyMMdd"));
    receive(QStringLiteral("CJ24030110101"), QStringLiteral("2024-03-01"), QStringLiteral("G3"), 2,
            1);
    receive(QStringLiteral("CJ24030110102"), QStringLiteral("2024-03-01"), QStringLiteral("G3"), 1,
            2);
    const QString ly = QStringLiteral("LY") + day + QStringLiteral("10002");
    requisitionLine(ly, QStringLiteral("G3"), 3, today);
    ASSERT_EQ(saveDept(ly, today), ly);
    ASSERT_TRUE(bmly::checkDj(ly, prompt));
    const QString first = QStringLiteral("LT") + day + QStringLiteral("10001");
    const QString second = QStringLiteral("LT") + day + QStringLiteral("10002");
    for (const QString& lt : {first, second}) {
        returnLine(lt, lineOf(ly, QStringLiteral("G3")), 1);
        ASSERT_EQ(saveDept(lt, today), lt);
    }

    TF_Bmth& w = open();
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 2);
    QStringList totals;
    for (int shown = 0; shown < 2; ++shown)
        totals << num(w.pendingGrid->value(w.pendingGrid->sourceRow(shown), QStringLiteral("zje")));
    EXPECT_EQ(totals, (QStringList{"1.33", "1.34"}));
    ASSERT_TRUE(w.pendingGrid->locate(QStringLiteral("gl_djh"), second));
    ASSERT_EQ(w.pendingLinesGrid->rowCount(), 1);
    EXPECT_EQ(
        num(w.pendingLinesGrid->value(w.pendingLinesGrid->sourceRow(0), QStringLiteral("ly_zje"))),
        QStringLiteral("1.34"));
    QString dialogTotal;
    whenModal([&](QWidget* d) {
        auto* line = qobject_cast<TF_Bmth_Sele*>(d);
        ASSERT_NE(line, nullptr);
        dialogTotal = line->tzje->text();
        press(Qt::Key_Escape);
    });
    focusOn(w.pendingLinesGrid);
    QTest::mouseClick(w.btnTab2Modi, Qt::LeftButton);
    EXPECT_EQ(dialogTotal, QStringLiteral("￥1.34"));

    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,ly_zje from jxc_bmlysp where gl_djh in (?,?) "
                                      "order by gl_djh"),
                       {first, second}),
              (QStringList{first + QStringLiteral(" 1.33"), second + QStringLiteral(" 1.34")}));
    // The 2 units back hold what they took out of the line's 4.00: 2.67.
    EXPECT_EQ(rowTexts(QStringLiteral("select kc_sl,kc_zje from jxc_kcsp where g_sn='G3'")),
              QStringList{"2 2.67"});
}

// A return waiting for its audit holds its quantity of the requisition line: the line dialog of
// the next return proposes what is left after it and takes no more; with nothing left it
// proposes 0 and refuses both 0 and more, as the save refuses more ("剩余数量0").
TEST_F(BmthWindowTest, LineDialogProposesWhatTheWaitingReturnsLeave) {
    const QString waiting = waitingReturn();
    TF_Bmth& w = open();
    struct Round {
        double proposed;
        QStringList refusals; // of 0, then of one more than proposed
    };
    const QList<Round> rounds{{4, {QStringLiteral("退回数量不能大于剩余数量！")}},
                              {0,
                               {QStringLiteral("数量不能为0，重新输入！"),
                                QStringLiteral("退回数量不能大于剩余数量！")}}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.proposed);
        double proposed = -1;
        pickG1(
            w,
            [&](TF_Bmth_Sele& line) {
                proposed = line.tsl->value();
                prompt.clear();
                if (round.proposed == 0)
                    press(Qt::Key_F5);
                selectAll();
                type(QString::number(round.proposed + 1));
                press(Qt::Key_F5);
                EXPECT_EQ(prompt.texts(), round.refusals);
                if (round.proposed == 0)
                    return; // left by Esc
                selectAll();
                type(QString::number(round.proposed));
                press(Qt::Key_F5);
            },
            round.proposed > 0);
        EXPECT_EQ(proposed, round.proposed);
        if (round.proposed > 0) {
            // Saved, it waits in turn.
            prompt.clear();
            prompt.script({Prompt::Answer::Yes});
            focusOn(w.tnote);
            press(Qt::Key_F5);
            EXPECT_EQ(prompt.texts().size(), 1);
            // Where the save waited for the lock (the background's work, under load) its box
            // showed: the window has the keyboard back once the box is gone, not before.
            ASSERT_TRUE(waitUntil([&w] { return w.isActiveWindow(); },
                                  "the window active again once the box is gone"));
        }
    }
    // The first round's return, saved, holds the rest: 6 + 4 of the 10.
    const QString second = getScalar(QStringLiteral("select gl_djh from jxc_bmlysp where "
                                                    "ly_flag=-1 and gl_djh<>? and a_name='admin'"),
                                     {waiting});
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,ly_sl from jxc_bmlysp where gl_djh=?"), {second}),
        QStringList{QStringLiteral("G1 4")});
}

// Opened while another program held the write lock, the return has no number yet as the
// operator picks its lines: the line dialog still proposes, and allows, only what the waiting
// return leaves (its number compared with none); the lines then take a number of their own.
TEST_F(BmthWindowTest, LineDialogCountsTheWaitingReturnsBeforeTheNumberIsTaken) {
    const QString waiting = waitingReturn();
    const QString kOther = QStringLiteral("other_program");
    openSameDatabase(kOther);
    {
        Transaction other(kOther);
        open();
    }
    // Let go now: the number is taken between the operator's commands, and F2 comes first.
    TF_Bmth& w = *window;
    ASSERT_EQ(w.numberLabel->text(), QString());
    double proposed = -1;
    pickG1(
        w,
        [&](TF_Bmth_Sele& line) {
            proposed = line.tsl->value();
            selectAll();
            type(QStringLiteral("5"));
            press(Qt::Key_F5);
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("退回数量不能大于剩余数量！")});
            selectAll();
            type(QStringLiteral("4"));
            press(Qt::Key_F5);
        },
        true);
    EXPECT_EQ(proposed, 4);
    const QString number = shownNumber(w);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_NE(number, waiting);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,ly_sl from jxc_bmlysp where gl_djh=?"), {number}),
        QStringList{QStringLiteral("G1 4")});
    closeConnection(kOther);
}
