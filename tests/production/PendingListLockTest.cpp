#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocumentWindow.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/Bmly.h"
#include "production/BmlyLogic.h"
#include "production/Bmth.h"
#include "production/DeptKinds.h"
#include "stock/Bsby.h"
#include "stock/BsbyLogic.h"
#include "stock/Kcdb.h"
#include "stock/KcdbLogic.h"
#include "support/DatabaseProbe.h"
#include "support/documents/StockDocumentSave.h"
#include "support/widgets/Keyboard.h"

#include <QDate>
#include <QTabWidget>
#include <memory>

namespace {

const QString kOther = QStringLiteral("other_program");

// What a pending tab shows of one document: its total in the list (where the list has one)
// and its lines' "price amount".
struct Shown {
    QString total;
    QStringList lines;
};

// G3 received unevenly (1,001 worth 1,506.00, shown at 1.50) and a requisition of 10 of it
// audited (15.04): 991 left worth 1,490.96. Pending on the same day, each saved at the rounded
// average times its quantity: a transfer of 100 to the second warehouse, a loss of 7, a
// requisition of 24 and a return of 3 of the audited requisition. Their audits would book
// 100 x 1,490.96 / 991 = 150.45, 10.53, 36.11 and 3 x 15.04 / 10 = 4.51.
class PendingListLockTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        canSeePurchasePrice = true;
        receive(QStringLiteral("CJ24030110101"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                1000, 1.5);
        receive(QStringLiteral("CJ24030110102"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                1, 6);
        requisitionLine(kAudited, QStringLiteral("G3"), 10);
        ASSERT_EQ(saveDept(kAudited), kAudited);
        ASSERT_TRUE(bmly::checkDj(kAudited, prompt));

        const DocTarget toSecond{false, kTransfer, kDay, kMain, kSecond, 0};
        insertLine(kcdbKind(), kTransfer,
                   kcdbKind().proposeLine(QStringLiteral("G3"), 100, toSecond));
        prompt.script({Prompt::Answer::Yes});
        ASSERT_EQ(saveStockDocument(
                      kcdbKind(),
                      {kTransfer, kDay, kMain, QString(), kSecond, QStringLiteral("调入仓库")},
                      prompt),
                  kTransfer);
        insertLine(
            bsKind(), kLoss,
            bsKind().proposeLine(QStringLiteral("G3"), 7, {false, kLoss, kDay, kMain, {}, 0}));
        prompt.script({Prompt::Answer::Yes});
        ASSERT_EQ(saveStockDocument(bsKind(), {kLoss, kDay, kMain, QString()}, prompt), kLoss);
        requisitionLine(kRequisition, QStringLiteral("G3"), 24);
        ASSERT_EQ(saveDept(kRequisition), kRequisition);
        returnLine(kReturn, lineOf(kAudited, QStringLiteral("G3")), 3);
        ASSERT_EQ(saveDept(kReturn), kReturn);
        prompt.clear();
    }
    void TearDown() override {
        closeConnection(kOther);
        DeptTest::TearDown();
    }

    // The window, opened (which reserves the number of its next document).
    template <class Window> std::unique_ptr<Window> open() {
        auto w = std::make_unique<Window>();
        w->show();
        activate(w.get());
        return w;
    }

    // Opens the window's pending tab and reads the document there.
    static Shown pendingOf(DocumentWindow& w, const QString& number, const QString& price,
                           const QString& amount, const QString& total = {}) {
        activate(&w);
        w.cxPage->setCurrentIndex(1);
        Shown shown;
        if (!w.pendingGrid->locate(QStringLiteral("gl_djh"), number))
            return shown;
        if (!total.isEmpty())
            shown.total = num(w.pendingGrid->currentValue(total));
        for (int i = 0; i < w.pendingLinesGrid->rowCount(); ++i) {
            const int row = w.pendingLinesGrid->sourceRow(i);
            shown.lines << num(w.pendingLinesGrid->value(row, price)) + QLatin1Char(' ') +
                               num(w.pendingLinesGrid->value(row, amount));
        }
        return shown;
    }

    static inline const QString kAudited = QStringLiteral("LY24030510001");
    static inline const QString kRequisition = QStringLiteral("LY24030510002");
    static inline const QString kReturn = QStringLiteral("LT24030510001");
    static inline const QString kTransfer = QStringLiteral("DB24030510001");
    static inline const QString kLoss = QStringLiteral("BS24030510001");
};

} // namespace

// The pending tab of each stock document opened while another program holds the set's write
// lock (a long save, a settlement): every list shows at once, with what each document's audit
// would book, and nothing is written, neither to show it nor to any other operator's document.
TEST_F(PendingListLockTest, PendingListsShowWhatTheAuditBooksWhileAnotherProgramWrites) {
    const auto transfers = open<TF_Kcdb>();
    const auto losses = open<TF_Bsby>();
    const auto requisitions = open<TF_Bmly>();
    const auto returns = open<TF_Bmth>();
    const QStringList before = snapshot();
    const int timeout = busyTimeout();
    openSameDatabase(kOther);
    {
        Transaction other(kOther);
        // Once the other program holds the lock: a list that waited for it would fail at once.
        setBusyTimeout(300);
        const Shown transfer =
            pendingOf(*transfers, kTransfer, QStringLiteral("db_dj"), QStringLiteral("db_zje"));
        EXPECT_EQ(transfer.lines, QStringList{QStringLiteral("1.5 150.45")});
        const Shown loss = pendingOf(*losses, kLoss, QStringLiteral("dj"), QStringLiteral("zje"));
        EXPECT_EQ(loss.lines, QStringList{QStringLiteral("1.5 10.53")});
        const Shown requisition = pendingOf(*requisitions, kRequisition, QStringLiteral("ly_dj"),
                                            QStringLiteral("ly_zje"), QStringLiteral("zje"));
        EXPECT_EQ(requisition.total, QStringLiteral("36.11"));
        EXPECT_EQ(requisition.lines, QStringList{QStringLiteral("1.5 36.11")});
        const Shown deptReturn = pendingOf(*returns, kReturn, QStringLiteral("ly_dj"),
                                           QStringLiteral("ly_zje"), QStringLiteral("zje"));
        EXPECT_EQ(deptReturn.total, QStringLiteral("4.51"));
        EXPECT_EQ(deptReturn.lines, QStringList{QStringLiteral("1.5 4.51")});

        // The requisitions' 汇总表 lists the pending requisition's line under its goods too.
        requisitions->cxPage->setCurrentIndex(2);
        requisitions->setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
        requisitions->setView(DocView::Summary);
        requisitions->btnSearch3Click();
        ASSERT_TRUE(
            requisitions->summaryGrid->locate(QStringLiteral("g_sn"), QStringLiteral("G3")));
        QStringList summaryLines;
        DataGrid& lines = *requisitions->summaryLinesGrid;
        for (int i = 0; i < lines.rowCount(); ++i) {
            const int row = lines.sourceRow(i);
            summaryLines << lines.value(row, QStringLiteral("gl_djh")).toString() +
                                QLatin1Char(' ') + num(lines.value(row, QStringLiteral("ly_zje")));
        }
        EXPECT_EQ(summaryLines, (QStringList{kAudited + QStringLiteral(" 15.04"),
                                             kRequisition + QStringLiteral(" 36.11")}));
        EXPECT_EQ(prompt.texts(), QStringList());
    }
    setBusyTimeout(timeout);
    EXPECT_EQ(snapshot(), before);
}
