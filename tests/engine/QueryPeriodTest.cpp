#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/QueryPeriod.h"

using QueryPeriodTest = AccountSetTest;

// A period over most of the dates a table holds is wide; a short one, a period on an empty
// table or a bad date is not.
TEST_F(QueryPeriodTest, PeriodsOverMostOfTheDatesAreWide) {
    const auto wide = [](const char* from, const char* to) {
        return periodIsWide("jxc_goodslist", "gl_kdrq", from, to);
    };
    EXPECT_FALSE(wide("2000-01-01", "9999-12-31 23:59:59"));
    for (const char* day : {"2024-01-01", "2024-06-30", "2024-12-31 10:00:00"})
        execSql("insert into jxc_goodslist (g_sn,gl_flag,gl_kdrq) values ('G1','cj',?)", {day});
    struct Case {
        const char* from;
        const char* to;
        bool wide;
    } cases[] = {
        {"2000-01-01", "9999-12-31 23:59:59", true},
        {"2024-02-01", "2024-12-31 23:59:59", true},
        {"2024-12-01", "2024-12-31 23:59:59", false},
        {"2025-01-01", "2025-12-31 23:59:59", false},
        {"bad", "2025-12-31", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wide(c.from, c.to), c.wide) << c.from << " " << c.to;
}
