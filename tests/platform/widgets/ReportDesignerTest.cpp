/*
 * Drives the report designer dialog through its public calls and synthetic mouse events, checking
 * that templates load, save, undo, preview and ask before closing as expected. Each test gets a
 * fresh temporary directory and a scripted prompt that SetUp installs as the application prompt
 * and TearDown removes, so any question the designer asks is answered from the script. A
 * sales-style design context supplies the variable and dataset field names. Templates are either
 * the shared document template written to disk first, or new ones opened at a path that does not
 * exist yet.
 */
#include "ReportTestSupport.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/ReportDesigner.h"
#include "platform/widgets/report/ReportPreview.h"
#include "platform/widgets/report/ReportXml.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares unequal to any
// non-empty content instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the context a designer is opened with: four report variables and one dataset,
// frxDBDataset1, of four fields. Each entry is a name, a caption, a flag and an empty last member,
// and the flag is true only for the quantity and amount fields.
ReportDesignContext salesContext() {
    ReportDesignContext c;
    c.variables = {{QStringLiteral("comName"), QStringLiteral("公司名称"), false, {}},
                   {QStringLiteral("khName"), QStringLiteral("客户名称"), false, {}},
                   {QStringLiteral("jhDate"), QStringLiteral("日期"), false, {}},
                   {QStringLiteral("yf"), QStringLiteral("应收大写"), false, {}}};
    c.datasets = {{QStringLiteral("frxDBDataset1"),
                   {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), false, {}},
                    {QStringLiteral("g_name"), QStringLiteral("商品名称"), false, {}},
                    {QStringLiteral("ls_sl"), QStringLiteral("数量"), true, {}},
                    {QStringLiteral("ls_zje"), QStringLiteral("金额"), true, {}}}}};
    return c;
}

// Sends the event straight to the widget instead of queueing it. The left button is the one that
// changed, and it counts as held except on release, where the held set is empty as after a real
// click.
void mouse(QWidget* w, QEvent::Type type, const QPointF& pos) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press, a move to the midpoint, a move to the end, then release, so the widget gets two moves
// while the button is held rather than a press followed at once by a release.
void drag(QWidget* w, const QPointF& from, const QPointF& to) {
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, (from + to) / 2);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

class ReportDesignerTest : public ::testing::Test {
protected:
    // Routes every prompt the designer raises to the script; TearDown clears it again so no later
    // code reaches this fixture's prompt after it is destroyed.
    void SetUp() override { setAppPrompt(&prompt); }
    void TearDown() override { setAppPrompt(nullptr); }
    QString file(const QString& name) const { return dir.filePath(name); }

    // Removed with the fixture; file() builds paths inside it that need not exist yet.
    QTemporaryDir dir;
    ScriptedPrompt prompt;
};

} // namespace

// Round trip: the template is written once, opened, given one edit that is undone, then saved.
// Byte equality with the first write shows that reading loses nothing and that undo clears the
// modified state.
TEST_F(ReportDesignerTest, SavingAnOpenedTemplateWritesItBackUnchanged) {
    const QString path = file(QStringLiteral("spxs.xml"));
    QString error;
    ASSERT_TRUE(writeReportTemplate(path, documentTemplate(), error));
    const QByteArray original = readAll(path);

    ReportDesigner designer(path, salesContext());
    EXPECT_TRUE(designer.loadError().isEmpty());
    EXPECT_FALSE(designer.isNewTemplate());
    EXPECT_EQ(designer.reportTemplate(), documentTemplate());
    // An edit taken back leaves nothing changed.
    designer.addObject(ObjectKind::Barcode);
    EXPECT_TRUE(designer.isModified());
    designer.undo();
    EXPECT_FALSE(designer.isModified());
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(readAll(path), original);
}

// A path whose folder and file are both missing opens as a new template; saving must create the
// folder, end the new-template state and write a file that reads back equal to the designer's
// template.
TEST_F(ReportDesignerTest, AMissingTemplateIsSavedAtItsExpectedPath) {
    const QString path = file(QStringLiteral("report/cgjh.xml")); // the folder is missing too
    ReportDesigner designer(path, salesContext());
    EXPECT_TRUE(designer.isNewTemplate());
    EXPECT_TRUE(designer.windowTitle().contains(QStringLiteral("cgjh.xml（新模板）")));
    // The new template's master data band is bound to the context's only dataset.
    EXPECT_EQ(designer.reportTemplate().band(BandKind::MasterData)->dataset,
              QStringLiteral("frxDBDataset1"));

    designer.canvas()->setSelection({1, -1}); // the master band
    // With the master band selected, the field expression becomes that band's first object, which
    // the read-back check below finds.
    designer.insertField(QStringLiteral("[frxDBDataset1.\"g_name\"]"));
    ASSERT_TRUE(designer.save());
    EXPECT_FALSE(designer.isNewTemplate());

    ReportTemplate saved;
    QString error;
    ASSERT_TRUE(readReportTemplate(path, saved, error)) << error.toStdString();
    EXPECT_EQ(saved, designer.reportTemplate());
    EXPECT_EQ(saved.band(BandKind::MasterData)->objects.value(0).text,
              QStringLiteral("[frxDBDataset1.\"g_name\"]"));
}

