/*
 * Drives the goods picker by keys alone, checking at each step where the focus sits and how many
 * rows show.
 */
#include "support/widgets/PickerKeys.h"

#include "documents/GoodsPicker.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

void pickBySearch(const QString& search, std::function<void(QWidget* dialog)> inDialog) {
    auto* picker = qobject_cast<GoodsPicker*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(focused(), picker->tkey);
    type(search);
    EXPECT_EQ(picker->cxGridView->rowCount(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), picker->cxGridView->view());
    EXPECT_GE(picker->cxGridView->currentRow(), 0);
    // The handler is armed before the second Return because that key opens the line dialog, which
    // runs while the key is handled.
    whenModal(std::move(inDialog));
    press(Qt::Key_Return);
    EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
    // F5 is pressed only after the focus is back on the search field once the dialog closes.
    EXPECT_TRUE(waitForFocus(picker->tkey));
    press(Qt::Key_F5);
}
