/*
 * A document entry window with three tabs: entry, pending and query. Its parts come from a DocKind
 * and a DocWindowSpec. A non-spontaneous show runs FormActivate, which resets the fields, applies
 * rights, fills the combos and opens the entry grid empty; takeNumber then asks KeptWrites for the
 * number, and that write may run later. Each line command calls into the document functions
 * (barcode, line dialog, delete, import), then reopens the entry grid and runs updateBottomJe.
 * Saving, or FormClose, ends the document. The floating barcode panel and the party panels sit
 * outside any layout, and placeOverlays positions them.
 */
#include "documents/DocumentWindow.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/KeptWrites.h"
#include "documents/DocDateField.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocPrint.h"
#include "documents/DocSave.h"
#include "documents/DocumentHooks.h"
#include "documents/LineDialog.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"
#include "platform/widgets/report/ReportExport.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The window's number among the kept writes.
const QString kNumberWrite = QStringLiteral("number");

} // namespace

// The footer stays visible because column sums and counts are shown there. The custom context-menu
// policy routes right clicks to contextMenuRequested, so the window can show its own popup.
DataGrid* makeDocGrid(QWidget* parent, const DocGridSpec& desc) {
    auto* g = new DataGrid(parent);
    g->setObjectName(desc.name);
    g->setColumns(desc.columns);
    g->setFooterVisible(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

// The tabs are added in a fixed order (index 0 entry, 1 pending, 2 query), and keyPressEvent and
// placeOverlays test these indices.
DocumentWindow::DocumentWindow(const DocKind& kind, const DocWindowSpec& desc, QWidget* parent)
    : QDialog(parent), cxPage(new QTabWidget(this)), cxTab1(new QWidget), cxTab2(new QWidget),
      cxTab3(new QWidget), m_kind(&kind), m_spec(desc) {
    setWindowTitle(kind.texts.caption);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    cxPage->addTab(cxTab1, kind.texts.entryTab);
    cxPage->addTab(cxTab2, kind.texts.pendingTab);
    cxPage->addTab(cxTab3, kind.texts.queryTab);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxPage);
    buildEntryTab();
    buildPendingTab();
    buildQueryTab();
    // This is connected only after the tabs exist and are filled, so adding the first tab does not
    // run cxPageChange.
    connect(cxPage, &QTabWidget::currentChanged, this,
            commandSlot(this, &DocumentWindow::cxPageChange));
    resize(1100, 700);
}

DocumentWindow::~DocumentWindow() = default;

// The number is ignored here: every document maps to the window's own kind. previewDocument uses
// this for saved documents.
const DocKind& DocumentWindow::kindOf(const QString& /*number*/) const {
    return *m_kind;
}

// Builds the header, the line buttons, the grid, the bottom row and the floating barcode panel.
// The party field, its "..." button and partyPanel exist only for supplier or customer kinds;
// otherwise tParty and partyPanel stay null, and later code checks them before use.
void DocumentWindow::buildEntryTab() {
    auto* tab = new QVBoxLayout(cxTab1);
    auto* header = new QHBoxLayout;
    if (m_kind->party == DocParty::Supplier || m_kind->party == DocParty::Customer) {
        tParty = new QLineEdit(cxTab1);
        tParty->setObjectName(m_spec.partyFieldName);
        tParty->setMaxLength(32);
        tParty->setToolTip(m_spec.partyHint);
        refuseSqlCharacters(tParty);
        btnSeleGhs = docToolButton(cxTab1, QStringLiteral("btnSeleGhs"), QStringLiteral("..."));
        header->addWidget(docLabel(cxTab1, m_spec.partyCaption));
        header->addWidget(tParty, 2);
        header->addWidget(btnSeleGhs);
    }
    // A date that may carry the time needs the edit of both.
    dateCg = new DateEdit(cxTab1, QStringLiteral("dateCg"),
                          m_kind->dateTime ? DateEdit::Shows::DayAndTime : DateEdit::Shows::Day);
    comCk = new QComboBox(cxTab1);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The label starts empty. takeNumber, the barcode, line dialog and save results write the
    // number into it, and number() reads it back, so this label is the window's only record of the
    // current number.
    numberLabel = docLabel(cxTab1, QString(), m_spec.numberName);
    QFont bold = numberLabel->font();
    bold.setBold(true);
    numberLabel->setFont(bold);
    numberLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    header->addWidget(docLabel(cxTab1, m_spec.dateCaption));
    header->addWidget(dateCg);
    header->addWidget(docLabel(cxTab1, m_spec.warehouseCaption));
    header->addWidget(comCk, 1);
    headerExtra = new QHBoxLayout;
    header->addLayout(headerExtra);
    header->addWidget(docLabel(cxTab1, m_spec.numberCaption));
    header->addWidget(numberLabel);
    tab->addLayout(header);

    auto* lineButtons = new QHBoxLayout;
    btnAddOld = namedButton(cxTab1, QStringLiteral("btnAddOld"), m_spec.addOldCaption);
    btnModi = namedButton(cxTab1, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = namedButton(cxTab1, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnInOut = namedButton(cxTab1, QStringLiteral("btnInOut"), QStringLiteral("单据导入"));
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    btnPrin = docToolButton(cxTab1, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    // InstantPopup makes a click anywhere on the button open the print and preview menu.
    btnPrin->setPopupMode(QToolButton::InstantPopup);
    auto* printMenu = new QMenu(btnPrin);
    btnPrin_W = printMenu->addAction(QStringLiteral("打印单据(&W)"));
    btnPrin_W->setObjectName(QStringLiteral("btnPrin_W"));
    btnPrin_X = printMenu->addAction(QStringLiteral("预览单据(&X)"));
    btnPrin_X->setObjectName(QStringLiteral("btnPrin_X"));
    btnPrin->setMenu(printMenu);
    // The import button is always built and connected, but it is shown only for kinds with
    // lineImport.
    btnInOut->setVisible(m_kind->lineImport);
    lineButtons->addWidget(btnAddOld);
    // The new-goods and kit buttons exist only for their kinds. F9 and F3 can still reach
    // newGoodsClick and kitClick, which is why both of those check again.
    if (m_kind->newGoods) {
        newGoodsButton =
            namedButton(cxTab1, QStringLiteral("btnAddNew"), QStringLiteral("新商品添加(F9)"));
        lineButtons->addWidget(newGoodsButton);
        connect(newGoodsButton, &QPushButton::clicked, this,
                commandSlot(this, &DocumentWindow::newGoodsClick));
    }
    if (m_kind->kits) {
        kitButton = namedButton(cxTab1, m_spec.kitButtonName, m_spec.kitCaption);
        lineButtons->addWidget(kitButton);
        connect(kitButton, &QPushButton::clicked, this,
                commandSlot(this, &DocumentWindow::kitClick));
    }
    for (QWidget* w : {static_cast<QWidget*>(btnModi), static_cast<QWidget*>(btnDel),
                       static_cast<QWidget*>(btnInOut)})
        lineButtons->addWidget(w);
    if (m_kind->gifts) {
        btnZpAdd = namedButton(cxTab1, QStringLiteral("btnZpAdd"), m_spec.giftCaption);
        lineButtons->addWidget(btnZpAdd);
        connect(btnZpAdd, &QPushButton::clicked, this,
                commandSlot(this, &DocumentWindow::btnZpAddClick));
    }
    lineButtons->addWidget(btnPrin);
    lineButtons->addStretch();
    tab->addLayout(lineButtons);

    cxGridView = makeDocGrid(cxTab1, m_spec.entry);
    tab->addWidget(cxGridView, 1);

    entryPopup = new QMenu(this);
    btnRAdd = entryPopup->addAction(QStringLiteral("新增商品(&U)"));
    btnRModi = entryPopup->addAction(QStringLiteral("修改商品(&V)"));
    btnRDel = entryPopup->addAction(QStringLiteral("删除商品(&W)"));
    // The text of this fourth action is set each time the menu opens, so it reads show or hide to
    // match the barcode panel.
    btnRPanel = entryPopup->addAction(QString());

    auto* bottom = new QHBoxLayout;
    bottomExtra = new QHBoxLayout;
    bottom->addLayout(bottomExtra);
    comUser = new QComboBox(cxTab1);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The filter shows btnUser while the combo has focus.
    comUser->installEventFilter(this);
    btnUser = docToolButton(cxTab1, QStringLiteral("btnUser"), QStringLiteral("..."));
    // Hidden at first. On focus-out it is hidden again only if the mouse is not over it, so a
    // click on the button is not lost.
    btnUser->hide();
    tnote = new QLineEdit(cxTab1);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(200);
    refuseSqlCharacters(tnote);
    btnOK = namedButton(cxTab1, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnCancel = namedButton(cxTab1, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    bottom->addWidget(docLabel(cxTab1, m_spec.handlerCaption));
    bottom->addWidget(comUser);
    bottom->addWidget(btnUser);
    bottom->addWidget(docLabel(cxTab1, m_spec.noteCaption));
    bottom->addWidget(tnote, 1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    tab->addLayout(bottom);

    // The panel is a child of cxTab1 but sits in no layout, so it floats over the tab.
    // placeOverlays moves it and raises it above the grid.
    RzPanel_Tm = new QFrame(cxTab1);
    RzPanel_Tm->setObjectName(QStringLiteral("RzPanel_Tm"));
    RzPanel_Tm->setFrameShape(QFrame::Box);
    RzPanel_Tm->setAutoFillBackground(true);
    tSptm = new QLineEdit(RzPanel_Tm);
    tSptm->setObjectName(QStringLiteral("tSptm"));
    btnPanelClose = docToolButton(RzPanel_Tm, QStringLiteral("btnPanelClose"), QStringLiteral("×"));
    QLabel* barcodeImage = panelImage(RzPanel_Tm, QStringLiteral("imgBarcode"), true);
    QLabel* gripImage = panelImage(RzPanel_Tm, QStringLiteral("imgGrip"), false);
    auto* tm = new QHBoxLayout(RzPanel_Tm);
    tm->setContentsMargins(6, 4, 4, 4);
    tm->addWidget(barcodeImage);
    tm->addWidget(docLabel(RzPanel_Tm, QStringLiteral("条码：")));
    tm->addWidget(tSptm);
    tm->addWidget(gripImage);
    tm->addWidget(btnPanelClose);
    // The panel is never smaller than 330 by 36.
    RzPanel_Tm->resize(RzPanel_Tm->sizeHint().expandedTo(QSize(330, 36)));
    // Dragged by its two images, it stays where the operator put it until the window is
    // resized.
    dragPanelBy(RzPanel_Tm, {barcodeImage, gripImage}, [this] { m_barcodePanelMoved = true; });
    // After a drag, placeOverlays no longer moves the panel; resizeEvent clears that flag.
    RzPanel_Tm->setVisible(m_kind->barcode.enabled);

    if (tParty) {
        partyPanel = new PartyPanel(m_spec.entryPanel, cxTab1);
        connect(
            partyPanel, &PartyPanel::chosen, this,
            commandSlot([this](const QString& sn, const QString& name) { setParty(sn, name); }));
        connect(partyPanel, &PartyPanel::addRequested, this,
                commandSlot(this, &DocumentWindow::btnGhsAddClick));
        connect(partyPanel, &PartyPanel::modifyRequested, this,
                commandSlot(this, &DocumentWindow::btnGhsModiClick));
        // Every key released in the field (but Esc and F5) shows the panel filtered by it;
        // text pasted with the mouse too.
        tParty->installEventFilter(this);
        connect(tParty, &QLineEdit::textEdited, this,
                commandSlot([this](const QString& text) { ghsFilter(text.trimmed()); }));
        connect(btnSeleGhs, &QToolButton::clicked, this,
                commandSlot(this, &DocumentWindow::btnSeleGhsClick));
    }

    // DocDateField takes its today from Clock. The date edit's changes, closing of the calendar
    // and leaving of the field reach the window through its signals.
    m_dateField = new DocDateField(dateCg, [] { return Clock::today(); });
    connect(m_dateField, &DocDateField::changed, this,
            commandSlot(this, &DocumentWindow::dateCgChange));
    connect(m_dateField, &DocDateField::closedUp, this,
            commandSlot(this, &DocumentWindow::dateCgCloseUp));
    connect(m_dateField, &DocDateField::left, this, commandSlot(this, &DocumentWindow::dateCgExit));
    connect(tSptm, &QLineEdit::returnPressed, this,
            commandSlot(this, &DocumentWindow::tSptmKeyDown));
    // The close button hides the panel directly, not as a command.
    connect(btnPanelClose, &QToolButton::clicked, RzPanel_Tm, &QWidget::hide);
    connect(btnAddOld, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnAddOldClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &DocumentWindow::btnModiClick));
    connect(btnDel, &QPushButton::clicked, this, commandSlot(this, &DocumentWindow::btnDelClick));
    connect(btnInOut, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnInOutClick));
    connect(btnPrin_W, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btnPrin_WClick));
    connect(btnPrin_X, &QAction::triggered, this,
            commandSlot(this, &DocumentWindow::btnPrin_XClick));
    connect(btnUser, &QToolButton::clicked, this, commandSlot(this, &DocumentWindow::btnUserClick));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &DocumentWindow::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this,
            commandSlot(this, &DocumentWindow::btnCancelClick));
    // A double click edits the row, just as 修改 does.
    connect(cxGridView, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { btnModiClick(); }));
    connect(
        cxGridView, &DataGrid::contextMenuRequested, this, commandSlot([this](const QPoint& at) {
            // The accelerator comes from m_spec.barcodePanelKey, and the wording follows the
            // panel's visibility at the moment the menu opens.
            btnRPanel->setText((RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&%1)")
                                                        : QStringLiteral("显示条码输入面板(&%1)"))
                                   .arg(m_spec.barcodePanelKey));
            entryPopup->popup(at);
        }));
    connect(btnRAdd, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnAddOldClick));
    connect(btnRModi, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnModiClick));
    connect(btnRDel, &QAction::triggered, this, commandSlot(this, &DocumentWindow::btnDelClick));
    connect(btnRPanel, &QAction::triggered, this,
            commandSlot([this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); }));
}

