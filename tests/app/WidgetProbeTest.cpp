/*
 * Tests the widget probe, which is switched on by the JXC_PROBE variable naming an answer file.
 * Each test sets that variable before calling installWidgetProbe and owns the returned object, so
 * the probe goes when the test ends. Pressing Ctrl+Shift+F12 makes the probe write tab-separated
 * lines for the active window, the focused widget and each widget's shown text. A sibling
 * ".timeline" file gets time-stamped lines as windows are shown, as bars paint new values and as
 * each answer is given. The fixture builds one dialog with its date field focused, and TearDown
 * clears the variable so the next test begins without a probe.
 */
#include "app/WidgetProbe.h"
#include "support/widgets/Keyboard.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// The probe bench/program-memory reads the program's windows through.
class WidgetProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setObjectName(QStringLiteral("F_Jxchz"));
        window.setWindowTitle(QStringLiteral("进销存汇总表"));
        auto* layout = new QVBoxLayout(&window);
        // The date starts far from today, so a key the field took by mistake would show as a
        // changed date.
        date = new QDateEdit(QDate(2000, 1, 1), &window);
        date->setObjectName(QStringLiteral("tdate1"));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        auto* password = new QLineEdit(QStringLiteral("secret"), &window);
        password->setObjectName(QStringLiteral("tPassword"));
        // Password echo mode is what makes the probe leave this field's text out of its answer.
        password->setEchoMode(QLineEdit::Password);
        layout->addWidget(password);
        auto* close = new QPushButton(QStringLiteral("退出"), &window);
        close->setObjectName(QStringLiteral("btnClose"));
        auto* rows = new QStandardItemModel(3, 2, &window);
        auto* list = new QTableView(&window);
        list->setModel(rows);
        // These widgets go after the password field in the layout. The table view gets no object
        // name, so the probe lists it under "-".
        for (QWidget* w : {static_cast<QWidget*>(date), static_cast<QWidget*>(close),
                           static_cast<QWidget*>(list)})
            layout->addWidget(w);
        window.show();
        focusOn(date);
    }

    void TearDown() override { qunsetenv("JXC_PROBE"); }

    // Returns an empty string when the probe wrote no file, which the last test relies on.
    QString answer() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    // Declared after dir so that the temporary directory exists before its file path is taken.
    const QString path = dir.filePath(QStringLiteral("probe"));
    QDialog window;
    QDateEdit* date = nullptr;
};

TEST_F(WidgetProbeTest, TellsTheActiveWindowItsFocusAndWhatItsWidgetsShow) {
    qputenv("JXC_PROBE", path.toUtf8());
    const std::unique_ptr<QObject> probe(installWidgetProbe());
    ASSERT_NE(probe, nullptr);

    press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);

    const QStringList lines = answer().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("building\t0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("active\tF_Jxchz\tQDialog\t进销存汇总表")));
    EXPECT_TRUE(lines.contains(QStringLiteral("focus\ttdate1\tQDateEdit")));
    // Matches a widget line by its start and its last field. Exactly seven tabs means eight
    // fields, so an empty text matches only a line that ends in a tab.
    const auto shown = [&](const QString& start, const QString& text) {
        for (const QString& line : lines)
            if (line.startsWith(start) && line.endsWith(QLatin1Char('\t') + text) &&
                line.count(QLatin1Char('\t')) == 7)
                return true;
        return false;
    };
    EXPECT_TRUE(shown(QStringLiteral("widget\ttdate1\tQDateEdit\t"), QStringLiteral("2000-01-01")))
        << answer().toStdString();
    EXPECT_TRUE(shown(QStringLiteral("widget\tbtnClose\tQPushButton\t"), QStringLiteral("退出")));
    // The model was made with 3 rows, so the table's text is its row count rather than any cell.
    EXPECT_TRUE(shown(QStringLiteral("widget\t-\tQTableView\t"), QStringLiteral("rows=3")));
    // A password field is listed without its text.
    EXPECT_TRUE(shown(QStringLiteral("widget\ttPassword\tQLineEdit\t"), QString()));
    // Checks the whole file, not one line, so the text appears nowhere.
    EXPECT_FALSE(answer().contains(QStringLiteral("secret")));
    // The key is the probe's: the field did not take it.
    EXPECT_EQ(date->date(), QDate(2000, 1, 1));
}

