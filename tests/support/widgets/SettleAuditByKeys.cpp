/*
 * Audits one pending document by keys: the pending tab is searched by number, the audit dialog is
 * handled through whenModal, and a dialog that never opened is reported.
 */
#include "support/widgets/SettleAuditByKeys.h"

#include "documents/DocumentWindow.h"
#include "documents/SettleAuditDialog.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

void auditPaidInFull(DocumentWindow& window, const QString& number, const QString& paid) {
    window.cxPage->setCurrentIndex(1);
    typeInto(window.tchkKey, number);
    QTest::mouseClick(window.btnSearch2, Qt::LeftButton);
    // The assertion returns from the function, so no dialog is armed when the search finds other
    // than one row.
    ASSERT_EQ(window.pendingGrid->rowCount(), 1);
    // Armed before the trigger, since the dialog opens while trigger() runs.
    whenModal([number, paid](QWidget* d) {
        auto* dialog = qobject_cast<SettleAuditDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->gl_djh->text(), number);
        typeInto(dialog->paidEdit, paid);
        // Index 0 is the way of settling taken as paying in full.
        choose(dialog->comJsfs, 0);
        press(Qt::Key_F5);
    });
    window.btnRChk->trigger();
    // Reports at once, not only at the test's end, when the audit opened no dialog.
    expectNoDialogAwaited();
}
