#include "admin/Bbsj.h"
#include "platform/Prompt.h"
#include "platform/widgets/report/ReportDesigner.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Bbsj, NinetySevenButtonsInSevenGroups) {
    TF_Bbsj window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("报表设计"));
    // 974 x 702, wider only where the font needs it: every caption shows whole.
    EXPECT_GE(window.width(), 974);
    EXPECT_EQ(window.height(), 702);
    window.show();
    QApplication::processEvents();
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_GE(button->contentsRect().width(),
                  button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    const auto groups = window.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 7);
    QStringList counts;
    for (const QString& g :
         {QStringLiteral("表单类"), QStringLiteral("入库管理类"), QStringLiteral("往来账款类"),
          QStringLiteral("统计报表类"), QStringLiteral("库存管理类"), QStringLiteral("系统设置类"),
          QStringLiteral("出库管理类")}) {
        for (QGroupBox* box : groups)
            if (box->title() == g)
                counts << QString::number(box->findChildren<QPushButton*>().size());
    }
    EXPECT_EQ(counts.join(QLatin1Char(',')), QStringLiteral("12,20,12,12,14,6,21"));
    EXPECT_EQ(window.findChildren<QPushButton*>().size(), 97);
    auto* spxs4 = window.findChild<QPushButton*>(QStringLiteral("btnSpxs4"));
    ASSERT_TRUE(spxs4);
    EXPECT_EQ(spxs4->text(), QStringLiteral("销售单(不含售价)"));
}

TEST(Bbsj, AButtonOpensItsTemplateAndSavingCreatesAMissingOne) {
    QTemporaryDir dir;
    TF_Bbsj window;
    window.setReportFolder(dir.filePath(QStringLiteral("report")));
    QString opened;
    bool wasNew = false;
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_TRUE(designer);
        opened = designer->path();
        wasNew = designer->isNewTemplate();
        designer->save();
        designer->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnSpxs4"))->click();
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("report/spxs4.xml")));
    EXPECT_TRUE(wasNew);
    EXPECT_TRUE(QFile::exists(opened));
}

TEST(Bbsj, DocumentTemplatesOfferTheirPrintLinesAndVariables) {
    const ReportDesignContext c = reportDesignContext(QStringLiteral("spxs4.fr3"));
    ASSERT_EQ(c.datasets.size(), 1);
    EXPECT_EQ(c.datasets[0].name, QStringLiteral("frxDBDataset1"));
    QStringList names;
    for (const ReportField& f : c.datasets[0].fields)
        names << f.name;
    for (const char* n : {"ls_sl", "ls_dj", "ls_zje", "g_name", "sj", "g_sptm", "g_bz"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
    QStringList variables;
    for (const ReportField& f : c.variables)
        variables << f.name;
    for (const char* n : {"comName", "khqk", "ljqkje", "yf", "sf", "khName", "jhDate"})
        EXPECT_TRUE(variables.contains(QLatin1String(n))) << n;

    EXPECT_EQ(reportDesignContext(QStringLiteral("cgthdjb.fr3")).variables.size(), 3);
    EXPECT_EQ(reportDesignContext(QStringLiteral("ghsxx")).datasets[0].name,
              QStringLiteral("ghsxx"));
}
