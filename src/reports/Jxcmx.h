#pragma once

#include "reports/JxcmxLogic.h"
#include "reports/MovementWindow.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

// What a caller opens the movement detail on: one goods item (its number matched exactly),
// optionally one warehouse (ck_sn) and a period (the current month to today when not given).
struct MovementDetailRequest {
    QString goodsSn;
    QString goodsName;
    QString warehouse{};
    QDate from{};
    QDate to{};
};

// 进销存明细表: the stock-ledger rows of a period with the balance before each row, its
// inbound or outbound figures and the balance after it, by warehouse and goods item. From a
// row the operator cancels the audit of its document (取消审核). Opened by the reports panel
// (tjgl 1) for all goods, or through openMovementDetail for one goods item (caption
// "商品库存明细表(<name>)"). F2 queries, Esc closes.
class TF_Jxcmx : public MovementWindow {
    Q_OBJECT
public:
    explicit TF_Jxcmx(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnSearchClick() override;
    void btnUnauditClick(); // 取消审核
    void btnPrintClick();
    void btnSyncClick(); // 价格核对: the outbound cost sync, then the list again
    // The next activation shows the request's goods, warehouse and period.
    void setRequest(const MovementDetailRequest& request);
    MovementDetailFilter filter() const;

    QCheckBox* chkCost;  // 按成本价统计
    QCheckBox* chkExact; // 精确查询
    QLabel* lblCostNote; // at cost: the discount item is left out
    QPushButton* btnUnaudit;
    QPushButton* btnSync; // 价格核对
    QMenu* PopupMenu1;

private:
    void applyFormatsAndVisibility();
    void showCostColumns(); // 重估 and the note at cost only

    bool m_activating = false;
    std::optional<MovementDetailRequest> m_request;
};

extern QPointer<TF_Jxcmx> F_Jxcmx;

// The detail grid's footer items of its rows' count and totals (DataGrid::setQueryTotals).
QHash<QString, QVariant> detailFooterTotals(const MovementDetailTotals& totals);

// Opens the movement detail (created once, kept) modally on one goods item.
void openMovementDetail(QWidget* parent, const MovementDetailRequest& request);
