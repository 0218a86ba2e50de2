/*
 * Lists the goods whose stock quantity disagrees with the ledger's balance in the chosen
 * warehouse, and leads to the recalculation (TF_Kccx_Js) and stock sync (TF_Kccx_Tb) windows and
 * an export. Each query saves the warehouse and key it ran with in m_warehouse and m_key, so the
 * sync window gets the filter of the list on screen rather than whatever the fields hold later.
 * The rows live in the data module's shared Q_GhsDjFk query, which the grid shows and which is
 * closed when the dialog ends. Each show refills the warehouses and then queries once, with
 * m_activating keeping the combo's change signal from querying during that refill.
 */
#include "reports/Kccx_Hd.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/StockRepair.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Kccx_Js.h"
#include "reports/Kccx_Tb.h"
#include "reports/ReportKit.h"
#include "reports/ReportQueries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// QPointer nulls itself when the dialog is destroyed, so holders can test it before use.
QPointer<TF_kccx_Hd> F_kccx_Hd;

namespace {

// Buttons are not auto-default, so Enter in tKey runs the search through returnPressed only and
// does not also press a focused button.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setAutoDefault(false);
    return b;
}

// A field the grid carries without showing it, with no caption.
GridColumn hidden(const char* field) {
    GridColumn c = listColumn(QString::fromLatin1(field), {});
    c.visible = false;
    return c;
}

// Two decimals with a minus sign for negatives, used by both quantity columns and their footer
// sums.
const QString kQtyFormat = QStringLiteral("0.00;-0.00");

} // namespace

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent)
    : QDialog(parent), tKey(namedEdit(this, QStringLiteral("tKey"))), comCk(new QComboBox(this)),
      btnSearch(button(this, "btnSearch", "查询(F2)")), btnJs(button(this, "btnJs", "重新计算")),
      btnTb(button(this, "btnTb", "库存同步")), btnExcel(button(this, "btnExcel", "导出")),
      btnClose(button(this, "btnClose", "退出")), cxGrid1(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_kccx_Hd"));
    setWindowTitle(QStringLiteral("库存核对"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(110);
    refuseSqlCharacters(tKey);
    setPlaceholder(tKey, QStringLiteral("回车键开始查询"));
    tKey->setMinimumWidth(160);

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Both quantities sum in the footer so the totals of current stock and ledger balance can be
    // compared, while the number column's footer counts the rows.
    GridColumn stock = listColumn(QStringLiteral("kc_sl"), QStringLiteral("当前库存"), 90);
    stock.format = kQtyFormat;
    stock.withFooter(SummaryKind::Sum, {}, kQtyFormat);
    GridColumn ledger = listColumn(QStringLiteral("gl_kc"), QStringLiteral("结存数量"), 90);
    ledger.format = kQtyFormat;
    ledger.withFooter(SummaryKind::Sum, {}, kQtyFormat);
    cxGrid1->setColumns({
        listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        listColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        listColumn(QStringLiteral("ck_name"), QStringLiteral("所在仓库"), 100),
        stock,
        ledger,
        hidden("g_jm"),
        hidden("g_pjjj"),
        hidden("ck_sn"),
        hidden("gl_kczje"),
    });
    cxGrid1->setFooterVisible(true);

    auto* notes = new QVBoxLayout;
    for (const char* text :
         {"说明：", "下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。",
          "出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。",
          "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"})
        notes->addWidget(new QLabel(QString::fromUtf8(text), this));
    auto* filter = new QHBoxLayout;
    filter->addWidget(
        new QLabel(QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称："), this));
    filter->addWidget(tKey);
    filter->addWidget(new QLabel(QStringLiteral("当前仓库"), this));
    filter->addWidget(comCk);
    filter->addWidget(btnSearch);
    filter->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(notes);
    layout->addLayout(filter);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttonRow({}, {btnJs, btnTb, btnExcel, btnClose}));
    resize(900, 560);

    const auto search = commandSlot([this] { btnSearchClick(); });
    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tKey, &QLineEdit::returnPressed, this, search);
    // Picking a warehouse queries at once, except while FormActivate refills the combo with
    // m_activating set.
    connect(comCk, &QComboBox::currentIndexChanged, this, commandSlot([this] {
                if (!m_activating)
                    btnSearchClick();
            }));
    connect(btnJs, &QPushButton::clicked, this, commandSlot(this, &TF_kccx_Hd::btnJsClick));
    connect(btnTb, &QPushButton::clicked, this, commandSlot(this, &TF_kccx_Hd::btnTbClick));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot(this, &TF_kccx_Hd::btnExcelClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// The window borrows the data module's shared Q_GhsDjFk query, and done closes it so its rows are
// not kept once the window ends.
DmQuery& TF_kccx_Hd::list() const {
    return F_DataModule->query(QStringLiteral("Q_GhsDjFk"));
}

// The warehouse of the last query, not the combo's current choice.
QString TF_kccx_Hd::warehouseKey() const {
    return m_warehouse;
}

void TF_kccx_Hd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, so reopening the window clears the key and reads the list again.
    runCommand([this] { FormActivate(); });
}

void TF_kccx_Hd::done(int result) {
    list().close();
    QDialog::done(result);
}

// The combo is refilled while m_activating is set, so its index changes start no query, and the
// single query runs after the flag is cleared.
void TF_kccx_Hd::FormActivate() {
    m_activating = true;
    tKey->clear();
    fillReportWarehouses(*comCk);
    cxGrid1->setColumnVisible(QStringLiteral("color_name"), showsColour());
    m_activating = false;
    btnSearchClick();
    tKey->setFocus();
}

void TF_kccx_Hd::btnSearchClick() {
    // With an empty combo nothing is queried and the grid keeps what it showed.
    if (comCk->currentIndex() < 0)
        return;
    // Saved before the query so that btnTbClick hands the sync window the same warehouse and key
    // the list was read with.
    m_warehouse = getComboKey(*comCk, comCk->currentIndex());
    m_key = tKey->text();
    QVariantList binds;
    const QString sql = stockCheckSql(m_warehouse, m_key, binds);
    // Each stock row seeks its pair's last ledger row: the list is read aside, whole (it lists
    // only what differs), and the window answers meanwhile.
    openReportRowsAside(*cxGrid1, list(), sql, binds, PagedQueryModel::Limits());
    showModel(*cxGrid1, &list());
}

void TF_kccx_Hd::btnJsClick() {
    auto& dialog = windowOnce(F_Kccx_Js, this);
    dialog.exec();
    // The list is reread only when the recalculation ran, since that changes the balances compared
    // here.
    if (dialog.ran())
        btnSearchClick();
}

void TF_kccx_Hd::btnTbClick() {
    // An empty list means nothing differs, so the sync window is not opened.
    if (list().recordCount() == 0)
        return;
    auto& dialog = windowOnce(F_Kccx_Tb, this);
    dialog.setList(m_warehouse, m_key);
    dialog.exec();
    if (dialog.ran())
        btnSearchClick();
}

void TF_kccx_Hd::btnExcelClick() {
    // Nothing to export when no row differs.
    if (list().recordCount() == 0)
        return;
    cxGrid1->exportWithDialog(appPrompt());
}
