/*
 * Drives the goods windows and dialogs through real clicks and keys. These include the catalogue
 * list, the add, modify and quick dialogs, the bill-of-materials editor, the photo, batch and
 * class dialogs, and the list layout. Helpers find a class or a grid row and click its cell after
 * scrolling it into view, as an operator would. Modal dialogs and questions are answered ahead of
 * time, by whenModal handlers and the scripted prompt, before the click that opens them. Each test
 * adds class 五金 (key 3, sn 1000100) under the default class.
 */
#include "GoodsTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/GridLayouts.h"
#include "masterdata/bom/BomEditor.h"
#include "masterdata/bom/Spxxgl_Sele.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/classes/Spxxgl_Class.h"
#include "masterdata/classes/Spxxgl_Move.h"
#include "masterdata/goods/Cgjh_Goods_Add.h"
#include "masterdata/goods/GoodsEditDialog.h"
#include "masterdata/goods/GoodsEditor.h"
#include "masterdata/goods/GoodsWindowHooks.h"
#include "masterdata/goods/Price.h"
#include "masterdata/goods/Spxxgl.h"
#include "masterdata/goods/Spxxgl_Add.h"
#include "masterdata/goods/Spxxgl_Dele.h"
#include "masterdata/goods/Spxxgl_JmModi.h"
#include "masterdata/goods/Spxxgl_Modi.h"
#include "masterdata/goods/Spxxgl_Pfj.h"
#include "masterdata/goods/Spxxgl_Pic.h"
#include "masterdata/goods/Spxxgl_Pic2.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/WindowPlacement.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Writes goods from 20000001 upward, odd ones in the default class (cid 2) and even ones in
// 1000100 (cid 3), each with stock 1 and code CSSP plus the count. For 300 that gives 150 goods in
// each class and a stock footer of 300.
void manyGoods(int count) {
    Transaction tx;
    for (int i = 1; i <= count; ++i)
        execSql(u("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,gc_cid,g_jy,g_kc,g_sj,dw_name) "
                  "values (?,?,?,?,?,0,1,9.9,'台')"),
                {QStringLiteral("2000%1").arg(i, 4, 10, QLatin1Char('0')),
                 u("测试商品") + QString::number(i), QStringLiteral("CSSP%1").arg(i),
                 i % 2 ? u("1000") : u("1000100"), i % 2 ? 2 : 3});
    tx.commit();
}

// Clicks the class of the key in a class tree, as the operator picks it.
void clickClass(ClassTreeView* tree, int key) {
    const QModelIndex index = tree->classModel()->indexOfKey(key);
    ASSERT_TRUE(index.isValid()) << key;
    // Scrolled first, because the visual rectangle of an index outside the viewport would not be
    // under the click.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    EXPECT_EQ(tree->currentClass().key, key);
}

// Scrolls to a row of a grid and clicks it (its first column shown), as the operator picks it.
void clickRow(DataGrid& grid, int row) {
    QTableView* view = grid.view();
    int column = 0;
    // Hidden columns have no visual rectangle to click, so the first shown one is used.
    while (view->isColumnHidden(column))
        ++column;
    const QModelIndex cell = view->model()->index(row, column);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(grid.currentRow(), row);
}

// Clicks the row of the goods item in a grid of goods.
void clickGoods(DataGrid& grid, const QString& sn) {
    // findRow gives a negative row when the number is not listed, which stops the helper here.
    const int row = grid.findRow(QStringLiteral("g_sn"), sn);
    ASSERT_GE(row, 0) << sn.toStdString();
    clickRow(grid, row);
}

} // namespace

class GoodsWindowsTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        insertClass(3, 2, u("1000100"), u("五金"));
    }
};

