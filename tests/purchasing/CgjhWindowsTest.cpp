#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocSave.h"
#include "documents/DocumentHooks.h"
#include "documents/GoodsPicker.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "masterdata/goods/Spxxgl_Add.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/Cgjh.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/Cgjh_Add.h"
#include "purchasing/Cgjh_Check.h"
#include "purchasing/Cgjh_Import.h"
#include "purchasing/Cgjh_Sele.h"
#include "purchasing/ModiDateJh.h"
#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PrintStyleProbe.h"
#include "support/widgets/SettleAuditByKeys.h"
#include "support/widgets/Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <xlsxwriter.h>

namespace {

class CgjhWindowTest : public ReceiptTest {
protected:
    void TearDown() override {
        window.reset();
        ReceiptTest::TearDown();
    }

    TF_Cgjh& open() {
        window = std::make_unique<TF_Cgjh>();
        window->show();
        return *window;
    }

    QString lastLog() {
        return getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
    }

    std::unique_ptr<TF_Cgjh> window;
};

DocTarget entryOf(TF_Cgjh& w) {
    return w.entryTarget();
}

} // namespace

// The entry tab from the first scan to the saved receipt, then the pending tab's audit, the
// query tab's un-audit and the pending tab's delete.
TEST_F(CgjhWindowTest, ReceiptWindowWalksItsMainPath) {
    TF_Cgjh& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购入库"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核入库单"));
    const QString no = reserve();
    EXPECT_EQ(shownNumber(w), no);
    EXPECT_EQ(w.numberLabel->objectName(), QStringLiteral("jsn"));
    EXPECT_EQ(w.tParty->text(), QStringLiteral("普通供货商"));
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    EXPECT_FALSE(w.btnModi->isVisible());

    activate(&w);
    for (const char* code : {"690001", "690001", "G3"}) {
        typeInto(w.tSptm, QString::fromLatin1(code));
        press(Qt::Key_Return);
    }
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 50);
    EXPECT_DOUBLE_EQ(w.tsfje->value(), 50);
    EXPECT_TRUE(w.btnModi->isVisible());

    // The supplier panel filters as the field is typed and takes the focused supplier.
    w.ghsFilter(QStringLiteral("PTG"));
    EXPECT_TRUE(w.partyPanel->isVisible());
    EXPECT_EQ(w.partyPanel->grid->rowCount(), 1);
    w.partyPanel->take();
    EXPECT_FALSE(w.partyPanel->isVisible());
    EXPECT_EQ(curSupplierSn, QStringLiteral("100001"));

    // A date after today asked about and refused returns to today.
    prompt.script({Prompt::Answer::No});
    w.dateCg->setDate(Clock::today().addDays(3));
    EXPECT_EQ(w.dateCg->date(), Clock::today());
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("您选择的日期：")));
    w.dateCgExit();
    EXPECT_EQ(shownNumber(w), no);

    typeInto(w.tsfje, QStringLiteral("45"));
    choose(w.comJsfs, 0); // pay in full: the 5 not paid is a discount
    prompt.script({Prompt::Answer::Yes});
    w.btnOKClick();
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核进货单") + no + QStringLiteral("，共2种商品"));
    EXPECT_NE(shownNumber(w), no); // the next receipt
    EXPECT_EQ(w.cxGridView->rowCount(), 0);

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.ghsname->text(), QStringLiteral("普通供货商"));
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 3); // with the discount line of -5
    typeInto(w.tchkKey, QStringLiteral("none such"));
    w.btnSearch2Click();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    typeInto(w.tchkKey, QString());
    w.btnSearch2Click();
    prompt.script({Prompt::Answer::Yes});
    w.btn_CheckClick();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("2 10"));

    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.Label6->text(), no + QStringLiteral(" 普通供货商"));
    EXPECT_EQ(w.docLinesGrid->rowCount(), 3);
    w.rHzb->click();
    EXPECT_EQ(w.summaryGrid->rowCount(), 3);
    w.btn_UnChkClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("批量取消只能在单据表进行！"));
    w.rMxb->click();
    EXPECT_EQ(w.detailsGrid->rowCount(), 3);
    w.rDjb->click();
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    w.btn_UnChkClick();
    EXPECT_EQ(getScalar(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {no}),
              QStringLiteral("0"))
        << prompt.texts().join('|').toStdString();
    EXPECT_EQ(w.docsGrid->rowCount(), 0);

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    w.btn_DeleClick();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(lastLog(), QStringLiteral("删除采购进货单：") + no);
}