// Only a hide made by code counts. A spontaneous hide from the window system, such as minimising,
// keeps the pending number write.
void DocumentWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Closed: the next opening starts a new document, and its number with it.
    if (!event->spontaneous())
        KeptWrites::drop(*this, kNumberWrite);
}

// Restoring after minimising is a spontaneous show, so it keeps the current document. The overlays
// are placed on every show, because the window's size may have changed.
void DocumentWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // Opened by the main window: a new document. The window's own dialogs closing shows
        // nothing again, so they keep the document on screen.
        if (!event->spontaneous())
            FormActivate();
        placeOverlays();
    });
}

// Starts a new document. It resets the view and fields first, then applies rights and the
// defaults, then does the reads that fill the window, and takes the number last.
void DocumentWindow::FormActivate() {
    btnOK->setEnabled(true);
    // A new document: the query tab starts again with 单据表 over the usual period.
    setView(DocView::Documents);
    tdate1->setDate(queryPeriodStart());
    tdate2->setDate(Clock::today());
    pickedGoodsSn.clear();
    m_dateField->forgetAnswer();
    pickerDocContext = m_kind->tag;
    resetEntryFields();
    // Signals are blocked so that the switch to the entry tab does not run cxPageChange.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);

    const QString& rights = m_kind->rightColumn;
    // A right of 0 means the kind needs none; for example, auditRight 0 enables auditing without
    // asking hasRight. For the whole return, any one of the listed rights is enough.
    const bool audit = m_kind->auditRight == 0 || hasRight(rights, m_kind->auditRight);
    const bool unaudit = m_kind->unauditRight == 0 || hasRight(rights, m_kind->unauditRight);
    const bool remove = m_kind->deleteRight == 0 || hasRight(rights, m_kind->deleteRight);
    bool wholeReturn = false;
    for (int r : m_kind->wholeReturnRights)
        wholeReturn = wholeReturn || hasRight(rights, r);
    btn_Check->setEnabled(audit);
    btnRChk->setEnabled(audit);
    btn_UnChk->setEnabled(unaudit);
    btnRUnChk->setEnabled(unaudit);
    btn_Dele->setEnabled(remove);
    btnRDel2->setEnabled(remove);
    // A kind with an empty list of whole-return rights never shows the button.
    btn_Zdth->setVisible(!m_kind->wholeReturnRights.isEmpty());
    btn_Zdth->setEnabled(wholeReturn);

    if (partyPanel)
        partyPanel->hide();
    if (tabPartyPanel)
        tabPartyPanel->hide();
    // The line buttons stay hidden until updateBottomJe finds lines.
    showLineButtons(false);
    if (m_kind->party == DocParty::Supplier)
        setParty(defaultSupplierSn(), defaultSupplierName());
    else if (m_kind->party == DocParty::Customer)
        setParty(defaultCustomerSn(), defaultCustomerName());
    tnote->clear();
    RzPanel_Tm->setVisible(m_kind->barcode.enabled);

    // The date of the new document, with the time where the kind's date carries it.
    const QString dateFormat =
        m_kind->dateTime && m_kind->dateTime() ? kDateTimeFormat : kDateFormat;
    if (dateCg->displayFormat() != dateFormat) {
        dateCg->setDisplayFormat(dateFormat);
        // Wide enough for what the format shows, with the calendar's button.
        dateCg->setMinimumWidth(
            dateCg->fontMetrics().horizontalAdvance(
                QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)).toString(dateFormat)) +
            40);
    }
    // With DocDateDefault and paraDocDateDefault on, the date is set to now only on the first
    // activation or when resetDocDate is "0"; otherwise the previous document's date stays.
    // resetDocDate is cleared in both cases. Every other kind always takes now.
    if (m_kind->dateRule == DateRule::DocDateDefault && toBool(paraDocDateDefault)) {
        if (resetDocDate == u"0" || !m_activated)
            m_dateField->setNowQuietly();
        resetDocDate.clear();
    } else {
        m_dateField->setNowQuietly();
    }
    m_activated = true;

    // What the window shows only reads; the number, a write, comes last and waits on no one.
    fillHandlers();
    fillWarehouses(*comCk);
    openPartyList();
    applyGridRoles();
    // Any number write still waiting from the last document is dropped, and the label is cleared.
    // number() then reads '' and the grid opens on no number until takeNumber fills it.
    KeptWrites::drop(*this, kNumberWrite);
    numberLabel->clear();
    openGridViewData(QString());
    updateBottomJe();
    if (m_kind->barcode.enabled)
        tSptm->setFocus();
    afterActivate();
    takeNumber();
}