TEST_F(GoodsWindowsTest, CatalogueListsFiltersSearchesAndDeletes) {
    manyGoods(300);
    TF_Spxxgl window;
    window.show();
    // Every goods has stock 1, so the footer sum equals the row count.
    EXPECT_EQ(window.cxGridView->rowCount(), 300);
    EXPECT_EQ(window.Label1->text(), u("输入商品相关信息查询商品(F6)："));
    EXPECT_EQ(window.cxGridView->footerValue(u("g_kc")).toDouble(), 300);

    // Class 3 alone holds the even-numbered half.
    clickClass(window.DBTreeView, 3); // the subclass alone
    EXPECT_EQ(window.cxGridView->rowCount(), 150);
    clickClass(window.DBTreeView, 2); // the class with its subclasses
    EXPECT_EQ(window.cxGridView->rowCount(), 300);

    // Lower-case cssp12 finds the upper-case codes, so the search ignores case.
    typeInto(window.tkey, u("cssp12"));
    press(Qt::Key_Return);
    EXPECT_EQ(window.cxGridView->rowCount(), 11); // 12, 120 … 129
    EXPECT_EQ(window.cxGridView->footerValue(u("g_kc")).toDouble(), 11);

    // Ticking chkDisp lists the built-in goods too, once the search is cleared and rerun.
    tick(window.chkDisp, true);
    typeInto(window.tkey, QString());
    press(Qt::Key_Return);
    EXPECT_EQ(window.cxGridView->rowCount(), 301); // with the built-in goods

    clickGoods(*window.cxGridView, u("20000007"));
    // The Yes is scripted before the click that asks for confirmation.
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(window.btnDele2, Qt::LeftButton);
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_sn='20000007'")), u("0"));
    // The deleted row leaves the list as well as the table.
    EXPECT_EQ(window.cxGridView->rowCount(), 300);

    // 退出 closes the list: its rows do not stay with the data module after the window.
    QTest::mouseClick(window.btnExit2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(F_DataModule->query(u("Q_Goods")).isOpen());
}

TEST_F(GoodsWindowsTest, AddDialogSavesAndOffersTheNextNumber) {
    TF_Spxxgl_Add dialog;
    dialog.setContext({});
    // An empty context opens the dialog for a plain add.
    dialog.show();
    GoodsEditor& e = *dialog.editor;
    QTest::mouseClick(e.btnClass, Qt::LeftButton);
    clickClass(e.DBTreeView, 2);
    // Choosing the class proposes its first number, 20000001.
    QTest::mouseClick(e.btnOK, Qt::LeftButton);
    EXPECT_EQ(e.gc_name->text(), u("默认类别"));
    EXPECT_EQ(e.g_sn->text(), u("20000001"));
    typeInto(e.g_name, u("电钻"));
    typeInto(e.g_kc, QStringLiteral("8"));
    typeInto(e.tcbze, QStringLiteral("100"));
    // Stock 8 and cost total 100 give 12.5; a new stock of 10 then keeps that average and
    // recomputes the total as 125.
    EXPECT_DOUBLE_EQ(e.g_pjjj->value(), 12.5);
    typeInto(e.g_kc, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(e.tcbze->value(), 125);
    choose(e.comTcbl, 1);
    EXPECT_EQ(e.lTctxt->text(), u("每件提成："));
    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    // No message means the save went through without a refusal.
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(scalar(u("select g_kc||'/'||g_pjjj from jxc_goods where g_sn='20000001'")),
              u("10.0/12.5"));
    // The add dialog stays open after saving and proposes 20000002 with the fields cleared.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(e.g_sn->text(), u("20000002"));
    EXPECT_EQ(e.g_name->text(), QString());

    // Opened from purchasing: no opening stock, one save, the number handed back.
    dialog.hide();
    GoodsDialogContext purchasing;
    purchasing.docContext = u("cgjh");
    // The context is applied while the dialog is hidden, then it is shown again.
    dialog.setContext(purchasing);
    dialog.show();
    EXPECT_FALSE(e.g_kc->isVisible());
    EXPECT_EQ(e.gc_name->text(), u("默认类别")); // the chosen class carries over
    typeInto(e.g_sn, u("20000002"));
    typeInto(e.g_name, u("扳手"));
    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    EXPECT_EQ(dialog.newGoodsSn(), u("20000002"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GoodsWindowsTest, ModifyDialogChangesTheNumber) {
    insertGoods(u("M1"), u("旧"));
    execSql(u("insert into jxc_jhsp (gl_djh,g_sn) values ('CJ1','M1')"));
    TF_Spxxgl_Modi dialog;
    GoodsDialogContext context;
    context.goodsSn = u("M1");
    dialog.setContext(context);
    dialog.show();
    GoodsEditor& e = *dialog.editor;
    EXPECT_EQ(e.g_name->text(), u("旧"));
    EXPECT_EQ(e.gc_name->text(), u("默认类别"));
    // The modify editor has no opening stock field at all: the pointer is null.
    EXPECT_FALSE(e.g_kc);
    typeInto(e.g_sn, u("M2"));
    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    EXPECT_EQ(dialog.savedGoodsSn(), u("M2"));
    // The purchase line that named M1 now names M2.
    EXPECT_EQ(scalar(u("select g_sn from jxc_jhsp where gl_djh='CJ1'")), u("M2"));
}

// A class deleted in the dialog's own class panel is no longer offered as the goods' class:
// 所属类别 empties and the save asks for a class. A goods item another operator deleted
// while the modify dialog was open is not saved, and the dialog stays open.
TEST_F(GoodsWindowsTest, DeletedClassOrGoodsIsNotSavedTo) {
    TF_Spxxgl_Add add;
    add.setContext({});
    add.show();
    // activate gives the dialog the focus, so keys such as F5 reach it.
    activate(&add);
    GoodsEditor& e = *add.editor;
    QTest::mouseClick(e.btnClass, Qt::LeftButton);
    // The class panel opens inside the dialog itself.
    ASSERT_TRUE(e.DBTreeView->isVisible());
    clickClass(e.DBTreeView, 3);
    QTest::mouseClick(e.btnOK, Qt::LeftButton);
    EXPECT_EQ(e.gc_name->text(), u("五金"));
    // Class 五金 proposes its own first number, 30000001.
    EXPECT_EQ(e.g_sn->text(), u("30000001"));
    QTest::mouseClick(e.btnClass, Qt::LeftButton);
    clickClass(e.DBTreeView, 3);
    prompt.script({Prompt::Answer::Yes});
    // 操作, then 删除类别 by its key in the menu that opens.
    QTest::mouseClick(e.btnOperate, Qt::LeftButton);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Z);
    EXPECT_EQ(prompt.last(), u("您确定要删除当前类别吗?"));
    // A zero key means the class no longer exists.
    EXPECT_EQ(goodsClassByKey(3).key, 0);
    EXPECT_TRUE(e.gc_name->text().isEmpty());
    QTest::mouseClick(e.btnQuit, Qt::LeftButton);
    typeInto(e.g_name, u("锤子"));
    // F5 saves; the refusal keeps the dialog open and writes no row.
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), u("类别名称必须填写！"));
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_name='锤子'")), u("0"));
    QTest::mouseClick(add.btnExit, Qt::LeftButton);

    insertGoods(u("M1"), u("旧"));
    TF_Spxxgl_Modi modify;
    GoodsDialogContext context;
    context.goodsSn = u("M1");
    modify.setContext(context);
    modify.show();
    activate(&modify);
    // The row goes after the dialog loaded it, as another operator's delete would.
    execSql(u("delete from jxc_goods where g_sn='M1'"));
    typeInto(modify.editor->g_name, u("新"));
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), kGoodsGone);
    EXPECT_TRUE(modify.isVisible());
    // savedGoodsSn stays empty, since nothing was saved.
    EXPECT_TRUE(modify.savedGoodsSn().isEmpty());
    EXPECT_EQ(scalar(u("select count(*) from jxc_goods where g_name in ('旧','新')")), u("0"));
}

