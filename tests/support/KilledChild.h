#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class TF_DataModule;

// A program killed in the middle of its work: this test program run again with one of its
// disabled child tests, which stops where the test wants it killed.

// Runs this test program with the child test `childTest` ("DISABLED_<suite>.<name>") and `env`
// added to its environment, and kills it (SIGKILL) as soon as `ready` answers true for what it
// has printed so far (asked about every 50 ms, for two minutes at most). Answers its output,
// ending with "KILLED" when it was killed.
QString runAndKill(const QString& childTest, const QMap<QString, QString>& env,
                   const std::function<bool(const QString& output)>& ready);

// In a child: a file system for SQLite that stops the program for good at the first write into
// a file whose name ends with `stopAt`, saying so ("STOPPED " and `stopAt`) on its output: there
// its parent kills it. Every connection of the program (Qt's too) opens its files through it.
void stopAtFirstWriteInto(const QByteArray& stopAt);

// In a child: the data module connected to the set JXC_CHILD_SET of the data folder (JXC_HOME),
// logged in as the account-set tests' fixture logs in (the seed administrator on 默认帐套). The
// parent passes its set with childOfTheSetLoggedIn().
std::unique_ptr<TF_DataModule> logInAsTheParentDid();
QMap<QString, QString> childOfTheSetLoggedIn();

// Runs the child test and kills it while the copy of a backup it makes runs: on a file at the
// first write into the file whose name ends with `at` (the child calls
// stopWhereTheParentSays()); on the test server once pg_dump has written the dump whole, before
// the program could give it its name. Answers as runAndKill does.
QString killDuringTheCopy(const QString& childTest, QMap<QString, QString> env,
                          const QByteArray& at);
// In the child of killDuringTheCopy.
void stopWhereTheParentSays();

// Makes an executable script `name` in `folder` holding `body` after "#!/bin/sh".
void writeScript(const QString& folder, const QString& name, const QByteArray& body);
