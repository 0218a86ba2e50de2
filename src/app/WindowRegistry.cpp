#include "app/WindowRegistry.h"

#include "accounts/Nzjs.h"
#include "accounts/Yfkdj.h"
#include "accounts/Yfkfk.h"
#include "accounts/Yfkgl.h"
#include "accounts/Yskdj.h"
#include "accounts/Yskgl.h"
#include "accounts/Ysksk.h"
#include "admin/AdminHooks.h"
#include "admin/AdminWindows.h"
#include "admin/Bbsj.h"
#include "admin/Skin.h"
#include "app/CommandRunner.h"
#include "documents/DocumentHooks.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/employees/User.h"
#include "masterdata/goods/Spxxgl.h"
#include "masterdata/imports/ImportWizardHooks.h"
#include "masterdata/partners/PartnerList.h"
#include "masterdata/warehouses/Ckgl.h"
#include "platform/widgets/WindowOnce.h"
#include "production/Bmly.h"
#include "production/Bmth.h"
#include "production/Scrk.h"
#include "production/Sctk.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgth.h"
#include "reports/Bqjl.h"
#include "reports/Cktj.h"
#include "reports/Cktktj.h"
#include "reports/Fhcb.h"
#include "reports/Fhdzd.h"
#include "reports/Jxchz.h"
#include "reports/Jxcmx.h"
#include "reports/Kcbj.h"
#include "reports/Kccx.h"
#include "reports/ReportKit.h"
#include "reports/Rkthtj.h"
#include "reports/Rktj.h"
#include "reports/Shdzd.h"
#include "reports/Xsmltj.h"
#include "reports/Ywyxstj.h"
#include "sales/Spxs.h"
#include "sales/Wxcx.h"
#include "sales/Xsth.h"
#include "stock/Bsby.h"
#include "stock/Kcdb.h"
#include "stock/Kcpd.h"
#include "stock/Qcjz.h"

#include <QApplication>

SkinHooks& skinHooks() {
    static SkinHooks hooks;
    return hooks;
}

