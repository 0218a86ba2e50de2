/*
 * Builds the dialog for one bill-of-materials line and stores what it edits. The dialog shows a
 * form of the component's goods details above a quantity box. setContext must run before exec,
 * because btnOKClick reads the stored context. That context decides whether the dialog adds a line
 * for the owner and component or modifies the line with lineId. The dialog closes only when that
 * store reports success.
 */
#include "masterdata/bom/Spxxgl_Sele.h"

#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_Sele::TF_Spxxgl_Sele(QWidget* parent) : GoodsInfoDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Sele"));
    setWindowTitle(QStringLiteral("修改配料"));
    auto* form = new QFormLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {"商品编号：", gsn},        {"商品名称：", gname},  {"规格型号：", ggname},
        {"单        位：", dwname}, {"生产厂商：", gsccs},  {"颜        色：", colorname},
        {"当前库存：", gkc},        {"备        注：", gbz}};
    // The value labels belong to GoodsInfoDialog. The minimum width keeps the value column from
    // collapsing while a label is still empty.
    for (const auto& [caption, value] : rows) {
        value->setMinimumWidth(220);
        form->addRow(QString::fromUtf8(caption), value);
    }
    tsl = newQtyBox(this, QStringLiteral("tsl"));
    form->addRow(QStringLiteral("配料数量："), tsl);
    auto* note =
        newLabel(QStringLiteral("注：配料选择后，生产或销售产品时配料数量将从库存中减去"), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    note->setWordWrap(true);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Sele::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    setupDialogKeys(*this, btnOK);
}

void TF_Spxxgl_Sele::setContext(const BomLineContext& context) {
    m_context = context;
    showGoods(context.component);
    // The quantity format is applied before setValue, so the value shown below already uses it.
    setQtyEditFormat(*tsl);
    setWindowTitle(context.add ? QStringLiteral("添加配料") : QStringLiteral("修改配料"));
    // A new line starts at quantity 1. A modified line shows its stored quantity; for example, 2.5
    // shows as 2.5.
    tsl->setValue(context.add ? 1 : context.quantity);
    tsl->setFocus();
    // With the focus and selection here, the operator can type over the shown quantity at once.
    tsl->selectAll();
}

void TF_Spxxgl_Sele::btnOKClick() {
    const bool ok =
        m_context.add ? addBomLine(m_context.owner, m_context.component, tsl->value(), appPrompt())
                      : modifyBomLine(m_context.lineId, tsl->value(), appPrompt());
    // When the store fails, the dialog stays open with the typed quantity. Any notice goes through
    // the prompt handed to the store.
    if (ok)
        accept();
}
