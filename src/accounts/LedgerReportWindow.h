#pragma once

#include "accounts/LedgerReportLogic.h"
#include "accounts/PartyPeriodWindow.h"

#include <QPointer>
#include <functional>

class DataGrid;
class DmQuery;
class LedgerRecomputeDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The ledger report of one side (TF_Yskgl 应收款管理, TF_Yfkgl 应付款管理): the detail of a
// period (Q_Ysk, an opening row per party, then its rows) with the goods lines of the focused
// row's document (Q_Jhsp2), or the summary per party (Q_Yskhz); the document's preview, the
// balance recompute, export and print. F2 queries, Esc closes.
class LedgerReportWindow : public PartyPeriodWindow {
    Q_OBJECT
public:
    LedgerReportWindow(const LedgerReportKind& kind, QWidget* parent,
                       std::function<LedgerRecomputeDialog*(QWidget*)> makeRecompute);

    const LedgerReportKind& kind() const { return m_kind; }

    void FormActivate() override;
    void btnSearchClick() override;
    void setDjxxList(); // the goods lines of the focused detail row
    void btnViewClick();
    void btnJsClick();
    void btnExcelClick();
    void btnPrintClick();
    bool showsDetail() const;

    QRadioButton* rMxb;
    QRadioButton* rHzb;
    QComboBox* comUser;
    QCheckBox* chkAll;
    QCheckBox* chkZero;
    QLabel* lblNote;
    QPushButton* btnView;
    QPushButton* btnJs;
    QPushButton* btnExcel;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QStackedWidget* panels;
    DataGrid* cxGrid1; // detail
    QWidget* RzPanel_Djxx;
    QLabel* lblDjxx;
    DataGrid* cxGrid2; // goods lines
    DataGrid* cxGrid3; // summary
    LedgerRecomputeDialog* recomputeDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    DmQuery& detail() const;
    DmQuery& summary() const;
    DmQuery& lines() const;
    LedgerFilter filter() const;
    void layoutLines();
    void applyFormats();

    const LedgerReportKind& m_kind;
    std::function<LedgerRecomputeDialog*(QWidget*)> m_makeRecompute;
    QPointer<LedgerRecomputeDialog> m_recompute;
};
