/*
 * Checks the handler picker: its query lists only employees that are not disabled, and
 * refillHandlerCombo, given a scope tag and a chosen name, refills a combo box and selects that
 * name only where the tag's rules allow it.
 */
#include "support/AccountSetFixture.h"

#include "masterdata/employees/HandlerCombo.h"
#include "masterdata/employees/UserLogic.h"

#include <QComboBox>

namespace {

using HandlerComboTest = AccountSetTest;

TEST_F(HandlerComboTest, HandlerPickerWritesBackByTheOpenersScope) {
    EmployeeFields buyer;
    buyer.name = QStringLiteral("采购员");
    // With both flags cleared, xs and kcpd leave 采购员 unselected while jh, th and scrk still select
    // it.
    buyer.sales = buyer.stock = false;
    addEmployee(buyer, prompt);
    EmployeeFields gone;
    gone.name = QStringLiteral("离职");
    gone.disabled = true;
    addEmployee(gone, prompt);
    EXPECT_EQ(columnTexts(QStringLiteral("select u_name from (") + handlerPickerSql() +
                          QStringLiteral(") as q")),
              (QStringList{QStringLiteral("默认员工"), QStringLiteral("采购员")}));

    const struct {
        const char* tag;
        const char* chosen;
        const char* selected; // empty: no selection
    } cases[] = {
        {"jh", "采购员", "采购员"}, {"th", "采购员", "采购员"},       {"scrk", "采购员", "采购员"},
        {"xs", "采购员", ""},       {"bmly", "默认员工", "默认员工"}, {"kcpd", "采购员", ""},
        {"bsby", "离职", ""}};
    for (const auto& c : cases) {
        QComboBox combo;
        ASSERT_TRUE(
            refillHandlerCombo(combo, QString::fromLatin1(c.tag), QString::fromUtf8(c.chosen)))
            << c.tag;
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.selected)) << c.tag;
        // An empty expected text must mean index -1, no row selected, not a selected row with
        // empty text.
        EXPECT_EQ(combo.currentIndex() < 0, *c.selected == 0) << c.tag;
    }
    QComboBox untouched;
    untouched.addItem(QStringLiteral("原有"));
    // A tag outside the handled set returns false and must leave the existing item in place.
    EXPECT_FALSE(refillHandlerCombo(untouched, QStringLiteral("spxxgl"), QStringLiteral("采购员")));
    EXPECT_EQ(untouched.count(), 1);
}

} // namespace