TEST_F(GoodsWindowsTest, QuickDialogWithStagedBill) {
    insertGoods(u("P1"), u("配件"));
    TF_Cgjh_Goods_Add dialog;
    dialog.show();
    activate(&dialog);
    GoodsEditor& e = *dialog.editor;
    QTest::mouseClick(e.btnClass, Qt::LeftButton);
    clickClass(e.DBTreeView, 3);
    QTest::mouseClick(e.btnOK, Qt::LeftButton);
    EXPECT_EQ(e.g_sn->text(), u("30000001"));
    typeInto(e.g_name, u("套装"));
    // Ticking chkTssp shows the bill-of-materials group.
    tick(e.chkTssp, true);
    // The component picked from the bill's goods list, its quantity typed in the line dialog.
    BomEditor& bill = *e.RzGroupBox_Pl;
    QTest::mouseClick(bill.btnGoodsSele, Qt::LeftButton);
    clickGoods(*bill.cxGridGoods, u("P1"));
    // The handler is registered before the click on btnOK2 that opens the line dialog modally; it
    // types the quantity 2 and confirms.
    whenModal([](QWidget* d) {
        auto* line = qobject_cast<TF_Spxxgl_Sele*>(d);
        ASSERT_NE(line, nullptr);
        typeInto(line->tsl, QStringLiteral("2"));
        QTest::mouseClick(line->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(bill.btnOK2, Qt::LeftButton);
    // Checks that no modal handler is left waiting, that is, the line dialog did open.
    expectNoDialogAwaited();
    EXPECT_EQ(bill.lineCount(), 1);
    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    EXPECT_EQ(dialog.newGoodsSn(), u("30000001"));
    EXPECT_EQ(scalar(u("select pl_gsn from jxc_plxx where g_sn='30000001'")), u("P1"));
    // The staged line moves to the new goods with its quantity 2.
    EXPECT_DOUBLE_EQ(scalar(u("select pl_sl from jxc_plxx where g_sn='30000001'")).toDouble(), 2);
}

TEST_F(GoodsWindowsTest, BillGroupPicksFromTheGoodsList) {
    insertGoods(u("K"), u("成品"));
    insertGoods(u("P1"), u("配件一"));
    insertGoods(u("P2"), u("配件二"));
    BomEditor editor(false);
    editor.setOwner(BomOwner::goods(u("K")));
    editor.resize(760, 500);
    editor.show();
    activate(&editor);
    typeInto(editor.tspbh, u("配件二"));
    press(Qt::Key_Left); // a key released in the box filters the list by its text
    EXPECT_TRUE(editor.isPanelOpen());
    EXPECT_EQ(editor.cxGridGoods->rowCount(), 1);
    QTest::mouseClick(editor.btnGExit, Qt::LeftButton);
    EXPECT_FALSE(editor.isPanelOpen());
    // Copy the bill of another finished item.
    execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('P2','P1',3)"));
    execSql(u("update jxc_goods set g_tssp=1 where g_sn='P2'"));
    // btnInOut lists goods that have a bill; only P2 has g_tssp 1 here, so there is one row.
    QTest::mouseClick(editor.btnInOut, Qt::LeftButton);
    ASSERT_EQ(editor.cxGridGoods->rowCount(), 1);
    clickRow(*editor.cxGridGoods, 0);
    // Confirming copies P2's one line, P1 times 3, into K's bill.
    QTest::mouseClick(editor.btnOK2, Qt::LeftButton);
    EXPECT_EQ(editor.lineCount(), 1);
}

TEST_F(GoodsWindowsTest, BillGoodsListTakesTheRoomOfTheFields) {
    manyGoods(12);
    TF_Spxxgl_Add dialog;
    dialog.setContext({});
    dialog.resize(760, 745); // as on a screen 768 high
    dialog.show();
    activate(&dialog);
    GoodsEditor& e = *dialog.editor;
    tick(e.chkTssp, true);
    QApplication::processEvents();
    QTest::mouseClick(e.RzGroupBox_Pl->btnGoodsSele, Qt::LeftButton);
    // Events are processed after the tick and after the click, so the layout changes have taken
    // place before the checks.
    QApplication::processEvents();
    ASSERT_TRUE(e.RzGroupBox_Pl->isPanelOpen());
    EXPECT_FALSE(e.g_name->isVisible());
    QTableView* list = e.RzGroupBox_Pl->cxGridGoods->view();
    // The list has room for at least eight rows of default height.
    EXPECT_GE(list->viewport()->height(), 8 * list->verticalHeader()->defaultSectionSize());
    press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(e.RzGroupBox_Pl->isPanelOpen());
    // Escape closes the panel and gives the fields back.
    EXPECT_TRUE(e.g_name->isVisible());
}

// On a screen 768 pixels high the goods dialogs show their bill of materials with room for
// ten lines and more, inside the screen, with the level prices shown or not.
TEST_F(GoodsWindowsTest, BillLinesHaveRoomForSeveralRowsOnASmallScreen) {
    manyGoods(12);
    insertGoods(u("K1"), u("成品"));
    execSql(u("update jxc_goods set g_tssp=1 where g_sn='K1'"));
    // Ten lines each for admin's staged bill and for K1's own, so both the add and the modify
    // dialog show ten.
    for (const char* owner : {"-1admin", "K1"})
        for (int i = 1; i <= 10; ++i)
            execSql(u("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,?,1,'admin')"),
                    {u(owner), QStringLiteral("2000%1").arg(i, 4, 10, QLatin1Char('0'))});
    // availableGeometry leaves out the screen's reserved bars; it is the area the dialog must fit
    // in.
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    for (const char* levels : {"False", "True"}) {
        // The global parameter is set before each pass builds its dialogs, and cleared after the
        // loop so later tests do not see it.
        paraPriceLevels = u(levels);
        TF_Spxxgl_Add add;
        TF_Spxxgl_Modi modify;
        GoodsDialogContext context;
        context.goodsSn = u("K1");
        // The modify dialog edits K1, whose ten lines are its own; the add dialog shows the staged
        // ones.
        modify.setContext(context);
        add.setContext({});
        for (GoodsEditDialog* dialog :
             {static_cast<GoodsEditDialog*>(&add), static_cast<GoodsEditDialog*>(&modify)}) {
            SCOPED_TRACE(dialog->objectName().toStdString() + " levels " + levels);
            dialog->show();
            activate(dialog);
            GoodsEditor& e = *dialog->editor;
            tick(e.chkTssp, true);
            ASSERT_TRUE(e.RzGroupBox_Pl->isVisible());
            EXPECT_EQ(e.RzGroupBox_Pl->lineCount(), 10);
            QTableView* lines = e.RzGroupBox_Pl->cxGrid1View->view();
            const auto rows = [lines] {
                // Whole rows of default height that fit in the viewport: 230 pixels at 23 per row
                // give 10.
                return lines->viewport()->height() / lines->verticalHeader()->defaultSectionSize();
            };
            const auto inside = [&] {
                // The frame margins are added, so the title bar and borders must fit in the
                // available area too.
                return area.contains(dialog->geometry().marginsAdded(windowFrameMargins(dialog)));
            };
            // The dialog fits itself to the bill after the layout pass the tick started.
            waitUntil([&] { return rows() >= 10 && inside(); },
                      "the dialog fitted to the bill inside the screen");
            EXPECT_GE(rows(), 10);
            EXPECT_TRUE(inside()) << dialog->height();
            // The picture stays visible beside the bill.
            EXPECT_TRUE(e.Image_Pic->isVisible());
            QTest::mouseClick(dialog->btnExit, Qt::LeftButton);
        }
    }
    paraPriceLevels.clear();
}

TEST_F(GoodsWindowsTest, PhotoWindowWithoutCameraSaysSo) {
    TF_Spxxgl_Pic photo;
    photo.setTarget(u("X1"), false);
    photo.show();
    // Without a camera, the take button is disabled and a notice shown; with one, these checks are
    // skipped.
    if (!photo.cameraPresent()) {
        EXPECT_FALSE(photo.btnGet->isEnabled());
        EXPECT_EQ(photo.lCamera->text(), u("未检测到摄像头，不能拍照！"));
    }
    QTest::mouseClick(photo.btnSave, Qt::LeftButton); // nothing taken: only closes
    EXPECT_TRUE(photo.picturePathResult().isEmpty());

    TF_Spxxgl_Pic2 viewer;
    viewer.setGoods(u("X1"));
    viewer.show();
    QApplication::processEvents();
    // The viewer for goods with no picture file reports it through the prompt.
    EXPECT_EQ(prompt.last(), u("图片不存在！"));
}

TEST_F(GoodsWindowsTest, BatchDialogs) {
    const qint64 a = insertGoods(u("A"), u("甲"));
    insertGoods(u("B"), u("乙"));

    TF_Spxxgl_Class classDialog;
    classDialog.setSelectionCount(2);
    classDialog.show();
    // lNum shows the count given by setSelectionCount.
    EXPECT_EQ(classDialog.lNum->text(), u("2"));
    QTest::mouseClick(classDialog.btnSave, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), u("请选择商品类别！"));

    TF_Spxxgl_Dele dele;
    dele.setGoods({{u("00000000"), u("优惠商品")}, {u("B"), u("乙")}});
    dele.show();
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(dele.btnDele, Qt::LeftButton);
    // Of the two goods only B is deleted: the built-in 00000000 is refused and listed in tnote.
    EXPECT_EQ(prompt.last(), u("成功删除：1  个商品信息。"));
    EXPECT_EQ(dele.tnote->toPlainText(),
              u("商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"));

    TF_Spxxgl_Pfj pfj;
    pfj.setCurrentClass(u("默认类别"), u("1000"));
    pfj.show();
    // The ratio starts at 1.
    EXPECT_DOUBLE_EQ(pfj.tjgbl->value(), 1);
    choose(pfj.comJb, 1);
    typeInto(pfj.tjgbl, QStringLiteral("0.9"));
    QTest::mouseClick(pfj.btnSave, Qt::LeftButton);
    // Level index 1 with ratio 0.9 over the g_sj of 10 that insertGoods writes gives g_sj2 9.
    EXPECT_EQ(scalar(u("select g_sj2 from jxc_goods where id=?"), {a}), u("9"));

    TF_Spxxgl_JmModi jm;
    jm.setGoods(a, u("甲"), u("J"));
    jm.show();
    typeInto(jm.tjm, u("jia"));
    QTest::mouseClick(jm.btnSave, Qt::LeftButton);
    // The typed code is stored in capitals.
    EXPECT_EQ(scalar(u("select g_jm from jxc_goods where id=?"), {a}), u("JIA"));

    TF_Price price;
    price.setGoods(u("A"), u("甲"));
    price.show();
    // The price dialog shows the number it was given.
    EXPECT_EQ(price.gsn->text(), u("A"));
    QTest::mouseClick(price.btnSpsj[2], Qt::LeftButton);
    ASSERT_TRUE(price.chosenPrice());
    // btnSpsj[2] picks the 9 the ratio dialog just wrote to g_sj2.
    EXPECT_DOUBLE_EQ(*price.chosenPrice(), 9);
}

TEST_F(GoodsWindowsTest, ClassMoveDialog) {
    TF_Spxxgl_Move move;
    move.setSource(3);
    move.show();
    // The source class and the root, as default target, are named.
    EXPECT_EQ(move.lgcname->text(), u("五金"));
    EXPECT_EQ(move.leibie->text(), u("所有类别"));
    QTest::mouseClick(move.btnOK, Qt::LeftButton); // below the root
    EXPECT_EQ(prompt.last(), u("类别移动成功！"));
    // Moved below the root, class 3 is renumbered at that level: 1000100 becomes 1001, the next
    // after the default class 1000.
    EXPECT_EQ(goodsClassByKey(3).sn, u("1001"));
}

TEST_F(GoodsWindowsTest, PasteProposesANewNumberInTheCopiedClass) {
    const qint64 id = insertGoods(u("30000005"), u("被复制"), u("1000100"));
    execSql(
        u("update jxc_goods set gg_name='大号',dw_name='台',g_zdkc=4,g_jj=3,g_sj=5,g_sccs='浙江',"
          "g_bz='备注',g_sj1=7,g_sptm='690' where id=?"),
        {id});
    TF_Spxxgl_Add dialog;
    GoodsDialogContext context;
    context.pasteId = id;
    dialog.setContext(context);
    dialog.show();
    const GoodsEditor& e = *dialog.editor;
    EXPECT_EQ(e.gc_name->text(), u("五金"));
    // The proposed number is the next one of the copied class, 30000005 plus one.
    EXPECT_EQ(e.g_sn->text(), u("30000006"));
    EXPECT_EQ(e.g_name->text(), u("被复制"));
    EXPECT_EQ(e.gg_name->text(), u("大号"));
    EXPECT_EQ(e.ComDw->currentText(), u("台"));
    EXPECT_EQ(e.g_zdkc->value(), 4);
    EXPECT_DOUBLE_EQ(e.g_jj->value(), 3);
    EXPECT_EQ(e.g_bz->text(), u("备注"));
    EXPECT_DOUBLE_EQ(e.g_sjN[0]->value(), 0); // level prices and barcode are not copied
    EXPECT_TRUE(e.g_sptm->text().isEmpty());
    // The class tree also points at the copied goods' class.
    EXPECT_EQ(e.DBTreeView->currentClass().key, 3);
}

// "定义列表布局(&B)" shows the layout hint first; only after it was confirmed does the item save
// the layout.
TEST_F(GoodsWindowsTest, LayoutItemShowsTheHintThenSaves) {
    TF_Spxxgl window;
    window.show();
    int hints = 0;
    QString answer = QStringLiteral("0");
    // The hint stands in for the operator's answer: it counts its calls and sets layoutEditing to
    // 1 only when answer is 1.
    setGridLayoutHint([&] {
        ++hints;
        layoutEditing = answer == u"1" ? QStringLiteral("1") : QString();
    });
    const auto layoutItem = [&window] {
        // A right click on the list, then the item's key in the menu that opens.
        QWidget* list = window.cxGridView->view()->viewport();
        const QPoint at = list->rect().center();
        // The context menu is sent as an event rather than a right click, and it opens as the
        // active popup.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
        QApplication::sendEvent(list, &click);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_B);
    };
    layoutItem(); // declined
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(layoutEditing.isEmpty());
    answer = QStringLiteral("1");
    layoutItem(); // confirmed
    EXPECT_EQ(hints, 2);
    EXPECT_EQ(layoutEditing, QStringLiteral("1"));
    // Confirming switches the grid's automatic column width off.
    EXPECT_FALSE(window.cxGridView->autoColumnWidth());
    // A third use while editing saves the layout to Layout/spxxgl.ini and ends the editing.
    layoutItem();
    EXPECT_EQ(prompt.last(), QStringLiteral("布局调整成功！"));
    EXPECT_TRUE(layoutEditing.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dataFile(QStringLiteral("Layout/spxxgl.ini"))));
    // The hint is reset so it does not reach later tests.
    setGridLayoutHint({});
}