// Both parts run through KeptWrites under kNumberWrite. The write takes the number from the kind,
// the current number and the date, and then shows it and reopens the grid. fresh records that the
// window had no number before the write, so only then can lines stored under the new number appear
// and need the buttons updated.
void DocumentWindow::takeNumber() {
    // A new document's number: lines it held come back (their totals with them), or are
    // cleared where the kind clears them; otherwise the shown lines move with the number.
    struct Taken {
        QString number;
        bool fresh = false;
    };
    // The result is shared because the write and then lambdas each hold a copy and may run after
    // takeNumber has returned.
    const auto taken = std::make_shared<Taken>();
    KeptWrites::run(
        *this, kNumberWrite,
        {.write =
             [this, taken] {
                 // This is read before takeWindowNumber, while the label still holds the old
                 // number.
                 taken->fresh = number().isEmpty();
                 taken->number =
                     takeWindowNumber(*m_kind, number(), dateCg->date().toString(kDateFormat));
             },
         .then =
             [this, taken] {
                 numberLabel->setText(taken->number);
                 openGridViewData(taken->number);
                 if (taken->fresh && entryHasLines())
                     updateBottomJe();
             },
         // A number waited for is taken between the operator's commands, never under a dialog
         // one of them opened (which takes the number itself when it writes lines).
         .mayRun = [this] { return betweenCommands(*this); }});
}

