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

namespace {

template <typename Window> AdminWindow window(const char* name) {
    return {QString::fromLatin1(name), [](QWidget* parent) { return new Window(parent); }};
}

} // namespace

const QList<AdminWindow>& adminWindows() {
    static const QList<AdminWindow> windows = {
        window<TF_Xtcs>("F_Xtcs"),       window<TF_Admin>("F_Admin"),   window<TF_Role>("F_Role"),
        window<TF_Ztgl>("F_Ztgl"),       window<TF_Backup>("F_Backup"), window<TF_Sjql>("F_Sjql"),
        window<TF_Skin>("F_Skin"),       window<TF_Mryt>("F_Mryt"),     window<TF_Rjbz>("F_Rjbz"),
        window<TF_PwdModi>("F_PwdModi"), window<TF_Xtsd>("F_Xtsd"),
    };
    return windows;
}

void installAdminHooks() {
    installGridLayoutHint();
}
