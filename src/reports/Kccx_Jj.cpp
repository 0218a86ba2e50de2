/*
 * Builds the dialog that edits one goods item's average cost. setGoods fills the read-only labels,
 * remembers the warehouse key and seeds the new-average edit. btnOKClick passes the goods number,
 * that key and the edit's value to editAverageCost. A non-empty text returned from that call is a
 * refusal: it is shown, and the dialog stays open with focus back on the edit. An empty text
 * accepts the dialog. The OK button and F5 run the same command-guarded slot; 退出 and Esc reject.
 */
#include "reports/Kccx_Jj.h"

#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/StockRepair.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Kccx_Jj> F_Kccx_Jj;

namespace {

// A named label in 12-point bold, used for the four values the dialog shows.
QLabel* bold(QWidget* parent, const char* name) {
    QLabel* l = namedLabel(parent, QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Puts the field, then a (元) unit label, in a row that a trailing stretch keeps to the left.
QHBoxLayout* withYuan(QWidget* field, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("(元)"), parent));
    row->addStretch();
    return row;
}

} // namespace

TF_Kccx_Jj::TF_Kccx_Jj(QWidget* parent)
    : QDialog(parent), lblSn(bold(this, "lblSn")), lblName(bold(this, "lblName")),
      lblCk(bold(this, "lblCk")), lblJj(bold(this, "lblJj")), tNew(new NumberEdit(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnClose(namedButton(this, QStringLiteral("btnClose"), QStringLiteral("退出(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Kccx_Jj"), QStringLiteral("修改当前库存均价"));
    tNew->setObjectName(QStringLiteral("tNew"));
    tNew->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tNew->setMinimumWidth(120);
    // Typed with more decimals than money keeps, the average is rounded half up to them once
    // the field is left (3.505 gives 3.51), as the edit stores it.
    tNew->setTypedDecimals(kStoredDecimals);
    connect(tNew, &NumberEdit::typingFinished, this, [this] { tNew->setValue(tNew->value()); });
    // With auto-default off for both buttons, Enter in the edit presses neither; only a click or
    // F5 saves.
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* group = new QGroupBox(QStringLiteral("库存商品信息"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("商品编号："), lblSn);
    form->addRow(QStringLiteral("商品名称："), lblName);
    form->addRow(QStringLiteral("仓库名称："), lblCk);
    form->addRow(QStringLiteral("当前均价："), withYuan(lblJj, group));
    for (QLabel* l : {lblSn, lblName, lblCk, lblJj})
        l->setParent(group);

    auto* newRow = new QHBoxLayout;
    newRow->addWidget(new QLabel(QStringLiteral("新均价："), this));
    newRow->addLayout(withYuan(tNew, this));
    auto* note =
        new QLabel(QStringLiteral("(注意：因为成本均价是由程序累计计算得到，在计算销售毛利的时候"
                                  "会用到。所以，成本均价\n             不建议经常手动修改。)"),
                   this);
    note->setObjectName(QStringLiteral("lblNote"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(newRow);
    layout->addWidget(note);
    layout->addLayout(buttonRow({}, {btnOK, btnClose}));

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx_Jj::btnOKClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, commandSlot(this, &TF_Kccx_Jj::btnOKClick));
    bindKey(this, Qt::Key_Escape, [this] { reject(); });
}

void TF_Kccx_Jj::setGoods(const QString& goods, const QString& name, const QString& warehouseName,
                          const QString& warehouseKey, double average) {
    lblSn->setText(goods);
    lblName->setText(name);
    lblCk->setText(warehouseName);
    // The current average is shown with amountDecimals, while the edit accepts kStoredDecimals
    // when typed.
    lblJj->setText(NumberEdit::numberText(average, amountDecimals));
    // The key is kept for btnOKClick, because the label shows only the warehouse name.
    m_warehouse = warehouseKey;
    // The edit's format is set on every hand-over, before the value is put in, so the seed is
    // shown in that format.
    setAmountEditFormat(*tNew);
    tNew->setValue(average);
    // Focus and full selection let typing replace the seeded average at once.
    tNew->setFocus();
    tNew->selectAll();
}

void TF_Kccx_Jj::btnOKClick() {
    // An empty result means the change was made; any other text is the reason it was not.
    const QString refusal = editAverageCost(lblSn->text(), m_warehouse, tNew->value());
    if (!refusal.isEmpty()) {
        appPrompt().inform(refusal);
        // The dialog stays open so the operator can correct the value.
        tNew->setFocus();
        return;
    }
    // The dialog is accepted only after a successful edit, so its result tells the opener whether
    // the average changed.
    accept();
}
