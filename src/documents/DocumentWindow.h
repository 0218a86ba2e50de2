#pragma once

#include "documents/DocKind.h"
#include "documents/DocWidgets.h"
#include "documents/PartyPanel.h"
#include "documents/PendingDocs.h"
#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <QHash>

class DataGrid;
class DocDateField;
class QAction;
class QButtonGroup;
class QComboBox;
class DateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class LineDialog;

// A grid of a document window: its component name, the shared query it shows and its columns.
struct DocGridSpec {
    QString name;
    QString query;
    QList<GridColumn> columns;
};
// The grid: its name, columns, footer row, and the custom context menu its popup needs.
DataGrid* makeDocGrid(QWidget* parent, const DocGridSpec& desc);

// What a kind's window shows beyond its DocKind: captions, component names, grids, list
// templates and where its window behaves differently, by tab. The frame's members are named
// by their role (pendingGrid, numberLabel ...), the one name code uses for them; their
// component names, which differ from kind to kind (cxGrid2View, jsn ...), are their object
// names, set here, which findChild and the saved grid layouts go by.
struct DocWindowSpec {
    // ==== Entry tab: the header row's captions and object names.
    QString numberName = QStringLiteral("gldjh"); // numberLabel's object name
    QString numberCaption = QStringLiteral("单号：");
    QString dateCaption = QStringLiteral("开单日期：");
    QString warehouseCaption = QStringLiteral("仓库：");
    QString handlerCaption = QStringLiteral("经办人：");
    // What an activation selects in the refilled handler list when the handler shown before
    // is no longer listed (disabled, or out of the window's scope), and when none was shown:
    // nothing, so that the save asks for one, or the list's first employee.
    bool firstHandlerWhenGone = false;
    bool firstHandlerWhenNoneShown = true;
    QString noteCaption = QStringLiteral("备注：");

    // ==== The party (supplier or customer; the other kinds leave these empty and have no
    // party field): the entry field and the parties offered.
    QString partyFieldName; // tParty's object name: "tghs"
    QString partyCaption;   // "供货商："
    QString partyHint;
    QString partyCode;    // "ghs": the hooks' party kind
    QString partyQuery;   // "Q_Ghsxx": the parties offered, for both panels
    QString partyListSql; // its statement
    // How partyPanel is set up. Its nameField is also the column shown above the lines of the
    // pending and query lists, so kinds without a party set it too.
    PartyPanelSpec entryPanel;

    // ==== Entry tab: lines and commands.
    DocGridSpec entry;                                        // cxGridView
    QString addOldCaption = QStringLiteral("老商品添加(F2)"); // btnAddOld
    // The entry menu's item that hides or shows the barcode panel: its underlined letter.
    QString barcodePanelKey = QStringLiteral("Z");
    // The line commands of kits and gifts (DocKind::kits, gifts): object names and captions.
    QString kitButtonName = QStringLiteral("btnAddNew");
    QString kitCaption = QStringLiteral("材料套料出库(F3)");
    QString giftCaption = QStringLiteral("添加赠品");
    bool printsOnSave = true; // paraPrintOnSave prints the document when saved

    // ==== Keys (FormKeyDown: keyPressEvent).
    bool f5SavesOverPartyPanel = false; // F5 saves also while the party panel is open
    // F2 opens the goods picker (and F3 the kit issue) on every tab, unless a party panel is
    // open.
    bool entryKeysOnEveryTab = false;
    bool f2SearchesPartyPanel = false; // F2 goes to the open party panel's search field
    bool f2SearchesQuery = false;      // F2 on the query tab runs its search