// The import reopens the list: the footer counts the goods it added at once.
TEST_F(GoodsWindowsTest, FooterCountsTheGoodsAnImportAdded) {
    manyGoods(3);
    TF_Spxxgl window;
    window.show();
    // The g_name footer counts rows.
    EXPECT_EQ(window.cxGridView->footerValue(u("g_name")).toInt(), 3);
    // The hook is swapped for one that inserts a row and requeries Q_Goods, then put back after
    // the click so later tests get the real import.
    const auto saved = goodsWindowHooks().openGoodsImport;
    goodsWindowHooks().openGoodsImport = [](QWidget*) {
        execSql(u("insert into jxc_goods (g_sn,g_name,gc_sn,g_jy,g_kc) values "
                  "('30000001','导入的','1000',0,4)"));
        F_DataModule->query(u("Q_Goods")).requery();
    };
    // The import button calls the hook in place of the import window.
    QTest::mouseClick(window.btnImport2, Qt::LeftButton);
    goodsWindowHooks().openGoodsImport = saved;
    EXPECT_EQ(window.cxGridView->footerValue(u("g_name")).toInt(), 4);
    // Stock 1 for each of the three goods plus 4 imported gives 7.
    EXPECT_DOUBLE_EQ(window.cxGridView->footerValue(u("g_kc")).toDouble(), 7);
}

