/*
 * Builds the movement detail window, with its cost and exact-match boxes, its buttons and its
 * banded ledger grid, and runs its queries. Each activation resets the filters, applies any
 * pending one-goods request and queries once. A query turns the controls into a
 * MovementDetailFilter, builds the row and counting statements, and passes them to showRowsAfter
 * with a totals lookup that runs first outside the window's thread. When that lookup yields
 * totals, they become the grid's footer after the shown query has counted. m_activating stops the
 * cost box's toggle from starting a second query during activation.
 */
#include "reports/Jxcmx.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Prompt.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ClassPanel.h"
#include "reports/Jxctj_Tb.h"
#include "reports/LedgerRowUnaudit.h"
#include "reports/ReportKit.h"
#include "reports/StockStatsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// A QPointer, so it reads null once the window is destroyed; both windowOnce calls below receive
// it by reference.
QPointer<TF_Jxcmx> F_Jxcmx;

TF_Jxcmx::TF_Jxcmx(QWidget* parent)
    : MovementWindow(QStringLiteral("F_Jxcmx"), QStringLiteral("进销存明细表"),
                     QStringLiteral("Q_Jxcmx"), "查询(F2)", parent) {
    chkCost = new QCheckBox(QStringLiteral("按成本价统计"), this);
    chkCost->setObjectName(QStringLiteral("chkCost"));
    chkExact = new QCheckBox(QStringLiteral("精确查询"), this);
    chkExact->setObjectName(QStringLiteral("chkExact"));
    lblCostNote = new QLabel(QStringLiteral("不含优惠商品"), this);
    lblCostNote->setObjectName(QStringLiteral("lblCostNote"));
    btnUnaudit = reportButton(this, "btnUnaudit", "取消审核");
    btnSync = reportButton(this, "btnSync", "价格核对");
    PopupMenu1 = new QMenu(this);
    layOut({chkCost, lblCostNote, chkExact}, {btnUnaudit, btnSync, btnExcel, btnPrint});
    const char* goods = "商品信息";
    // The names gl_djh, rksl, rkje, cksl, ckje and cgje must match the keys detailFooterTotals
    // returns, or the supplied totals land on no footer item.
    cxGrid1->setColumns({
        banded(goods, ledgerColumn("gl_djh", "单据号", 115)
                          .withFooter(SummaryKind::Count, QStringLiteral("记录数："))),
        banded(goods, ledgerColumn("gl_kdrq", "开单日期", 125)),
        banded(goods, ledgerColumn("ghs_name", "相关单位", 110)),
        banded(goods, ledgerColumn("g_sn", "商品编号", 75)),
        banded(goods, ledgerColumn("g_name", "商品名称", 120)),
        banded(goods, ledgerColumn("gc_name", "商品类别", 70)),
        banded(goods, ledgerColumn("dw_name", "单位", 40)),
        banded(goods, ledgerColumn("gg_name", "规格型号", 70)),
        banded(goods, ledgerColumn("color_name", "颜色", 50)),
        banded(goods, ledgerColumn("dnote", "单据类型", 85)),
        banded(goods, ledgerColumn("ck_name", "仓库名称", 70)),
        banded("上期", ledgerColumn("gl_sqsl", "数量", 60)),
        banded("上期", ledgerColumn("gl_sqje", "金额", 75)),
        banded("入库", ledgerSum("rksl", "数量", 60)),
        banded("入库", ledgerColumn("rkdj", "单价", 65)),
        banded("入库", ledgerSum("rkje", "金额", 80)),
        banded("出库", ledgerSum("cksl", "数量", 60)),
        banded("出库", ledgerColumn("ckdj", "单价", 65)),
        banded("出库", ledgerSum("ckje", "金额", 80)),
        banded("结存", ledgerColumn("gl_kc", "数量", 60)),
        banded("结存", ledgerColumn("gl_pjjj", "单价", 65)),
        banded("结存", ledgerColumn("gl_kczje", "金额", 80)),
        banded("重估", ledgerSum("cgje", "金额", 80)),
        banded("其他信息", ledgerColumn("a_name", "操作员", 60)),
        banded("其他信息", ledgerColumn("gl_checker", "审核人", 60)),
        banded("其他信息", ledgerColumn("gl_chkrq", "审核日期", 80)),
        banded("其他信息", ledgerColumn("t_ph", "备注", 90)),
    });
    // The colour column starts hidden; it stays in the column list so it can still be shown.
    cxGrid1->setColumnVisible(QStringLiteral("color_name"), false);
    resize(1220, 660);

    QAction* copy = PopupMenu1->addAction(QStringLiteral("复制单据号(&Z)"));
    connect(copy, &QAction::triggered, this, commandSlot([this] {
                // With no current row nothing is copied, and the clipboard keeps its old text.
                if (cxGrid1->currentRow() >= 0)
                    QApplication::clipboard()->setText(
                        variantText(cxGrid1->currentValue(QStringLiteral("gl_djh"))));
            }));
    connect(cxGrid1, &DataGrid::contextMenuRequested, this, commandSlot([this](const QPoint& pos) {
                if (cxGrid1->hasRows())
                    PopupMenu1->popup(pos);
            }));
    // The visibility slot is connected before the query slot, so Qt runs it first and the 重估
    // column and note are set before the rows reload.
    connect(chkCost, &QCheckBox::toggled, this, commandSlot([this] { showCostColumns(); }));
    connect(chkCost, &QCheckBox::toggled, this, commandSlot([this] {
                // During FormActivate, unchecking the box would otherwise query once, and then
                // FormActivate's own btnSearchClick would query a second time.
                if (!m_activating)
                    btnSearchClick();
            }));
    connect(btnUnaudit, &QPushButton::clicked, this, commandSlot([this] { btnUnauditClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot([this] { btnPrintClick(); }));
    connect(btnSync, &QPushButton::clicked, this, commandSlot([this] { btnSyncClick(); }));
}

void TF_Jxcmx::setRequest(const MovementDetailRequest& request) {
    m_request = request;
}

// The order matters: filters are reset first, so a request overrides them and a plain activation
// shows all goods with exact matching off.
void TF_Jxcmx::FormActivate() {
    m_activating = true;
    resetFilters();
    chkExact->setChecked(false);
    // The request is used only once: it is reset below, so the next activation without setRequest
    // shows the ordinary 进销存明细表.
    if (m_request) {
        // Opened for one goods item: its number matched exactly.
        tkey->setText(m_request->goodsSn);
        chkExact->setChecked(true);
        setWindowTitle(QStringLiteral("商品库存明细表(") + m_request->goodsName + QLatin1Char(')'));
        // An invalid date leaves the date that resetFilters set.
        if (m_request->from.isValid())
            tdate1->setDate(m_request->from);
        if (m_request->to.isValid())
            tdate2->setDate(m_request->to);
        if (!m_request->warehouse.isEmpty()) {
            // A warehouse number not found in the combo leaves the selection resetFilters chose.
            const int i = comCk->findData(m_request->warehouse);
            if (i >= 0)
                comCk->setCurrentIndex(i);
        }
        m_request.reset();
    } else {
        setWindowTitle(QStringLiteral("进销存明细表"));
    }
    chkCost->setChecked(false);
    btnSearchClick();
    // The formats and rights-based visibility are applied after the query is started.
    applyFormatsAndVisibility();
    m_activating = false;
}

void TF_Jxcmx::applyFormatsAndVisibility() {
    setFormats({QStringLiteral("gl_sqje"), QStringLiteral("rkdj"), QStringLiteral("rkje"),
                QStringLiteral("ckdj"), QStringLiteral("ckje"), QStringLiteral("gl_pjjj"),
                QStringLiteral("gl_kczje"), QStringLiteral("cgje")},
               {QStringLiteral("gl_sqsl"), QStringLiteral("rksl"), QStringLiteral("cksl"),
                QStringLiteral("gl_kc")});
    // Without purchase-price rights, the opening, inbound and closing money columns and the cost
    // box are hidden; printing needs both purchase and sales rights.
    showColumns(*cxGrid1,
                {QStringLiteral("gl_sqje"), QStringLiteral("rkdj"), QStringLiteral("rkje"),
                 QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje")},
                canSeePurchasePrice);
    chkCost->setVisible(canSeePurchasePrice);
    showColumns(*cxGrid1, {QStringLiteral("ckdj"), QStringLiteral("ckje")}, canSeeSalesPrice);
    showColumns(*cxGrid1, {QStringLiteral("t_ph")}, showsGoodsNote());
    btnPrint->setEnabled(canSeePurchasePrice && canSeeSalesPrice);
    showCostColumns();
}

void TF_Jxcmx::showCostColumns() {
    // At cost the revaluations are shown, and the discount item is left out.
    const bool atCost = chkCost->isChecked() && canSeePurchasePrice;
    showColumns(*cxGrid1, {QStringLiteral("cgje")}, atCost);
    lblCostNote->setVisible(atCost);
}

MovementDetailFilter TF_Jxcmx::filter() const {
    MovementDetailFilter f{reportDate(tdate1), reportDate(tdate2)};
    f.classSn = classPanel->currentSn();
    f.key = tkey->text();
    f.exact = chkExact->isChecked();
    f.warehouse = warehouse();
    f.atCost = chkCost->isChecked();
    return f;
}

// Each statement builder appends to its own bind list, so the row query and the counting query
// take separate lists.
void TF_Jxcmx::btnSearchClick() {
    const MovementDetailFilter f = filter();
    QVariantList binds;
    const QString sql = movementDetailSql(f, binds);
    QVariantList countingBinds;
    const QString counting = movementDetailCountingSql(f, countingBinds);
    // Over a long period the count and the footer's totals come from the month-end balances,
    // rather than when the rows are counted; they are sought outside the window's thread (a
    // while when the months are not all built yet), and the rows shown when they are in.
    auto totals = std::make_shared<std::optional<MovementDetailTotals>>();
    showRowsAfter(
        [totals, f] { *totals = movementDetailTotals(f); },
        [window = QPointer(this), totals] {
            TF_Jxcmx* const w = window.data();
            // The window may have closed while the lookup ran; with no totals the grid keeps
            // whatever the counting query gives.
            if (!w || !*totals)
                return;
            // Given once the rows are shown (the grid drops a result's totals when
            // the next one comes).
            connect(
                &w->shownQuery(), &PagedQueryModel::counted, w,
                [grid = w->cxGrid1, totals] { grid->setQueryTotals(detailFooterTotals(**totals)); },
                Qt::SingleShotConnection);
        },
        sql, binds, counting, countingBinds);
}

// The unaudit acts on the current row's document number and partner name; the list is queried
// again only when the call reports UnpostOutcome::Unposted.
void TF_Jxcmx::btnUnauditClick() {
    if (cxGrid1->currentRow() < 0)
        return;
    const QString number = variantText(cxGrid1->currentValue(QStringLiteral("gl_djh")));
    const QString partner = variantText(cxGrid1->currentValue(QStringLiteral("ghs_name")));
    if (unauditLedgerRow(number, partner, appPrompt()) == UnpostOutcome::Unposted)
        btnSearchClick(); // the document's ledger rows are gone
}

// An empty grid opens no sync dialog; the list reloads only if the dialog reports that it ran.
void TF_Jxcmx::btnSyncClick() {
    if (!cxGrid1->hasRows())
        return;
    auto& dialog = windowOnce(F_Jxctj_Tb, this);
    dialog.exec();
    if (dialog.ran())
        btnSearchClick();
}

void TF_Jxcmx::btnPrintClick() {
    printGrid(QStringLiteral("jxcmxb"));
}

// The row count goes on gl_djh, the item that carries the Count footer; cgje gets a null QVariant
// when no revaluation was computed, which happens whenever the filter is not at cost.
QHash<QString, QVariant> detailFooterTotals(const MovementDetailTotals& t) {
    return {{QStringLiteral("gl_djh"), t.rows},
            {QStringLiteral("rksl"), t.inQty},
            {QStringLiteral("rkje"), t.inAmount},
            {QStringLiteral("cksl"), t.outQty},
            {QStringLiteral("ckje"), t.outAmount},
            {QStringLiteral("cgje"), t.revaluation ? QVariant(*t.revaluation) : QVariant()}};
}

// The request must be set before exec, because only the next FormActivate reads it, and it is
// cleared there.
void openMovementDetail(QWidget* parent, const MovementDetailRequest& request) {
    auto& dialog = windowOnce(F_Jxcmx, parent);
    dialog.setRequest(request);
    dialog.exec();
}
