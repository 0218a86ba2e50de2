/*
 * Checks refillCodeListCombo, which takes a combo, a list kind, a caller tag and a pick. It
 * refills the combo and reports whether it did. The tag decides the first item: some tags start
 * with a list entry, others with an "add new" item. An empty tag, or the department list with a
 * goods tag, does nothing and leaves the combo empty.
 */
#include "support/AccountSetFixture.h"

#include "masterdata/codelists/CodeListCombo.h"

#include <QComboBox>

namespace {

using CodeListComboTest = AccountSetTest;

TEST_F(CodeListComboTest, CallersListsFollowThePick) {
    const struct {
        CodeListKind kind;
        const char* tag;
        const char* first; // first item after the refill
        bool refilled;
    } cases[] = {
        {CodeListKind::Colour, "spxxgl_add", "蓝色", true},
        {CodeListKind::Colour, "cgjh_goods_add", "增加新颜色...", true},
        {CodeListKind::Unit, "spxxgl_modi", "增加新单位...", true},
        {CodeListKind::Shelf, "spxxgl_add", "默认货架", true},
        {CodeListKind::Shelf, "cgjh_goods_add", "增加新货架...", true},
        {CodeListKind::Department, "scrk", "默认部门", true},
        {CodeListKind::Colour, "", "", false},
        {CodeListKind::Department, "spxxgl_add", "", false},
    };
    for (const auto& c : cases) {
        QComboBox combo;
        // Only the department cases pass a pick. The others pass an empty one.
        const QString pick =
            c.kind == CodeListKind::Department ? QStringLiteral("生产部") : QString();
        EXPECT_EQ(refillCodeListCombo(combo, c.kind, QString::fromLatin1(c.tag), pick), c.refilled)
            << c.tag;
        EXPECT_EQ(combo.itemText(0), QString::fromUtf8(c.first)) << c.tag;
    }
    // With the tag bmly, the picked department becomes current and the "add new" item goes last.
    QComboBox departments;
    refillCodeListCombo(departments, CodeListKind::Department, QStringLiteral("bmly"),
                        QStringLiteral("生产部"));
    EXPECT_EQ(departments.currentText(), QStringLiteral("生产部"));
    EXPECT_EQ(departments.itemText(departments.count() - 1), QStringLiteral("添加新部门..."));
}

} // namespace
