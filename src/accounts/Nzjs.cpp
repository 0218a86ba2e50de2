/*
 * Runs the period settlement dialog: a date field whose every change rewrites the red warning, the
 * settlement and export buttons, and a grid bound to the shared archive query Q_Nzjs. Showing the
 * dialog sets the date to the last day of the previous year and opens the archive list. 确定结算 stops
 * the archive reader and hands the date to runSettlement with a progress callback that builds a
 * WorkProgress window on its first step. It then reopens the list so new jxc_nj rows appear.
 * Closing the dialog closes the query, and every slot runs through commandSlot or runCommand.
 */
#include "accounts/Nzjs.h"

#include "accounts/AccountWidgets.h"
#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/WorkProgress.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// Looks up the named query on each call, so open, stopReading and close all act on the one object
// the data module holds.
DmQuery& archive() {
    return F_DataModule->query(QStringLiteral("Q_Nzjs"));
}

} // namespace

TF_Nzjs::TF_Nzjs(QWidget* parent)
    : QDialog(parent), tdate(dateField(this, QStringLiteral("tdate"))),
      lblHint(namedLabel(this, QStringLiteral("lblHint"))),
      lblNote(namedLabel(this, QStringLiteral("lblNote"),
                         QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。"))),
      lblText(namedLabel(this, QStringLiteral("lblText"),
                         QStringLiteral("数据结算将把结算日期及之前的全部单据、库存明细、往来账款和"
                                        "操作日志合并为结转数据，结算后这些数据不能再查询。结算前"
                                        "系统会自动备份数据库，建议另行备份数据后再进行结算。"))),
      lblWait(namedLabel(this, QStringLiteral("lblWait"),
                         QStringLiteral("提示：结算时需要较长时间，请耐心等待。"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定结算"))),
      btnExcel(namedButton(this, QStringLiteral("btnExcel"), QStringLiteral("导出"))),
      btnClose(namedButton(this, QStringLiteral("btnClose"), QStringLiteral("退出"))),
      cxGrid(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_Nzjs"));
    setWindowTitle(QStringLiteral("数据结算"));
    lblHint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblText->setWordWrap(true);
    lblWait->setStyleSheet(QStringLiteral("color: blue;"));

    auto* group = new QGroupBox(QStringLiteral("数据结算"), this);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("结算日期："), group));
    dateRow->addWidget(tdate);
    dateRow->addSpacing(12);
    dateRow->addWidget(new QLabel(QStringLiteral("提示："), group));
    dateRow->addWidget(lblHint);
    dateRow->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(dateRow);
    groupLayout->addWidget(lblNote);
    groupLayout->addWidget(lblText);
    groupLayout->addWidget(lblWait);

    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns({
        listColumn(QStringLiteral("nj_jsrq"), QStringLiteral("结算日期"), 100)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("nj_year"), QStringLiteral("年份"), 100),
        listColumn(QStringLiteral("nj_xm"), QStringLiteral("结算项目"), 130),
        listColumn(QStringLiteral("nj_ds"), QStringLiteral("单据数"), 80)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("nj_sl"), QStringLiteral("数量"), 110)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("nj_je"), QStringLiteral("金额"), 130)
            .withFooter(SummaryKind::Sum),
    });
    cxGrid->setFooterVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttonRow({btnOK, btnExcel}, {btnClose}));
    layout->addWidget(cxGrid, 1);
    resize(760, 560);

    // Every handler goes through commandSlot rather than being connected bare.
    connect(tdate, &DateEdit::dateChanged, this, commandSlot(this, &TF_Nzjs::dateChanged));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot(this, &TF_Nzjs::btnExcelClick));
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_Nzjs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Nzjs::done(int result) {
    // The shared query is closed on any way out, whether accepted, rejected or Esc, before the
    // base class finishes.
    archive().close();
    QDialog::done(result);
}

void TF_Nzjs::FormActivate() {
    // The last day of the previous year.
    const QDate yearAgo = Clock::today().addMonths(-12);
    tdate->setDate(QDate(yearAgo.year(), 12, 31));
    // Called directly so the hint is filled whether or not setDate emitted dateChanged.
    dateChanged();
    reopen();
    // The formats are set after reopen has shown the archive model in the grid.
    setAmountColumnFormat(*cxGrid, QStringLiteral("nj_je"));
    setAmountSummaryFormat(*cxGrid, QStringLiteral("nj_je"));
    setQtyColumnFormat(*cxGrid, QStringLiteral("nj_sl"));
    setQtySummaryFormat(*cxGrid, QStringLiteral("nj_sl"));
}

void TF_Nzjs::dateChanged() {
    // Example: for 2023-12-31 the hint reads "将删除： 2023-12-31 及该日期之前的全部数据！".
    lblHint->setText(QStringLiteral("将删除： ") +
                     tdate->date().toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::reopen() {
    // Runs on activation and after each settlement attempt, so the grid always shows the current
    // jxc_nj rows.
    openQuery(archive(), archiveListSql());
    showModel(*cxGrid, &archive());
}

void TF_Nzjs::btnOKClick() {
    // The date is sent in the yyyy-MM-dd text form, which the settlement compares as text against
    // stored dates.
    const QString date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The progress window is made when the settlement starts, after the refusal test, the
    // question and the backup, whose messages it would otherwise cover. While it lives the
    // window keeps painting and nothing else can be started.
    std::optional<WorkProgress> dialog;
    // runSettlement calls this with (step, steps, what) for each step and once with (0, 0, '') at
    // the end. A refusal, cancel or failed backup reaches no step, so no window is made and btnOK
    // never gets disabled.
    const auto step = [&](int at, int steps, const QString& what) {
        if (steps == 0) { // ended: the outcome is told without the progress behind it
            if (dialog)
                dialog->hide();
            return;
        }
        if (!dialog) {
            btnOK->setEnabled(false);
            dialog.emplace(this, QStringLiteral("数据结算"), QStringLiteral("正在进行数据结算..."));
            dialog->setObjectName(QStringLiteral("ProgressBar"));
            progress = &*dialog;
        }
        // The step being started is not yet done, so step 1 of N shows 0 of N.
        dialog->tell(what, at - 1, steps);
    };
    // No open reader while the settlement writes; the list is read again after it.
    archive().stopReading();
    // The backup before the progress window keeps the window painting too.
    const LongWork::Scope backingUp(
        [](bool insideStatement) { answerWhileWorking(insideStatement); });
    runSettlement(date, appPrompt(), step);
    // The member is cleared before the window it points at is destroyed, so it never points at a
    // freed window.
    progress = nullptr;
    dialog.reset();
    reopen();
    // Runs on every outcome, undoing the disable done by the first progress step.
    btnOK->setEnabled(true);
}

void TF_Nzjs::btnExcelClick() {
    cxGrid->exportWithDialog(appPrompt());
}