    // ==== Pending tab.
    QString pendingPartyCaption = QStringLiteral("供货商："); // before its party search field
    QString pendingDocCaption = QStringLiteral("单据号：");   // before its number search field
    QString pendingPartyLabel = QStringLiteral("供货商：");   // above the lines, before the party
    DocGridSpec pendingHeaders;                               // pendingGrid
    DocGridSpec pendingLines;                                 // pendingLinesGrid
    // The party fields of the pending and query tabs list the parties (in tabPartyPanel).
    bool tabPartyPanels = true;
    PartyPanelSpec tabPanel;       // tabPartyPanel, for the party fields of both lists
    bool tabExitButtons = false;   // "退出" on the pending and query tabs
    bool shortPendingMenu = false; // the pending list's menu: view and audit only
    bool pendingLinesMenu = true;  // the pending lines have their own menu

    // ==== Query tab: the search row.
    QString queryPartyFieldName = QStringLiteral("tGhsname3"); // queryPartyField's object name
    QString queryPartyCaption = QStringLiteral("供货商名称：");
    QString periodCaption = QStringLiteral("查询时间："); // before the query tab's period
    // The period starts on the first day of the previous month (else of this month).
    bool queryFromPreviousMonth = false;
    bool queryKeepsView = false; // showing the tab keeps the view chosen (else 单据表)
    bool summaryView = true;     // the tab offers the 汇总表
    // A search field of the tab beside its period, captioned by the view shown: the first
    // caption for 单据表 and 汇总表, the second for 明细表 (and for 汇总表 too when
    // summaryTakesDetailsKeyCaption); none while both are empty. The window's statements read
    // it through queryKeyText().
    QString queryKeyCaption;
    QString queryDetailsKeyCaption;
    bool summaryTakesDetailsKeyCaption = false;

    // ==== Query tab: the three views' grids and the captions above their lines.
    DocGridSpec queryDocs;         // docsGrid: 单据表
    DocGridSpec queryDocLines;     // docLinesGrid
    DocGridSpec querySummary;      // summaryGrid: 汇总表
    DocGridSpec querySummaryLines; // summaryLinesGrid
    DocGridSpec queryDetails;      // detailsGrid: 明细表
    // The caption above the rows of the goods chosen in the 汇总表.
    QString summaryLinesCaption = QStringLiteral("单据详细信息：");
    // The caption above the lines of the document chosen in the 单据表.
    QString docLinesCaption = QStringLiteral("单据的详细信息：");
    QString docLinesLabelGap = QStringLiteral(" "); // between number and party above the lines

    // ==== List prints of the pending and query tabs (btn_PrinClick, btn_Prin3Click).
    // Templates (each also the dataset name); useListTemplates sets all four.
    QString pendingTemplate;
    QString queryDocsTemplate;
    QString querySummaryTemplate;
    QString queryDetailsTemplate;
    // Titles: the 单据表's ("bTitle"), the 汇总表's and 明细表's ("bTitle" too) and the pending
    // list's preview; '' takes the kind's caption or document name.
    QString queryDocsTitle;
    QString querySummaryTitle;
    QString queryDetailsTitle;
    QString pendingTitle;

    // ==== Every grid: which columns are amounts, quantities, notes ... (ColumnRoles).
    ColumnRoles roles;

    // The four list templates of a window's unit: <unit>dsh, <unit>djb, <unit>hzb, <unit>mxb.
    void useListTemplates(const QString& unit) {
        pendingTemplate = unit + QStringLiteral("dsh");
        queryDocsTemplate = unit + QStringLiteral("djb");
        querySummaryTemplate = unit + QStringLiteral("hzb");
        queryDetailsTemplate = unit + QStringLiteral("mxb");
    }
};

// The window of one kind of stock document: the entry tab (the unsaved document: lines under
// a reserved number and the operator's name), the pending tab (saved documents: view, edit,
// header edit, delete, audit) and the query tab (audited documents in three views: view,
// print, export, un-audit, whole-document return). Every database change goes through the
// plain functions of the frame (DocNumbers, DocLines, DocSave, PendingDocs ...); the window
// reads its controls, calls them and refreshes. A kind's window configures it with its
// DocKind and DocWindowSpec and adds what only it has.
class DocumentWindow : public QDialog {
    Q_OBJECT
public:
    DocumentWindow(const DocKind& kind, const DocWindowSpec& desc, QWidget* parent);
    ~DocumentWindow() override;

