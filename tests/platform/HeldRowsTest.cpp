#include "platform/grid/HeldRows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

// Every value held comes back as the query gave it: its type, its nulls (and their type),
// whichever kind of column holds it: numbers, texts, a column that starts with nulls, one
// whose values change type, and values of no kind of their own; and so do the rows of a part
// cut from them.
TEST(HeldRows, GiveBackEveryValueAsTheQueryGaveIt) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "held");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (r real, i integer, s text, late real, mixed, b blob, "
                           "empty)"))
            << q.lastError().text().toStdString();
        const char* const rows[] = {
            "(1.25, 7, '甲', null, 3, x'00ff', null)",
            "(null, null, null, null, 'text', null, null)",
            "(-0.5, 9007199254740993, '', 2.5, 4.75, x'', null)",
            "(3, -1, 'O''Brien', null, null, x'41', null)",
        };
        for (const char* row : rows)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into t values ") + QLatin1String(row)));

        ASSERT_TRUE(q.exec("select * from t order by rowid"));
        HeldRows held(q.record().count());
        QList<QVariantList> given;
        while (q.next()) {
            held.append(q);
            QVariantList values;
            for (int c = 0; c < q.record().count(); ++c)
                values.append(q.value(c));
            given.append(values);
        }
        held.squeeze();
        ASSERT_EQ(held.size(), 4);
        for (int r = 0; r < held.size(); ++r)
            for (int c = 0; c < held.columnCount(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
                const QVariant& want = given[r][c];
                const QVariant got = held.value(r, c);
                EXPECT_EQ(got.isNull(), want.isNull());
                EXPECT_EQ(got.metaType(), want.metaType());
                EXPECT_EQ(got, want);
            }
        // A page cut from them (a grid keeps its pages so) gives back the same values.
        const HeldRows page = held.slice(1, 2);
        ASSERT_EQ(page.size(), 2);
        for (int r = 0; r < page.size(); ++r)
            for (int c = 0; c < page.columnCount(); ++c) {
                SCOPED_TRACE(testing::Message() << "page row " << r << " column " << c);
                const QVariant& want = given[r + 1][c];
                const QVariant got = page.value(r, c);
                EXPECT_EQ(got.isNull(), want.isNull());
                EXPECT_EQ(got.metaType(), want.metaType());
                EXPECT_EQ(got, want);
            }
        EXPECT_EQ(held.slice(3, 200).size(), 1);
        EXPECT_EQ(held.row(2), given[2]);
        EXPECT_EQ(held.value(2, 1).toLongLong(), 9007199254740993LL); // not through a double
        EXPECT_FALSE(held.value(4, 0).isValid());
        EXPECT_FALSE(held.value(0, 7).isValid());
    }
    QSqlDatabase::removeDatabase("held");
}
