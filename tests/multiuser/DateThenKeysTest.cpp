// Each document window by keys: an earlier date typed over 开单日期 and, before the field is
// left, F2 and goods picked; then F5. The document is saved under a number of the date typed,
// with that date, and no line stays under the number of the day the window opened with. Then
// goods picked first, a date typed and F5 at once: the same.

#include "DocumentWindowFixture.h"

#include "support/documents/StockDocumentSave.h"
#include "support/widgets/DateClicks.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PickerKeys.h"
#include "support/widgets/Waits.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocumentWindow.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "production/Bmly.h"
#include "production/Bmth.h"
#include "production/DeptKinds.h"
#include "production/Scrk.h"
#include "production/ScrkLogic.h"
#include "production/Sctk.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgth.h"
#include "sales/Spxs.h"
#include "sales/Xsth.h"
#include "stock/Bsby.h"
#include "stock/BsbyLogic.h"
#include "stock/Kcdb.h"
#include "stock/Kcpd.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <ostream>

namespace {

struct DateCase {
    const char* name;
    std::unique_ptr<DocumentWindow> (*make)();
    // The audited document whose lines the picker offers, where it offers such lines.
    const DocKind& (*source)() = nullptr;
    // What the operator chooses first, where the window serves more than one kind.
    void (*chooseKind)(DocumentWindow&) = nullptr;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

const DateCase kWindows[] = {
    {"PurchaseReceipt", makeWindow<TF_Cgjh>},
    {"PurchaseReturn", makeWindow<TF_Cgth>},
    {"Sale", makeWindow<TF_Spxs>},
    {"CustomerReturn", makeWindow<TF_Xsth>},
    {"Stocktake", makeWindow<TF_Kcpd>},
    {"Transfer", makeWindow<TF_Kcdb>},
    {"Loss", makeWindow<TF_Bsby>},
    {"Overflow", makeWindow<TF_Bsby>, nullptr,
     [](DocumentWindow& w) {
         choose(static_cast<TF_Bsby&>(w).comDjlx, 1);
         EXPECT_EQ(&w.kind(), &byKind());
     }},
    {"Requisition", makeWindow<TF_Bmly>},
    {"DepartmentReturn", makeWindow<TF_Bmth>, bmlyKind},
    {"ProductionReceipt", makeWindow<TF_Scrk>},
    {"Rework", makeWindow<TF_Sctk>, scrkKind},
};

QString isoDate(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// The returns offer every goods.
class DateThenKeysTest : public DocumentWindowFixture,
                         public ::testing::WithParamInterface<DateCase> {
protected:
    void SetUp() override {
        DocumentWindowFixture::SetUp();
        paraReturnOnlySupplied = QStringLiteral("0");
        paraReturnOnlySold = QStringLiteral("0");
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        if (GetParam().source)
            auditedSource(GetParam().source());
    }

    // Five of G1 in the main warehouse for the default department, a month ago, audited: the
    // requisition a department return takes back from, or the production receipt of a rework.
    void auditedSource(const DocKind& kind) {
        const QString day = isoDate(Clock::today().addDays(-30));
        LineValues line;
        line.goods = QStringLiteral("G1");
        line.price = 5;
        line.qty = 5;
        line.amount = lineAmount(line.price, line.qty);
        DocTarget target{.number = takeWindowNumber(kind, QString(), day),
                         .date = day,
                         .warehouse = QStringLiteral("100001"),
                         .party = QStringLiteral("100001")};
        target.number = addOwnLine(kind, target, line).number;
        const QString number = saveStockDocument(kind,
                                                 {target.number, day, target.warehouse, QString(),
                                                  target.party, QStringLiteral("默认部门")},
                                                 prompt);
        ASSERT_FALSE(number.isEmpty()) << prompt.texts().join('|').toStdString();
        const qint64 id =
            getScalar(QStringLiteral("select id from %1 where gl_djh=?").arg(kind.headerTable),
                      {number})
                .toLongLong();
        ASSERT_FALSE(kind.auditOne(id).isEmpty());
    }

    // The kind chosen; what the save asks for and the window does not propose: the supplier or
    // customer found by its name and taken with F5, a handler.
    void fillHeader(DocumentWindow& w) {
        if (GetParam().chooseKind)
            GetParam().chooseKind(w);
        if (w.tParty && w.tParty->text().isEmpty()) {
            typeInto(w.tParty, QStringLiteral("普通"));
            press(Qt::Key_F5);
        }
        if (w.comUser->currentIndex() < 0)
            choose(w.comUser, 0);
    }

    // The date typed whole over the field, the field not left.
    void typeDate(DocumentWindow& w, const QDate& day) {
        clickIntoDate(w.dateCg, DatePart::Day);
        ASSERT_EQ(focused(), w.dateCg);
        selectAll();
        type(isoDate(day));
        ASSERT_EQ(w.dateCg->date(), day);
        ASSERT_EQ(focused(), w.dateCg);
    }

    // F2 and G1 picked by its search, the line dialog taking 2.
    static void pickG1() {
        whenModal([](QWidget*) {
            pickBySearch(QStringLiteral("G1"), [](QWidget*) {
                selectAll();
                type(QStringLiteral("2"));
                press(Qt::Key_F5);
            });
        });
        press(Qt::Key_F2);
        expectNoDialogAwaited();
    }

    // F5; the one document it saves: its number, which carries the day, and its date, the
    // day. Nothing of the operator's stays under another number.
    void expectSavedUnder(DocumentWindow& w, const QDate& day) {
        const DocKind& kind = w.kind();
        const QString headers =
            QStringLiteral("select gl_djh from %1 order by id").arg(kind.headerTable);
        const qsizetype before = columnTexts(headers).size();
        prompt.clear();
        press(Qt::Key_F5);
        const QStringList saved = columnTexts(headers).mid(before);
        ASSERT_EQ(saved.size(), 1) << prompt.texts().join('|').toStdString();
        const QString number = saved.first();
        EXPECT_EQ(getScalar(QStringLiteral("select %1 from %2 where gl_djh=?")
                                .arg(kind.dateColumn, kind.headerTable),
                            {number})
                      .left(10),
                  isoDate(day));
        EXPECT_TRUE(number.startsWith(kind.prefix + day.toString(QStringLiteral("yyMMdd"))))
            << number.toStdString();
        EXPECT_EQ(columnTexts(QStringLiteral("select distinct gl_djh from %1 where a_name=? and "
                                             "gl_djh not in (select gl_djh from %2)")
                                  .arg(kind.lineTable, kind.headerTable),
                              {operatorName}),
                  QStringList{});
        EXPECT_EQ(
            columnTexts(QStringLiteral("select g_sn from %1 where gl_djh=?").arg(kind.lineTable),
                        {number}),
            QStringList{QStringLiteral("G1")});
    }
};

} // namespace

TEST_P(DateThenKeysTest, TheDocumentIsSavedUnderANumberOfTheDateTyped) {
    DocumentWindow& w = open(GetParam().make);
    const QDate today = Clock::today();
    ASSERT_TRUE(
        shownNumber(w).startsWith(w.kind().prefix + today.toString(QStringLiteral("yyMMdd"))))
        << shownNumber(w).toStdString();

    // The date typed, F2 at once.
    fillHeader(w);
    const QDate first = today.addDays(-15);
    typeDate(w, first);
    pickG1();
    expectSavedUnder(w, first);

    // Goods picked first, then the date typed and F5 at once.
    fillHeader(w);
    pickG1();
    const QDate second = today.addDays(-8);
    typeDate(w, second);
    expectSavedUnder(w, second);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DateThenKeysTest, ::testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });
