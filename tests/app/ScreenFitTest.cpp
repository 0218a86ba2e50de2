/*
 * Opens the program's windows and dialogs one by one over a shown main window. Each must fit
 * inside the screen's available area, frame included, and no visible combo item, single-line plain
 * label or placeholder may be wider than the room it gets. Each WindowCase entry says how to build
 * a window and, if needed, what to do in it once it shows, such as switching a tab or opening a
 * side panel. check() builds, shows, waits for background reads, measures and deletes each window
 * in turn. The fixture loads the parameters, sends the program's prompts to a scripted prompt that
 * answers No, and inserts one goods row before each test.
 */
#include "support/AccountSetFixture.h"
#include "support/widgets/Waits.h"

#include "accounts/Nzjs.h"
#include "accounts/Yfkdj.h"
#include "accounts/Yfkfk.h"
#include "accounts/Yfkgl.h"
#include "accounts/Yskdj.h"
#include "accounts/Yskgl.h"
#include "accounts/Ysksk.h"
#include "admin/About.h"
#include "admin/Admin.h"
#include "admin/Admin_Add.h"
#include "admin/Admin_Modi.h"
#include "admin/Backup.h"
#include "admin/Backup2.h"
#include "admin/Bbsj.h"
#include "admin/GridMsg.h"
#include "admin/Guide.h"
#include "admin/Mryt.h"
#include "admin/PrinSele.h"
#include "admin/PwdModi.h"
#include "admin/Rjbz.h"
#include "admin/Role.h"
#include "admin/Role_Add.h"
#include "admin/Sjql.h"
#include "admin/Skin.h"
#include "admin/Xtcs.h"
#include "admin/Xtsd.h"
#include "admin/Ztgl.h"
#include "admin/Ztgl_Add.h"
#include "admin/Ztgl_BackUp.h"
#include "admin/Ztgl_Modi.h"
#include "admin/Ztgl_Restore.h"
#include "app/Loading.h"
#include "app/Login.h"
#include "app/MainForm.h"
#include "dataaccess/DataAccess.h"
#include "documents/Spxs_Clsele.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "masterdata/bom/Spxxgl_Sele.h"
#include "masterdata/classes/Spxxgl_Class.h"
#include "masterdata/classes/Spxxgl_Move.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/employees/User.h"
#include "masterdata/employees/User2.h"
#include "masterdata/employees/UserEdit.h"
#include "masterdata/goods/Cgjh_Goods_Add.h"
#include "masterdata/goods/Price.h"
#include "masterdata/goods/Spxxgl.h"
#include "masterdata/goods/Spxxgl_Add.h"
#include "masterdata/goods/Spxxgl_Dele.h"
#include "masterdata/goods/Spxxgl_JmModi.h"
#include "masterdata/goods/Spxxgl_Modi.h"
#include "masterdata/goods/Spxxgl_Pfj.h"
#include "masterdata/goods/Spxxgl_Pic.h"
#include "masterdata/goods/Spxxgl_Pic2.h"
#include "masterdata/imports/Ghsgl_Import.h"
#include "masterdata/imports/Khgl_Import.h"
#include "masterdata/imports/Spxxgl_Import.h"
#include "masterdata/imports/Spxxgl_PlImport.h"
#include "masterdata/labels/Tmdy.h"
#include "masterdata/labels/Tmdy_Modi.h"
#include "masterdata/partners/Ghsgl_Jm.h"
#include "masterdata/partners/Khbj.h"
#include "masterdata/partners/Khbj_Sele.h"
#include "masterdata/partners/Khgl_Type.h"
#include "masterdata/partners/PartnerEdit.h"
#include "masterdata/partners/PartnerList.h"
#include "masterdata/partners/TypeZoneWindow.h"
#include "masterdata/warehouses/Ckgl.h"
#include "masterdata/warehouses/CkglEdit.h"
#include "platform/Prompt.h"
#include "platform/widgets/WindowPlacement.h"
#include "platform/widgets/report/Report.h"
#include "platform/widgets/report/ReportDesigner.h"
#include "platform/widgets/report/ReportPreview.h"
#include "production/Bmly.h"
#include "production/Bmly_Add.h"
#include "production/Bmly_Sele.h"
#include "production/Bmth.h"
#include "production/Bmth_Add.h"
#include "production/Bmth_Sele.h"
#include "production/ModiDateLy.h"
#include "production/Scrk.h"
#include "production/Scrk_Add.h"
#include "production/Scrk_Sele.h"
#include "production/Sctk.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgjh_Add.h"
#include "purchasing/Cgjh_Check.h"
#include "purchasing/Cgjh_Import.h"
#include "purchasing/Cgjh_Sele.h"
#include "purchasing/Cgth.h"
#include "purchasing/Cgth_Add.h"
#include "purchasing/Cgth_Check.h"
#include "purchasing/Cgth_Sele.h"
#include "purchasing/ModiDateJh.h"
#include "reports/Bqjl.h"
#include "reports/Cktj.h"
#include "reports/Cktktj.h"
#include "reports/ClassPanel.h"
#include "reports/Fhcb.h"
#include "reports/Fhdzd.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Jxctj_Tb.h"
#include "reports/Kcbj.h"
#include "reports/Kccx.h"
#include "reports/Kccx_Hd.h"
#include "reports/Kccx_Jj.h"
#include "reports/Kccx_Js.h"
#include "reports/Kccx_Tb.h"
#include "reports/Rkthtj.h"
#include "reports/Rktj.h"
#include "reports/Shdzd.h"
#include "reports/Xsmltj.h"
#include "reports/Ywyxstj.h"
#include "reports/Ywyxstj_Cx.h"
#include "sales/ModiDateXs.h"
#include "sales/Spxs.h"
#include "sales/Spxs_Add.h"
#include "sales/Spxs_Add2.h"
#include "sales/Spxs_Check.h"
#include "sales/Spxs_Import.h"
#include "sales/Spxs_Sele.h"
#include "sales/Spxs_Sele2.h"
#include "sales/Wxcx.h"
#include "sales/Wxfk.h"
#include "sales/Xsth.h"
#include "sales/Xsth_Add.h"
#include "sales/Xsth_Check.h"
#include "sales/Xsth_Sele.h"
#include "stock/Bsby.h"
#include "stock/Bsby_Add.h"
#include "stock/Bsby_Cx.h"
#include "stock/Bsby_Sele.h"
#include "stock/Kcdb.h"
#include "stock/Kcdb_Add.h"
#include "stock/Kcdb_Cx.h"
#include "stock/Kcdb_Import.h"
#include "stock/Kcdb_Sele.h"
#include "stock/Kcpd.h"
#include "stock/Kcpd_Add.h"
#include "stock/Kcpd_Import.h"
#include "stock/Kcpd_Sele.h"
#include "stock/ModiDate.h"
#include "stock/Qcjz.h"
#include "stock/Qcjz_Add.h"
#include "stock/Qcjz_Pl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Every window and dialog of the program on the smallest screen it is made for (the tests
// run on one of 1366×768): each opens inside the available area, title bar included, and
// shows its texts whole.