// A search text pasted into the goods search box keeps all but the refused characters.
TEST_F(GoodsWindowsTest, PastedSearchTextLosesOnlyTheRefusedCharacters) {
    manyGoods(30);
    TF_Spxxgl window;
    window.show();
    activate(&window);
    focusOn(window.tkey);
    QApplication::clipboard()->setText(u("cssp'1,2"));
    // Ctrl+V pastes from the clipboard into the focused box.
    press(Qt::Key_V, Qt::ControlModifier);
    // The quote and the comma are dropped, leaving cssp12; of 30 goods only CSSP12 matches, as
    // CSSP120 onward do not exist.
    EXPECT_EQ(window.tkey->text(), u("cssp12"));
    EXPECT_EQ(window.cxGridView->rowCount(), 1);
}

// 创建类别 from the tree's menu: the new class's name is being edited, so what the operator
// types next names it.
TEST_F(GoodsWindowsTest, NewClassTakesTheNameTypedNext) {
    TF_Spxxgl window;
    window.resize(1366, 740);
    window.show();
    activate(&window);
    clickClass(window.DBTreeView, 3);
    QWidget* viewport = window.DBTreeView->viewport();
    // The menu opens on the current class's row.
    const QPoint at = window.DBTreeView->visualRect(window.DBTreeView->currentIndex()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_W); // 创建类别(&W)
    // The new class's name is in an editor in the tree, and has the focus.
    ASSERT_TRUE(waitUntil(
        [&] {
            return qobject_cast<QLineEdit*>(focused()) &&
                   window.DBTreeView->isAncestorOf(focused());
        },
        "the new class's name editor in the tree to have the focus"));
    type(QStringLiteral("螺丝"));
    press(Qt::Key_Return);
    // The editor commits once the key is handled.
    EXPECT_TRUE(waitUntil([] { return !qobject_cast<QLineEdit*>(focused()); },
                          "the class name's editor to close"));

    // Keys 1 to 3 are taken (root, default class, 五金), so the new class gets key 4, with the
    // clicked class 3 as parent.
    EXPECT_EQ(rowTexts(QStringLiteral("select gc_name,gc_pid from jxc_goodsclass where gc_key=4")),
              QStringList{QStringLiteral("螺丝 3")});
}

// 增加 with a class chosen in the catalogue's tree: the new goods is of that class; with the
// root chosen, the dialog keeps the class of its previous use.
TEST_F(GoodsWindowsTest, AddDialogTakesTheCataloguesClass) {
    TF_Spxxgl window;
    window.resize(1366, 740);
    window.show();
    activate(&window);
    QStringList shown;
    const auto add = [&] {
        // Each add opens a modal dialog; the handler records its class and closes it with Escape.
        whenModal([&](QWidget* d) {
            auto* dialog = qobject_cast<GoodsEditDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            shown << dialog->editor->gc_name->text();
            press(Qt::Key_Escape);
        });
        QTest::mouseClick(window.btnAdd2, Qt::LeftButton);
        expectNoDialogAwaited();
    };
    clickClass(window.DBTreeView, 3);
    add();
    clickClass(window.DBTreeView, 1); // 所有类别
    add();
    // With the root chosen, the dialog kept 五金, its class from the previous add.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("五金"), QStringLiteral("五金")}));
}
