#include "reports/Jxchz.h"

#include "dataaccess/KeptWrites.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/ClassPanel.h"
#include "reports/JxchzLogic.h"
#include "reports/ReportKit.h"
#include "reports/StockStatsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

QPointer<TF_Jxchz> F_Jxchz;

namespace {

// The summary the window runs as it opens, among the kept writes.
const QString kOpeningSummary = QStringLiteral("summary");

} // namespace

TF_Jxchz::TF_Jxchz(QWidget* parent)
    : MovementWindow(QStringLiteral("F_Jxchz"), QStringLiteral("进销存汇总表"),
                     QStringLiteral("Q_Jxchz"), "汇总(F2)", parent) {
    chkPeriod = new QCheckBox(QStringLiteral("统计本期"), this);
    chkPeriod->setObjectName(QStringLiteral("chkPeriod"));
    chkCost = new QCheckBox(QStringLiteral("按成本价统计"), this);
    chkCost->setObjectName(QStringLiteral("chkCost"));
    lblCostNote = new QLabel(QStringLiteral("不含优惠商品"), this);
    lblCostNote->setObjectName(QStringLiteral("lblCostNote"));
    layOut({chkPeriod, chkCost, lblCostNote}, {btnExcel, btnPrint});
    const char* goods = "商品信息";
    cxGrid1->setColumns({
        banded(goods, ledgerColumn("g_sn", "商品编号", 85)
                          .withFooter(SummaryKind::Text, QStringLiteral("记录数："))),
        banded(goods, ledgerColumn("g_name", "商品名称", 150).withFooter(SummaryKind::Count)),
        banded(goods, ledgerColumn("dw_name", "单位", 45)),
        banded(goods, ledgerColumn("gg_name", "规格型号", 80)),
        banded(goods, ledgerColumn("color_name", "颜色", 50)),
        banded(goods, ledgerColumn("gc_name", "类别名称", 80)),
        banded("上期结存", ledgerSum("gl_kc", "数量", 75)),
        banded("上期结存", ledgerSum("gl_kczje", "金额", 90)),
        banded("本期入库", ledgerSum("rksl", "数量", 75)),
        banded("本期入库", ledgerSum("rkzje", "金额", 90)),
        banded("本期出库", ledgerSum("cksl", "数量", 75)),
        banded("本期出库", ledgerSum("ckzje", "金额", 90)),
        banded("期末存量", ledgerSum("glkc", "数量", 75)),
        banded("期末存量", ledgerSum("glkczje", "金额", 90)),
        banded("本期重估", ledgerSum("cgje", "金额", 90)),
    });
    cxGrid1->setColumnVisible(QStringLiteral("color_name"), false);
    resize(1290, 640);
    // Shown before the summary runs again.
    connect(chkCost, &QCheckBox::toggled, this, commandSlot([this] { showCostColumns(); }));
    for (QCheckBox* box : {chkPeriod, chkCost})
        connect(box, &QCheckBox::toggled, this, commandSlot([this] {
                    if (!m_activating)
                        btnSearchClick();
                }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot([this] { btnPrintClick(); }));
}

void TF_Jxchz::FormActivate() {
    m_activating = true;
    resetFilters();
    chkPeriod->setChecked(true);
    chkCost->setChecked(false);
    applyFormatsAndVisibility();
    // The summary writes the operator's scratch rows: while another program holds the write
    // lock it follows once the lock frees, the window open meanwhile. Its rows are shown once
    // they are committed.
    const auto show = std::make_shared<std::function<void()>>();
    KeptWrites::run(*this, kOpeningSummary,
                    {.write = [this, show] { *show = summarise(); },
                     .then = [show] { (*show)(); },
                     .mayRun = [this] { return betweenCommands(*this); },
                     .cache = Transaction::Cache::Reading});
    m_activating = false;
}

void TF_Jxchz::done(int result) {
    KeptWrites::drop(*this, kOpeningSummary);
    MovementWindow::done(result);
}

void TF_Jxchz::applyFormatsAndVisibility() {
    setFormats({QStringLiteral("gl_kczje"), QStringLiteral("rkzje"), QStringLiteral("ckzje"),
                QStringLiteral("glkczje"), QStringLiteral("cgje")},
               {QStringLiteral("gl_kc"), QStringLiteral("rksl"), QStringLiteral("cksl"),
                QStringLiteral("glkc")});
    showColumns(*cxGrid1,
                {QStringLiteral("gl_kczje"), QStringLiteral("rkzje"), QStringLiteral("glkczje")},
                canSeePurchasePrice);
    chkCost->setVisible(canSeePurchasePrice);
    showColumns(*cxGrid1, {QStringLiteral("ckzje")}, canSeeSalesPrice);
    btnPrint->setEnabled(canSeePurchasePrice && canSeeSalesPrice);
    showCostColumns();
}

void TF_Jxchz::showCostColumns() {
    // At cost the revaluations are shown, and the discount item is left out.
    const bool atCost = chkCost->isChecked() && canSeePurchasePrice;
    showColumns(*cxGrid1, {QStringLiteral("cgje")}, atCost);
    lblCostNote->setVisible(atCost);
}

MovementSummaryFilter TF_Jxchz::filter() const {
    MovementSummaryFilter f{reportDate(tdate1), reportDate(tdate2)};
    f.classSn = classPanel->currentSn();
    f.key = tkey->text();
    f.warehouse = warehouse();
    f.periodOnly = chkPeriod->isChecked();
    f.atCost = chkCost->isChecked() && canSeePurchasePrice;
    return f;
}

void TF_Jxchz::btnSearchClick() {
    // The operator's own summary waits for the lock where need be, as a save does.
    KeptWrites::drop(*this, kOpeningSummary);
    summarise()();
}

std::function<void()> TF_Jxchz::summarise() {
    const MovementSummaryFilter f = filter();
    QVariantList binds;
    const QString sql = movementSummarySql(f, operatorName, binds);
    auto collection = std::make_shared<MovementSummaryCollection>(f, operatorName);
    if (!collection->readsAside()) {
        // The kept balances folded with the period's rows in the scratch table: short periods.
        collection->write();
        return [this, sql, binds] { showRowsInOrder(sql, binds); };
    }
    // Read outside the window's thread, which stays free meanwhile; the scratch rows are
    // written when the reading is in.
    return [this, collection, sql, binds] {
        showRowsInOrderAfter([collection] { collection->read(); },
                             [collection] { collection->write(); }, sql, binds);
    };
}

void TF_Jxchz::btnPrintClick() {
    printGrid(QStringLiteral("jxchzb"));
}
