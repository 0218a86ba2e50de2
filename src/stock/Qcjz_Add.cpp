/*
 * Builds and runs the single-item opening-stock dialog. The constructor lays out read-only goods
 * labels and the quantity and cost edits. showForm fills them for one goods and warehouse and
 * remembers the balance and the mode. saveValue sends the edited figures to addOpeningBalance or
 * modifyOpeningBalance. The dialog closes only when the write succeeds, so a refusal leaves it
 * open with the typed values. Both the OK button and okPressed reach the same saveValue through
 * the command wrappers.
 */
#include "stock/Qcjz_Add.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

// Because this is a QPointer, it becomes null once the dialog is destroyed.
QPointer<TF_Qcjz_Add> F_Qcjz_Add;

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent)
    : FieldDialog(parent), gsn(namedLabel(this, QStringLiteral("gsn"))),
      gname(namedLabel(this, QStringLiteral("gname"))),
      dwname(namedLabel(this, QStringLiteral("dwname"))),
      ckname(namedLabel(this, QStringLiteral("ckname"))),
      tsl(amountEdit(this, QStringLiteral("tsl"))), tcbj(amountEdit(this, QStringLiteral("tcbj"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Qcjz_Add"), QStringLiteral("库存商品期初建帐"));
    // Auto-default is turned off, so neither button becomes the dialog's default just by taking
    // focus.
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    auto* info = new QGroupBox(QStringLiteral("商品情况"), this);
    auto* g = new QGridLayout(info);
    int row = 0;
    // The label widgets were created in the initializer list and are only placed here, one grid
    // row per caption.
    for (const auto& [caption, label] : {std::pair{QStringLiteral("商品编号："), gsn},
                                         std::pair{QStringLiteral("商品名称："), gname},
                                         std::pair{QStringLiteral("单        位："), dwname},
                                         std::pair{QStringLiteral("存入仓库："), ckname}}) {
        g->addWidget(new QLabel(caption, info), row, 0);
        g->addWidget(label, row++, 1);
    }
    g->setColumnStretch(1, 1);
    auto* input = new QGridLayout;
    input->addWidget(new QLabel(QStringLiteral("期初数量："), this), 0, 0);
    input->addWidget(tsl, 0, 1);
    input->addWidget(new QLabel(QStringLiteral("成本价："), this), 1, 0);
    input->addWidget(tcbj, 1, 1);
    input->addWidget(new QLabel(QStringLiteral("(元)"), this), 1, 2);
    auto* note =
        new QLabel(QStringLiteral("说明：成本价格在计算毛利时会用到，建议您正确填写！"), this);
    note->setStyleSheet(QStringLiteral("color: #0000c0;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(input);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(400, 300);
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { saveValue(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_Qcjz_Add::showForm(const QString& flag, const OpeningStock& balance,
                           const QString& warehouseName) {
    btnFlag = flag;
    m_balance = balance;
    // The edit formats are applied on every call, before any value is set.
    setQtyEditFormat(*tsl);
    setAmountEditFormat(*tcbj);
    const auto goods = selectRecords(
        QStringLiteral("select g_sn,g_name,dw_name from jxc_goods where g_sn=?"), {balance.goods});
    gsn->setText(balance.goods);
    // A missing goods row leaves the name and unit blank instead of failing.
    gname->setText(goods.isEmpty() ? QString() : goods.first().value(1).toString());
    dwname->setText(goods.isEmpty() ? QString() : goods.first().value(2).toString());
    ckname->setText(warehouseName);
    // Only modify mode loads the stored quantity and keeps oldSl and OldCbj; the cost edit is set
    // from balance.cost in both modes.
    if (flag == u"2") {
        tsl->setValue(balance.qty);
        oldSl = balance.qty;
        OldCbj = balance.cost;
    }
    tcbj->setValue(balance.cost);
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Qcjz_Add::saveValue() {
    // The goods and warehouse keys come from the balance stored by showForm, not from the labels;
    // only the quantity and cost are read from the edits. Any flag other than "2" adds.
    OpeningStock b = m_balance;
    b.qty = tsl->value();
    b.cost = tcbj->value();
    const bool written =
        btnFlag == u"2" ? modifyOpeningBalance(b, appPrompt()) : addOpeningBalance(b, appPrompt());
    if (written)
        accept();
    return written;
}

void TF_Qcjz_Add::okPressed() {
    // Runs the same save as the OK button's commandSlot.
    runCommand([this] { saveValue(); });
}