    const DocKind& kind() const { return *m_kind; }
    // The kind of a saved document by its number: the window's own, or (in a window that
    // keeps several kinds, such as losses and overflows) the one of the number's prefix.
    virtual const DocKind& kindOf(const QString& number) const;

    // The handlers are named after the component and event they serve (btnOKClick);
    // docs/architecture.md ("The frame's handlers") says what each does.

    // Entry tab.
    void FormActivate();
    void openGridViewData(const QString& number);
    // After every change of lines: the line buttons and the totals.
    virtual void updateBottomJe();
    void dateCgChange();
    void dateCgCloseUp();
    void dateCgExit();
    void tSptmKeyDown();
    virtual void btnAddOldClick();
    void newGoodsClick();
    // The kit issue and the gift picker for the unsaved document (kitButton, btnZpAdd).
    void kitClick();
    void btnZpAddClick();
    void btnModiClick();
    virtual void btnDelClick();
    void btnInOutClick(); // 单据导入: the line import, not stock in and out
    void btnUserClick();
    void btnOKClick();
    void btnPrin_WClick();
    void btnPrin_XClick();
    void btnCancelClick();
    // The party panel of the entry tab: suppliers or customers alike, whatever the "ghs"
    // (supplier) of the names says.
    void ghsFilter(const QString& text);
    void btnSeleGhsClick(); // shows every party, suppliers or customers
    void btnGhsAddClick();
    void btnGhsModiClick();

    // Pending tab.
    void btnSearch2Click();
    void setShspList();
    void btnAddClick();
    void btnZpAdd2Click(); // gifts for the selected pending document
    void btnTab2ModiClick();
    void btnDeleClick();   // deletes a line of the pending document
    void btn_DateClick();  // the whole header edit, not only the date
    void btn_DeleClick();  // deletes the pending document
    void btnRChkClick();   // audits the chosen pending document
    void btn_CheckClick(); // 审核全部
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();

    // Query tab.
    void btnSearch3Click();
    void setDjDetailList();
    void setGoodsList();
    void btn_Chakan3Click();
    void btn_Prin3Click();
    void btn_Export3Click();
    void btn_UnChkClick();
    void btn_ZdthClick();
    void setPeriod(const QDate& from, const QDate& to);
    DocView currentView() const;
    void setView(DocView view);

    virtual void cxPageChange(int index);

    // The unsaved document of the entry tab, and the selected pending one.
    DocTarget entryTarget() const;
    DocTarget pendingTarget() const;
    bool hasPendingRow() const;
    QString number() const;
    bool entryHasLines() const;
    // The number a whole-document return takes ('' when none was asked for).
    QString returnNumber() const { return m_returnNumber; }

    // Closing with the unsaved-lines question: false when the operator chose Cancel.
    bool FormClose();

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QWidget* cxTab3;

    // The widgets of the tabs. A member named by its role (numberLabel, tParty, partyPanel,
    // the grids of the pending and query tabs ...) takes the object name the kind's
    // DocWindowSpec gives; every other member's object name is its own name.

    // Entry tab.
    QLabel* numberLabel;
    QLineEdit* tParty = nullptr;       // partyFieldName; nullptr without a supplier or customer
    QToolButton* btnSeleGhs = nullptr; // suppliers or customers alike
    PartyPanel* partyPanel = nullptr;  // entryPanel.name
    DateEdit* dateCg;                  // a date, or date and time (DocKind::dateTime)
    QComboBox* comCk;
    QComboBox* comUser;
    QToolButton* btnUser;
    QLineEdit* tnote;
    QPushButton* btnAddOld;
    QPushButton* newGoodsButton = nullptr; // "btnAddNew" "新商品添加(F9)" (DocKind::newGoods)
    QPushButton* kitButton = nullptr;      // kitButtonName (DocKind::kits)
    QPushButton* btnZpAdd = nullptr;       // "添加赠品" (DocKind::gifts)
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnInOut;
    QToolButton* btnPrin;
    QAction* btnPrin_W;
    QAction* btnPrin_X;
    DataGrid* cxGridView; // entry.name
    QFrame* RzPanel_Tm;
    QLineEdit* tSptm;
    QToolButton* btnPanelClose;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* entryPopup;
    QAction* btnRAdd;
    QAction* btnRModi;
    QAction* btnRDel;
    QAction* btnRPanel;

