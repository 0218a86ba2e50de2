#pragma once

#include "reports/JxchzLogic.h"
#include "reports/MovementWindow.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;

// 进销存汇总表: per goods item the balance at the start of a period, what came in and went
// out in it and the balance at its end, each as quantity and amount, for all warehouses or
// one, a class and a key. The figures are collected in the operator's scratch rows of
// jxc_jxchz. Opened by the reports panel (tjgl 2). F2 sums, Esc closes. The summary of the
// opening waits for the write lock another program holds, the window open meanwhile.
class TF_Jxchz : public MovementWindow {
    Q_OBJECT
public:
    explicit TF_Jxchz(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnSearchClick() override; // 汇总(F2)
    void btnPrintClick();
    MovementSummaryFilter filter() const;

    QCheckBox* chkPeriod; // 统计本期
    QCheckBox* chkCost;   // 按成本价统计
    QLabel* lblCostNote;  // at cost: the discount item is left out

protected:
    void done(int result) override;

private:
    // Collects the summary of the filter and answers what shows its rows: over a short period
    // the scratch rows are written here; otherwise nothing is written here, and showing reads
    // them outside the window's thread and writes them once read.
    std::function<void()> summarise();
    void applyFormatsAndVisibility();
    void showCostColumns(); // 本期重估 and the note at cost only
    bool m_activating = false;
};

extern QPointer<TF_Jxchz> F_Jxchz;
