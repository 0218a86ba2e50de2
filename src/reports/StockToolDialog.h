#pragma once

#include "engine/StockRepair.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class DateEdit;
class QPushButton;

// The frame of the stock tools that run from a date in a warehouse (the ledger recompute and
// the outbound cost sync): their explanation, the warehouse list and the date, 确定(F5) and
// 退出(Esc). 确定 asks, runs the tool with a progress dialog the operator can follow, tells
// that it is done and closes.
class StockToolDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString objectName, caption; // "F_Kccx_Js", "重新计算结存数据"
        QString group, note;         // the explanation's title and text ("\r\r" breaks lines)
        QString dateCaption, warehouseCaption;
        bool dateFirst = false; // the date field above the warehouse list
        QString question, working, done;
    };
    using Tool =
        std::function<int(const QString& from, const QString& warehouse, const RepairProgress&)>;

    StockToolDialog(const Texts& texts, Tool tool, QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();
    // Whether the last showing ran the tool (the caller then refreshes its list).
    bool ran() const { return m_ran; }

    QComboBox* comCk;
    DateEdit* tdate;
    QPushButton* btnOK;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;
    // What the tool found, told after the done message of the run under way.
    void setDoneNote(const QString& note) { m_doneNote = note; }

private:
    Texts m_texts;
    Tool m_tool;
    bool m_ran = false;
    QString m_doneNote;
};

// Runs a stock tool with a progress dialog (goods item by goods item); answers what the tool
// answered. The dialog closes when the tool ends, also on an error.
int runStockTool(QWidget* parent, const QString& caption,
                 const std::function<int(const RepairProgress& progress)>& tool);

// The first day of the previous month, where the recompute and the cost sync start.
QDate firstDayOfLastMonth();
