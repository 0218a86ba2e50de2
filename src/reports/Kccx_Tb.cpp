/*
 * Builds the 库存同步 dialog. setList records the stock check's warehouse key and search key, and each
 * show resets the direction choice through FormActivate. btnOKClick asks for confirmation, queries
 * the mismatches for the stored keys again and runs syncStock in the chosen direction under
 * runStockTool's progress. setList must come before OK, because the mismatch query uses only those
 * stored keys. ran() reports afterwards whether a sync happened: m_ran is cleared on every show
 * and set only after the sync.
 */
#include "reports/Kccx_Tb.h"

#include "engine/SettledPeriod.h"
#include "engine/StockRepair.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "reports/StockToolDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Kccx_Tb> F_Kccx_Tb;

TF_Kccx_Tb::TF_Kccx_Tb(QWidget* parent)
    : QDialog(parent), comType(new QComboBox(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnClose(namedButton(this, QStringLiteral("btnClose"), QStringLiteral("退出(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Kccx_Tb"), QStringLiteral("库存同步"));
    comType->setObjectName(QStringLiteral("comType"));
    comType->setMinimumWidth(240);
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* group = new QGroupBox(QStringLiteral("库存数据同步说明"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("说明："), group));
    // The text marks its line breaks with a doubled \r, which is replaced by \n for the label.
    auto* note = new QLabel(
        QStringLiteral(
            "1、本功能可以将结存数同步到对应仓库的当前库存中，即是用结存数量替\r\r换对应仓库的"
            "当前库存数量。此方法适用于结存数量是正确的，而当前库存\r\r数量不正确。\r\r2、也"
            "可以将当前库存同步到对应仓库的结存数中，即是用当前库存数量替\r\r换对应仓库的结存"
            "数量。此方法适用于当前库存数量是正确的，而结存数量\r\r不正确。\r\r3、库存同步会"
            "修改数据，并且不可恢复。同步前请做好备份。")
            .replace(QStringLiteral("\r\r"), QStringLiteral("\n")),
        group);
    note->setObjectName(QStringLiteral("lblNote"));
    groupLayout->addWidget(note);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择数据同步方式："), this));
    row->addWidget(comType);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(row);
    layout->addLayout(buttonRow({}, {btnOK, btnClose}));

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Kccx_Tb::btnOKClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Kccx_Tb::setList(const QString& warehouse, const QString& key) {
    m_warehouse = warehouse;
    m_key = key;
}

void TF_Kccx_Tb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show starts again from the first direction with ran() false, even when the dialog
    // object is reused.
    runCommand([this] { FormActivate(); });
}

void TF_Kccx_Tb::FormActivate() {
    m_ran = false;
    // Clearing first keeps a later show from adding the two choices a second time.
    comType->clear();
    comType->addItems({QStringLiteral("用结存数量替换当前库存数量"),
                       QStringLiteral("用当前库存数量替换结存数量")});
    comType->setCurrentIndex(0);
}

void TF_Kccx_Tb::btnOKClick() {
    if (!appPrompt().ask(QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n"
                                        "并且不可恢复。现在是否同步？"))) {
        // Declining closes the dialog as rejected rather than returning to the choice, and ran()
        // stays false.
        reject();
        return;
    }
    // Only index 1 copies the current stock into the ledger; any other index, including -1,
    // replaces the stock with the ledger balance.
    const StockSyncMode mode = comType->currentIndex() == 1 ? StockSyncMode::LedgerFromStock
                                                            : StockSyncMode::StockFromLedger;
    const int synced = runStockTool(
        this, QStringLiteral("正在同步库存数据，请稍候..."), [&](const RepairProgress& progress) {
            // The mismatches are read again at sync time for the stored warehouse and key, not
            // taken from the check's grid.
            return syncStock(stockMismatches(m_warehouse, m_key), mode, progress);
        });
    // m_ran is set before the message and accept, so ran() is true by the time the dialog closes.
    m_ran = true;
    // The rows the sync added to the ledger are dated today (after a settlement's carried rows).
    appPrompt().inform(mode == StockSyncMode::LedgerFromStock && synced > 0
                           ? QStringLiteral("同步完成！同步记录的日期为%1。").arg(appendedRowDate())
                           : QStringLiteral("同步完成！"));
    accept();
}
