/*
 * Implements the entry and query window shared by department requisitions and returns on top of
 * DocumentWindow; the kind's number prefix tells which of the two it is. It adds a department
 * combo to the entry header whose choice becomes the document's party, and a read-only total of
 * what the audit would book. It also adds a department filter to the third query tab and a fourth
 * tab with its own period, department, key and list. The list statements come from the DeptQueries
 * builders, fed by filters read from these widgets. afterActivate fills the combos, sets the
 * fourth tab's period and formats the total.
 */
#include "production/DeptWindow.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/codelists/CodeListCombo.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/DeptKinds.h"
#include "production/ModiDateLy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The last item of the entry combo. Choosing it opens the department dialog instead of selecting a
// department.
const QString kNewDepartment = QStringLiteral("添加新部门...");

// No selection and the "all" entry (key "-1") both give an empty key, which the query builders
// read as every department.
QString comboKey(const QComboBox& combo) {
    const int i = combo.currentIndex();
    if (i < 0)
        return QString();
    const QString key = getCxComboKey(combo, i);
    return key == u"-1" ? QString() : key;
}

void fillAllDepartments(QComboBox& combo) {
    fillKeyedComboWhereAllFirst(combo, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                                QStringLiteral("de_sn"), QStringLiteral("id"),
                                QStringLiteral("where 1=1"), QStringLiteral("所有部门"));
    // Index 0 is the "所有部门" entry that the fill places first.
    combo.setCurrentIndex(0);
}

DateEdit* dateField(QWidget* parent, const QString& name) {
    return new DateEdit(parent, name);
}

} // namespace