// The timeline notes each value a bar is painted with, once, and each window shown, stamped
// with the time, as they happen (no key asks for them).
TEST_F(WidgetProbeTest, NotesEachValueABarShowsAndEachWindowShown) {
    qputenv("JXC_PROBE", path.toUtf8());
    const std::unique_ptr<QObject> probe(installWidgetProbe());
    ASSERT_NE(probe, nullptr);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();

    QDialog box;
    box.setObjectName(QStringLiteral("F_Backup"));
    box.setWindowTitle(QStringLiteral("备份/恢复数据库"));
    auto* bar = new QProgressBar(&box);
    bar->setObjectName(QStringLiteral("progressBar1"));
    bar->setRange(0, 100);
    // The bar already holds 0 when shown, so the 0 in the loop below repaints a value already
    // noted.
    bar->setValue(0);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The repeated 40 is painted twice but noted once, so each value is noted only when it differs
    // from the last one.
    for (const int value : {0, 40, 40, 95, 100}) {
        bar->setValue(value);
        // repaint paints at once, so each value is painted before the next replaces it.
        bar->repaint();
    }
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QFile file(path + QStringLiteral(".timeline"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList noted;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        const qint64 at = line.section(QLatin1Char('\t'), 0, 0).toLongLong();
        // Stamps within before..after show each line was written as its event happened.
        EXPECT_TRUE(at >= before && at <= after) << line.toStdString();
        noted << line.section(QLatin1Char('\t'), 1);
    }
    EXPECT_EQ(noted, QStringList({QStringLiteral("shown\tF_Backup\tQDialog\t备份/恢复数据库"),
                                  QStringLiteral("bar\tprogressBar1\t0\t100"),
                                  QStringLiteral("bar\tprogressBar1\t40\t100"),
                                  QStringLiteral("bar\tprogressBar1\t95\t100"),
                                  QStringLiteral("bar\tprogressBar1\t100\t100")}));
}

// Each answer's hold is noted in the timeline too, so that one replaced by a later answer before
// a script read it still counts.
TEST_F(WidgetProbeTest, NotesEachAnswersHoldInTheTimeline) {
    qputenv("JXC_PROBE", path.toUtf8());
    const std::unique_ptr<QObject> probe(installWidgetProbe());
    ASSERT_NE(probe, nullptr);

    QStringList told;
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        for (const QString& line : answer().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("held\t")))
                told << line.section(QLatin1Char('\t'), 1);
    }

    QFile file(path + QStringLiteral(".timeline"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList noted;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.section(QLatin1Char('\t'), 1, 1) == QStringLiteral("answered"))
            noted << line.section(QLatin1Char('\t'), 2);
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(noted, told);
    bool isNumber = false;
    told.first().toDouble(&isNumber);
    EXPECT_TRUE(isNumber) << told.first().toStdString();
}

// A hold that ends as the probe's key comes (its beats still waiting) is told in that answer.
TEST_F(WidgetProbeTest, TellsAHoldEndingAsTheKeyComes) {
    qputenv("JXC_PROBE", path.toUtf8());
    const std::unique_ptr<QObject> probe(installWidgetProbe());
    ASSERT_NE(probe, nullptr);
    press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);

    // The window's thread held, no event handled, then the key at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);

    QString held;
    for (const QString& line : answer().split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("held\t")))
            held = line.section(QLatin1Char('\t'), 1);
    // The probe's beats come every 2 ms: one was posted early in the hold.
    EXPECT_GE(held.toDouble(), 100.0) << held.toStdString();
}

TEST_F(WidgetProbeTest, WithoutTheVariableNothingAnswers) {
    // With no variable set, install returns null and the key below must leave no file.
    EXPECT_EQ(installWidgetProbe(), nullptr);
    press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