// A save the database refuses is told where the command started; the window keeps its
// lines and saves once the database takes it.
TEST_F(CgjhWindowTest, SaveTheDatabaseRefusesIsToldAndTheWindowStaysUsable) {
    TF_Cgjh& w = open();
    activate(&w);
    focusOn(w.tSptm);
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    createFailingTrigger(QStringLiteral("refuse_receipt"),
                         QStringLiteral("before insert on jxc_jhd"), QStringLiteral("磁盘已满"));
    prompt.clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(prompt.messages().last().kind, ScriptedPrompt::Message::Warn);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("数据库操作失败，操作没有完成！")))
        << prompt.last().toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnOK->isEnabled());
    EXPECT_EQ(w.cxGridView->rowCount(), 1);

    dropFailingTrigger(QStringLiteral("refuse_receipt"));
    press(Qt::Key_F5);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
}

TEST_F(CgjhWindowTest, ClosingAsksAboutUnsavedLines) {
    TF_Cgjh& w = open();
    const QString no = shownNumber(w);
    EXPECT_TRUE(w.FormClose()); // no lines: no question
    EXPECT_TRUE(prompt.messages().isEmpty());
    enterLine(no, QStringLiteral("G1"), 1, 10);
    prompt.script({Prompt::Answer::Cancel});
    EXPECT_FALSE(w.FormClose());
    EXPECT_EQ(prompt.last(), QStringLiteral("当前单据还未保存，是否保存？"));
    prompt.script({Prompt::Answer::No});
    EXPECT_TRUE(w.FormClose());
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhsp")), QStringLiteral("0"));
}

TEST_F(CgjhWindowTest, PricesAreHiddenWithoutTheRight) {
    execSql(
        QStringLiteral("update jxc_role set qtcz='0000000000000000000000' where r_sn='100001'"));
    ASSERT_TRUE(loadParameters(prompt));
    ASSERT_FALSE(canSeePurchasePrice);
    TF_Cgjh& w = open();
    for (const char* f : {"jh_dj", "jh_zje"})
        EXPECT_FALSE(w.cxGridView->column(QString::fromLatin1(f))->visible) << f;
    EXPECT_FALSE(w.pendingGrid->column(QStringLiteral("j_yfje"))->visible);
    EXPECT_FALSE(w.docsGrid->column(QStringLiteral("yfje"))->visible);
    EXPECT_TRUE(w.tyfje->isHidden());
    EXPECT_FALSE(w.btn_Prin3->isEnabled());
}

TEST_F(CgjhWindowTest, PickerCollectsGoodsAndCopiesThemIntoTheReceipt) {
    TF_Cgjh& w = open();
    TF_Cgjh_Add picker(&w);
    picker.FormActivate(entryOf(w));
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("增加商品(采购进货)"));
    EXPECT_EQ(picker.cxGridView->rowCount(), 5);
    typeInto(picker.tkey, QStringLiteral("g2"));
    EXPECT_EQ(picker.cxGridView->rowCount(), 1);
    picker.cxGridView->setCurrentRow(picker.cxGridView->sourceRow(0));
    typeInto(picker.tsl, QStringLiteral("3"));
    picker.AutoSelect();
    EXPECT_EQ(picker.cxGrid1View->rowCount(), 1);
    // Del typed in the search field asks about the collected row, not the text.
    focusOn(picker.tkey);
    picker.tkey->setCursorPosition(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    prompt.script({Prompt::Answer::No});
    QCoreApplication::sendEvent(picker.tkey, &del);
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除当前选中的商品吗！"));
    EXPECT_EQ(picker.tkey->text(), QStringLiteral("g2"));
    EXPECT_EQ(picker.cxGrid1View->rowCount(), 1);
    picker.chkGhs->click(); // the supplier has no audited receipt yet
    EXPECT_EQ(picker.cxGridView->rowCount(), 0);
    picker.btnOKClick();
    EXPECT_EQ(picker.copiedTo(), shownNumber(w));
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,jh_sl,jh_dj from jxc_jhsp")),
              QStringList{QStringLiteral("G2 3 20")});
}