// A height attribute that is not a number must stop the designer from opening, give exactly one
// message through the prompt and leave the file byte for byte as written.
TEST_F(ReportDesignerTest, AMalformedTemplateIsReportedAndLeftAlone) {
    const QString path = file(QStringLiteral("bad.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report><band kind=\"masterData\" height=\"x\"/></report>");
    f.close();

    EXPECT_FALSE(openReportDesigner(path, salesContext(), nullptr, prompt));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("报表模板格式错误：")));
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("属性 height 的值“x”不是数字")));
    EXPECT_EQ(readAll(path),
              QByteArray("<report><band kind=\"masterData\" height=\"x\"/></report>"));
}

// Offsets are given in millimetres and turned into canvas pixels with pixelsPerMm, because the
// template stores rects in millimetres while the mouse works in pixels.
TEST_F(ReportDesignerTest, ObjectsMoveAndResizeWithTheMouseAndEachStepUndoes) {
    ReportDesigner designer(file(QStringLiteral("new.xml")), salesContext());
    DesignerCanvas* canvas = designer.canvas();
    designer.canvas()->setSelection({1, -1});
    designer.addObject(ObjectKind::Text); // at 0,0 of the master band, 40 x 6 mm
    const double s = canvas->pixelsPerMm();

    // Drag by 10 mm right and 1 mm down.
    const QPointF centre = canvas->objectRect(1, 0).center();
    // Grabbing the centre moves the whole object: its 40 x 6 size stays and its corner goes from
    // 0,0 to 10,1.
    drag(canvas, centre, centre + QPointF(10 * s, 1 * s));
    EXPECT_EQ(designer.reportTemplate().bands[1].objects[0].rect, QRectF(10, 1, 40, 6));

    // The bottom-right handle makes it 5 mm wider.
    const QPointF corner = canvas->objectRect(1, 0).bottomRight();
    // Grabbing the bottom-right corner resizes instead: width 40 + 5 = 45, position and height
    // unchanged.
    drag(canvas, corner, corner + QPointF(5 * s, 0));
    EXPECT_EQ(designer.reportTemplate().bands[1].objects[0].rect, QRectF(10, 1, 45, 6));

    // Dropped into the page footer band, it moves there.
    const QPointF inFooter = canvas->bandBodyRect(2).topLeft() + QPointF(20 * s, 1 * s);
    // The grab point is 8 pixels inside the corner and the target is shifted by the same 8 pixels,
    // so the object's top-left lands exactly 20 mm, 1 mm into the footer's body.
    drag(canvas, canvas->objectRect(1, 0).topLeft() + QPointF(8, 8), inFooter + QPointF(8, 8));
    EXPECT_TRUE(designer.reportTemplate().bands[1].objects.isEmpty());
    ASSERT_EQ(designer.reportTemplate().bands[2].objects.size(), 1);
    EXPECT_EQ(designer.reportTemplate().bands[2].objects[0].rect.topLeft(), QPointF(20, 1));

    // Undo steps back in reverse order: footer move, then resize, then first move, leaving the
    // object as added. One redo repeats only the first move.
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[1].objects[0].rect, QRectF(10, 1, 45, 6));
    designer.undo();
    designer.undo();
    EXPECT_EQ(designer.reportTemplate().bands[1].objects[0].rect, QRectF(0, 0, 40, 6));
    designer.redo();
    EXPECT_EQ(designer.reportTemplate().bands[1].objects[0].rect, QRectF(10, 1, 40, 6));
}

TEST_F(ReportDesignerTest, PreviewShowsTheTemplateOnSampleData) {
    const QString path = file(QStringLiteral("spxs.xml"));
    QString error;
    ASSERT_TRUE(writeReportTemplate(path, documentTemplate(), error));
    ReportDesigner designer(path, salesContext());
    // Tab 1 holds the preview, which prepares the template on sample data. The expected title
    // begins with the caption the context gives comName.
    designer.tabs()->setCurrentIndex(1);
    const PreparedReport& shown = designer.preview()->report();
    ASSERT_FALSE(shown.pages.isEmpty());
    EXPECT_TRUE(shown.problems.isEmpty()) << shown.problems.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shown.pages[0].items[0].object.text, QStringLiteral("公司名称商品销售单"));
}

// Each reject asks once while changes remain. The script answers Cancel first, which keeps the
// dialog and its edits, then No, which closes without writing the file.
TEST_F(ReportDesignerTest, ClosingWithChangesAsksToSave) {
    const QString path = file(QStringLiteral("ask.xml"));
    ReportDesigner designer(path, salesContext());
    designer.addBand(BandKind::Summary);
    prompt.script({Prompt::Answer::Cancel, Prompt::Answer::No});
    designer.reject();
    EXPECT_EQ(prompt.last(), QStringLiteral("报表模板已修改，是否保存？"));
    EXPECT_EQ(designer.result(), QDialog::Rejected);
    EXPECT_TRUE(designer.isModified()); // Cancel stays
    designer.reject();                  // No closes without saving
    EXPECT_FALSE(QFile::exists(path));
    // Two messages in total: one question per reject and nothing else, such as a save error.
    EXPECT_EQ(prompt.messages().size(), 2);
}