namespace {

// Gives, for example, "0,0 1366x728" for a rectangle at the origin.
QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a widget's text falls short of its width, one line per fault.
QStringList cutTexts(QWidget* window) {
    QStringList faults;
    // isVisibleTo(window) leaves out widgets on hidden tabs or panels, even where the widget's own
    // flag is not set.
    const auto shown = [window](const QWidget* w) { return w->isVisibleTo(window); };
    for (QComboBox* c : window->findChildren<QComboBox*>()) {
        // Empty combos have nothing to measure.
        if (!shown(c) || c->count() == 0)
            continue;
        // The option is filled as the combo paints itself, so the style reports the edit field
        // alone, without the arrow. Every item is measured against that width, not against the
        // whole combo.
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        const QRect field =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            if (c->fontMetrics().horizontalAdvance(text) > field.width())
                faults << QStringLiteral("combo %1 \"%2\" in %3 px")
                              .arg(c->objectName(), text)
                              .arg(field.width());
        }
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Word-wrapped, empty and rich-text labels are skipped, because their width is not one
        // line of plain text.
        if (!shown(l) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        // The room is the contents width less the margin on both sides and any positive indent.
        // For example, 100 px with margin 2 and indent -1 leaves 96 px.
        const int room = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
        // Each line of a multi-line label is measured on its own.
        for (const QString& line : l->text().split(QLatin1Char('\n')))
            if (l->fontMetrics().horizontalAdvance(line) > room)
                faults << QStringLiteral("label %1 \"%2\" in %3 px")
                              .arg(l->objectName(), line)
                              .arg(room);
    }
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!shown(e) || e->placeholderText().isEmpty())
            continue;
        const QRect text = e->contentsRect().marginsRemoved(e->textMargins());
        // 4 px are added to the placeholder's width. For example, an 80 px placeholder in an 82 px
        // text rectangle fails, because 84 is more than 82.
        if (e->fontMetrics().horizontalAdvance(e->placeholderText()) + 4 > text.width())
            faults << QStringLiteral("placeholder of %1 \"%2\" in %3 px")
                          .arg(e->objectName(), e->placeholderText())
                          .arg(text.width());
    }
    return faults;
}

