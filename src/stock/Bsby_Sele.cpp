#include "stock/Bsby_Sele.h"

#include "documents/DocWidgets.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/BsbyLogic.h"

#include <QLabel>
#include <QLineEdit>

QPointer<TF_Bsby_Sele> F_Bsby_Sele;

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : LineDialog(bsKind(), parent) {
    setObjectName(QStringLiteral("F_Bsby_Sele"));
    tsl->setMinimum(-1e12); // a negative quantity turns the document's direction round
    tnote->setMaxLength(64);
    refuseSqlCharacters(tnote);
    cxGridView->hide();
    resize(560, 300);
}

void TF_Bsby_Sele::afterActivate(const LineDialogContext& context) {
    // A goods just picked starts at one unit, whatever the last line was.
    if (context.mode == LineDialogMode::PickerAdd)
        loadEntry(m_entry.price(), 1);
    // The cost comes from the warehouse, never typed.
    for (QWidget* w : {static_cast<QWidget*>(lgpjjj), static_cast<QWidget*>(priceEdit),
                       static_cast<QWidget*>(lzje), static_cast<QWidget*>(tzje),
                       static_cast<QWidget*>(lscjj), static_cast<QWidget*>(gscjj)})
        w->hide();
    // The note is always taken here.
    lnote->show();
    tnote->show();
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Bsby_Sele::btnOKClick() {
    if (sameAt(tsl->value(), 0, tsl->decimals())) {
        appPrompt().inform(QStringLiteral("数量不能为0，重新输入！"));
        return false;
    }
    LineValues line = currentLine();
    line.qty = tsl->value();
    line.amount = lossLineAmount(line.price, line.qty);
    line.note = sanitizeTextLight(tnote->text().trimmed());
    storeLine(line);
    return true;
}

TF_Bsby_Sele* bsbyLineDialog(QWidget* parent, const DocKind& kind) {
    TF_Bsby_Sele& dialog = windowOnce(F_Bsby_Sele, parent);
    dialog.setKind(kind);
    return &dialog;
}
