/*
 * A modal kit chooser. choose runs FormActivate and then exec, and answers m_choice. Typing in
 * tkey filters the kit grid. The current kit row fills the number and name labels and reruns the
 * components query for that kit. btnOKClick refuses through kitChoiceRefusal or stores the choice
 * and accepts. done clears the choice on any other result and closes both shared data-module
 * queries, Q_Goods3 and Q_Plxx. Both queries are opened again on the next FormActivate.
 */
#include "documents/Spxs_Clsele.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "documents/DocWidgets.h"
#include "documents/Spxs_ClseleLogic.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/SearchBox.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<TF_Spxs_Clsele> F_Spxs_Clsele;

namespace {

// The kit list lives in a named query of the shared data module. It is opened in FormActivate and
// closed in done.
DmQuery& kits() {
    return F_DataModule->query(QStringLiteral("Q_Goods3"));
}

DmQuery& components() {
    return F_DataModule->query(QStringLiteral("Q_Plxx"));
}

// These column names are used both when building the grid and when FormActivate toggles the price
// and cost columns.
const QString kPrice = QStringLiteral("g_sj");
const QString kCost = QStringLiteral("g_pjjj");

} // namespace

TF_Spxs_Clsele::TF_Spxs_Clsele(QWidget* parent)
    : QDialog(parent), tkey(namedEdit(this, QStringLiteral("tkey"))),
      cxGridView(new DataGrid(this)), cxGridViewPl(new DataGrid(this)),
      gsn(namedLabel(this, QStringLiteral("gsn"))),
      gname(namedLabel(this, QStringLiteral("gname"))),
      tsl(amountEdit(this, QStringLiteral("tsl"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Spxs_Clsele"), QStringLiteral("商品套料选择"));
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    cxGridView->setColumns({countColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                            textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
                            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
                            amountColumn(kPrice, QStringLiteral("预设售价")),
                            amountColumn(kCost, QStringLiteral("成本价")),
                            qtyColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), 70)});
    cxGridView->setFooterVisible(true);
    cxGridViewPl->setObjectName(QStringLiteral("cxGridViewPl"));
    cxGridViewPl->setColumns(
        {countColumn(QStringLiteral("pl_gsn"), QStringLiteral("配料编号"), 100),
         textColumn(QStringLiteral("g_name"), QStringLiteral("配料名称"), 160),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
         qtyColumn(QStringLiteral("pl_sl"), QStringLiteral("数量"), 70),
         qtyColumn(QStringLiteral("g_kc"), QStringLiteral("当前库存"), 70)});
    cxGridViewPl->setFooterVisible(true);
    setQtyEditFormat(*tsl);
    tsl->setMinimumWidth(90);
    tsl->setMaximumWidth(120);
    gsn->setMinimumWidth(110);
    gname->setMinimumWidth(200);

    auto* search = new QHBoxLayout;
    search->addWidget(docLabel(this, QStringLiteral("请输入套料商品信息查询：")));
    search->addWidget(tkey, 1);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(docLabel(this, QStringLiteral("商品编号：")));
    chosen->addWidget(gsn);
    chosen->addWidget(docLabel(this, QStringLiteral("商品名称：")));
    chosen->addWidget(gname, 1);
    chosen->addWidget(docLabel(this, QStringLiteral("出库套数：")));
    chosen->addWidget(tsl);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitKits"));
    split->addWidget(cxGridView);
    auto* parts = new QWidget(split);
    auto* partsLayout = new QVBoxLayout(parts);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    partsLayout->addWidget(docLabel(parts, QStringLiteral("套料配料明细：")));
    partsLayout->addWidget(cxGridViewPl, 1);
    split->addWidget(parts);
    // The kit list takes three parts of the height and the components take two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(split, 1);
    layout->addLayout(chosen);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(760, 520);

    connect(tkey, &QLineEdit::textChanged, this, commandSlot([this](const QString& text) {
                // When the typed text holds characters the filter drops, only the two-argument
                // dropKeyFilterCharacters runs and the search is not applied to this text.
                // tkeyChange runs only on text that already lacks those characters.
                const QString kept = dropKeyFilterCharacters(text);
                if (kept != text) {
                    dropKeyFilterCharacters(tkey, text);
                    return;
                }
                tkeyChange();
            }));
    // A change of the current row refreshes the labels and components; a double click confirms,
    // just as OK and F5 do.
    connect(cxGridView, &DataGrid::currentRowChanged, this,
            commandSlot([this](int) { cxGridViewCellClick(); }));
    connect(cxGridView, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btnOKClick(); }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxs_Clsele::btnCancelClick));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

