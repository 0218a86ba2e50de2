/*
 * Wires the default document hooks, each to a function that opens one shared dialog through
 * windowOnce, runs it modally and turns what the dialog kept into the hook's result. documentHooks
 * builds the struct on its first call and returns that same instance every time, so a member the
 * program or a test overwrites is what every later caller gets.
 */
#include "documents/DocumentHooks.h"

#include "documents/DocKind.h"
#include "documents/DocWidgets.h"

#include "admin/PrinSele.h"
#include "masterdata/employees/HandlerCombo.h"
#include "masterdata/employees/User2.h"
#include "masterdata/goods/Cgjh_Goods_Add.h"
#include "masterdata/goods/GoodsEditor.h"
#include "masterdata/goods/Spxxgl_Add.h"
#include "masterdata/partners/PartnerEdit.h"

#include <QComboBox>
#include <QPointer>

namespace {

// Kinds with quickNewGoods get the quick dialog with no context, and the others get the fuller
// dialog told the kind's tag. In both cases the result is newGoodsSn read after exec returns,
// whatever the dialog's outcome.
QString addGoods(QWidget* parent, const DocKind& kind) {
    if (kind.quickNewGoods) {
        // A static QPointer keeps one dialog across calls, and it reads null once that dialog has
        // been destroyed.
        static QPointer<TF_Cgjh_Goods_Add> quick;
        TF_Cgjh_Goods_Add& dialog = windowOnce(quick, parent);
        dialog.exec();
        return dialog.newGoodsSn();
    }
    static QPointer<TF_Spxxgl_Add> kept;
    TF_Spxxgl_Add& dialog = windowOnce(kept, parent);
    GoodsDialogContext context;
    context.docContext = kind.tag;
    dialog.setContext(context);
    dialog.exec();
    return dialog.newGoodsSn();
}

// Any kind other than "kh" opens the supplier dialog. A save is detected only by a non-empty
// savedSn after exec.
bool addParty(QWidget* parent, const QString& kind) {
    if (kind == u"kh") {
        TF_Khgl_Add& dialog = windowOnce(F_Khgl_Add, parent);
        dialog.exec();
        return !dialog.savedSn().isEmpty();
    }
    TF_Ghsgl_Add& dialog = windowOnce(F_Ghsgl_Add, parent);
    dialog.exec();
    return !dialog.savedSn().isEmpty();
}

// setPartner runs before exec, so the dialog opens on that party.
bool modifyParty(QWidget* parent, const QString& kind, const QString& sn) {
    if (kind == u"kh") {
        TF_Khgl_Modi& dialog = windowOnce(F_Khgl_Modi, parent);
        dialog.setPartner(sn);
        dialog.exec();
        return !dialog.savedSn().isEmpty();
    }
    TF_Ghsgl_Modi& dialog = windowOnce(F_Ghsgl_Modi, parent);
    dialog.setPartner(sn);
    dialog.exec();
    return !dialog.savedSn().isEmpty();
}

// The caller tag is set only while the picker runs and is emptied afterwards, so the next window
// that opens the shared picker does not see this tag. The handler combo is refilled only when the
// picker is accepted.
void pickHandler(QWidget* parent, const QString& callerTag, QComboBox& handlers) {
    TF_User2& picker = windowOnce(F_User2, parent);
    picker.setCaller(callerTag);
    if (picker.exec() == QDialog::Accepted)
        refillHandlerCombo(handlers, callerTag, picker.chosenName());
    picker.setCaller(QString());
}

void choosePrintStyle(QWidget* parent, const QString& printKind) {
    windowOnce(F_PrinSele, parent).choose(printKind);
}

} // namespace

// The function-local static is built once, on first use.
DocumentHooks& documentHooks() {
    static DocumentHooks hooks{addGoods, addParty, modifyParty, pickHandler, choosePrintStyle};
    return hooks;
}