namespace {

// A window kept after it closes: by the command runner, or in its global where other code
// reaches it.
template <typename Window> CommandRunner::WindowFactory make() {
    return [](QWidget* parent) -> QDialog* { return new Window(parent); };
}
template <typename Window> CommandRunner::WindowFactory kept(QPointer<Window>& global) {
    return [&global](QWidget* parent) -> QDialog* { return &windowOnce(global, parent); };
}

// A window is freed when it closes and made again when next opened: a closed window would
// otherwise keep its widgets and its picture on screen (4 MB at 1366x740) all day, and a day
// that opened every window held some 100 MB more. A report or query window set its period and
// filters afresh on every activation anyway, a document window starts a new document, and the
// column layouts live in the settings files.
template <typename Window> Window* madeReleasedOnClose(QWidget* parent) {
    auto* window = new Window(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}
template <typename Window> CommandRunner::WindowFactory releasedOnClose() {
    return [](QWidget* parent) -> QDialog* { return madeReleasedOnClose<Window>(parent); };
}
// The same, for a window other windows reach through its global while it is open.
template <typename Window> CommandRunner::WindowFactory releasedOnClose(QPointer<Window>& global) {
    return [&global](QWidget* parent) -> QDialog* {
        return &windowOnce(global, parent, madeReleasedOnClose<Window>);
    };
}

// The print-style chooser (选择打印单据样式) that the report windows offer before a sale.
void choosePrintStyle(const QString& kind) {
    documentHooks().choosePrintStyle(QApplication::activeWindow(), kind);
}

// Receivables and payables, and the print-style chooser their ledger reports offer.
void registerAccountWindows(CommandRunner& runner) {
    runner.registerWindow(QStringLiteral("F_Yskdj"), releasedOnClose<TF_Yskdj>());
    runner.registerWindow(QStringLiteral("F_Ysksk"), releasedOnClose<TF_Ysksk>());
    runner.registerWindow(QStringLiteral("F_Yskgl"), releasedOnClose<TF_Yskgl>());
    runner.registerWindow(QStringLiteral("F_Yfkdj"), releasedOnClose<TF_Yfkdj>());
    runner.registerWindow(QStringLiteral("F_Yfkfk"), releasedOnClose<TF_Yfkfk>());
    runner.registerWindow(QStringLiteral("F_Yfkgl"), releasedOnClose<TF_Yfkgl>());
    runner.registerWindow(QStringLiteral("F_Nzjs"), make<TF_Nzjs>());
    printStyleChooser() = choosePrintStyle;
}

// The reports: salesperson statistics, today's reminders, the stock movement reports and
// statistics, the statements, margins and delivery costs, and the notepad.
void registerReportWindows(CommandRunner& runner) {
    runner.registerWindow(QStringLiteral("F_Ywyxstj"), releasedOnClose(F_Ywyxstj));
    runner.registerWindow(QStringLiteral("F_Kcbj"), releasedOnClose(F_Kcbj));
    runner.registerWindow(QStringLiteral("F_Bqjl"), kept(F_Bqjl));
    runner.registerWindow(QStringLiteral("F_Cktj"), releasedOnClose(F_Cktj));
    runner.registerWindow(QStringLiteral("F_Cktktj"), releasedOnClose(F_Cktktj));
    runner.registerWindow(QStringLiteral("F_Fhcb"), releasedOnClose(F_Fhcb));
    runner.registerWindow(QStringLiteral("F_Fhdzd"), releasedOnClose(F_Fhdzd));
    runner.registerWindow(QStringLiteral("F_Jxchz"), releasedOnClose(F_Jxchz));
    runner.registerWindow(QStringLiteral("F_Jxcmx"), releasedOnClose(F_Jxcmx));
    runner.registerWindow(QStringLiteral("F_Rkthtj"), releasedOnClose(F_Rkthtj));
    runner.registerWindow(QStringLiteral("F_Rktj"), releasedOnClose(F_Rktj));
    runner.registerWindow(QStringLiteral("F_Shdzd"), releasedOnClose(F_Shdzd));
    runner.registerWindow(QStringLiteral("F_Xsmltj"), releasedOnClose(F_Xsmltj));
    runner.registerWindow(QStringLiteral("F_Kccx"), releasedOnClose(F_Kccx));
    reportPrintStyleChooser() = choosePrintStyle;
}

} // namespace

void registerWindows(CommandRunner& runner) {
    for (const AdminWindow& w : adminWindows())
        runner.registerWindow(w.name, w.create);
    runner.registerWindow(QStringLiteral("F_Bbsj"), kept(F_Bbsj));
    runner.registerWindow(QStringLiteral("F_Spxxgl"), releasedOnClose<TF_Spxxgl>());
    runner.registerWindow(QStringLiteral("F_Ghsgl"), releasedOnClose(F_Ghsgl));
    runner.registerWindow(QStringLiteral("F_Khgl"), releasedOnClose(F_Khgl));
    runner.registerWindow(QStringLiteral("F_Dept"), releasedOnClose(F_Dept));
    runner.registerWindow(QStringLiteral("F_Ckgl"), releasedOnClose(F_Ckgl));
    runner.registerWindow(QStringLiteral("F_User"), releasedOnClose(F_User));
    runner.registerWindow(QStringLiteral("F_Cgjh"), releasedOnClose(F_Cgjh));
    runner.registerWindow(QStringLiteral("F_Cgth"), releasedOnClose(F_Cgth));
    runner.registerWindow(QStringLiteral("F_Spxs"), releasedOnClose(F_Spxs));
    runner.registerWindow(QStringLiteral("F_Xsth"), releasedOnClose(F_Xsth));
    runner.registerWindow(QStringLiteral("F_Kcpd"), releasedOnClose(F_Kcpd));
    runner.registerWindow(QStringLiteral("F_Bmly"), releasedOnClose(F_Bmly));
    runner.registerWindow(QStringLiteral("F_Bmth"), releasedOnClose(F_Bmth));
    runner.registerWindow(QStringLiteral("F_Bsby"), releasedOnClose(F_Bsby));
    runner.registerWindow(QStringLiteral("F_Kcdb"), releasedOnClose(F_Kcdb));
    runner.registerWindow(QStringLiteral("F_Qcjz"), kept(F_Qcjz));
    runner.registerWindow(QStringLiteral("F_Wxcx"), releasedOnClose(F_Wxcx));
    runner.registerWindow(QStringLiteral("F_Scrk"), releasedOnClose(F_Scrk));
    runner.registerWindow(QStringLiteral("F_Sctk"), releasedOnClose(F_Sctk));
    registerAccountWindows(runner);
    registerReportWindows(runner);
    installAdminHooks();
    installImportWindows();
    skinHooks().changeSkin = [](const QString& name) { TF_Skin::ChangeSkin(name); };
    skinHooks().setAdminSkin = [] { TF_Skin::setAdminSkin(); };
    adminHooks().openWindow = [&runner](const QString& window) { runner.openWindow(window); };
}