TEST_F(CgjhWindowTest, LineDialogCouplesItsFieldsAndWritesTheLine) {
    TF_Cgjh_Sele dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("商品信息(采购进货)"));
    LineDialogContext c;
    c.mode = LineDialogMode::PickerAdd;
    c.goods = QStringLiteral("G4");
    c.target.number = reserve();
    c.target.warehouse = QStringLiteral("100001");
    dialog.FormActivate(c);
    dialog.show();
    activate(&dialog);
    EXPECT_EQ(dialog.gname->text(), QStringLiteral("商品G4"));
    EXPECT_DOUBLE_EQ(dialog.priceEdit->value(), 40);
    type(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(dialog.tzje->value(), 120);
    selectAll();
    type(QStringLiteral("0"));
    EXPECT_FALSE(dialog.btnOKClick());
    EXPECT_EQ(prompt.last(), QStringLiteral("数量不能为0！"));
    selectAll();
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    type(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(dialog.tzje->value(), 50);
    press(Qt::Key_F5);
    EXPECT_TRUE(dialog.written());
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ts_sl,ts_dj,ts_zje from jxc_tempspxf")),
              QStringList{QStringLiteral("G4 4 12.5 50")});

    // An average cost with more decimals than amounts have: the price shows it whole, the
    // amount is quantity × that cost, only the stored price is rounded.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=10.456 where g_sn='G4'"));
    execSql(QStringLiteral("delete from jxc_tempspxf"));
    dialog.FormActivate(c);
    dialog.show();
    activate(&dialog);
    EXPECT_EQ(dialog.priceEdit->editText(), QStringLiteral("10.456"));
    type(QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dialog.tzje->value(), 104.56);
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ts_sl,ts_dj,ts_zje from jxc_tempspxf")),
              QStringList{QStringLiteral("G4 10 10.46 104.56")});
}

TEST_F(CgjhWindowTest, AuditDialogAuditsWithTheValuesLeftThere) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 10, 10);
    const qint64 id = save(no, 100, 1);
    TF_Cgjh_Check dialog;
    dialog.FormActivate({id, no, today()});
    EXPECT_EQ(dialog.gl_djh->text(), no);
    EXPECT_EQ(dialog.comJsfs->currentText(), QStringLiteral("余款记入应付帐"));
    dialog.show();
    activate(&dialog);
    typeInto(dialog.paidEdit, QStringLiteral("90"));
    choose(dialog.comJsfs, 0);
    dialog.tnote->setPlainText(QStringLiteral("少付10"));
    dialog.btnOKClick();
    EXPECT_EQ(dialog.posted(), no);
    EXPECT_EQ(rowTexts(QStringLiteral("select j_yfje,j_sfje,j_yhje,j_status,j_note from jxc_jhd")),
              QStringList{QStringLiteral("100 90 10 1 少付10")});
}

