/*
 * Tests of the password helpers. hashPassword gives a salted text starting with "pbkdf2$" that
 * never contains the password itself. passwordMatches checks typed text against a stored text,
 * ignoring surrounding spaces. normalizePassword maps punctuation such as '!' to its full-width
 * form, both when a password is stored and when it is typed.
 */
#include "engine/Passwords.h"

#include <gtest/gtest.h>

TEST(Passwords, StoredHashIsSaltedAndChecksTheTypedPassword) {
    const QString a = hashPassword(QStringLiteral("secret"));
    const QString b = hashPassword(QStringLiteral("secret"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_FALSE(a.contains(QStringLiteral("secret")));
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(passwordMatches(a, QStringLiteral("secret")));
    // Surrounding spaces are trimmed before comparing, but letter case still counts.
    EXPECT_TRUE(passwordMatches(b, QStringLiteral("  secret ")));
    EXPECT_FALSE(passwordMatches(a, QStringLiteral("Secret")));
    EXPECT_FALSE(passwordMatches(a, QString()));
}

TEST(Passwords, PunctuationIsMappedAlikeWhenStoredAndTyped) {
    const QString stored = hashPassword(QStringLiteral("a!b"));
    EXPECT_TRUE(passwordMatches(stored, QStringLiteral("a!b")));
    EXPECT_EQ(normalizePassword(QStringLiteral(" a!b ")), QStringLiteral("a！b"));
}

TEST(Passwords, EmptyStoredPasswordAcceptsOnlyTheEmptyPassword) {
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    // An empty stored text accepts a typed text that is only spaces, since the spaces are trimmed
    // away.
    EXPECT_TRUE(passwordMatches(QString(), QStringLiteral("   ")));
    EXPECT_FALSE(passwordMatches(QString(), QStringLiteral("x")));
}

TEST(Passwords, AStoredTextThatIsNoHashMatchesNothing) {
    // A stored text that is not in the expected form, or has another prefix, never matches, not
    // even the password it seems to contain.
    for (const QString& stored : {QStringLiteral("secret"), QStringLiteral("pbkdf2$x$00$00"),
                                  QStringLiteral("pbkdf2$1000$$"), QStringLiteral("md5$1$aa$bb")})
        EXPECT_FALSE(passwordMatches(stored, QStringLiteral("secret"))) << stored.toStdString();
}
