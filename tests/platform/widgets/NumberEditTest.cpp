#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/DialogKit.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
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
        activate(&window);
        edit->setFocus();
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
    other->setFocus();
    edit->setFocus();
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
    edit->setFocus();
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

// The search fields drop the refused characters of what is typed or pasted and keep the rest.
TEST_F(NumberEditTest, SearchFieldsDropRefusedCharacters) {
    auto* search = new QLineEdit(&window);
    window.layout()->addWidget(search);
    search->show();
    refuseSqlCharacters(search);
    search->setFocus();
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