struct WindowCase {
    // Used for the scoped trace and the failure messages.
    const char* name;
    // Builds the window with the main window as its parent.
    std::function<QWidget*(QWidget* owner)> make;
    // What the operator does in the window once it shows.
    std::function<void(QWidget*)> afterShow = {};
};

// For windows that can be built from their parent alone.
template <class T> WindowCase windowOf(const char* name) {
    return {name, [](QWidget* owner) { return new T(owner); }};
}

class ScreenFitTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // Loading the parameters must succeed, or no window can be opened.
        ASSERT_TRUE(loadParameters(prompt));
        setAppPrompt(&prompt);
        // Any question a window asks while opening is answered No without blocking the run.
        prompt.setDefaultAnswer(Prompt::Answer::No);
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,"
                               "gc_sn) values ('10000001','商品一','SPY','个',0,10,0,'1000')"));
    }
    void TearDown() override {
        // The app-wide pointer is cleared before the fixture and its prompt go away, so it never
        // refers to a prompt that no longer exists.
        setAppPrompt(nullptr);
        AccountSetTest::TearDown();
    }

    // Shows the window as its command does, then checks it and closes it.
    void check(const WindowCase& c, QWidget* owner) {
        // The name also marks failures raised inside afterShow.
        SCOPED_TRACE(c.name);
        QWidget* w = c.make(owner);
        w->show();
        // Events are processed after show, so the layout and geometry are settled before anything
        // is measured.
        QApplication::processEvents();
        if (c.afterShow) {
            // An ASSERT inside afterShow only returns from that function. The fit and text checks
            // below still run.
            c.afterShow(w);
            QApplication::processEvents();
        }
        // What a list read aside fills in (a label's text) is checked as it shows once read.
        waitForReadingsAside(w);
        const QRect area = w->screen()->availableGeometry();
        // Frame margins are added, so the title bar also has to lie inside the available area.
        const QRect outer = w->geometry().marginsAdded(windowFrameMargins(w));
        EXPECT_TRUE(area.contains(outer)) << c.name << " at " << rectText(outer).toStdString()
                                          << " on " << rectText(area).toStdString();
        const QStringList cut = cutTexts(w);
        EXPECT_TRUE(cut.isEmpty())
            << c.name << ": " << cut.join(QStringLiteral("; ")).toStdString();
        w->hide();
        // The window is deleted and events processed, so its closing work is done before the next
        // window opens.
        delete w;
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ScreenFitTest, EveryWindowOpensInsideTheScreenWithItsTextsWhole) {
    const QList<WindowCase> windows{
        windowOf<TF_About>("TF_About"),
        windowOf<TF_Admin>("TF_Admin"),
        windowOf<TF_Admin_Add>("TF_Admin_Add"),
        windowOf<TF_Admin_Modi>("TF_Admin_Modi"),
        windowOf<TF_Backup>("TF_Backup"),
        windowOf<TF_Backup2>("TF_Backup2"),
        windowOf<TF_Bbsj>("TF_Bbsj"),
        windowOf<TF_GridMsg>("TF_GridMsg"),
        windowOf<TF_Guide>("TF_Guide"),
        windowOf<TF_Mryt>("TF_Mryt"),
        windowOf<TF_PrinSele>("TF_PrinSele"),
        windowOf<TF_PwdModi>("TF_PwdModi"),
        windowOf<TF_Rjbz>("TF_Rjbz"),
        windowOf<TF_Role>("TF_Role"),
        windowOf<TF_Role_Add>("TF_Role_Add"),
        windowOf<TF_Sjql>("TF_Sjql"),
        windowOf<TF_Skin>("TF_Skin"),
        windowOf<TF_Xtcs>("TF_Xtcs"),
        windowOf<TF_Xtsd>("TF_Xtsd"),
        windowOf<TF_Ztgl>("TF_Ztgl"),
        windowOf<TF_Ztgl_Add>("TF_Ztgl_Add"),
        windowOf<TF_Ztgl_BackUp>("TF_Ztgl_BackUp"),
        windowOf<TF_Ztgl_Modi>("TF_Ztgl_Modi"),
        windowOf<TF_Ztgl_Restore>("TF_Ztgl_Restore"),
        windowOf<TF_Loading>("TF_Loading"),
        {"TF_Login", [this](QWidget* owner) { return new TF_Login(prompt, owner); }},
        windowOf<TF_Cgjh_Goods_Add>("TF_Cgjh_Goods_Add"),
        windowOf<TF_Ckgl>("TF_Ckgl"),
        windowOf<TF_Ckgl_Add>("TF_Ckgl_Add"),
        windowOf<TF_Ckgl_Modi>("TF_Ckgl_Modi"),
        windowOf<TF_Color>("TF_Color"),
        windowOf<TF_Dept>("TF_Dept"),
        windowOf<TF_Dwgl>("TF_Dwgl"),
        windowOf<TF_HJxx>("TF_HJxx"),
        {"TF_CodeListAdd",
         [](QWidget* owner) { return new TF_CodeListAdd(CodeListKind::Colour, owner); }},
        windowOf<TF_Ghsgl_Import>("TF_Ghsgl_Import"),
        windowOf<TF_Ghsgl_Jm>("TF_Ghsgl_Jm"),
        windowOf<TF_Khbj>("TF_Khbj"),
        windowOf<TF_Khbj_Sele>("TF_Khbj_Sele"),
        windowOf<TF_Khgl_Import>("TF_Khgl_Import"),
        windowOf<TF_Khgl_Type>("TF_Khgl_Type"),
        windowOf<TF_Khgl_Type_Sele>("TF_Khgl_Type_Sele"),
        windowOf<TF_Ghsgl_Add>("TF_Ghsgl_Add"),
        windowOf<TF_Ghsgl_Modi>("TF_Ghsgl_Modi"),
        windowOf<TF_Khgl_Add>("TF_Khgl_Add"),
        windowOf<TF_Khgl_Modi>("TF_Khgl_Modi"),
        windowOf<TF_Ghsgl>("TF_Ghsgl"),
        windowOf<TF_Khgl>("TF_Khgl"),
        windowOf<TF_Price>("TF_Price"),
        windowOf<TF_Spxxgl>("TF_Spxxgl"),
        windowOf<TF_Spxxgl_Add>("TF_Spxxgl_Add"),
        {"TF_Spxxgl_Add with its bill of materials",
         [](QWidget* owner) { return new TF_Spxxgl_Add(owner); },
         [](QWidget* w) {
             // Ticking this box shows the part of the window that has to be checked.
             auto* kit = w->findChild<QCheckBox*>(QStringLiteral("chkTssp"));
             ASSERT_NE(kit, nullptr);
             kit->click();
         }},
        windowOf<TF_Spxxgl_Class>("TF_Spxxgl_Class"),
        windowOf<TF_Spxxgl_Dele>("TF_Spxxgl_Dele"),
        windowOf<TF_Spxxgl_Import>("TF_Spxxgl_Import"),
        windowOf<TF_Spxxgl_JmModi>("TF_Spxxgl_JmModi"),
        windowOf<TF_Spxxgl_Modi>("TF_Spxxgl_Modi"),
        windowOf<TF_Spxxgl_Move>("TF_Spxxgl_Move"),
        windowOf<TF_Spxxgl_Pfj>("TF_Spxxgl_Pfj"),
        windowOf<TF_Spxxgl_Pic>("TF_Spxxgl_Pic"),
        windowOf<TF_Spxxgl_Pic2>("TF_Spxxgl_Pic2"),
        windowOf<TF_Spxxgl_PlImport>("TF_Spxxgl_PlImport"),
        windowOf<TF_Spxxgl_Sele>("TF_Spxxgl_Sele"),
        windowOf<TF_Tmdy>("TF_Tmdy"),
        windowOf<TF_Tmdy_Modi>("TF_Tmdy_Modi"),
        windowOf<TF_Ghsgl_Type>("TF_Ghsgl_Type"),
        windowOf<TF_Zone>("TF_Zone"),
        windowOf<TF_User>("TF_User"),
        windowOf<TF_User2>("TF_User2"),
        windowOf<TF_User_Add>("TF_User_Add"),
        windowOf<TF_User_Modi>("TF_User_Modi"),
        windowOf<TF_Cgjh>("TF_Cgjh"),
        windowOf<TF_Cgjh_Add>("TF_Cgjh_Add"),
        windowOf<TF_Cgjh_Check>("TF_Cgjh_Check"),
        windowOf<TF_Cgjh_Import>("TF_Cgjh_Import"),
        windowOf<TF_Cgjh_Sele>("TF_Cgjh_Sele"),
        windowOf<TF_Cgth>("TF_Cgth"),
        windowOf<TF_Cgth_Add>("TF_Cgth_Add"),
        windowOf<TF_Cgth_Check>("TF_Cgth_Check"),
        windowOf<TF_Cgth_Sele>("TF_Cgth_Sele"),
        windowOf<TF_Kcdb>("TF_Kcdb"),
        windowOf<TF_Kcdb_Add>("TF_Kcdb_Add"),
        windowOf<TF_Kcdb_Cx>("TF_Kcdb_Cx"),
        windowOf<TF_Kcdb_Import>("TF_Kcdb_Import"),
        windowOf<TF_Kcdb_Sele>("TF_Kcdb_Sele"),
        windowOf<TF_Qcjz>("TF_Qcjz"),
        windowOf<TF_Qcjz_Add>("TF_Qcjz_Add"),
        windowOf<TF_Qcjz_Pl>("TF_Qcjz_Pl"),
        windowOf<TF_ModiDateJh>("TF_ModiDateJh"),
        windowOf<TF_Spxs>("TF_Spxs"),
        {"TF_Spxs with its customer panel", [](QWidget* owner) { return new TF_Spxs(owner); },
         [](QWidget* w) { static_cast<TF_Spxs*>(w)->btnSeleGhsClick(); }},
        {"TF_Spxs on its pending tab", [](QWidget* owner) { return new TF_Spxs(owner); },
         [](QWidget* w) { static_cast<TF_Spxs*>(w)->cxPage->setCurrentIndex(1); }},
        {"TF_Spxs on its query tab", [](QWidget* owner) { return new TF_Spxs(owner); },
         [](QWidget* w) { static_cast<TF_Spxs*>(w)->cxPage->setCurrentIndex(2); }},
        windowOf<TF_Spxs_Add>("TF_Spxs_Add"),
        windowOf<TF_Spxs_Check>("TF_Spxs_Check"),
        windowOf<TF_Spxs_Sele>("TF_Spxs_Sele"),
        windowOf<TF_Spxs_Clsele>("TF_Spxs_Clsele"),
        windowOf<TF_Spxs_Add2>("TF_Spxs_Add2"),
        windowOf<TF_Spxs_Sele2>("TF_Spxs_Sele2"),
        windowOf<TF_Spxs_Import>("TF_Spxs_Import"),
        windowOf<TF_ModiDateXs>("TF_ModiDateXs"),
        windowOf<TF_Wxfk>("TF_Wxfk"),
        windowOf<TF_Wxcx>("TF_Wxcx"),
        windowOf<TF_Xsth>("TF_Xsth"),
        windowOf<TF_Xsth_Add>("TF_Xsth_Add"),
        windowOf<TF_Xsth_Check>("TF_Xsth_Check"),
        windowOf<TF_Xsth_Sele>("TF_Xsth_Sele"),
        windowOf<TF_Kcpd>("TF_Kcpd"),
        {"TF_Kcpd on its query tab", [](QWidget* owner) { return new TF_Kcpd(owner); },
         [](QWidget* w) { static_cast<TF_Kcpd*>(w)->cxPage->setCurrentIndex(2); }},
        windowOf<TF_Kcpd_Add>("TF_Kcpd_Add"),
        windowOf<TF_Kcpd_Import>("TF_Kcpd_Import"),
        windowOf<TF_Kcpd_Sele>("TF_Kcpd_Sele"),
        windowOf<TF_ModiDate>("TF_ModiDate"),
        windowOf<TF_Bsby>("TF_Bsby"),
        {"TF_Bsby on its pending tab", [](QWidget* owner) { return new TF_Bsby(owner); },
         [](QWidget* w) { static_cast<TF_Bsby*>(w)->cxPage->setCurrentIndex(1); }},
        {"TF_Bsby on its query tab", [](QWidget* owner) { return new TF_Bsby(owner); },
         [](QWidget* w) { static_cast<TF_Bsby*>(w)->cxPage->setCurrentIndex(2); }},
        windowOf<TF_Bsby_Add>("TF_Bsby_Add"),
        windowOf<TF_Bsby_Sele>("TF_Bsby_Sele"),
        windowOf<TF_Bsby_Cx>("TF_Bsby_Cx"),
        windowOf<TF_Scrk>("TF_Scrk"),
        {"TF_Scrk on its pending tab", [](QWidget* owner) { return new TF_Scrk(owner); },
         [](QWidget* w) { static_cast<TF_Scrk*>(w)->cxPage->setCurrentIndex(1); }},
        {"TF_Scrk on its query tab", [](QWidget* owner) { return new TF_Scrk(owner); },
         [](QWidget* w) { static_cast<TF_Scrk*>(w)->cxPage->setCurrentIndex(2); }},
        windowOf<TF_Scrk_Add>("TF_Scrk_Add"),
        windowOf<TF_Scrk_Sele>("TF_Scrk_Sele"),
        windowOf<TF_Sctk>("TF_Sctk"),
        {"TF_Sctk on its pending tab", [](QWidget* owner) { return new TF_Sctk(owner); },
         [](QWidget* w) { static_cast<TF_Sctk*>(w)->cxPage->setCurrentIndex(1); }},
        {"TF_Sctk on its query tab", [](QWidget* owner) { return new TF_Sctk(owner); },
         [](QWidget* w) { static_cast<TF_Sctk*>(w)->cxPage->setCurrentIndex(2); }},
        {"ReportPreview of a production receipt",
         [](QWidget* owner) {
             Report report;
             report.load(QStringLiteral("scrkd"));
             // A prepared report of the given layout, shown under the given caption.
             return new ReportPreview(report.prepare(), owner, QStringLiteral("生产入库单"));
         }},
        windowOf<TF_Bmly>("TF_Bmly"),
        {"TF_Bmly on its pending tab", [](QWidget* owner) { return new TF_Bmly(owner); },
         [](QWidget* w) { static_cast<TF_Bmly*>(w)->cxPage->setCurrentIndex(1); }},
        {"TF_Bmly on its query tab", [](QWidget* owner) { return new TF_Bmly(owner); },
         [](QWidget* w) { static_cast<TF_Bmly*>(w)->cxPage->setCurrentIndex(2); }},
        {"TF_Bmly on its line query tab", [](QWidget* owner) { return new TF_Bmly(owner); },
         [](QWidget* w) { static_cast<TF_Bmly*>(w)->cxPage->setCurrentIndex(3); }},
        windowOf<TF_Bmly_Add>("TF_Bmly_Add"),
        windowOf<TF_Bmly_Sele>("TF_Bmly_Sele"),
        windowOf<TF_Bmth>("TF_Bmth"),
        {"TF_Bmth on its tab of requisitions to return",
         [](QWidget* owner) { return new TF_Bmth(owner); },
         [](QWidget* w) { static_cast<TF_Bmth*>(w)->cxPage->setCurrentIndex(3); }},
        windowOf<TF_Bmth_Add>("TF_Bmth_Add"),
        windowOf<TF_Bmth_Sele>("TF_Bmth_Sele"),
        windowOf<TF_ModiDateLy>("TF_ModiDateLy"),
        windowOf<TF_Yskdj>("TF_Yskdj"),
        windowOf<TF_Yskdj_Sele>("TF_Yskdj_Sele"),
        windowOf<TF_Ysksk>("TF_Ysksk"),
        windowOf<TF_Ysksk_Sele>("TF_Ysksk_Sele"),
        windowOf<TF_Yskgl>("TF_Yskgl"),
        windowOf<TF_Yskgl_Js>("TF_Yskgl_Js"),
        windowOf<TF_Yfkdj>("TF_Yfkdj"),
        windowOf<TF_Yfkdj_Sele>("TF_Yfkdj_Sele"),
        windowOf<TF_Yfkfk>("TF_Yfkfk"),
        windowOf<TF_Yfkfk_Sele>("TF_Yfkfk_Sele"),
        windowOf<TF_Yfkgl>("TF_Yfkgl"),
        windowOf<TF_Yfkgl_Js>("TF_Yfkgl_Js"),
        windowOf<TF_Nzjs>("TF_Nzjs"),
        windowOf<TF_Kcbj>("TF_Kcbj"),
        {"TF_Kcbj with its customer picker", [](QWidget* owner) { return new TF_Kcbj(owner); },
         [](QWidget* w) {
             // Switches to the second tab first, so the customer button clicked next is the one on
             // that tab.
             auto* k = static_cast<TF_Kcbj*>(w);
             k->cxPageControl1->setCurrentWidget(k->cxTabSheet2);
             k->btnKh->click();
         }},
        windowOf<TF_Bqjl>("TF_Bqjl"),
        windowOf<TF_Cktj>("TF_Cktj"),
        windowOf<TF_Cktktj>("TF_Cktktj"),
        windowOf<TF_Fhcb>("TF_Fhcb"),
        windowOf<TF_Fhdzd>("TF_Fhdzd"),
        windowOf<TF_Jxchz>("TF_Jxchz"),
        windowOf<TF_Jxcmx>("TF_Jxcmx"),
        windowOf<TF_Rkthtj>("TF_Rkthtj"),
        windowOf<TF_Rktj>("TF_Rktj"),
        windowOf<TF_Shdzd>("TF_Shdzd"),
        windowOf<TF_Xsmltj>("TF_Xsmltj"),
        {"TF_Xsmltj on its 汇总表 with the class panel",
         [](QWidget* owner) { return new TF_Xsmltj(owner); },
         [](QWidget* w) {
             auto* x = static_cast<TF_Xsmltj*>(w);
             // The last table button picks the table, and the class panel is then opened on top of
             // it.
             x->tableButtons.last()->click();
             x->classPanel->showPanel();
         }},
        {"TF_Rktj with its partner picker", [](QWidget* owner) { return new TF_Rktj(owner); },
         [](QWidget* w) { static_cast<TF_Rktj*>(w)->partnerTyped(); }},
        windowOf<TF_Kccx>("TF_Kccx"),
        {"TF_Kccx on its history tab with the class panel",
         [](QWidget* owner) { return new TF_Kccx(owner); },
         [](QWidget* w) {
             auto* k = static_cast<TF_Kccx*>(w);
             k->cxPageControl1->setCurrentWidget(k->cxTabSheet2);
             // The class field is clicked with the mouse, so the panel opens as it does for an
             // operator.
             QTest::mouseClick(k->tClass2, Qt::LeftButton);
         }},
        windowOf<TF_kccx_Hd>("TF_kccx_Hd"),
        windowOf<TF_Kccx_Jj>("TF_Kccx_Jj"),
        windowOf<TF_Kccx_Js>("TF_Kccx_Js"),
        windowOf<TF_Kccx_Tb>("TF_Kccx_Tb"),
        windowOf<TF_Jxctj_Tb>("TF_Jxctj_Tb"),
        windowOf<TF_Ywyxstj>("TF_Ywyxstj"),
        {"TF_Ywyxstj on its performance tab", [](QWidget* owner) { return new TF_Ywyxstj(owner); },
         [](QWidget* w) {
             auto* y = static_cast<TF_Ywyxstj*>(w);
             y->cxPageControl1->setCurrentWidget(y->cxTabSheet2);
         }},
        {"TF_Ywyxstj_Cx",
         [](QWidget* owner) {
             // Static, so the string outlives this lambda and whatever the window keeps of it
             // stays valid.
             static QString customer;
             return new TF_Ywyxstj_Cx(customer, owner);
         }},
        {"ReportPreview",
         [](QWidget* owner) {
             Report report;
             report.load(QStringLiteral("cgjh"));
             return new ReportPreview(report.prepare(), owner, QStringLiteral("采购入库单"));
         }},
        {"ReportPreview of a sale",
         [](QWidget* owner) {
             Report report;
             report.load(QStringLiteral("spxs"));
             return new ReportPreview(report.prepare(), owner, QStringLiteral("商品销售单"));
         }},
        {"ReportDesigner",
         [this](QWidget* owner) {
             // The designer opens on a data file from the fixture, with an empty second argument.
             return new ReportDesigner(dataFile(QStringLiteral("new.xml")), {}, owner);
         }},
    };
    // The main window is shown and checked first, then serves as the owner of every window in the
    // list.
    TF_MainForm main(prompt);
    main.show();
    QApplication::processEvents();
    const QRect area = main.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(main.geometry().marginsAdded(windowFrameMargins(&main))))
        << rectText(main.geometry()).toStdString();
    // cutTexts runs a second time only to build the failure message.
    EXPECT_TRUE(cutTexts(&main).isEmpty()) << cutTexts(&main).join(';').toStdString();
    for (const WindowCase& c : windows)
        check(c, &main);
}

// A message box with a short text ("备份完成！") is still wide enough for its title.
TEST_F(ScreenFitTest, ShortMessagesShowTheirTitleWhole) {
    // With no prompt set, the message appears as a real QMessageBox, which the timer below
    // catches.
    setAppPrompt(nullptr);
    int width = 0;
    int title = 0;
    // Runs once the box's modal loop is running. It records the box width and the pixel width of
    // its title, then accepts the box so inform returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        title = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->accept();
    });
    appPrompt().inform(QStringLiteral("备份完成！"));
    // The box must be at least 120 px wider than its title. For example, a title 60 px wide needs
    // a box of 180 px or more.
    EXPECT_GE(width, title + 120);
}