// The handler shown before refilling is looked up again by its text. Example: if the kept text is
// found at index 2, it is reselected. If it is not found, firstHandlerWhenGone decides; if nothing
// was shown, firstHandlerWhenNoneShown decides. A true flag picks the first row when there is one,
// and otherwise the combo is left with no selection (-1).
void DocumentWindow::fillHandlers() {
    const QString kept = comUser->currentText();
    // Only users with u_jy=0 whose column named by the kind's handlerFlag is non-zero are listed.
    fillKeyedComboWhere(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                        QStringLiteral("u_sn"), QStringLiteral("id"),
                        QStringLiteral("where u_jy=0 and  %1<>0").arg(m_kind->handlerFlag),
                        QString());
    const int i = kept.isEmpty() ? -1 : comUser->findText(kept);
    const bool first =
        kept.isEmpty() ? m_spec.firstHandlerWhenNoneShown : m_spec.firstHandlerWhenGone;
    comUser->setCurrentIndex(i >= 0 ? i : (first && comUser->count() > 0 ? 0 : -1));
}

// The combo selects the default warehouse by name, or else the first row, or else nothing. It is
// enabled again here because updateBottomJe may have locked it for the last document.
void DocumentWindow::fillWarehouses(QComboBox& combo) {
    fillOperatorWarehouses(combo);
    const int i = combo.findText(defaultWarehouseName());
    combo.setCurrentIndex(i >= 0 ? i : (combo.count() > 0 ? 0 : -1));
    combo.setEnabled(true);
}