// 实付 typed below the due and the difference spread over the lines, at 2 and 4 amount
// decimals: a negative amount is refused at F5 and in the audit dialog, the receipt staying as
// it was and taking no number; the amount typed next is the one the receipt keeps, the lines
// giving up the rest down to 0.00 a line.
TEST_F(CgjhWindowTest, PaidAmountTypedIsKeptWhenTheDifferenceIsSpread) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    const QString negative = QStringLiteral("实付金额不能为负数，请修改实付金额！");
    const auto amounts = [](const QString& no) {
        return rowTexts(
            QStringLiteral("select g_sn,jh_zje from jxc_jhsp where gl_djh=? order by id"), {no});
    };
    const auto headerOf = [](const QString& no) {
        return rowTexts(QStringLiteral("select j_yfje,j_sfje,j_status from jxc_jhd where gl_djh=?"),
                        {no});
    };
    const auto numbers = [] {
        return rowTexts(QStringLiteral("select gl_djh,yl_zt from jxc_djyl order by id"));
    };
    const QStringList entered{QStringLiteral("G1 1"), QStringLiteral("G2 0.5"),
                              QStringLiteral("G3 10")};
    struct Case {
        int decimals;
        const char* atSave;
        const char* atAudit;
        QStringList savedLines, auditedLines;
    };
    for (const Case& c :
         {Case{2, "0.50", "0.10", {"G1 0", "G2 0", "G3 0.5"}, {"G1 0", "G2 0", "G3 0.1"}},
          Case{4,
               "0.5001",
               "0.1001",
               {"G1 0", "G2 0", "G3 0.5001"},
               {"G1 0", "G2 0", "G3 0.1001"}}}) {
        SCOPED_TRACE(c.decimals);
        setParameter(QStringLiteral("cs_xsws"), c.decimals);
        // The goods' own prices: the audit below sets the latest purchase price.
        for (const auto& [goods, price] :
             {std::pair{"G1", 1.0}, std::pair{"G2", 0.5}, std::pair{"G3", 10.0}})
            execSql(QStringLiteral("update jxc_goods set g_scjj=?,g_pjjj=?,g_jj=? where g_sn=?"),
                    {price, price, price, QString::fromLatin1(goods)});
        TF_Cgjh& w = open();
        activate(&w);
        const auto enterReceipt = [&] {
            const QString no = shownNumber(w);
            for (const char* code : {"690001", "690002", "690003"}) {
                typeInto(w.tSptm, QString::fromLatin1(code));
                press(Qt::Key_Return);
            }
            EXPECT_EQ(amounts(no), entered);
            EXPECT_DOUBLE_EQ(w.tyfje->value(), 11.5);
            return no;
        };
        const auto pay = [&w](const QString& amount, int mode) {
            typeInto(w.tsfje, amount);
            focusOn(w.comJsfs);
            press(Qt::Key_Home);
            for (int i = 0; i < mode; ++i)
                press(Qt::Key_Down);
            press(Qt::Key_F5);
        };

        QString no = enterReceipt();
        QStringList reserved = numbers();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        pay(QStringLiteral("-5"), 0);
        EXPECT_EQ(prompt.texts(), QStringList{negative});
        EXPECT_TRUE(headerOf(no).isEmpty());
        EXPECT_EQ(amounts(no), entered);
        EXPECT_EQ(shownNumber(w), no);
        EXPECT_EQ(numbers(), reserved);

        pay(QString::fromLatin1(c.atSave), 0);
        const QString atSave = num(QString::fromLatin1(c.atSave));
        EXPECT_EQ(headerOf(no), QStringList{QStringLiteral("%1 %1 0").arg(atSave)});
        EXPECT_EQ(amounts(no), c.savedLines);
        EXPECT_NE(shownNumber(w), no); // the next receipt

        // The next receipt saved to payables, then paid in full in the audit dialog.
        no = enterReceipt();
        pay(QStringLiteral("0"), 1);
        prompt.setDefaultAnswer(Prompt::Answer::No);
        ASSERT_EQ(headerOf(no), QStringList{QStringLiteral("11.5 0 0")});
        reserved = numbers();
        prompt.clear();
        auditPaidInFull(w, no, QStringLiteral("-5"));
        EXPECT_EQ(prompt.texts(), QStringList{negative});
        EXPECT_EQ(headerOf(no), QStringList{QStringLiteral("11.5 0 0")});
        EXPECT_EQ(amounts(no), entered);
        EXPECT_EQ(numbers(), reserved);

        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        auditPaidInFull(w, no, QString::fromLatin1(c.atAudit));
        prompt.setDefaultAnswer(Prompt::Answer::No);
        EXPECT_EQ(headerOf(no),
                  QStringList{QStringLiteral("%1 %1 1").arg(num(QString::fromLatin1(c.atAudit)))});
        EXPECT_EQ(amounts(no), c.auditedLines);
        window.reset();
    }
}

TEST_F(CgjhWindowTest, HeaderEditMovesAReceiptToANewDate) {
    const QString day = Clock::today().addDays(-2).toString(QStringLiteral("yyyy-MM-dd"));
    const QString no = reserve(day);
    enterLine(no, QStringLiteral("G1"), 1, 10);
    prompt.script({Prompt::Answer::Yes});
    SaveInput in = input(no, 10, 0, day);
    const qint64 id = saveDocument(cgjhKind(), in, prompt).headerId;
    TF_ModiDateJh dialog;
    dialog.FormActivate(QStringLiteral("cgjh"), {id, no, day});
    EXPECT_EQ(dialog.gldjh->text(), no);
    EXPECT_EQ(dialog.comParty->currentText(), QStringLiteral("普通供货商"));
    dialog.dateCg->setDate(Clock::today());
    dialog.dateCgExit();
    const QString proposed = dialog.gldjh->text();
    EXPECT_EQ(proposed.left(8),
              QStringLiteral("CJ") + Clock::today().toString(QStringLiteral("yyMMdd")));
    EXPECT_EQ(dialog.btnSaveClick(), proposed);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,j_jhrq from jxc_jhd")),
              QStringList{proposed + QLatin1Char(' ') + today()});
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh from jxc_jhsp")), QStringList{proposed});
}

