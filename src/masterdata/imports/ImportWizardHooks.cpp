/*
 * Connects the goods catalogue hooks and the partner list's import opener to lambdas that fetch a
 * window kept in a global and run it modally. The window is placed under the opener's top-level
 * window when an opener is given.
 */
#include "masterdata/imports/ImportWizardHooks.h"

#include "masterdata/goods/GoodsWindowHooks.h"
#include "masterdata/imports/Ghsgl_Import.h"
#include "masterdata/imports/Khgl_Import.h"
#include "masterdata/imports/Spxxgl_Import.h"
#include "masterdata/imports/Spxxgl_PlImport.h"
#include "masterdata/labels/Tmdy.h"
#include "masterdata/partners/PartnerList.h"
#include "platform/widgets/WindowOnce.h"

namespace {

// The window of a global, made on first use under the opener's window.
template <typename Window> Window& windowOf(QPointer<Window>& global, QWidget* opener) {
    return windowOnce(global, opener ? opener->window() : nullptr);
}

} // namespace

void installImportWindows() {
    GoodsWindowHooks& goods = goodsWindowHooks();
    goods.openGoodsImport = [](QWidget* parent) { windowOf(F_Spxxgl_Import, parent).exec(); };
    goods.openBarcodeLabels = [](QWidget* parent) { windowOf(F_Tmdy, parent).exec(); };
    goods.openBomImport = [](QWidget* parent, const BomOwner& owner) {
        // The owner is set on the kept window before each exec, so every opening works on the
        // owner of the editor that asked for it.
        TF_Spxxgl_PlImport& w = windowOf(F_Spxxgl_PlImport, parent);
        w.setOwner(owner);
        w.exec();
    };
    TF_PartnerList::importOpener() = [](PartyKind kind, QWidget* parent) {
        // Any kind other than Supplier opens the customer import.
        if (kind == PartyKind::Supplier)
            windowOf(F_Ghsgl_Import, parent).exec();
        else
            windowOf(F_Khgl_Import, parent).exec();
    };
}