// A spec without a party query opens nothing. Otherwise the entry panel and the tab panel share
// the same DmQuery, so one reopen refreshes both.
void DocumentWindow::openPartyList() {
    if (m_spec.partyQuery.isEmpty())
        return;
    DmQuery& q = dmQuery(m_spec.partyQuery);
    openQuery(q, m_spec.partyListSql);
    if (partyPanel)
        partyPanel->setQuery(&q);
    if (tabPartyPanel)
        tabPartyPanel->setQuery(&q);
}

// The price right is applied to all eight grids of the three tabs. Without it, btn_Prin3 is also
// disabled.
void DocumentWindow::applyGridRoles() {
    const bool prices = canSeeKindPrices(*m_kind);
    for (DataGrid* g : {cxGridView, pendingGrid, pendingLinesGrid, docsGrid, docLinesGrid,
                        summaryGrid, summaryLinesGrid, detailsGrid})
        applyColumnRoles(*g, m_spec.roles, prices);
    btn_Prin3->setEnabled(prices);
}

// m_partySn, not the field's text, is what entryTarget and saveInput pass on as the party.
void DocumentWindow::setParty(const QString& sn, const QString& name) {
    m_partySn = sn;
    if (m_kind->party == DocParty::Supplier)
        curSupplierSn = sn;
    else if (m_kind->party == DocParty::Customer)
        curCustomerSn = sn;
    if (tParty)
        tParty->setText(name);
}

QString DocumentWindow::number() const {
    // '' while the number waits for another program's lock, never a null text: bound into a
    // statement a null is SQL's null, and "gl_djh<>?" would then hold for no row.
    const QString shown = numberLabel->text();
    return shown.isNull() ? QStringLiteral("") : shown;
}

// The date always goes out in kDateFormat, so any time is dropped. The warehouse is the key of the
// combo's current row, or empty when no row is selected.
DocTarget DocumentWindow::entryTarget() const {
    DocTarget t;
    t.number = number();
    t.date = dateCg->date().toString(kDateFormat);
    t.warehouse =
        comCk->currentIndex() >= 0 ? getCxComboKey(*comCk, comCk->currentIndex()) : QString();
    t.party = m_partySn;
    return t;
}

bool DocumentWindow::entryHasLines() const {
    return ownLineCount(*m_kind, number()) > 0;
}

// The lines are valued with the bookings an audit would make for this window's target, with the
// number replaced by the argument, because the label may not show that number yet.
void DocumentWindow::openGridViewData(const QString& number) {
    DmQuery& q = dmQuery(m_spec.entry.query);
    // Lines valued at their audit show what it would book now.
    DocTarget target = entryTarget();
    target.number = number;
    QVariantList binds;
    const QString sql =
        bookedEntryLinesSql(*m_kind, number, entryLineBookings(*m_kind, target), binds);
    openQuery(q, sql, binds);
    // The model is set only once, so reopening the same query does not attach it to the grid
    // again.
    if (cxGridView->model() != &q)
        cxGridView->setModel(&q);
    // 修改 and 删除 act on the focused line.
    focusFirstRow(*cxGridView);
}

// Print also stays hidden with lines when paraNoPrintBeforeSave is on.
void DocumentWindow::showLineButtons(bool hasLines) {
    btnModi->setVisible(hasLines);
    btnDel->setVisible(hasLines);
    btnPrin->setVisible(hasLines && !toBool(paraNoPrintBeforeSave));
    btnRModi->setEnabled(hasLines);
    btnRDel->setEnabled(hasLines);
}