    // Pending tab.
    QLabel* explanation;
    QLineEdit* tGhsName = nullptr; // the party search, suppliers or customers
    QToolButton* btnSearchGhs = nullptr;
    QLineEdit* tchkKey;
    QPushButton* btnSearch2;
    DataGrid* pendingGrid; // pendingHeaders.name
    QLabel* ghsname;
    DataGrid* pendingLinesGrid; // pendingLines.name
    QPushButton* btnAdd;
    QPushButton* btnZpAdd2 = nullptr; // "添加赠品" of the pending tab (DocKind::gifts)
    QPushButton* btnTab2Modi;
    QPushButton* btnDele;
    QPushButton* btn_Date;
    QPushButton* btn_Dele;
    QPushButton* btn_Check;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit = nullptr; // "退出" of the pending tab (tabExitButtons)
    QMenu* pendingPopup;
    QAction* btnRChk;
    QAction* btnRDel2;
    PartyPanel* tabPartyPanel = nullptr; // tabPanel.name

    // Query tab.
    QLineEdit* queryPartyField = nullptr; // queryPartyFieldName
    QToolButton* btnGhsSele = nullptr;    // lists the parties, suppliers or customers
    QLabel* queryKeyLabel = nullptr;      // the search field (queryKeyCaption), "tkey3"
    QLineEdit* queryKeyField = nullptr;
    DateEdit* tdate1;
    DateEdit* tdate2;
    QToolButton* btnMenu;
    QMenu* PopupMenu_Date;
    QPushButton* btnSearch3;
    QRadioButton* rDjb;
    QRadioButton* rHzb;
    QRadioButton* rMxb;
    QStackedWidget* queryPanels;
    QWidget* RzPanel_Djb;
    QWidget* RzPanel_Hzb;
    QWidget* RzPanel_Mxb;
    DataGrid* docsGrid; // queryDocs.name: 单据表
    QLabel* Label6;
    DataGrid* docLinesGrid; // queryDocLines.name
    DataGrid* summaryGrid;  // querySummary.name: 汇总表
    QLabel* gname;
    DataGrid* summaryLinesGrid; // querySummaryLines.name
    DataGrid* detailsGrid;      // queryDetails.name: 明细表
    QPushButton* btn_Chakan3;
    QPushButton* btn_Prin3;
    QPushButton* btn_Export3;
    QPushButton* btn_UnChk;
    QPushButton* btn_Zdth;
    QPushButton* btn_Exit3 = nullptr; // "退出" of the query tab (tabExitButtons)
    QAction* btnRUnChk;

protected:
    // What a kind's window adds.
    // What it sets last when a new document starts.
    virtual void afterActivate() {}
    // The amounts and modes of a new document (activation).
    virtual void resetEntryFields() {}
    // The save's input: the common header fields; a kind adds its own values.
    virtual SaveInput saveInput() const;
    // The variables of the unsaved document's print.
    virtual QHash<QString, QString> unsavedPrintVariables() const { return {}; }
    // The statements of the pending list and of the query views.
    virtual QString pendingSql(QVariantList& binds) const = 0;
    // While the pending list is read: the totals of its documents whose lines book other than
    // they hold (DocKind::recomputePendingHeader of a kind valued at its audit), which a list
    // that shows a header total shows in place of the stored one.
    const QList<BookedTotal>& pendingTotals() const { return m_pendingTotals; }
    virtual QString querySql(DocView view, QVariantList& binds) const = 0;
    // What counts and totals a query view faster than its own statement; none by default.
    virtual QString queryCountingSql(DocView, QVariantList&) const { return {}; }
    virtual QString queryDocLinesSql() const = 0; // binds: number
    virtual QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const = 0;
    // The dialogs the window opens.
    virtual QString showPicker(const DocTarget& target) = 0; // the number afterwards
    virtual LineDialog* lineDialog() = 0;
    // The dialog that changes a line of the unsaved or a pending document: the line dialog,
    // or a kind's own for some lines (a sale's gift line).
    virtual LineDialog* lineDialogFor(qint64 lineId) {
        Q_UNUSED(lineId);
        return lineDialog();
    }
    // The kit issue and the gift picker of kinds that have them (DocKind::kits, gifts); the
    // document's number afterwards.
    virtual QString showKitIssue(const DocTarget& target) { return target.number; }
    virtual QString showGiftPicker(const DocTarget& target) { return target.number; }
    virtual void showImport() {}
    virtual void showAuditDialog(const PendingDoc& doc) = 0;
    virtual void showHeaderEdit(const PendingDoc& doc) = 0;
    // What the caption above the 汇总表 row's lines shows: the goods name.
    virtual QString summaryRowTitle() const;
    // The title of the 单据表's print (its variable bTitle).
    virtual QString docsListTitle() const { return m_spec.queryDocsTitle; }
    // The date of the selected pending document.
    virtual QString pendingDate() const;
    // Before a document is printed or previewed: the print-style choice where the kind has
    // one.
    virtual void choosePrintStyle() {}

