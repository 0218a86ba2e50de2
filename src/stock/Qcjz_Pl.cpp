/*
 * Runs the batch opening-stock dialog. FormActivate looks up the class of the goods chosen in the
 * window, stores it with the warehouse code, and resets the scope to the current class and the
 * quantity to 1. btnOKClick then passes the warehouse, the class (or an empty class for the whole
 * catalogue) and the quantity to batchOpeningBalances. The dialog accepts on every OK outcome, so
 * the caller can learn the count only from btnOKClick's return value.
 */
#include "stock/Qcjz_Pl.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "stock/QcjzLogic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Qcjz_Pl> F_Qcjz_Pl;

TF_Qcjz_Pl::TF_Qcjz_Pl(QWidget* parent)
    : FieldDialog(parent), gcname(namedLabel(this, QStringLiteral("gcname"))),
      comFw(new QComboBox(this)), ckname(namedLabel(this, QStringLiteral("ckname"))),
      tsl(amountEdit(this, QStringLiteral("tsl"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Qcjz_Pl"), QStringLiteral("批量建账"));
    comFw->setObjectName(QStringLiteral("comFw"));
    // Index 0 means the current class and index 1 the whole catalogue; btnOKClick tests the index,
    // not the text.
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("当前类别："), this), 0, 0);
    g->addWidget(gcname, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("建账范围："), this), 1, 0);
    g->addWidget(comFw, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("存入仓库："), this), 2, 0);
    g->addWidget(ckname, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("期初数量："), this), 3, 0);
    g->addWidget(tsl, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("成本价=预设进价"), this), 4, 1);
    g->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    for (const QString& text :
         {QStringLiteral("批量建账时间较长，请耐心等待！"),
          QStringLiteral("说明：成本价格在计算毛利时会用到，建议您正确填写！")}) {
        auto* note = new QLabel(text, this);
        note->setStyleSheet(QStringLiteral("color: #0000c0;"));
        layout->addWidget(note);
    }
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(400, 300);
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_Qcjz_Pl::FormActivate(const QString& goods, const QString& warehouse,
                              const QString& warehouseName) {
    // This is an inner join with jxc_goodsclass, so a goods whose class row is missing yields no
    // row, which leaves m_class empty and the caption blank.
    const auto rows = selectRecords(QStringLiteral("select a.gc_sn,b.gc_name from jxc_goods a,"
                                                   "jxc_goodsclass b where a.gc_sn=b.gc_sn and "
                                                   "a.g_sn=?"),
                                    {goods});
    m_class = rows.isEmpty() ? QString() : rows.first().value(0).toString();
    gcname->setText(rows.isEmpty() ? QString() : rows.first().value(1).toString());
    m_warehouse = warehouse;
    ckname->setText(warehouseName);
    // Every opening resets the scope and the quantity to their starting values.
    comFw->setCurrentIndex(0);
    setQtyEditFormat(*tsl);
    tsl->setValue(1);
    tsl->setFocus();
}

int TF_Qcjz_Pl::btnOKClick() {
    // A goods without a class sets up the whole catalogue only when asked to.
    const bool all = comFw->currentIndex() == 1;
    // For a goods with no class and scope 当前类别, nothing is posted, 0 is returned and the dialog
    // still accepts. Passing the empty class on would widen the batch to every goods item.
    if (!all && m_class.isEmpty()) {
        accept();
        return 0;
    }
    // The quantity is passed as typed; batchOpeningBalances does the rounding.
    const int done = batchOpeningBalances(m_warehouse, all ? QString() : m_class, tsl->value());
    accept();
    return done;
}

void TF_Qcjz_Pl::okPressed() {
    runCommand([this] { btnOKClick(); });
}
