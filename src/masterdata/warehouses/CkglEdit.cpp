/*
 * One dialog class serves both add and modify. Every time it is shown, FormActivate fills it:
 * empty for add, or from the stored row named by m_sn for modify, with the operator tree ticked
 * from the stored list. On save, the fields and the ticked operators go into WarehouseFields for
 * saveWarehouse. The dialog accepts only when a number comes back, which the list then reads
 * through savedSn.
 */
#include "masterdata/warehouses/CkglEdit.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "masterdata/warehouses/CkglLogic.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TF_Ckgl_Add> F_Ckgl_Add;
QPointer<TF_Ckgl_Modi> F_Ckgl_Modi;

TF_CkglEdit::TF_CkglEdit(bool modify, QWidget* parent) : FieldDialog(parent), m_modify(modify) {
    setObjectName(modify ? QStringLiteral("F_Ckgl_Modi") : QStringLiteral("F_Ckgl_Add"));
    setWindowTitle(modify ? QStringLiteral("修改仓库") : QStringLiteral("增加仓库"));
    tname = newLineEdit(this, QStringLiteral("tname"), 32);
    tfzr = newLineEdit(this, QStringLiteral("tfzr"), 16);
    chkTree = new QTreeWidget(this);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    chkTree->setMinimumHeight(120);
    ttele = newLineEdit(this, QStringLiteral("ttele"), 32);
    taddress = newLineEdit(this, QStringLiteral("taddress"), 32);
    tnote = newLineEdit(this, QStringLiteral("tnote"), 64);
    chkDefault = new QCheckBox(QStringLiteral("默认仓库"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    btnOk = namedButton(this, QStringLiteral("btnOk"), QStringLiteral("保存(F5)"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));

    auto* form = new QGridLayout;
    form->setVerticalSpacing(8);
    // Each caption goes in column 0 and its field in column 1, one grid row each; the tree's label
    // is aligned to the top so it sits beside the tree's first line.
    const std::pair<const char*, QWidget*> rows[] = {
        {"仓库名称：", tname}, {"负  责  人：", tfzr},   {"操作员：", chkTree},
        {"联系电话：", ttele}, {"仓库地址：", taddress}, {"备      注：", tnote}};
    int r = 0;
    for (const auto& [caption, field] : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0,
                        field == chkTree ? Qt::AlignRight | Qt::AlignTop : Qt::AlignRight);
        form->addWidget(field, r++, 1);
    }
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkPos);
    flags->addStretch();
    // The two check boxes take the row after the last field, under the field column.
    form->addLayout(flags, r, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnOk, btnExit}));
    setMinimumWidth(400);

    connect(btnOk, &QPushButton::clicked, this, commandSlot(this, &TF_CkglEdit::saveValue));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_CkglEdit::showEvent(QShowEvent* event) {
    // FormActivate runs after the base show handling, so each showing, and not only the first,
    // resets or reloads the fields.
    FieldDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

// Rebuilds the tree from scratch: one root whose caption depends on the mode, then one checkable
// child per name from warehouseOperatorNames, ticked as tickedOperators finds against the stored
// comma list.
void TF_CkglEdit::setTreeValue(const QString& storedNames) {
    chkTree->clear();
    auto* root = new QTreeWidgetItem(
        chkTree, {m_modify ? QStringLiteral("选择负责人") : QStringLiteral("选择操作员")});
    const QStringList names = warehouseOperatorNames();
    const QList<bool> ticked = tickedOperators(names, storedNames);
    for (int i = 0; i < names.size(); ++i) {
        auto* node = new QTreeWidgetItem(root, {names.at(i)});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        // value(i) gives false past the end of the list, so such a node starts unticked.
        node->setCheckState(0, ticked.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    chkTree->expandAll();
}

QList<QTreeWidgetItem*> TF_CkglEdit::operatorNodes() const {
    QList<QTreeWidgetItem*> out;
    // Only the first top-level item is walked, which is the one root setTreeValue creates; an
    // empty tree gives an empty list.
    if (QTreeWidgetItem* root = chkTree->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            out.append(root->child(i));
    return out;
}

void TF_CkglEdit::FormActivate() {
    // Clearing m_saved first makes a dialog closed without saving report an empty savedSn rather
    // than the number from an earlier save.
    m_saved.clear();
    if (!m_modify) {
        for (QLineEdit* e : {tname, ttele, taddress, tnote})
            e->clear();
        chkDefault->setChecked(false);
        chkPos->setChecked(false);
        setTreeValue(QString());
        tname->setFocus();
        return;
    }
    const QSqlRecord r =
        selectRecords(QStringLiteral("select * from jxc_ckxx where ck_sn=?"), {m_sn}).value(0);
    auto field = [&r](const char* name) { return variantText(r.value(QLatin1String(name))); };
    tname->setText(field("ck_name"));
    tfzr->setText(field("ck_fzr"));
    taddress->setText(field("ck_address"));
    ttele->setText(field("ck_tele"));
    tnote->setText(field("ck_note"));
    // The flags are stored as integers, and any non-zero value ticks the box.
    chkDefault->setChecked(r.value(QStringLiteral("ck_default")).toInt() != 0);
    chkPos->setChecked(r.value(QStringLiteral("ck_pos")).toInt() != 0);
    setTreeValue(field("ck_aname"));
    tname->setFocus();
}

void TF_CkglEdit::saveValue() {
    WarehouseFields f;
    f.name = tname->text();
    f.manager = tfzr->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->text();
    f.isDefault = chkDefault->isChecked();
    f.isPos = chkPos->isChecked();
    for (QTreeWidgetItem* node : operatorNodes())
        if (node->checkState(0) == Qt::Checked)
            f.operators.append(node->text(0));
    // An empty sn makes saveWarehouse add a row; on a refusal it returns empty, and the dialog
    // stays open with what was typed.
    const QString sn = saveWarehouse(m_modify ? m_sn : QString(), f, appPrompt());
    if (sn.isEmpty())
        return;
    m_saved = sn;
    accept();
}

void TF_CkglEdit::okPressed() {
    // The base class's OK goes to the same save as btnOk.
    runCommand([this] { saveValue(); });
}