// Members are initialized in declaration order, so cxTab4 must be declared before the tab-4
// widgets that take it as parent. cxTab1, cxTab3 and cxPage already exist from the base.
DeptWindow::DeptWindow(const DocKind& kind, const DocWindowSpec& windowSpec,
                       const DocGridSpec& grid4, const QString& tab4Caption, QWidget* parent)
    : DocumentWindow(kind, windowSpec, parent), comDept(new QComboBox(cxTab1)),
      tsfje(amountEdit(cxTab1, QStringLiteral("tsfje"))), comDept3(new QComboBox(cxTab3)),
      cxTab4(new QWidget(cxPage)), tdate41(dateField(cxTab4, QStringLiteral("tdate41"))),
      tdate42(dateField(cxTab4, QStringLiteral("tdate42"))),
      btnMenu4(docToolButton(cxTab4, QStringLiteral("btnMenu4"), QStringLiteral("▼"))),
      comDept4(new QComboBox(cxTab4)), tkey4(new QLineEdit(cxTab4)),
      btnSearch4(namedButton(cxTab4, QStringLiteral("btnSearch4"), QStringLiteral("查询(F2)"))),
      tab4Grid(makeDocGrid(cxTab4, grid4)),
      btn_Export4(namedButton(cxTab4, QStringLiteral("btn_Export4"), QStringLiteral("导出"))),
      btn_Exit4(namedButton(cxTab4, QStringLiteral("btn_Exit4"), QStringLiteral("退出"))),
      tab4Buttons(new QHBoxLayout), tab4Body(new QVBoxLayout) {
    comDept->setObjectName(QStringLiteral("comDept"));
    comDept->setMinimumWidth(140);
    btn_Check->setText(QStringLiteral("审核数据"));
    btnRChk->setText(QStringLiteral("单据审核(&Z)"));
    headerExtra->addWidget(docLabel(cxTab1, deptReturn() ? QStringLiteral("退回部门：")
                                                         : QStringLiteral("领用部门：")));
    headerExtra->addWidget(comDept, 1);
    tsfje->setReadOnly(true);
    tsfje->setMaximumWidth(140);
    tsfje->setAlignment(Qt::AlignRight);
    bottomExtra->insertWidget(
        0, docLabel(cxTab1, QStringLiteral("总金额："), QStringLiteral("ljzje")));
    bottomExtra->insertWidget(1, tsfje);
    // Matches the 100 characters of the note that the kind keeps at save.
    tnote->setMaxLength(100);
    btn_Date->setText(QStringLiteral("更改"));

    comDept3->setObjectName(QStringLiteral("comDept3"));
    queryButtonsExtra->addSpacing(12);
    queryButtonsExtra->addWidget(docLabel(cxTab3, QStringLiteral("部门：")));
    queryButtonsExtra->addWidget(comDept3);

    // The fourth tab: period with its menu, department, key, the list and its commands.
    comDept4->setObjectName(QStringLiteral("comDept4"));
    tkey4->setObjectName(QStringLiteral("tkey4"));
    refuseSqlCharacters(tkey4);
    auto* tab = new QVBoxLayout(cxTab4);
    auto* search = new QHBoxLayout;
    search->addWidget(docLabel(cxTab4, QStringLiteral("查询时间：")));
    search->addWidget(tdate41);
    search->addWidget(docLabel(cxTab4, QStringLiteral("至")));
    search->addWidget(tdate42);
    search->addWidget(btnMenu4);
    search->addWidget(docLabel(cxTab4, QStringLiteral("部门：")));
    search->addWidget(comDept4);
    search->addWidget(docLabel(cxTab4, deptReturn() ? QStringLiteral("单据号/单据备注查询：")
                                                    : QStringLiteral("关键字：")));
    search->addWidget(tkey4, 1);
    search->addWidget(btnSearch4);
    tab->addLayout(search);
    tab->addWidget(tab4Grid, 1);
    tab->addLayout(tab4Body);
    tab4Buttons->addStretch(1);
    tab->addLayout(tab4Buttons);
    cxPage->addTab(cxTab4, tab4Caption);
    cxTab4->setObjectName(QStringLiteral("cxTab4"));

    auto* periods = new QMenu(btnMenu4);
    for (const PeriodItem& item : periodMenu(Clock::today())) {
        const QString caption = item.caption;
        // The period is looked up again by caption when chosen, so a window left open past
        // midnight uses that day's periods rather than those of its construction. The fourth tab
        // is then searched.
        periods->addAction(caption, this, commandSlot([this, caption] {
                               for (const PeriodItem& i : periodMenu(Clock::today()))
                                   if (i.caption == caption) {
                                       tdate41->setDate(i.from);
                                       tdate42->setDate(i.to);
                                   }
                               btnSearch4Click();
                           }));
    }
    btnMenu4->setMenu(periods);
    btnMenu4->setPopupMode(QToolButton::InstantPopup);

    // Every change of the department goes through comDeptPropertiesChange, which is why the fills
    // block this combo's signals.
    connect(comDept, &QComboBox::currentIndexChanged, this,
            commandSlot(this, &DeptWindow::comDeptPropertiesChange));
    connect(btnSearch4, &QPushButton::clicked, this,
            commandSlot(this, &DeptWindow::btnSearch4Click));
    connect(btn_Export4, &QPushButton::clicked, this,
            commandSlot(this, &DeptWindow::btn_Export4Click));
    connect(btn_Exit4, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // The third tab searches again whenever its department changes.
    connect(comDept3, &QComboBox::currentIndexChanged, this,
            commandSlot([this](int) { btnSearch3Click(); }));
}

bool DeptWindow::deptReturn() const {
    // Uses the same prefix test as isDeptReturn, so a kind prefixed "LT" in any case is a return.
    return isDeptReturn(kind().prefix);
}

void DeptWindow::afterActivate() {
    fillDepartments();
    {
        // The query tab searches when it is shown, not as its list is filled.
        const QSignalBlocker quiet(comDept3);
        fillAllDepartments(*comDept3);
    }
    fillAllDepartments(*comDept4);
    tkey4->clear();
    // The fourth tab opens on the current month up to today, with an empty key.
    tdate41->setDate(firstOfMonth(Clock::today()));
    tdate42->setDate(Clock::today());
    applyColumnRoles(*tab4Grid, m_spec.roles, true);
    setAmountEditFormat(*tsfje);
    updateBottomJe();
}

void DeptWindow::fillDepartments() {
    // Signals are blocked so that filling cannot land on the new-department item and open its
    // dialog. The party is taken once at the end instead.
    comDept->blockSignals(true);
    fillKeyedComboWhere(*comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                        QStringLiteral("de_sn"), QStringLiteral("id"), QStringLiteral("where 1=1"),
                        QString());
    comDept->addItem(kNewDepartment);
    // The first department is selected when there is at least one besides the new-department item;
    // otherwise nothing is selected, so that item is never preselected.
    comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
    comDept->blockSignals(false);
    takeDepartment();
}

void DeptWindow::takeDepartment() {
    // No selection, or the new-department item, gives an empty party with empty text.
    const bool item = comDept->currentIndex() >= 0 && comDept->currentText() != kNewDepartment;
    setParty(item ? comboKey(*comDept) : QString(), item ? comDept->currentText() : QString());
}

void DeptWindow::comDeptPropertiesChange(int index) {
    if (index < 0 || comDept->itemText(index) != kNewDepartment) {
        takeDepartment();
        return;
    }
    // The selection is cleared silently and the party emptied before the dialog opens, so a dialog
    // closed without a pick leaves the document without a department.
    comDept->blockSignals(true);
    comDept->setCurrentIndex(-1);
    comDept->blockSignals(false);
    takeDepartment();
    TF_Dept& dialog = windowOnce(F_Dept, this);
    dialog.setCaller(QStringLiteral("bmly"));
    dialog.exec();
    if (dialog.pickMade()) {
        comDept->blockSignals(true);
        // The refill selects the department just picked. The new-department item is put back at
        // the end if the refill left it out.
        refillCodeListCombo(*comDept, CodeListKind::Department, QStringLiteral("bmly"),
                            dialog.pickedName());
        if (comDept->findText(kNewDepartment) < 0)
            comDept->addItem(kNewDepartment);
        comDept->blockSignals(false);
    }
    dialog.setCaller(QString());
    takeDepartment();
}

void DeptWindow::updateBottomJe() {
    DocumentWindow::updateBottomJe();
    // What the audit would book for the lines.
    const double total = bookedTotal(entryLineBookings(kind(), entryTarget()));
    // The total is shown at the amount decimals, so 12.3456 with 2 decimals shows 12.35.
    tsfje->setValue(roundTo(total, amountDecimals));
    // A return keeps the department whose requisition lines it holds.
    if (deptReturn())
        comDept->setEnabled(!entryHasLines());
}

SaveInput DeptWindow::saveInput() const {
    SaveInput in = DocumentWindow::saveInput();
    // Same rule as takeDepartment, read again at save so the saved party reflects the combo as it
    // stands.
    const bool item = comDept->currentIndex() >= 0 && comDept->currentText() != kNewDepartment;
    in.party = item ? comboKey(*comDept) : QString();
    in.partyText = item ? comDept->currentText() : QString();
    return in;
}

QHash<QString, QString> DeptWindow::unsavedPrintVariables() const {
    // The print variables for an unsaved document are read straight from the entry widgets and the
    // company globals.
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress},
            {QStringLiteral("ckName"), comCk->currentText()},
            {QStringLiteral("uName"), comUser->currentText()},
            {QStringLiteral("jhDate"), dateCg->date().toString(kDateFormat)},
            {QStringLiteral("deName"), comDept->currentText()},
            {QStringLiteral("Note"), tnote->text().trimmed()}};
}