void DocumentWindow::updateBottomJe() {
    const bool lines = entryHasLines();
    showLineButtons(lines);
    // With lockWarehouseWithLines, the warehouse cannot change while the document has lines.
    // Deleting the last line enables the combo again.
    if (m_kind->lockWarehouseWithLines)
        comCk->setEnabled(!lines);
}

void DocumentWindow::dateCgChange() {
    m_dateField->askAboutFuture();
}

void DocumentWindow::dateCgCloseUp() {
    m_dateField->closeUp();
}

// On leaving the date, an answered "no" to a future date is undone first. The number is then taken
// again, since it is taken with the date.
void DocumentWindow::dateCgExit() {
    m_dateField->restoreAfterNo();
    m_dateField->forgetAnswer();
    try {
        takeNumber();
    } catch (const DbError&) {
        // A date that does not read leaves the number as it was.
    }
}

// Only Raised and Added change the window. Any other outcome leaves the scanned text in the field.
// The result's number is shown because the first line may be the one that brings the number, and
// the grid then focuses the new line by its id.
void DocumentWindow::tSptmKeyDown() {
    const BarcodeResult r = addByBarcode(*m_kind, entryTarget(), tSptm->text(), appPrompt());
    if (r.outcome != BarcodeResult::Raised && r.outcome != BarcodeResult::Added)
        return;
    numberLabel->setText(r.number);
    tSptm->clear();
    openGridViewData(r.number);
    cxGridView->locate(QStringLiteral("id"), r.lineId);
    updateBottomJe();
}

// An empty number leaves the label as it was. The grid reopens on whatever the label now holds.
void DocumentWindow::showAddedLines(const QString& number) {
    if (!number.isEmpty())
        numberLabel->setText(number);
    openGridViewData(this->number());
    updateBottomJe();
}

void DocumentWindow::btnAddOldClick() {
    pickerDocContext = m_kind->tag;
    showAddedLines(showPicker(entryTarget()));
}

// F9 reaches here even where the kind has no button, and the hook may be unset, so both are
// checked. The label then takes the line dialog's documentNumber, and the grid is reopened even
// when no goods were added.
void DocumentWindow::newGoodsClick() {
    if (!m_kind->newGoods || !documentHooks().addGoods)
        return;
    const QString goods = documentHooks().addGoods(this, *m_kind);
    if (!goods.isEmpty()) {
        runLineDialog(int(LineDialogMode::NewGoods), goods, 0, entryTarget());
        numberLabel->setText(lineDialog()->documentNumber());
    }
    openGridViewData(number());
    updateBottomJe();
}

// Entry and Pending edit an existing row, so they use the dialog for that rowId. Every other mode
// uses the one shared lineDialog.
void DocumentWindow::runLineDialog(int mode, const QString& goods, qint64 rowId,
                                   const DocTarget& target) {
    const auto m = LineDialogMode(mode);
    LineDialog* dialog = m == LineDialogMode::Entry || m == LineDialogMode::Pending
                             ? lineDialogFor(rowId)
                             : lineDialog();
    dialog->runFor(m, goods, rowId, target);
}

// F3 can call this on kinds without kits, and there kitButton is null.
void DocumentWindow::kitClick() {
    if (kitButton)
        showAddedLines(showKitIssue(entryTarget()));
}

void DocumentWindow::btnZpAddClick() {
    if (btnZpAdd)
        showAddedLines(showGiftPicker(entryTarget()));
}

// With no focused row, nothing happens. After the dialog, the reopened grid refocuses the same
// line by its id, so the selection does not jump to the first row.
void DocumentWindow::btnModiClick() {
    const int row = cxGridView->currentRow();
    if (row < 0)
        return;
    const qint64 id = cxGridView->value(row, QStringLiteral("id")).toLongLong();
    runLineDialog(int(LineDialogMode::Entry),
                  variantText(cxGridView->value(row, QStringLiteral("g_sn"))), id, entryTarget());
    openGridViewData(number());
    cxGridView->locate(QStringLiteral("id"), id);
    updateBottomJe();
}

// Nothing is deleted without a focused row and a yes to the kind's question.
void DocumentWindow::btnDelClick() {
    const int row = cxGridView->currentRow();
    if (row < 0 || !appPrompt().ask(m_kind->texts.deleteLineQuestion))
        return;
    deleteEntryLine(*m_kind, number(), cxGridView->value(row, QStringLiteral("id")).toLongLong());
    openGridViewData(number());
    updateBottomJe();
}

void DocumentWindow::btnInOutClick() {
    showImport();
    openGridViewData(number());
    updateBottomJe();
}

void DocumentWindow::btnUserClick() {
    const ScopedHandoff caller(pickerCaller, m_kind->handlerTag);
    if (documentHooks().pickHandler)
        documentHooks().pickHandler(this, m_kind->handlerTag, *comUser);
}