    // The layout a kind's window fills with its own controls: the entry tab's header row and
    // the row above the save buttons.
    QHBoxLayout* headerExtra;
    QHBoxLayout* bottomExtra;
    // Commands of the query tab a kind's window adds after the frame's.
    QHBoxLayout* queryButtonsExtra;

    QString partySn() const { return m_partySn; }
    void setParty(const QString& sn, const QString& name);
    // After lines were added to the unsaved document: the number they went under (when not
    // empty), the grid and the totals.
    void showAddedLines(const QString& number);
    void runLineDialog(int mode, const QString& goods, qint64 rowId, const DocTarget& target);
    void showLineButtons(bool hasLines);
    void previewDocument(const QString& number, bool unsaved);
    QString periodFromText() const;
    QString periodToText() const;
    QString queryPartyText() const;
    // The query tab's search field, trimmed; '' without one.
    QString queryKeyText() const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A window of several kinds switches the kind of its entry tab.
    void setKind(const DocKind& kind) { m_kind = &kind; }
    // Shows the operator's number for the entry's kind and date (the new document's number
    // when none is shown, whose left-over lines go where the kind clears them), with the grid
    // and totals under it. A number is a write: it is taken at once when the set's write lock
    // is free, else as soon as it frees, and meanwhile none is shown (the first line or the
    // save takes one itself). Activation, the date left and a change of kind come here; none
    // of them waits on another program.
    void takeNumber();

    const DocKind* m_kind;
    DocWindowSpec m_spec;

private:
    void buildEntryTab();
    void buildPendingTab();
    void buildQueryTab();
    void fillHandlers();
    void fillWarehouses(QComboBox& combo);
    void applyGridRoles();
    void openPartyList();
    // Reloads the pending list on the header row focusId of the kind of focusNumber.
    void reopenPending(qint64 focusId, const QString& focusNumber);
    // The preview of a list, titled with its name.
    void printList(const QString& templateName, DataGrid& grid,
                   const QHash<QString, QString>& variables, const QString& title);
    void placeOverlays();
    // The first day of the query tab's period as the window starts it.
    QDate queryPeriodStart() const;

    QList<BookedTotal> m_pendingTotals;
    DocDateField* m_dateField = nullptr;
    QString m_partySn;
    QString m_returnNumber;
    bool m_activated = false;
    bool m_barcodePanelMoved = false;
};