DeptQueryFilter DeptWindow::queryFilter() const {
    // The third tab's department comes from comDept3, so its "所有部门" entry sets no condition.
    return {periodFromText(), periodToText(), queryKeyText(), comboKey(*comDept3)};
}

DeptQueryFilter DeptWindow::tab4Filter() const {
    // tdate41 and tdate42 give the period bounds through periodFrom and periodTo, and the key is
    // trimmed.
    return {periodFrom(tdate41->date()), periodTo(tdate42->date()), tkey4->text().trimmed(),
            comboKey(*comDept4)};
}

QString DeptWindow::pendingSql(QVariantList& binds) const {
    // pendingTotals lets each pending document show the total its audit would book.
    return deptPendingSql(deptReturn(), tchkKey->text(), pendingTotals(), binds);
}

QString DeptWindow::querySql(DocView view, QVariantList& binds) const {
    return deptQuerySql(deptReturn(), view, queryFilter(), binds);
}

QString DeptWindow::queryDocLinesSql() const {
    return deptLinesSql();
}

QString DeptWindow::querySummaryLinesSql(const QString& goods, QVariantList& binds) const {
    const QString department = variantText(summaryGrid->currentValue(QStringLiteral("de_sn")));
    // Lines of pending documents among them show what their audit would book.
    QVariantList pendingBinds;
    // The pending query runs on its own bind list first. Each pending document it finds adds its
    // line bookings, which then price its lines in the detail statement built with the caller's
    // binds.
    const QString pendingSql =
        deptSummaryPendingSql(deptReturn(), goods, department, queryFilter(), pendingBinds);
    QList<LineBooking> booked;
    for (const QSqlRecord& r : selectRecords(pendingSql, pendingBinds))
        booked += pendingLineBookings(kind(), r.value(0).toLongLong(), r.value(1).toString());
    return deptSummaryLinesSql(deptReturn(), goods, department, queryFilter(), booked, binds);
}

void DeptWindow::showHeaderEdit(const PendingDoc& doc) {
    TF_ModiDateLy& dialog = windowOnce(F_ModiDateLy, this);
    // The dialog opens only when FormActivate accepts the document.
    if (dialog.FormActivate(QStringLiteral("bmly"), doc))
        dialog.exec();
}

void DeptWindow::btn_Export4Click() {
    // An empty list exports nothing.
    if (tab4Grid->rowCount() > 0)
        tab4Grid->exportWithDialog(appPrompt());
}

void DeptWindow::cxPageChange(int index) {
    // Index 3 is the fourth tab. It searches itself when shown and skips the base handling.
    if (index == 3) {
        btnSearch4Click();
        return;
    }
    DocumentWindow::cxPageChange(index);
}

void DeptWindow::keyPressEvent(QKeyEvent* event) {
    // F2 on the fourth tab runs that tab's own search; every other key, and F2 on the other tabs,
    // goes to the base window.
    if (cxPage->currentIndex() == 3 && event->key() == Qt::Key_F2) {
        runCommand([this] { btnSearch4Click(); });
        return;
    }
    DocumentWindow::keyPressEvent(event);
}
