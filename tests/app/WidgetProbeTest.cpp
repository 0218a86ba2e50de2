#include "app/WidgetProbe.h"
#include "support/widgets/Keyboard.h"

#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The probe bench/program-memory reads the program's windows through.
class WidgetProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setObjectName(QStringLiteral("F_Jxchz"));
        window.setWindowTitle(QStringLiteral("进销存汇总表"));
        auto* layout = new QVBoxLayout(&window);
        date = new QDateEdit(QDate(2000, 1, 1), &window);
        date->setObjectName(QStringLiteral("tdate1"));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        auto* password = new QLineEdit(QStringLiteral("secret"), &window);
        password->setObjectName(QStringLiteral("tPassword"));
        password->setEchoMode(QLineEdit::Password);
        layout->addWidget(password);
        auto* close = new QPushButton(QStringLiteral("退出"), &window);
        close->setObjectName(QStringLiteral("btnClose"));
        auto* rows = new QStandardItemModel(3, 2, &window);
        auto* list = new QTableView(&window);
        list->setModel(rows);
        for (QWidget* w : {static_cast<QWidget*>(date), static_cast<QWidget*>(close),
                           static_cast<QWidget*>(list)})
            layout->addWidget(w);
        window.show();
        focusOn(date);
    }

    void TearDown() override { qunsetenv("JXC_PROBE"); }

    QString answer() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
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
    EXPECT_TRUE(shown(QStringLiteral("widget\t-\tQTableView\t"), QStringLiteral("rows=3")));
    // A password field is listed without its text.
    EXPECT_TRUE(shown(QStringLiteral("widget\ttPassword\tQLineEdit\t"), QString()));
    EXPECT_FALSE(answer().contains(QStringLiteral("secret")));
    // The key is the probe's: the field did not take it.
    EXPECT_EQ(date->date(), QDate(2000, 1, 1));
}

TEST_F(WidgetProbeTest, WithoutTheVariableNothingAnswers) {
    EXPECT_EQ(installWidgetProbe(), nullptr);
    press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
