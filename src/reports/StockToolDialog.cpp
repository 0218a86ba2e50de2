/*
 * Runs one stock tool from a dialog. The constructor lays out the explanation, a date and a
 * warehouse list from Texts. FormActivate refills them on each showing. btnOKClick asks the Texts
 * question, passes the date and the warehouse key to the stored Tool under runStockTool's progress
 * dialog, reports, and accepts. A note set through setDoneNote during the run is appended to the
 * done message, and ran() tells the caller whether this showing ran.
 */
#include "reports/StockToolDialog.h"

#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "engine/widgets/WorkProgress.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "reports/ReportKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StockToolDialog::StockToolDialog(const Texts& texts, Tool tool, QWidget* parent)
    : QDialog(parent), comCk(new QComboBox(this)), tdate(dateField(this, QStringLiteral("tdate"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnClose(namedButton(this, QStringLiteral("btnClose"), QStringLiteral("退出(Esc)"))),
      m_texts(texts), m_tool(std::move(tool)) {
    setDialogFrame(this, texts.objectName, texts.caption);
    comCk->setObjectName(QStringLiteral("comCk"));
    // With auto-default off, neither button becomes the dialog's default, so Enter cannot start
    // the tool; F5 and Escape are bound below instead.
    btnOK->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    auto* group = new QGroupBox(texts.group, this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("说明："), group));
    auto* note = new QLabel(
        QString(texts.note).replace(QStringLiteral("\r\r"), QStringLiteral("\n")), group);
    note->setObjectName(QStringLiteral("lblNote"));
    groupLayout->addWidget(note);

    auto* form = new QFormLayout;
    if (texts.dateFirst)
        form->addRow(texts.dateCaption, tdate);
    form->addRow(texts.warehouseCaption, comCk);
    if (!texts.dateFirst)
        form->addRow(texts.dateCaption, tdate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnOK, btnClose}));

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &StockToolDialog::btnOKClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, commandSlot(this, &StockToolDialog::btnOKClick));
    bindKey(this, Qt::Key_Escape, [this] { reject(); });
}

void StockToolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void StockToolDialog::FormActivate() {
    // m_ran is reset on every showing, so ran() answers for the latest showing only.
    m_ran = false;
    tdate->setDate(firstDayOfLastMonth());
    fillReportWarehouses(*comCk);
    btnOK->setFocus();
}

void StockToolDialog::btnOKClick() {
    // Declining closes the dialog as rejected before the warehouse is checked; with no warehouse
    // chosen the dialog simply stays open.
    if (!appPrompt().ask(m_texts.question)) {
        reject();
        return;
    }
    if (comCk->currentIndex() < 0)
        return;
    // The warehouse goes to the tool as the entry's key, not its shown text; capturing these by
    // reference holds because runStockTool calls the tool before it returns.
    const QString from = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString warehouse = getComboKey(*comCk, comCk->currentIndex());
    m_doneNote.clear();
    runStockTool(this, m_texts.working,
                 [&](const RepairProgress& progress) { return m_tool(from, warehouse, progress); });
    m_ran = true;
    appPrompt().inform(m_texts.done + m_doneNote);
    accept();
}

int runStockTool(QWidget* parent, const QString& caption,
                 const std::function<int(const RepairProgress& progress)>& tool) {
    WorkProgress dialog(parent, QStringLiteral("系统提示"), caption);
    dialog.setObjectName(QStringLiteral("ProgressDialog"));
    // Each progress call retitles the dialog; 3 of 40 items shows caption（3/40）.
    return tool([&dialog, caption](int done, int total) {
        dialog.tell(QStringLiteral("%1（%2/%3）").arg(caption).arg(done).arg(total), done, total);
    });
}

QDate firstDayOfLastMonth() {
    // addMonths clamps a day the earlier month lacks (31 March becomes the last day of February),
    // and resetting to day 1 makes that clamp irrelevant.
    const QDate d = Clock::today().addMonths(-1);
    return {d.year(), d.month(), 1};
}