TEST_F(CgjhWindowTest, ImportDialogReadsStagesAndImports) {
    const QString path = dataFile(QStringLiteral("receipt.xlsx"));
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    const char* rows[][5] = {{"商品编号", "商品名称", "单价", "数量", "备注"},
                             {"G1", "商品G1", "10", "2", ""},
                             {"G7", "没有", "10", "2", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(s, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    TF_Cgjh& w = open();
    TF_Cgjh_Import dialog(&w);
    dialog.FormActivate(w.entryTarget());
    dialog.show();
    activate(&dialog);
    EXPECT_FALSE(dialog.btnNext3->isEnabled());
    ASSERT_TRUE(dialog.openWorkbook(path));
    EXPECT_TRUE(dialog.btnNext3->isEnabled());
    EXPECT_EQ(dialog.btnNext3->text(), QStringLiteral("下一步(&N)"));
    EXPECT_EQ(dialog.lblTitle4->text(), QStringLiteral("选择要导入的商品"));
    press(Qt::Key_N); // the button's underlined letter works without Alt
    EXPECT_EQ(dialog.pages->currentWidget(), dialog.RzPanel4);
    EXPECT_EQ(dialog.cxGrid4->model()->rowCount(), 2);
    // 上一步 starts over: the rows are read again from a workbook.
    dialog.btnPrev4Click();
    EXPECT_EQ(dialog.pages->currentWidget(), dialog.RzPanel3);
    EXPECT_FALSE(dialog.btnNext3->isEnabled());
    ASSERT_TRUE(dialog.openWorkbook(path));
    dialog.btnNext3Click();
    dialog.btnImportClick();
    EXPECT_EQ(dialog.importedNumber(), shownNumber(w));
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("成功导入1条")));
    w.openGridViewData(shownNumber(w));
    w.updateBottomJe();
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 20);
}

// "打印单据" asks for the printer first: cancelling it prepares nothing and logs no print.
TEST_F(CgjhWindowTest, CancelledPrintLogsNothing) {
    setParameter(QStringLiteral("cs_cs011"), 1); // the print-style choice would be offered
    TF_Cgjh& w = open();
    enterLine(shownNumber(w), QStringLiteral("G1"), 1, 10);
    w.openGridViewData(shownNumber(w));
    const QString logged = getScalar(QStringLiteral("select count(*) from jxc_log"));
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    w.btnPrin_WClick();
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log")), logged);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// The barcode panel is dragged by its images and stays where it was put until the window is
// resized.
TEST_F(CgjhWindowTest, BarcodePanelIsDraggedByItsImages) {
    TF_Cgjh& w = open();
    activate(&w);
    const QPoint start = w.RzPanel_Tm->pos();
    auto* grip = w.RzPanel_Tm->findChild<QLabel*>(QStringLiteral("imgGrip"));
    ASSERT_NE(grip, nullptr);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(grip, QPoint(204, -96));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(204, -96));
    EXPECT_EQ(w.RzPanel_Tm->pos(), start + QPoint(200, -100));
    w.ghsFilter(QStringLiteral("PTG")); // the window places its panels again
    EXPECT_EQ(w.RzPanel_Tm->pos(), start + QPoint(200, -100));
    w.resize(w.width() + 20, w.height());
    EXPECT_EQ(w.RzPanel_Tm->pos(), start);
}

// "新商品添加(F9)": goods created in the new-goods dialog become a line through the line dialog.
// When only another operator's unsaved lines hold the receipt's number, the line goes under a
// fresh number, which the window then shows, as it does for the barcode and the picker; the
// other operator's lines stay where they were.
TEST_F(CgjhWindowTest, NewGoodsLineTakesANumberOfItsOwn) {
    TF_Cgjh& w = open();
    const QString no = shownNumber(w);
    operatorName = QStringLiteral("zhang");
    enterLine(no, QStringLiteral("G2"), 3, 20);
    operatorName = QStringLiteral("admin");

    DocumentHooks& hooks = documentHooks();
    const auto kept = hooks.addGoods;
    QString askedBy;
    hooks.addGoods = [&askedBy](QWidget*, const DocKind& kind) {
        askedBy = kind.tag;
        return QStringLiteral("G1");
    };
    activate(&w);
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Cgjh_Sele*>(d);
        ASSERT_NE(dialog, nullptr);
        type(QStringLiteral("4"));
        press(Qt::Key_F5);
    });
    press(Qt::Key_F9);
    hooks.addGoods = kept;
    expectNoDialogAwaited();

    EXPECT_EQ(askedBy, QStringLiteral("cgjh"));
    const QString moved = shownNumber(w);
    EXPECT_NE(moved, no);
    EXPECT_EQ(rowTexts(QStringLiteral("select a_name,g_sn from jxc_jhsp where gl_djh=?"), {moved}),
              QStringList{QStringLiteral("admin G1")});
    EXPECT_EQ(
        getScalar(QStringLiteral("select jh_sl from jxc_jhsp where gl_djh=?"), {moved}).toDouble(),
        4);
    EXPECT_EQ(rowTexts(QStringLiteral("select a_name,g_sn from jxc_jhsp where gl_djh=?"), {no}),
              QStringList{QStringLiteral("zhang G2")});
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
}

