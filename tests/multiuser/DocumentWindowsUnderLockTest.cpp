// The document windows opened while another program holds the set's write lock (a long save,
// a settlement): each opens at once and whole, takes its number once the lock frees, and never
// the number another program took meanwhile.

#include "DocumentWindowFixture.h"

#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocumentWindow.h"
#include "documents/GoodsPicker.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/Bmly.h"
#include "production/Bmth.h"
#include "production/Scrk.h"
#include "production/Sctk.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgth.h"
#include "sales/Spxs.h"
#include "sales/Xsth.h"
#include "stock/Bsby.h"
#include "stock/Kcdb.h"
#include "stock/Kcpd.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

const QString kOther = QStringLiteral("other_program");

struct WindowCase {
    const char* name;
    std::unique_ptr<DocumentWindow> (*make)();
    bool pickerListsGoods; // else the picker lists the lines of source documents
};

const WindowCase kWindows[] = {
    {"PurchaseReceipt", makeWindow<TF_Cgjh>, true},
    {"PurchaseReturn", makeWindow<TF_Cgth>, false},
    {"Sale", makeWindow<TF_Spxs>, true},
    {"CustomerReturn", makeWindow<TF_Xsth>, false},
    {"Stocktake", makeWindow<TF_Kcpd>, true},
    {"Transfer", makeWindow<TF_Kcdb>, true},
    {"LossOrOverflow", makeWindow<TF_Bsby>, true},
    {"Requisition", makeWindow<TF_Bmly>, true},
    {"DepartmentReturn", makeWindow<TF_Bmth>, false},
    {"ProductionReceipt", makeWindow<TF_Scrk>, true},
    {"Rework", makeWindow<TF_Sctk>, false},
};

class DocumentWindowsUnderLockTest : public DocumentWindowFixture,
                                     public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        DocumentWindowFixture::SetUp();
        if (getScalar(QStringLiteral("select count(*) from jxc_dept")).toInt() == 0)
            execSql(
                QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100001','车间')"));
        m_timeout = busyTimeout();
    }
    void TearDown() override {
        window.reset();
        setBusyTimeout(m_timeout);
        closeConnection(kOther);
        DocumentWindowFixture::TearDown();
    }

    DocumentWindow& open() { return DocumentWindowFixture::open(GetParam().make); }

    static QString today() { return todayText(); }
    static QString dayOf(const QString& number) { return number.mid(2, 6); }
    static QString yyMMdd(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

    int m_timeout = 0;
};

} // namespace

// Opened while another program holds the write lock, the window shows at once and whole: the
// warehouse, the handler, the grid's columns, the picker with the goods' stock; it writes
// nothing and says nothing. Its number comes once the lock frees, never the one the other
// program took meanwhile for a document of the same kind and day.
TEST_P(DocumentWindowsUnderLockTest, OpensWholeAndTakesItsNumberOnceTheLockFrees) {
    openSameDatabase(kOther);
    const QMap<QString, int> before = rowCounts();
    QString othersNumber;
    {
        Transaction other(kOther);
        // Once the other program holds the lock: a window that waited for it would be refused
        // at once.
        setBusyTimeout(300);
        DocumentWindow& w = open();
        EXPECT_EQ(w.numberLabel->text(), QString());
        EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
        EXPECT_GT(w.comUser->count(), 0);
        ASSERT_NE(w.cxGridView->model(), nullptr);
        EXPECT_GT(w.cxGridView->model()->columnCount(), 0);

        // F2: the picker, with the goods' stock where it lists the goods.
        QString stock;
        whenModal([&](QWidget* dialog) {
            auto* picker = qobject_cast<GoodsPicker*>(dialog);
            ASSERT_NE(picker, nullptr);
            DataGrid& goods = *picker->currentGoodsGrid();
            if (goods.locate(QStringLiteral("g_sn"), QStringLiteral("G1")))
                stock = num(goods.currentValue(QStringLiteral("kc_sl")));
            press(Qt::Key_Escape);
        });
        press(Qt::Key_F2);
        expectNoDialogAwaited();
        if (GetParam().pickerListsGoods) {
            EXPECT_EQ(stock, QStringLiteral("10"));
        }
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_EQ(rowCounts(), before);

        // The other program takes a number of the kind and day, as its own window would.
        othersNumber = takeDocNo({w.kind().headerTable, w.kind().lineTable}, w.kind().prefix,
                                 today(), DocNoState::Open, kOther, QStringLiteral("乙"));
        EXPECT_EQ(w.numberLabel->text(), QString());
        other.commit();
    }
    DocumentWindow& w = *window;
    const QString number = shownNumber(w);
    ASSERT_FALSE(number.isEmpty());
    EXPECT_NE(number, othersNumber);
    EXPECT_TRUE(number.startsWith(w.kind().prefix + yyMMdd(Clock::today())))
        << number.toStdString();
    EXPECT_EQ(
        rowTexts(QStringLiteral("select a_name,yl_zt from jxc_djyl where gl_djh=?"), {number}),
        QStringList{QStringLiteral("admin 0")});
    EXPECT_EQ(prompt.texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DocumentWindowsUnderLockTest, ::testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });
