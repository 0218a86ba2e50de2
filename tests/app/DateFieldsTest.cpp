#include "support/AccountSetFixture.h"
#include "support/widgets/DateClicks.h"
#include "support/widgets/Keyboard.h"

#include "accounts/Nzjs.h"
#include "accounts/Yskdj.h"
#include "accounts/Yskgl.h"
#include "documents/PendingDocs.h"
#include "engine/Parameters.h"
#include "platform/widgets/DateEdit.h"
#include "production/Bmly.h"
#include "purchasing/Cgjh.h"
#include "purchasing/ModiDateJh.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Kccx.h"
#include "reports/Kccx_Js.h"
#include "reports/Rktj.h"
#include "reports/Ywyxstj.h"
#include "sales/Spxs.h"
#include "sales/Wxcx.h"
#include "stock/Kcdb.h"
#include "stock/ModiDate.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

// One date field of each kind, in its window: a document's 开单日期 (with its time on a sale),
// a document's query period, a header edit, 修改日期, the period of a report, a stock tool, the
// settlement's date, a registration's date, the scan-to-pay query. Each is clicked into and
// typed over as an operator does, and each answers alike.

namespace {

QString refusal(const QString& kept) {
    return QStringLiteral("日期输入有误，日期仍为：") + kept +
           QStringLiteral("。\r\n\r\n请按“年-月-日”输入1900-01-01至9999-12-31之间的日期！");
}

struct FieldCase {
    const char* window;
    const char* field; // the field's objectName
    std::function<QWidget*()> open;
    // What the operator does before typing: the tab the field is on.
    std::function<void(QWidget*)> shown = {};
};

template <class T> std::function<QWidget*()> plain() {
    return [] { return new T; };
}

// A document window's tab.
template <class T> std::function<void(QWidget*)> tab(int index) {
    return [index](QWidget* w) { static_cast<T*>(w)->cxPage->setCurrentIndex(index); };
}

class DateFieldsTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        ASSERT_TRUE(loadParameters(prompt));
        // A day after today that a click and digits make is taken when asked about.
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
    }

    // Clicks into the part and types the digits; the date the field then holds.
    QDate clickAndType(QDateTimeEdit* edit, DatePart part, const QString& digits) {
        clickIntoDate(edit, part);
        EXPECT_EQ(focused(), edit);
        type(digits);
        return edit->date();
    }

    // Every kind of typing into the field.
    void typeInto(QDateTimeEdit* edit) {
        QDate before = edit->date();
        EXPECT_EQ(clickAndType(edit, DatePart::Day, QStringLiteral("05")),
                  QDate(before.year(), before.month(), 5));
        before = edit->date();
        EXPECT_EQ(clickAndType(edit, DatePart::Month, QStringLiteral("01")),
                  QDate(before.year(), 1, before.day()));
        before = edit->date();
        EXPECT_EQ(clickAndType(edit, DatePart::Year, QStringLiteral("2020")),
                  QDate(2020, before.month(), before.day()));

        // Ctrl+A and a whole date.
        selectAll();
        type(QStringLiteral("2024-02-29"));
        EXPECT_EQ(edit->date(), QDate(2024, 2, 29));

        // A day that does not exist, and a year before 1900, are told and change nothing.
        const QString shown = edit->text();
        prompt.clear();
        EXPECT_EQ(clickAndType(edit, DatePart::Day, QStringLiteral("30")), QDate(2024, 2, 29));
        EXPECT_EQ(prompt.texts(), QStringList{refusal(shown)});
        prompt.clear();
        selectAll();
        type(QStringLiteral("18"));
        EXPECT_EQ(edit->date(), QDate(2024, 2, 29));
        EXPECT_EQ(edit->text(), shown);
        EXPECT_EQ(prompt.texts(), QStringList{refusal(shown)});
    }
};

} // namespace

TEST_F(DateFieldsTest, EveryKindOfDateFieldTakesDigitsAfterAClickAndTellsAnImpossibleDate) {
    const QList<FieldCase> cases{
        {"采购入库", "dateCg", plain<TF_Cgjh>()},
        {"采购入库 (采购入库查询)", "tdate1", plain<TF_Cgjh>(), tab<TF_Cgjh>(2)},
        {"商品销售, with the time", "dateCg",
         [] {
             paraSalesTimeToSecond = QStringLiteral("1");
             return new TF_Spxs;
         },
         [](QWidget* w) {
             EXPECT_EQ(static_cast<TF_Spxs*>(w)->dateCg->displayFormat(),
                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
         }},
        {"库存调拨 (库存调拨查询)", "tdate2", plain<TF_Kcdb>(), tab<TF_Kcdb>(2)},
        {"部门领料 (tab 4)", "tdate41", plain<TF_Bmly>(), tab<TF_Bmly>(3)},
        {"修改开单日期 of a purchase", "dateCg",
         [] {
             auto* d = new TF_ModiDateJh;
             d->FormActivate(QStringLiteral("cgjh"), {});
             return d;
         }},
        {"修改开单日期 of a stock document", "dateCg",
         [] {
             auto* d = new TF_ModiDate;
             PendingDoc doc;
             doc.number = QStringLiteral("DB26010510001");
             doc.date = QStringLiteral("2026-01-05");
             d->FormActivate(doc);
             return d;
         }},
        {"进销存汇总表", "tdate1", plain<TF_Jxchz>()},
        {"进销存明细表", "tdate2", plain<TF_Jxcmx>()},
        {"入库统计", "tdate1", plain<TF_Rktj>()},
        {"业务员销售统计", "tdate1", plain<TF_Ywyxstj>()},
        {"历史库存查询", "tdate", plain<TF_Kccx>(),
         [](QWidget* w) { static_cast<TF_Kccx*>(w)->cxPageControl1->setCurrentIndex(1); }},
        {"库存重算", "tdate", plain<TF_Kccx_Js>()},
        {"数据结算", "tdate", plain<TF_Nzjs>()},
        {"应收款登记", "tdate1", plain<TF_Yskdj>()},
        {"增加应收款", "tdate",
         [] {
             auto* d = new TF_Yskdj_Sele;
             RegistrationContext context;
             context.party = QStringLiteral("100001");
             d->FormActivate(context);
             return d;
         }},
        {"应收款明细", "tdate2", plain<TF_Yskgl>()},
        {"扫码支付查询", "tdate11", plain<TF_Wxcx>()},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window(c.open());
        window->show();
        activate(window.get());
        if (c.shown)
            c.shown(window.get());
        QDateTimeEdit* const edit = window->findChild<QDateTimeEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        typeInto(edit);
        window->hide();
        paraSalesTimeToSecond = QStringLiteral("0");
    }
}
