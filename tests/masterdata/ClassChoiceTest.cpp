#include "GoodsTestSupport.h"

#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/goods/GoodsEditDialog.h"
#include "masterdata/goods/GoodsEditor.h"
#include "masterdata/goods/Spxxgl.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Clicks the class of the key in the catalogue's tree.
void clickClass(ClassTreeView* tree, int key) {
    const QModelIndex index = tree->classModel()->indexOfKey(key);
    ASSERT_TRUE(index.isValid()) << key;
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    ASSERT_EQ(tree->currentClass().key, key);
}

class ClassChoiceTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        insertClass(3, 2, QStringLiteral("1000100"), QStringLiteral("五金"));
    }
};

} // namespace

// 创建类别 from the tree's menu: the new class's name is being edited, so what the operator
// types next names it.
TEST_F(ClassChoiceTest, NewClassTakesTheNameTypedNext) {
    TF_Spxxgl window;
    window.resize(1366, 740);
    window.show();
    activate(&window);
    clickClass(window.DBTreeView, 3);
    QWidget* viewport = window.DBTreeView->viewport();
    const QPoint at = window.DBTreeView->visualRect(window.DBTreeView->currentIndex()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_W); // 创建类别(&W)
    // The new class's name is in an editor in the tree, and has the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return qobject_cast<QLineEdit*>(focused()) && window.DBTreeView->isAncestorOf(focused());
    }));
    type(QStringLiteral("螺丝"));
    press(Qt::Key_Return);
    // The editor commits once the key is handled.
    QTest::qWaitFor([] { return !qobject_cast<QLineEdit*>(focused()); });

    EXPECT_EQ(rowTexts(QStringLiteral("select gc_name,gc_pid from jxc_goodsclass where gc_key=4")),
              QStringList{QStringLiteral("螺丝 3")});
}

// 增加 with a class chosen in the catalogue's tree: the new goods is of that class; with the
// root chosen, the dialog keeps the class of its previous use.
TEST_F(ClassChoiceTest, AddDialogTakesTheCataloguesClass) {
    TF_Spxxgl window;
    window.resize(1366, 740);
    window.show();
    activate(&window);
    QStringList shown;
    const auto add = [&] {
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
    EXPECT_EQ(shown, (QStringList{QStringLiteral("五金"), QStringLiteral("五金")}));
}
