#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/DialogKit.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// The amount and quantity edits and the search fields, typed into as an operator does.

namespace {

class NumberEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new NumberEdit(&window);
        other = new NumberEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        focusOn(edit);
    }

    QWidget window;
    NumberEdit* edit = nullptr;
    NumberEdit* other = nullptr;
};

} // namespace

// Keys typed into an empty amount edit of two decimals, and what stands in it.
TEST_F(NumberEditTest, TakesWhatIsTypedWithinItsDecimals) {
    struct Case {
        const char* typed;
        double minimum;
        const char* shown;
    } cases[] = {
        {"2.45", -1e12, "2.45"}, {"12.5", -1e12, "12.5"},      {"2.456", -1e12, "2.45"},
        {"-3.5", -1e12, "-3.5"}, {"-3.5", 0, "3.5"},           {"1.2.3", -1e12, "1.23"},
        {"1a2", -1e12, "12"},    {"1,234.5", -1e12, "1234.5"}, {".5", -1e12, ".5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setMinimum(c.minimum);
        edit->clear();
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }
}

// Backspace and select-all-and-retype; leaving the field shows the number with the edit's
// decimals, and only changes typed by the operator are reported as edited.
TEST_F(NumberEditTest, CorrectionsAndLeaving) {
    QSignalSpy edited(edit, &NumberEdit::valueEdited);
    QSignalSpy finished(edit, &NumberEdit::typingFinished);
    edit->setValue(7); // filled by the window, not typed: not reported as edited
    EXPECT_EQ(edit->text(), QStringLiteral("7.00"));
    EXPECT_EQ(edited.count(), 0);
    selectAll();
    type(QStringLiteral("2.45"));
    press(Qt::Key_Backspace);
    type(QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(edit->value(), 2.49);
    EXPECT_EQ(edited.count(), 6);
    selectAll();
    type(QStringLiteral("12."));
    EXPECT_EQ(edit->text(), QStringLiteral("12."));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), other);
    EXPECT_EQ(edit->text(), QStringLiteral("12.00"));
    EXPECT_EQ(finished.count(), 1);
    // Left without typing: nothing changes.
    focusOn(other);
    focusOn(edit);
    press(Qt::Key_Tab);
    EXPECT_EQ(finished.count(), 1);
}

// A value shown with all its decimals (a price from a typed amount) can be shortened from
// the end, but a typed decimal never goes beyond the edit's decimals.
TEST_F(NumberEditTest, ExactValuesShowTheirDecimals) {
    edit->setExactValue(100.0 / 3);
    EXPECT_EQ(edit->text(), QStringLiteral("33.33333333"));
    EXPECT_DOUBLE_EQ(edit->value(), 33.33333333);
    edit->setExactValue(40);
    EXPECT_EQ(edit->text(), QStringLiteral("40.00"));
    edit->setExactValue(10.456);
    EXPECT_EQ(edit->text(), QStringLiteral("10.456"));
    focusOn(edit);
    edit->end(false);
    press(Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("10.45"));
    type(QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("10.45"));
    edit->setDecimals(0);
    edit->setExactValue(2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("2.5"));
    edit->setValue(2.5);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
}

