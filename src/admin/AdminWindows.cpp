/*
 * Builds the table of administration windows that the main window opens by global name. Each entry
 * pairs a name with a creator that passes the kept QPointer and the parent to windowOnce. The
 * table is a function-local static, so it is built on the first call and keeps its order after
 * that.
 */
#include "admin/AdminWindows.h"

#include "admin/Admin.h"
#include "admin/Backup.h"
#include "admin/GridMsg.h"
#include "admin/Mryt.h"
#include "admin/PwdModi.h"
#include "admin/Rjbz.h"
#include "admin/Role.h"
#include "admin/Sjql.h"
#include "admin/Skin.h"
#include "admin/Xtcs.h"
#include "admin/Xtsd.h"
#include "admin/Ztgl.h"
#include "platform/widgets/WindowOnce.h"

namespace {

// The lambda captures kept by reference. This holds only because every argument below is a
// namespace-scope QPointer that outlives the static list.
template <typename Window> AdminWindow window(QPointer<Window>& kept, const char* name) {
    return {QString::fromLatin1(name),
            [&kept](QWidget* parent) -> QDialog* { return &windowOnce(kept, parent); }};
}

} // namespace

// The list is initialised on the first call, and every later call returns that same list of eleven
// entries.
const QList<AdminWindow>& adminWindows() {
    static const QList<AdminWindow> windows = {
        window(F_Xtcs, "F_Xtcs"),       window(F_Admin, "F_Admin"),   window(F_Role, "F_Role"),
        window(F_Ztgl, "F_Ztgl"),       window(F_Backup, "F_Backup"), window(F_Sjql, "F_Sjql"),
        window(F_Skin, "F_Skin"),       window(F_Mryt, "F_Mryt"),     window(F_Rjbz, "F_Rjbz"),
        window(F_PwdModi, "F_PwdModi"), window(F_Xtsd, "F_Xtsd"),
    };
    return windows;
}

// Only the grid-layout hint is installed here.
void installAdminHooks() {
    installGridLayoutHint();
}
