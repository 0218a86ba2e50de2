#include "production/Scrk_Sele.h"

#include "documents/DocWidgets.h"
#include "engine/ProductionPosting.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/ScrkLogic.h"

#include <QLabel>
#include <QLineEdit>

QPointer<TF_Scrk_Sele> F_Scrk_Sele;

TF_Scrk_Sele::TF_Scrk_Sele(QWidget* parent) : LineDialog(scrkKind(), parent) {
    setObjectName(QStringLiteral("F_Scrk_Sele"));
    cxGridView->hide();
    priceEdit->setTypedDecimals(kStoredDecimals);
    // The total follows the typed cost or quantity with every decimal it has.
    for (NumberEdit* e : {priceEdit, tsl})
        connect(e, &NumberEdit::valueEdited, this, [this] {
            if (!m_loading)
                tzje->setExactValue(m_entry.amount());
        });
    resize(560, 300);
}

void TF_Scrk_Sele::showAmounts() {
    LineDialog::showAmounts();
    tzje->setExactValue(m_entry.amount());
}

void TF_Scrk_Sele::afterActivate(const LineDialogContext& context) {
    // A goods just picked starts at one unit.
    if (context.mode == LineDialogMode::PickerAdd)
        loadEntry(m_entry.price(), 1);
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Scrk_Sele::btnOKClick() {
    if (sameAt(m_entry.qty(), 0, tsl->decimals())) {
        appPrompt().inform(QStringLiteral("数量不能为0！"));
        return false;
    }
    // The total is stored as shown: a typed total stays, whatever its unit cost rounds to.
    storeLine(currentLine());
    return true;
}

TF_Scrk_Sele* scrkLineDialog(QWidget* parent, const DocKind& kind) {
    TF_Scrk_Sele& dialog = windowOnce(F_Scrk_Sele, parent);
    dialog.setKind(kind);
    return &dialog;
}
