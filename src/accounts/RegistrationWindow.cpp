/*
 * Drives one kind's registration list: the filter row from PartyPeriodWindow, a button bar, a grid
 * over the shared query Q_Yskdj and a context menu. Each activation resets the filter, runs the
 * query and enables auditing according to the kind's right in wlzk. Every button and menu item
 * goes through commandSlot to a method that calls the registration logic, then runs the query
 * again and relocates the row by its number. Adding and modifying share one RegistrationDialog
 * made by the given factory, whose 保存后打印 box decides whether the voucher is previewed afterwards.
 */
#include "accounts/RegistrationWindow.h"

#include "accounts/AccountQueries.h"
#include "accounts/RegistrationDialog.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RegistrationWindow::RegistrationWindow(const EntryKind& kind, QWidget* parent,
                                       std::function<RegistrationDialog*(QWidget*)> makeDialog)
    : PartyPeriodWindow(*kind.side, kind.windowName, kind.caption, parent),
      btnAdd(barButton(this, "btnAdd", "增加")), btnModi(barButton(this, "btnModi", "修改")),
      btnDel(barButton(this, "btnDel", "删除")),
      btnCheckAll(barButton(this, "btnCheckAll", "审核全部")),
      btnView(barButton(this, "btnView", "查看单据")),
      btnPrint(barButton(this, "btnPrint", "打印")), btnExcel(barButton(this, "btnExcel", "导出")),
      btnClose(barButton(this, "btnClose", "退出")), cxGrid(new DataGrid(this)),
      PopupMenu1(new QMenu(this)), m_kind(kind), m_makeDialog(std::move(makeDialog)) {
    QHBoxLayout* filter = filterRow(kind.partyLabel);
    tkey->setMinimumWidth(140);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnCheckAll, btnView, btnPrint, btnExcel})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnClose);

    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    // The footer counts rows under the number column and sums the amount column.
    QList<GridColumn> columns{
        listColumn(QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 120)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90),
        listColumn(kind.side->name, kind.partyLabel, 170),
        listColumn(kind.amountColumn(), kind.amountCaption, 100).withFooter(SummaryKind::Sum)};
    // Only receipts and payments get the k_fkfs column.
    if (kind.payment)
        columns << listColumn(QStringLiteral("k_fkfs"), kind.fkfsCaption, 80);
    columns << listColumn(QStringLiteral("k_check"), QStringLiteral("审核"), 50, true)
            << listColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 80)
            << listColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 80)
            << listColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 200);
    cxGrid->setColumns(columns);
    cxGrid->setFooterVisible(true);

    itemAdd = PopupMenu1->addAction(QStringLiteral("增加(&W)"));
    itemModi = PopupMenu1->addAction(QStringLiteral("修改(&X)"));
    itemDel = PopupMenu1->addAction(QStringLiteral("删除(&Y)"));
    itemCheck = PopupMenu1->addAction(QStringLiteral("审核(&Z)"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addLayout(bar);
    layout->addWidget(cxGrid, 1);
    resize(1000, 600);

    // connectGuarded wraps a member slot in commandSlot, as every button and menu item below is
    // wired.
    const auto connectGuarded = [this](auto* sender, auto signal,
                                       void (RegistrationWindow::*slot)()) {
        connect(sender, signal, this, commandSlot(this, slot));
    };
    connectGuarded(btnAdd, &QPushButton::clicked, &RegistrationWindow::btnAddClick);
    connectGuarded(btnModi, &QPushButton::clicked, &RegistrationWindow::btnModiClick);
    connectGuarded(btnDel, &QPushButton::clicked, &RegistrationWindow::btnDelClick);
    connectGuarded(btnCheckAll, &QPushButton::clicked, &RegistrationWindow::btnCheckAllClick);
    connectGuarded(btnView, &QPushButton::clicked, &RegistrationWindow::btnViewClick);
    connectGuarded(btnPrint, &QPushButton::clicked, &RegistrationWindow::btnPrintClick);
    connectGuarded(btnExcel, &QPushButton::clicked, &RegistrationWindow::btnExcelClick);
    connectGuarded(itemAdd, &QAction::triggered, &RegistrationWindow::btnAddClick);
    connectGuarded(itemModi, &QAction::triggered, &RegistrationWindow::btnModiClick);
    connectGuarded(itemDel, &QAction::triggered, &RegistrationWindow::btnDelClick);
    connectGuarded(itemCheck, &QAction::triggered, &RegistrationWindow::checkClick);
    // A double click modifies the row, with the same refusal for an audited row as 修改.
    connectGuarded(cxGrid, &DataGrid::rowDoubleClicked, &RegistrationWindow::btnModiClick);
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(cxGrid, &DataGrid::contextMenuRequested, this, commandSlot([this](const QPoint& pos) {
                // The item reads 取消审核 for an audited focused row and 审核 otherwise. It is enabled
                // only when 审核全部 is, which FormActivate ties to the audit right.
                const bool audited = focusedRow() && focusedText(QStringLiteral("k_check")) == u"1";
                itemCheck->setText(audited ? QStringLiteral("取消审核(&Z)")
                                           : QStringLiteral("审核(&Z)"));
                itemCheck->setEnabled(btnCheckAll->isEnabled());
                PopupMenu1->popup(pos);
            }));
}

DmQuery& RegistrationWindow::list() const {
    // The grid shows this shared data-module query, and 审核全部 reads its pending rows from it.
    return F_DataModule->query(QStringLiteral("Q_Yskdj"));
}

RegistrationDialog* RegistrationWindow::dialog() {
    // Add and modify both use this one dialog, held in m_dialog and made with m_makeDialog.
    return &windowOnce(m_dialog, this, m_makeDialog);
}

void RegistrationWindow::done(int result) {
    // The shared query is closed before the base class finishes closing the window.
    list().close();
    PartyPeriodWindow::done(result);
}

void RegistrationWindow::FormActivate() {
    // The kind decides whether the key typed last time survives activation.
    resetFilter(m_kind.keepsKeyOnActivation);
    btnSearchClick();
    // checkClick and the context menu's audit item test this button's enabled state, so this
    // single setting grants or withholds auditing in the whole window.
    btnCheckAll->setEnabled(hasRight(QStringLiteral("wlzk"), m_kind.auditRight));
    setAmountColumnFormat(*cxGrid, m_kind.amountColumn());
    setAmountSummaryFormat(*cxGrid, m_kind.amountColumn());
}

RegistrationFilter RegistrationWindow::listFilter() const {
    RegistrationFilter f;
    fillPeriodFilter(f);
    return f;
}

void RegistrationWindow::btnSearchClick() {
    QVariantList binds;
    const QString sql = registrationListSql(m_kind, listFilter(), binds);
    openQuery(list(), sql, binds);
    showModel(*cxGrid, &list());
}

bool RegistrationWindow::focusedRow() const {
    return cxGrid->currentRow() >= 0;
}

QString RegistrationWindow::focusedText(const QString& field) const {
    return variantText(cxGrid->currentValue(field));
}

void RegistrationWindow::btnAddClick() {
    // A new entry needs a party chosen in the filter; without one, the side's notice is shown and
    // no dialog opens.
    const QString party = chosenParty(*m_kind.side);
    if (party.isEmpty()) {
        appPrompt().inform(m_kind.side->pickerMissing);
        return;
    }
    RegistrationContext context;
    context.party = party;
    context.partyName = partyName(*m_kind.side, party);
    const QString number = dialog()->run(context);
    if (number.isEmpty())
        return;
    // Audited at once when the list shows it; the list is read once, after the audit.
    const bool auditOnSave = toBool(paraAuditOnSave);
    const bool mayAudit = hasRight(QStringLiteral("wlzk"), m_kind.auditRight);
    if (auditOnSave && mayAudit && registrationListed(m_kind, listFilter(), number))
        auditRegistration(m_kind, number, appPrompt());
    btnSearchClick();
    // Audit-on-save without the right saves the entry pending and shows kSavedNotAudited.
    if (auditOnSave && !mayAudit)
        appPrompt().inform(kSavedNotAudited);
    cxGrid->locate(QStringLiteral("gl_djh"), number);
    if (dialog()->chkPrint->isChecked())
        printVoucher(number);
}

void RegistrationWindow::btnModiClick() {
    if (!focusedRow())
        return;
    // The grid's k_check is tested first so the dialog does not open for an audited row;
    // saveRegistration checks the stored state again.
    if (focusedText(QStringLiteral("k_check")) == u"1") {
        appPrompt().inform(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    RegistrationContext context;
    context.mode = RegistrationContext::Mode::Modify;
    context.id = cxGrid->currentValue(QStringLiteral("id")).toLongLong();
    context.party = focusedText(QStringLiteral("k_ghskh"));
    context.partyName = focusedText(m_kind.side->name);
    context.number = focusedText(QStringLiteral("gl_djh"));
    context.date = focusedText(QStringLiteral("k_rq"));
    context.amount = cxGrid->currentValue(m_kind.amountColumn()).toDouble();
    context.handlerName = focusedText(QStringLiteral("u_name"));
    context.note = focusedText(QStringLiteral("k_note"));
    // The dialog's answer is not used: the list is read again and the row located by its number
    // either way.
    dialog()->run(context);
    btnSearchClick();
    cxGrid->locate(QStringLiteral("gl_djh"), context.number);
    if (dialog()->chkPrint->isChecked())
        printVoucher(context.number);
}

void RegistrationWindow::btnDelClick() {
    if (!focusedRow())
        return;
    // The row is deleted by its id, and the list is read again only when a row was actually
    // deleted.
    if (deleteRegistration(m_kind, cxGrid->currentValue(QStringLiteral("id")).toLongLong(),
                           appPrompt()))
        btnSearchClick();
}

void RegistrationWindow::checkClick() {
    // The button's enabled state stands for the audit right here, so without the right the menu
    // item does nothing.
    if (!focusedRow() || !btnCheckAll->isEnabled())
        return;
    const QString number = focusedText(QStringLiteral("gl_djh"));
    // An audited row goes through unCheck, which asks its own question; a pending row is audited
    // only after the kind's audit question.
    if (focusedText(QStringLiteral("k_check")) == u"1")
        unCheck(m_kind, number, appPrompt());
    else if (appPrompt().ask(m_kind.auditQuestion))
        auditRegistration(m_kind, number, appPrompt());
    btnSearchClick();
    cxGrid->locate(QStringLiteral("gl_djh"), number);
}

void RegistrationWindow::btnCheckAllClick() {
    // The grid's row count is what auditAll reports as listed. The pending numbers come from the
    // query's rows whose k_check is not "1".
    const int rows = cxGrid->rowCount();
    if (rows == 0 || !btnCheckAll->isEnabled())
        return;
    QStringList pending;
    for (int r = 0; r < list().rowCount(); ++r)
        if (list().text(r, QStringLiteral("k_check")) != u"1")
            pending << list().text(r, QStringLiteral("gl_djh"));
    // auditAll returns -1 when the operator declines, and then the list is left as it is.
    if (auditAll(m_kind, rows, pending, appPrompt()) >= 0)
        btnSearchClick();
}

void RegistrationWindow::btnViewClick() {
    if (focusedRow())
        printVoucher(focusedText(QStringLiteral("gl_djh")));
}

void RegistrationWindow::printVoucher(const QString& number) {
    // The kind's voucher template is previewed with bindVoucher filling dataset ysyfkd and its
    // variables for that number.
    previewReport(this, m_kind.voucherTemplate,
                  [this, &number](ReportData& report) { bindVoucher(report, m_kind, number); });
}

void RegistrationWindow::btnPrintClick() {
    // The list template is printed from the grid's current rows and the period.
    printList(*cxGrid, m_kind.listTemplate);
}

void RegistrationWindow::btnExcelClick() {
    cxGrid->exportWithDialog(appPrompt());
}