std::optional<KitChoice> TF_Spxs_Clsele::choose(const QString& caller) {
    // FormActivate must run before exec, because it resets the choice and opens the kit query.
    FormActivate(caller);
    exec();
    return m_choice;
}

void TF_Spxs_Clsele::FormActivate(const QString& caller) {
    m_caller = caller;
    // The choice is reset so that a previous run's choice cannot be answered again.
    m_choice.reset();
    gsn->clear();
    gname->clear();
    setQtyEditFormat(*tsl);
    tsl->setValue(1);
    // Signals are blocked so that clearing the key does not run tkeyChange; the filter is cleared
    // on the next line instead.
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    cxGridView->setFilter({});
    ColumnRoles kitRoles;
    kitRoles.amounts = {kPrice, kCost};
    kitRoles.quantities = {QStringLiteral("kc_sl")};
    kitRoles.colours = {QStringLiteral("color_name")};
    applyColumnRoles(*cxGridView, kitRoles, true);
    // The caller's column, and that only with the right to see such prices.
    const bool cost = kitShowsCost(caller);
    // A requisition shows cost only with the purchase-price right, and a sale shows the price only
    // with the sales-price right. At most one of the two columns shows, and possibly neither.
    cxGridView->setColumnVisible(kCost, cost && canSeePurchasePrice);
    cxGridView->setColumnVisible(kPrice, !cost && canSeeSalesPrice);
    ColumnRoles partRoles;
    partRoles.quantities = {QStringLiteral("pl_sl"), QStringLiteral("g_kc")};
    applyColumnRoles(*cxGridViewPl, partRoles, true);
    // The kit query is opened after the columns are set. The labels and components then follow
    // whatever row is current once the model is shown.
    openQuery(kits(), kitListSql());
    showModel(*cxGridView, &kits());
    cxGridViewCellClick();
    tkey->setFocus();
}

void TF_Spxs_Clsele::tkeyChange() {
    // The quick search matches name, g_jm, number and model. ensureCurrentRow keeps a row current
    // after filtering, so the labels follow the visible list.
    cxGridView->setFilter(quickSearchFilter({QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                             QStringLiteral("g_sn"), QStringLiteral("gg_name")},
                                            tkey->text()));
    ensureCurrentRow(*cxGridView);
    cxGridViewCellClick();
}

void TF_Spxs_Clsele::cxGridViewCellClick() {
    // With no current row, the components query runs with an empty kit number rather than leaving
    // the previous kit's parts in the grid.
    if (cxGridView->currentRow() < 0) {
        gsn->clear();
        gname->clear();
        showComponents(QString());
        return;
    }
    gsn->setText(variantText(cxGridView->currentValue(QStringLiteral("g_sn"))));
    gname->setText(variantText(cxGridView->currentValue(QStringLiteral("g_name"))));
    showComponents(gsn->text());
}

void TF_Spxs_Clsele::showComponents(const QString& kit) {
    openQuery(components(), kitComponentsSql(), {kit});
    showModel(*cxGridViewPl, &components());
}

bool TF_Spxs_Clsele::btnOKClick() {
    // Without a kit, the dialog stays open and nothing is told to the operator.
    if (cxGridView->currentRow() < 0 || gsn->text().isEmpty())
        return false;
    // kc_sl is the kit's total stock. The stock refusal is checked before the sets, so a stockless
    // kit with 0 sets gets the stock message.
    const QString refusal = kitChoiceRefusal(
        cxGridView->currentValue(QStringLiteral("kc_sl")).toDouble(), tsl->value());
    if (!refusal.isEmpty()) {
        appPrompt().inform(refusal);
        return false;
    }
    // The choice comes from the labels, which cxGridViewCellClick keeps in step with the current
    // row.
    m_choice = KitChoice{gsn->text(), gname->text(), tsl->value()};
    accept();
    return true;
}

void TF_Spxs_Clsele::btnCancelClick() {
    reject();
}

void TF_Spxs_Clsele::done(int result) {
    // Any result but Accepted clears the choice, whether it came from Esc, closing the window or
    // btnCancel.
    if (result != QDialog::Accepted)
        m_choice.reset();
    // Both shared queries are closed on every way out.
    kits().close();
    components().close();
    QDialog::done(result);
}
