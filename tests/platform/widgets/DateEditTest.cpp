#include "platform/widgets/DateEdit.h"
#include "platform/Prompt.h"
#include "support/widgets/DateClicks.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// The date field of every window, clicked into and typed over as an operator does.

namespace {

const QString kRefused = QStringLiteral("日期输入有误，日期仍为：%1。\r\n\r\n"
                                        "请按“年-月-日”输入1900-01-01至9999-12-31之间的日期！");

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAppPrompt(&prompt);
        auto* layout = new QVBoxLayout(&window);
        edit = new DateEdit(&window, QStringLiteral("dateCg"));
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        focusOn(other);
    }
    void TearDown() override { setAppPrompt(nullptr); }

    QLineEdit* line() const { return edit->findChild<QLineEdit*>(); }

    ScriptedPrompt prompt;
    QWidget window;
    DateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(DateEditTest, ShowsADayWithACalendarWithinItsRange) {
    EXPECT_EQ(edit->objectName(), QStringLiteral("dateCg"));
    EXPECT_EQ(edit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(edit->calendarPopup());
    EXPECT_EQ(edit->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(edit->maximumDate(), QDate(9999, 12, 31));
}

// A click selects the part it lands in; the digits typed next replace it.
TEST_F(DateEditTest, DigitsTypedAfterAClickReplaceThePartClickedOn) {
    struct Case {
        DatePart part;
        const char* typed;
        QDate expected;
        QDate from = QDate(2026, 12, 16);
    } cases[] = {
        {DatePart::Day, "05", QDate(2026, 12, 5)},
        {DatePart::Day, "5", QDate(2026, 12, 5)},
        {DatePart::Month, "03", QDate(2026, 3, 16)},
        {DatePart::Month, "3", QDate(2026, 3, 16)},
        {DatePart::Year, "2025", QDate(2025, 12, 16)},
        {DatePart::Year, "1999", QDate(1999, 12, 16)},
        {DatePart::Month, "0205", QDate(2026, 2, 5)},
        {DatePart::Year, "20240229", QDate(2024, 2, 29)},
        {DatePart::Year, "2024-2-9", QDate(2024, 2, 9)},
        // A month or a year without the day shown: its last day, and the day comes next.
        {DatePart::Month, "02", QDate(2025, 2, 28), QDate(2025, 1, 31)},
        {DatePart::Month, "0215", QDate(2025, 2, 15), QDate(2025, 1, 31)},
        {DatePart::Year, "2025", QDate(2025, 2, 28), QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setDate(c.from);
        clickIntoDate(edit, c.part);
        ASSERT_EQ(focused(), edit);
        EXPECT_FALSE(line()->selectedText().isEmpty());
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Tab);
        EXPECT_EQ(edit->date(), c.expected);
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.texts().join(u'|').toStdString();
}

// Ctrl+A, Home or an arrow key, then a whole date typed over the field.
TEST_F(DateEditTest, AWholeDateTypedOverTheFieldIsTaken) {
    struct Case {
        int key;
        int modifiers;
        const char* typed;
        QDate expected;
        QDate from = QDate(2026, 12, 16);
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "2025-03-05", QDate(2025, 3, 5)},
        {Qt::Key_A, Qt::ControlModifier, "2024-02-29", QDate(2024, 2, 29)},
        {Qt::Key_A, Qt::ControlModifier, "20250305", QDate(2025, 3, 5)},
        {Qt::Key_A, Qt::ControlModifier, "2025-3-5", QDate(2025, 3, 5)},
        {Qt::Key_Home, 0, "2025-03-05", QDate(2025, 3, 5)},
        {Qt::Key_Left, 0, "2025-11-30", QDate(2025, 11, 30)},
        {Qt::Key_End, 0, "25", QDate(2026, 12, 25)},
        // Over the 31st: February is typed before its day.
        {Qt::Key_A, Qt::ControlModifier, "2025-02-15", QDate(2025, 2, 15), QDate(2026, 12, 31)},
        {Qt::Key_A, Qt::ControlModifier, "20250228", QDate(2025, 2, 28), QDate(2026, 12, 31)},
        {Qt::Key_A, Qt::ControlModifier, "2025-4-3", QDate(2025, 4, 3), QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setDate(c.from);
        focusOn(other);
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), edit);
        press(c.key, c.modifiers);
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Enter);
        EXPECT_EQ(edit->date(), c.expected);
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().toStdString();
}

// A digit that would make a day that does not exist, or one before 1900, is refused: the date
// goes back to what it was before the typing began, the operator is told, and the part is
// selected again for the digits typed next.
TEST_F(DateEditTest, AnImpossibleOrOutOfRangeDateIsToldAndChangesNothing) {
    struct Case {
        QDate from;
        DatePart part;
        const char* typed;
    } cases[] = {
        {QDate(2026, 12, 16), DatePart::Day, "35"},   {QDate(2026, 12, 16), DatePart::Day, "00"},
        {QDate(2026, 12, 16), DatePart::Month, "13"}, {QDate(2026, 12, 16), DatePart::Month, "00"},
        {QDate(2026, 12, 16), DatePart::Year, "18"},  {QDate(2026, 12, 16), DatePart::Year, "09"},
        {QDate(2025, 2, 16), DatePart::Day, "30"},    {QDate(2025, 4, 16), DatePart::Day, "31"},
        {QDate(2026, 12, 16), DatePart::Day, "161"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        edit->setDate(c.from);
        focusOn(other);
        prompt.clear();
        clickIntoDate(edit, c.part);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->date(), c.from);
        EXPECT_EQ(edit->text(), c.from.toString(Qt::ISODate));
        EXPECT_EQ(prompt.texts(), QStringList{kRefused.arg(c.from.toString(Qt::ISODate))});
        EXPECT_EQ(focused(), edit);
        // The part is selected again: digits typed next replace it.
        type(c.part == DatePart::Year ? QStringLiteral("2000") : QStringLiteral("1"));
        clickIntoDate(edit, DatePart::Day == c.part ? DatePart::Year : DatePart::Day);
        EXPECT_EQ(edit->sectionText(c.part == DatePart::Year    ? QDateTimeEdit::YearSection
                                    : c.part == DatePart::Month ? QDateTimeEdit::MonthSection
                                                                : QDateTimeEdit::DaySection),
                  c.part == DatePart::Year ? QStringLiteral("2000") : QStringLiteral("01"))
            << edit->text().toStdString();
    }
}

// A whole date typed over the field that does not exist is refused as well.
TEST_F(DateEditTest, AnImpossibleWholeDateIsTold) {
    // Typed up to the digit refused: what follows would go to the message box.
    for (const char* typed : {"2025-02-30", "2025-13", "18", "2025-04-31", "2025-03-051"}) {
        SCOPED_TRACE(typed);
        edit->setDate(QDate(2026, 12, 16));
        prompt.clear();
        focusOn(edit);
        selectAll();
        type(QString::fromLatin1(typed));
        EXPECT_EQ(edit->date(), QDate(2026, 12, 16));
        ASSERT_FALSE(prompt.messages().isEmpty());
        EXPECT_EQ(prompt.texts().first(), kRefused.arg(QStringLiteral("2026-12-16")));
    }
}

// Enter or leaving the field with a date not typed whole keeps the date the field holds, and
// says so; a date left untouched, or one that is whole, says nothing.
TEST_F(DateEditTest, ADateNotTypedWholeIsToldWhenTheFieldIsLeft) {
    edit->setDate(QDate(2026, 12, 16));
    clickIntoDate(edit, DatePart::Year);
    type(QStringLiteral("20"));
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_EQ(focused(), other);
    EXPECT_TRUE(prompt.messages().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->date(), QDate(2026, 12, 16));
    EXPECT_EQ(edit->text(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(prompt.texts(), QStringList{kRefused.arg(QStringLiteral("2026-12-16"))});

    prompt.clear();
    clickIntoDate(edit, DatePart::Month);
    press(Qt::Key_Backspace);
    press(Qt::Key_Enter);
    EXPECT_EQ(edit->date(), QDate(2026, 12, 16));
    EXPECT_EQ(prompt.texts(), QStringList{kRefused.arg(QStringLiteral("2026-12-16"))});

    // A day typed as one digit is whole: 3 is the 3rd.
    prompt.clear();
    clickIntoDate(edit, DatePart::Day);
    type(QStringLiteral("3"));
    QTest::mouseClick(other, Qt::LeftButton);
    clickIntoDate(edit, DatePart::Day);
    QTest::mouseClick(other, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->date(), QDate(2026, 12, 3));
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().toStdString();
}

// The arrow keys and the program still move the date without a word.
TEST_F(DateEditTest, StepsAndTheProgramsDatesAreNotQuestioned) {
    edit->setDate(QDate(2026, 12, 16));
    QSignalSpy changed(edit, &QDateTimeEdit::dateChanged);
    clickIntoDate(edit, DatePart::Day);
    press(Qt::Key_Up);
    EXPECT_EQ(edit->date(), QDate(2026, 12, 17));
    edit->setDate(QDate(2025, 1, 1));
    type(QStringLiteral("31"));
    press(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->date(), QDate(2025, 1, 31));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().toStdString();
}

// A press on the field's frame, beside its text, selects a part instead of stepping the date.
TEST_F(DateEditTest, APressOnTheFrameDoesNotStepTheDate) {
    edit->setDate(QDate(2026, 12, 16));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    EXPECT_EQ(edit->date(), QDate(2026, 12, 16));
    EXPECT_EQ(focused(), edit);
    type(QStringLiteral("2025"));
    press(Qt::Key_Tab);
    EXPECT_EQ(edit->date(), QDate(2025, 12, 16));
}

// A document's date with its time: the whole date and time typed over it.
TEST_F(DateEditTest, ADateWithItsTimeIsTypedWhole) {
    auto* timed = new DateEdit(&window, QStringLiteral("dateCg"), DateEdit::Shows::DayAndTime);
    window.layout()->addWidget(timed);
    timed->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    timed->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0)));
    timed->show();
    focusOn(timed);
    selectAll();
    type(QStringLiteral("2025-03-05 14:07:09"));
    press(Qt::Key_Enter);
    EXPECT_EQ(timed->dateTime(), QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    selectAll();
    type(QStringLiteral("2025-02-30"));
    EXPECT_EQ(timed->dateTime(), QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(prompt.texts().value(0), kRefused.arg(QStringLiteral("2025-03-05 14:07:09")));
}
