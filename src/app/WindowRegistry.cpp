#include "app/WindowRegistry.h"

#include "admin/AdminHooks.h"
#include "admin/AdminWindows.h"
#include "admin/Bbsj.h"
#include "admin/Skin.h"
#include "app/CommandRunner.h"

SkinHooks& skinHooks() {
    static SkinHooks hooks;
    return hooks;
}

void registerWindows(CommandRunner& runner) {
    for (const AdminWindow& w : adminWindows())
        runner.registerWindow(w.name, w.create);
    runner.registerWindow(QStringLiteral("F_Bbsj"),
                          [](QWidget* parent) { return new TF_Bbsj(parent); });
    installAdminHooks();
    skinHooks().changeSkin = [](const QString& name) { TF_Skin::ChangeSkin(name); };
    skinHooks().setAdminSkin = [] { TF_Skin::setAdminSkin(); };
    adminHooks().openWindow = [&runner](const QString& window) { runner.openWindow(window); };
}