SaveInput DocumentWindow::saveInput() const {
    SaveInput in;
    const DocTarget t = entryTarget();
    in.number = t.number;
    in.date = t.date;
    // The text uses the edit's display format, so it carries the time only when the format shows
    // it.
    in.dateTime = dateCg->dateTime().toString(dateCg->displayFormat());
    in.party = m_partySn;
    in.partyText = tParty ? tParty->text() : QString();
    in.warehouse = t.warehouse;
    in.warehouseText = comCk->currentText();
    in.handler =
        comUser->currentIndex() >= 0 ? getCxComboKey(*comUser, comUser->currentIndex()) : QString();
    in.handlerText = comUser->currentText();
    in.note = tnote->text();
    return in;
}

// An error thrown by saveDocument enables the button again and is rethrown. An unsaved result
// enables it again and shows the number the result carries. After a save the document may print,
// and FormActivate then starts the next document.
void DocumentWindow::btnOKClick() {
    // The save button goes grey once the operator has answered the last question.
    SaveInput in = saveInput();
    in.confirmed = [this] { btnOK->setEnabled(false); };
    SaveResult r;
    try {
        r = saveDocument(*m_kind, in, appPrompt());
    } catch (...) {
        btnOK->setEnabled(true);
        throw;
    }
    if (!r.saved) {
        btnOK->setEnabled(true);
        numberLabel->setText(r.number);
        return;
    }
    if (m_spec.printsOnSave && toBool(paraPrintOnSave)) {
        choosePrintStyle();
        Report report;
        if (prepareDocumentReport(report, *m_kind, r.number, nullptr, appPrompt()))
            report.printDirect(appPrompt());
    }
    FormActivate();
}

// An unsaved document prints with the window's kind, its print variables and the bookings of the
// entry lines. A saved one uses kindOf(number) with neither. The preview title is the document
// name, a space and the number.
void DocumentWindow::previewDocument(const QString& number, bool unsaved) {
    choosePrintStyle();
    Report report;
    const QHash<QString, QString> variables =
        unsaved ? unsavedPrintVariables() : QHash<QString, QString>();
    const DocKind& kind = unsaved ? *m_kind : kindOf(number);
    if (!prepareDocumentReport(report, kind, number, unsaved ? &variables : nullptr, appPrompt(),
                               unsaved ? entryLineBookings(kind, entryTarget())
                                       : QList<LineBooking>()))
        return;
    report.preview(this, kind.texts.documentName + QLatin1Char(' ') + number);
}

void DocumentWindow::btnPrin_WClick() {
    if (!entryHasLines())
        return;
    // The printer first: a cancelled print chooses no style and logs no print.
    QPrinter printer(QPrinter::HighResolution);
    if (!chooseReportPrinter(printer, this))
        return;
    choosePrintStyle();
    Report report;
    const QHash<QString, QString> variables = unsavedPrintVariables();
    if (prepareDocumentReport(report, *m_kind, number(), &variables, appPrompt(),
                              entryLineBookings(*m_kind, entryTarget())))
        report.printOn(printer, appPrompt());
    // The line buttons are shown afterwards even when the report did not print.
    showLineButtons(true);
}

void DocumentWindow::btnPrin_XClick() {
    if (entryHasLines())
        previewDocument(number(), true);
}

void DocumentWindow::btnCancelClick() {
    reject();
}

// Yes saves through btnOKClick; No deletes the lines stored under the current number; Cancel
// clears closeConfirmed and keeps the window open. On Yes or No, every shared query the window
// opened is closed, Q_GoodsPrin among them, and closeConfirmed stays "1".
bool DocumentWindow::FormClose() {
    closeConfirmed = QStringLiteral("1");
    if (entryHasLines()) {
        switch (appPrompt().askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case Prompt::Answer::Yes:
            btnOKClick();
            break;
        case Prompt::Answer::No:
            deleteOwnLines(*m_kind, number());
            break;
        case Prompt::Answer::Cancel:
            closeConfirmed.clear();
            return false;
        }
    }
    for (const DocGridSpec* g : {&m_spec.entry, &m_spec.pendingHeaders, &m_spec.pendingLines,
                                 &m_spec.queryDocs, &m_spec.querySummary, &m_spec.queryDetails})
        if (!g->query.isEmpty())
            dmQuery(g->query).close();
    if (!m_spec.partyQuery.isEmpty())
        dmQuery(m_spec.partyQuery).close();
    dmQuery(QStringLiteral("Q_GoodsPrin")).close();
    return true;
}

// btnCancel and Esc both come here. The dialog closes only when FormClose agrees.
void DocumentWindow::reject() {
    runCommand([&] {
        if (FormClose())
            QDialog::reject();
    });
}

// The filter may open or resize the panel, so it is placed again afterwards.
void DocumentWindow::ghsFilter(const QString& text) {
    if (partyPanel) {
        partyPanel->filter(text);
        placeOverlays();
    }
}

// The panel's search text is cleared before all parties are shown.
void DocumentWindow::btnSeleGhsClick() {
    if (!partyPanel)
        return;
    if (partyPanel->tkey)
        partyPanel->tkey->clear();
    partyPanel->showAll();
    placeOverlays();
}

