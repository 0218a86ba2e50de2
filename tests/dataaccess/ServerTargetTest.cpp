/*
 * Tests the server-target helpers. A target's key round-trips through serverKey and serverTarget,
 * and a malformed key throws DbError. checkServerTarget returns an empty string for acceptable
 * fields and a message otherwise. passwordFilePath follows PGPASSFILE, and passwordFileFault
 * reports a fault once group or others may read the file.
 */
#include "dataaccess/DbError.h"
#include "dataaccess/ServerDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A server set's key carries the server, port, database and user, and reads back as them.
TEST(ServerTarget, KeyReadsBackAsTheTarget) {
    // A socket folder as the host shows that the key keeps a path with slashes intact.
    ServerTarget t;
    t.host = QStringLiteral("/var/run/postgresql");
    t.port = 5433;
    t.database = QStringLiteral("jxc_shop");
    t.user = QStringLiteral("clerk");
    const QString key = serverKey(t);
    EXPECT_TRUE(isServerKey(key));
    EXPECT_FALSE(isServerKey(QStringLiteral("jxc_100002.db")));
    EXPECT_EQ(serverTarget(key), t);
    EXPECT_THROW(serverTarget(QStringLiteral("jxc.db")), DbError);
    // A key in the server form is still refused when its port is 0 or its database and user are
    // empty.
    EXPECT_THROW(serverTarget(QStringLiteral("pgsql:host=x;port=0;dbname=;user=")), DbError);
}

TEST(ServerTarget, FieldsAKeyCannotHoldAreRefused) {
    // Returns checkServerTarget's message for the given fields; an empty string means they are
    // accepted.
    const auto fault = [](const char* host, int port, const char* db, const char* user) {
        ServerTarget t{QString::fromUtf8(host), port, QString::fromUtf8(db),
                       QString::fromUtf8(user)};
        return checkServerTarget(t);
    };
    EXPECT_EQ(fault("db.local", 5432, "jxc", "clerk"), QString());
    EXPECT_EQ(fault("", 5432, "jxc", "clerk"), QString()); // the local server
    EXPECT_EQ(fault("db.local", 5432, "", "clerk"), QStringLiteral("数据库名必须填写！"));
    EXPECT_EQ(fault("db.local", 5432, "jxc", ""), QStringLiteral("数据库用户必须填写！"));
    EXPECT_EQ(fault("db.local", 0, "jxc", "clerk"),
              QStringLiteral("端口必须是1到65535之间的数字！"));
    // Each of these characters (separator, equals sign, quote, backslash, leading space) must be
    // refused by itself.
    for (const char* bad : {"a;b", "a=b", "a'b", "a\\b", " ab"})
        EXPECT_FALSE(fault("db.local", 5432, bad, "clerk").isEmpty()) << bad;
}

// The password file is used only while it is the owner's alone.
TEST(ServerTarget, PasswordFileOthersMayReadIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pgpass"));
    // PGPASSFILE is saved so the end of the test can restore or unset it for later tests.
    const QByteArray before = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", path.toUtf8());
    EXPECT_EQ(passwordFilePath(), path);
    EXPECT_EQ(passwordFileFault(), QString()); // none: the password is asked instead
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("*:*:*:clerk:secret\n");
    file.close();
    // Owner-only access gives no fault, while the group and other read bits set next make the
    // message name chmod 600.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(passwordFileFault(), QString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(passwordFileFault().contains(QStringLiteral("chmod 600")))
        << passwordFileFault().toStdString();
    if (before.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", before);
}