// Keys typed on in the picker while its search has the focus ("7", a click that lands on
// 添加新商品, "1.42", F5) make no goods item: the new-goods dialog opens with no class chosen, so
// F5 there asks for the class and nothing is written. The goods item is made only once the
// operator chooses its class in the dialog's class panel and saves; its line dialog follows.
TEST_F(CgjhWindowTest, NewGoodsFromThePickerOnlyThroughTheClassTheOperatorChooses) {
    TF_Cgjh& w = open();
    activate(&w);
    const QString no = shownNumber(w);
    const auto goodsNamed = [](const QString& name) {
        return getScalar(QStringLiteral("select count(*) from jxc_goods where g_name=?"), {name});
    };
    whenModal([&](QWidget* p) {
        auto* picker = qobject_cast<GoodsPicker*>(p);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(focused(), picker->tkey);
        type(QStringLiteral("7"));
        whenModal([&](QWidget* d) {
            auto* dialog = qobject_cast<TF_Spxxgl_Add*>(d);
            ASSERT_NE(dialog, nullptr);
            GoodsEditor& e = *dialog->editor;
            EXPECT_EQ(focused(), e.g_name);
            EXPECT_TRUE(e.gc_name->text().isEmpty());
            EXPECT_TRUE(e.g_sn->text().isEmpty());
            type(QStringLiteral("1.42"));
            prompt.clear();
            press(Qt::Key_F5);
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("类别名称必须填写！")});
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(goodsNamed(QStringLiteral("1.42")), QStringLiteral("0"));

            // The class panel, the tree's class confirmed with F5, then F5 saves.
            whenModal([](QWidget* line) {
                auto* lineDialog = qobject_cast<TF_Cgjh_Sele*>(line);
                ASSERT_NE(lineDialog, nullptr);
                EXPECT_EQ(lineDialog->gname->text(), QStringLiteral("1.42"));
                EXPECT_EQ(focused(), lineDialog->tsl);
                type(QStringLiteral("7"));
                press(Qt::Key_F5);
            });
            QTest::mouseClick(e.btnClass, Qt::LeftButton);
            press(Qt::Key_F5);
            EXPECT_EQ(e.gc_name->text(), QStringLiteral("默认类别"));
            EXPECT_FALSE(e.g_sn->text().isEmpty());
            press(Qt::Key_F5);
        });
        QTest::mouseClick(picker->btnAdd, Qt::LeftButton);
        EXPECT_EQ(goodsNamed(QStringLiteral("1.42")), QStringLiteral("1"));
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        activate(picker); // the line dialog gone, the picker is the active window again
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    expectNoDialogAwaited();
    EXPECT_EQ(rowTexts(QStringLiteral("select g.g_name,b.jh_sl from jxc_jhsp b,jxc_goods g where "
                                      "g.g_sn=b.g_sn and b.gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("1.42 7")});
}

// The preview of the unsaved receipt offers the print-style choice through the document hooks,
// for the receipt's print kind, only where the parameter asks for it.
TEST_F(CgjhWindowTest, PreviewOffersThePrintStyleThroughTheHook) {
    PrintStyleProbe probe;
    const struct {
        int offered;
        QStringList expected;
    } cases[] = {{1, {QStringLiteral("cgjh/cgjh")}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        setParameter(QStringLiteral("cs_cs011"), c.offered);
        TF_Cgjh& w = open();
        enterLine(shownNumber(w), QStringLiteral("G1"), 1, 10);
        w.openGridViewData(shownNumber(w));
        EXPECT_EQ(probe.askedOnPreview(w), c.expected);
        EXPECT_TRUE(printKind.isEmpty());
    }
}