// With a display format the field shows its value by the format whenever the focus is
// elsewhere, and the plain number, selected, as soon as the focus comes back: typed over,
// it takes the new number. What the program reads is always the number.
TEST_F(NumberEditTest, ShowsItsFormatWhenNotEdited) {
    struct Case {
        const char* format;
        const char* typed;
        const char* number; // as the field holds it once left
        const char* shown;  // as it shows it then
        double value;
    } cases[] = {
        {"￥,0.00;-￥,0.00", "1234.5", "1234.50", "￥1,234.50", 1234.5},
        {"#,0.00;-#,0.00", "1234.5", "1234.50", "1,234.50", 1234.5},
        {"￥,0.00;-￥,0.00", "-3", "-3.00", "-￥3.00", -3},
        {"#,0.00;-#,0.00", "-0.05", "-0.05", "-0.05", -0.05},
        {"￥,0.00;-￥,0.00", "123456789012.34", "123456789012.34", "￥123,456,789,012.34",
         123456789012.34},
        {"#,0.00;-#,0.00", "-98765432101.5", "-98765432101.50", "-98,765,432,101.50",
         -98765432101.5},
        {"#0.00;-#.00", "-0.5", "-0.50", "-.50", -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setDisplayFormat(QString::fromUtf8(c.format));
        typeInto(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)); // plain while typed
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), other);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit->editText(), QString::fromLatin1(c.number));
        EXPECT_DOUBLE_EQ(edit->value(), c.value);
        // Back into it: the number, selected, and typing replaces it.
        press(Qt::Key_Backtab);
        ASSERT_EQ(focused(), edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.number));
        EXPECT_DOUBLE_EQ(edit->value(), c.value);
    }
    // The minus is refused where the minimum is 0, whatever the field showed.
    edit->setMinimum(0);
    type(QStringLiteral("-12.345"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.34"));
    press(Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("12.34")); // "#0.00;-#.00" still
}

// A click into a formatted field selects its number, as Tab does; values the program sets
// show formatted in a field the focus is not in and plain in the one being edited; an empty
// format shows the plain number again.
TEST_F(NumberEditTest, FormatFollowsTheFocusAndTheProgram) {
    QSignalSpy changed(edit, &NumberEdit::valueChanged);
    QSignalSpy edited(edit, &NumberEdit::valueEdited);
    focusOn(other);
    edit->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    edit->setValue(56789.1);
    EXPECT_EQ(edit->text(), QStringLiteral("￥56,789.10"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edited.count(), 0);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(focused(), edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("56789.10"));
    type(QStringLiteral("8"));
    EXPECT_EQ(edit->text(), QStringLiteral("8"));
    EXPECT_EQ(changed.count(), 2); // the switch between format and number changes no value
    EXPECT_EQ(edited.count(), 1);
    edit->setValue(9.5); // the program, while the field is edited
    EXPECT_EQ(edit->text(), QStringLiteral("9.50"));
    focusOn(other);
    EXPECT_EQ(edit->text(), QStringLiteral("￥9.50"));
    other->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    other->setDisplayFormat(QString());
    EXPECT_EQ(other->text(), QStringLiteral("0.00"));
    // A window closed with the focus in the field shows it formatted when opened again.
    focusOn(edit);
    window.hide();
    EXPECT_EQ(edit->text(), QStringLiteral("￥9.50"));
    EXPECT_EQ(edit->editText(), QStringLiteral("9.50"));
}

// The search fields drop the refused characters of what is typed or pasted and keep the rest.
TEST_F(NumberEditTest, SearchFieldsDropRefusedCharacters) {
    auto* search = new QLineEdit(&window);
    window.layout()->addWidget(search);
    search->show();
    refuseSqlCharacters(search);
    focusOn(search);
    type(QStringLiteral("a'b,c"));
    EXPECT_EQ(search->text(), QStringLiteral("abc"));
    QApplication::clipboard()->setText(QStringLiteral("螺丝'钉%M4"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(search->text(), QStringLiteral("abc螺丝钉M4"));
    EXPECT_EQ(search->cursorPosition(), search->text().size());
}

// The panels under a window's lists keep their height up to a window 650 pixels high, then
// take half of what the window has beyond 260 pixels, less their margin.
TEST(LowerPanelHeight, Table) {
    struct Case {
        int window, fixed, margin, expected;
    };
    for (const Case& c : {Case{500, 245, 0, 245}, Case{650, 245, 30, 245}, Case{650, 205, 40, 205},
                          Case{651, 245, 0, 195}, Case{900, 245, 0, 320}, Case{900, 245, 30, 290},
                          Case{900, 205, 40, 280}})
        EXPECT_EQ(lowerPanelHeight(c.window, c.fixed, c.margin), c.expected)
            << c.window << " " << c.fixed << " " << c.margin;
}
