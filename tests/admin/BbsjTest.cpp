/*
 * Tests the report design window and what its designer offers. The window's 97 buttons must sit in
 * seven titled groups, each with its whole caption showing. A button must open the designer on its
 * template and create the file on save. reportDesignContext must give each template its dataset
 * fields and variables. For every document kind, under both settings of the rights and the
 * transfer parameter, the template chosen must offer exactly the columns and variables that the
 * kind's print binds.
 */
#include "support/AccountSetFixture.h"

#include "admin/Bbsj.h"
#include "engine/DocumentKinds.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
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
    // Shown and processed first, so the layout has given each button its final size before the
    // captions are measured.
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_GE(button->contentsRect().width(),
                  button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    const auto groups = window.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 7);
    QStringList counts;
    // Counts are collected in this title order, not in findChildren order, so the joined string
    // has a fixed order. A missing title adds nothing and shortens the string.
    for (const QString& g :
         {QStringLiteral("表单类"), QStringLiteral("入库管理类"), QStringLiteral("往来账款类"),
          QStringLiteral("统计报表类"), QStringLiteral("库存管理类"), QStringLiteral("系统设置类"),
          QStringLiteral("出库管理类")}) {
        for (QGroupBox* box : groups)
            if (box->title() == g)
                counts << QString::number(box->findChildren<QPushButton*>().size());
    }
    // 12+20+12+12+14+6+21 = 97, so the next check also proves that no button lies outside the
    // groups.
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
    // The zero timer fires inside the modal event loop that the click below starts. It records the
    // designer's state, saves, then rejects so that click() returns.
    QTimer::singleShot(0, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_TRUE(designer);
        opened = designer->path();
        wasNew = designer->isNewTemplate();
        designer->save();
        designer->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnSpxs4"))->click();
    // The template file did not exist before, so the designer opens it as new, and only the save
    // makes it exist.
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

    // Names work with or without the .fr3 suffix; ghsxx's dataset takes the template's own name.
    EXPECT_EQ(reportDesignContext(QStringLiteral("cgthdjb.fr3")).variables.size(), 3);
    EXPECT_EQ(reportDesignContext(QStringLiteral("ghsxx")).datasets[0].name,
              QStringLiteral("ghsxx"));
}

namespace {

QStringList sortedNames(const QList<ReportField>& fields) {
    QStringList out;
    for (const ReportField& f : fields)
        out << f.name;
    // Sorted without regard to case on both sides, so the EXPECT_EQ below compares sets of names
    // rather than their order.
    out.sort(Qt::CaseInsensitive);
    return out;
}

QStringList sorted(QStringList names) {
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The rights and the parameter the template names follow, given back after the test.
struct TemplateChoice {
    // Captures the three globals at construction. The destructor puts them back and calls
    // setTemplates so the template choice follows the restored values.
    bool purchasePrice = canSeePurchasePrice;
    bool salesPrice = canSeeSalesPrice;
    QString transferPrice = paraTransferPrice;
    ~TemplateChoice() {
        canSeePurchasePrice = purchasePrice;
        canSeeSalesPrice = salesPrice;
        paraTransferPrice = transferPrice;
        setTemplates();
    }
};

} // namespace

using BbsjBindingsTest = AccountSetTest;

// Every registered kind prints one document on a template the designer lists, and the
// designer offers that template every variable and exactly the line columns the kind's print
// binds, whichever template the rights and the transfer parameter choose.
TEST_F(BbsjBindingsTest, TheDesignerOffersWhatEachKindPrints) {
    QStringList files;
    for (const BbsjTemplate& t : bbsjTemplates())
        files << t.file;
    // Declared before the loop, so the globals come back even when an ASSERT ends the test early.
    const TemplateChoice restore;
    for (const bool allowed : {true, false}) {
        canSeePurchasePrice = allowed;
        canSeeSalesPrice = allowed;
        paraTransferPrice = allowed ? QStringLiteral("1") : QStringLiteral("0");
        setTemplates();
        for (const DocumentKind& k : documentKinds()) {
            const QString name = k.print.documentTemplate();
            SCOPED_TRACE((k.prefix + QLatin1Char(' ') + name).toStdString());
            EXPECT_TRUE(files.contains(name));
            const ReportDesignContext offered = reportDesignContext(name);
            ASSERT_EQ(offered.datasets.size(), 1);
            EXPECT_EQ(offered.datasets[0].name, kPrintLinesDataset);

            // The kind's prefix followed by 24010110001 gives the document number whose print
            // variables and lines are opened.
            const QString number = k.prefix + QStringLiteral("24010110001");
            ReportData printed;
            setPrintVariables(printed, number, k.print.variables);
            EXPECT_FALSE(printed.variableNames().isEmpty());
            const QStringList offeredVariables = sortedNames(offered.variables);
            // The designer may offer more variables than one print sets; each one set must be
            // among them, matched without regard to case.
            for (const QString& v : printed.variableNames())
                EXPECT_TRUE(offeredVariables.contains(v, Qt::CaseInsensitive)) << v.toStdString();
            // The line fields, unlike the variables, must match the print's columns exactly.
            EXPECT_EQ(sortedNames(offered.datasets[0].fields),
                      sorted(printLinesTable(openPrintLines(number, k.prefix)).columns));
        }
    }
}