// The list reopens whatever the hook returns, so a new party appears in the panel.
void DocumentWindow::btnGhsAddClick() {
    if (documentHooks().addParty)
        documentHooks().addParty(this, m_spec.partyCode);
    openPartyList();
}

// This needs a party highlighted in the entry panel.
void DocumentWindow::btnGhsModiClick() {
    if (!partyPanel || partyPanel->currentSn().isEmpty())
        return;
    if (documentHooks().modifyParty)
        documentHooks().modifyParty(this, m_spec.partyCode, partyPanel->currentSn());
    openPartyList();
}

// Keys are routed by which party panel is visible and which tab is current. Example: F5 with the
// entry panel open and f5SavesOverPartyPanel false takes the highlighted party; with no panel open
// it saves. Esc closes an open panel before it closes the window. Each handled key returns here,
// and only the other keys reach QDialog.
void DocumentWindow::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        const int tab = cxPage->currentIndex();
        const bool entryPanel = partyPanel && partyPanel->isVisible();
        const bool tabPanel = tabPartyPanel && tabPartyPanel->isVisible();
        switch (event->key()) {
        case Qt::Key_F9:
            if (entryPanel)
                btnGhsModiClick();
            else if (tab == 0)
                newGoodsClick();
            return;
        case Qt::Key_F8:
            // F8 adds a party only when the panel has an add button.
            if (entryPanel && partyPanel->btnAdd)
                btnGhsAddClick();
            return;
        case Qt::Key_F3:
            if (!entryPanel && !tabPanel && (tab == 0 || m_spec.entryKeysOnEveryTab))
                kitClick();
            return;
        case Qt::Key_F5:
            if (entryPanel && !m_spec.f5SavesOverPartyPanel)
                partyPanel->take();
            else if (tabPanel)
                tabPartyPanel->take();
            else
                btnOKClick();
            return;
        case Qt::Key_F2:
            if (entryPanel && m_spec.f2SearchesPartyPanel) {
                if (partyPanel->tkey)
                    partyPanel->tkey->setFocus();
            } else if (tab == 0 || m_spec.entryKeysOnEveryTab) {
                btnAddOldClick();
            } else if (tab == 1) {
                btnSearch2Click();
            } else if (m_spec.f2SearchesQuery) {
                btnSearch3Click();
            }
            return;
        case Qt::Key_Escape:
            if (entryPanel)
                partyPanel->hide();
            else if (tabPanel)
                tabPartyPanel->hide();
            else
                reject();
            return;
        default:
            break;
        }
        QDialog::keyPressEvent(event);
    });
}

// The filter never consumes an event; each one goes on to QDialog. A key release in an enabled
// party field refilters, except for Esc and F5, which keyPressEvent handles.
bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tParty && event->type() == QEvent::KeyRelease && tParty->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_F5)
            runCommand([this] { ghsFilter(tParty->text().trimmed()); });
    }
    if (watched == comUser) {
        if (event->type() == QEvent::FocusIn)
            btnUser->show();
        else if (event->type() == QEvent::FocusOut && !btnUser->underMouse())
            btnUser->hide();
    }
    return QDialog::eventFilter(watched, event);
}

// A resize forgets the operator's drag, so the barcode panel goes back to its computed place.
void DocumentWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_barcodePanelMoved = false;
    placeOverlays();
}

// Example: any day in March gives the first of March, or the first of February when
// queryFromPreviousMonth is set.
QDate DocumentWindow::queryPeriodStart() const {
    const QDate first = firstOfMonth(Clock::today());
    return m_spec.queryFromPreviousMonth ? first.addMonths(-1) : first;
}

// The barcode panel sits at x 16. Its y is 388 when the window is at most 650 high, or else the
// tab height minus 150, and never less than 60. For example, a tab 700 high gives 550. The entry
// party panel opens under tParty in cxTab1 coordinates, 320 high, and at most 760 wide or the
// tab's remaining width.
void DocumentWindow::placeOverlays() {
    if (!m_barcodePanelMoved) {
        const int top = height() <= 650 ? 388 : cxTab1->height() - 150;
        RzPanel_Tm->move(16, qMax(60, top));
    }
    RzPanel_Tm->raise();
    if (partyPanel && tParty) {
        const QPoint under = tParty->mapTo(cxTab1, QPoint(0, tParty->height()));
        partyPanel->setGeometry(under.x(), under.y() + 2, qMin(760, cxTab1->width() - under.x()),
                                320);
        partyPanel->raise();
    }
    if (tabPartyPanel) {
        // On the query tab the panel follows queryPartyField, and on other tabs it follows
        // tGhsName. It is placed in window coordinates, and nothing is placed when that field is
        // null.
        QLineEdit* field = cxPage->currentIndex() == 2 ? queryPartyField : tGhsName;
        if (field) {
            const QPoint under = field->mapTo(this, QPoint(0, field->height()));
            tabPartyPanel->setGeometry(under.x(), under.y() + 2, qMin(700, width() - under.x()),
                                       320);
            tabPartyPanel->raise();
        }
    }
}
