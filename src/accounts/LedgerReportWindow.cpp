/*
 * Shows one side's ledger report in two panels of a stacked widget: the detail (cxGrid1, with the
 * goods-lines panel of cxGrid2 under it) at index 0, and the per-party summary (cxGrid3) at index
 * 1. The radio buttons switch the panel and search again. btnSearchClick builds the statement for
 * the shown panel from the widgets' filter, opens the named data-module query, binds it to the
 * grid and paints non-zero closing balances red. Moving the detail grid's current row reloads the
 * goods lines. FormActivate resets every option and runs the first search, and done closes all
 * three queries.
 */
#include "accounts/LedgerReportWindow.h"

#include "accounts/LedgerRecomputeDialog.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/GridLayouts.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Draws a closing balance other than 0 in red (over any colour the skin gives the cells).
class NonZeroRedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Falls back to the default painting when the value is 0 or the cell is selected, so selected
    // cells keep the selection colours. Otherwise it draws the cell without text, then draws the
    // text itself in red, inset 3 pixels each side, with the option's alignment.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The comparison is exact, and a null or non-numeric value converts to 0, so such cells
        // are painted normally.
        if (index.data(Qt::EditRole).toDouble() == 0 || (o.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString text = o.text;
        // The text is cleared so that drawControl paints only the background, frame and focus;
        // otherwise the text would be drawn twice.
        o.text.clear();
        const QWidget* widget = o.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
        // save/restore keeps the red pen from leaking into the cells painted after this one.
        painter->save();
        painter->setPen(Qt::red);
        painter->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment), text);
        painter->restore();
    }
};

// Does nothing when the field is not among the shown model's columns. btnSearchClick calls this
// after every search, so the dynamic_cast check keeps a second delegate from being installed on
// the same column. The delegate is parented to the view, which deletes it.
void redWhenNotZero(DataGrid& grid, const QString& field) {
    const int column = grid.shownModel()->sourceColumn(field);
    if (column < 0)
        return;
    if (!dynamic_cast<NonZeroRedDelegate*>(grid.view()->itemDelegateForColumn(column)))
        grid.view()->setItemDelegateForColumn(column, new NonZeroRedDelegate(grid.view()));
}

} // namespace

// The widgets read the parameter kind rather than m_kind, because m_kind is declared after them
// and is bound only once they are built. makeRecompute is stored and used only when the recompute
// dialog is first asked for.
LedgerReportWindow::LedgerReportWindow(
    const LedgerReportKind& kind, QWidget* parent,
    std::function<LedgerRecomputeDialog*(QWidget*)> makeRecompute)
    : PartyPeriodWindow(*kind.side, kind.windowName, kind.caption, parent),
      rMxb(new QRadioButton(QStringLiteral("明细表"), this)),
      rHzb(new QRadioButton(QStringLiteral("汇总表"), this)), comUser(new QComboBox(this)),
      chkAll(new QCheckBox(kind.allPartiesCaption, this)),
      chkZero(new QCheckBox(kind.hideZeroCaption, this)),
      lblNote(namedLabel(this, QStringLiteral("lblNote"), kind.note)),
      btnView(barButton(this, "btnView", "查看单据")), btnJs(barButton(this, "btnJs", "重新计算")),
      btnExcel(barButton(this, "btnExcel", "导出")), btnPrint(barButton(this, "btnPrint", "打印")),
      btnClose(barButton(this, "btnClose", "退出")), panels(new QStackedWidget(this)),
      cxGrid1(new DataGrid(this)), RzPanel_Djxx(new QWidget(this)),
      lblDjxx(namedLabel(this, QStringLiteral("lblDjxx"))), cxGrid2(new DataGrid(this)),
      cxGrid3(new DataGrid(this)), m_kind(kind), m_makeRecompute(std::move(makeRecompute)) {
    QHBoxLayout* filter = filterRow(kind.nameCaption);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rHzb->setObjectName(QStringLiteral("rHzb"));
    // The group keeps exactly one of the two views checked.
    auto* views = new QButtonGroup(this);
    views->addButton(rMxb);
    views->addButton(rHzb);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(110);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkZero->setObjectName(QStringLiteral("chkZero"));
    lblNote->setStyleSheet(QStringLiteral("color: blue;"));

    auto* options = new QHBoxLayout;
    options->addWidget(rMxb);
    options->addWidget(rHzb);
    options->addSpacing(10);
    options->addWidget(new QLabel(QStringLiteral("经办人"), this));
    options->addWidget(comUser);
    options->addWidget(chkAll);
    options->addWidget(chkZero);
    options->addSpacing(10);
    options->addWidget(lblNote);
    options->addStretch();

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btnView, btnJs, btnExcel, btnPrint})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnClose);

    // The side's name column is both a grid field in the detail and the summary and the second
    // part of lblDjxx's caption.
    const QString party_name = kind.side->name;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // These fields are the ones ledgerDetailSql selects. The opening row carries its balance in
    // k_qcje, and k_ljje, the balance after each row, gets no footer sum.
    cxGrid1->setColumns({
        listColumn(QStringLiteral("k_ghskh"), kind.snCaption, 80)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(party_name, kind.nameCaption, 150),
        listColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 115),
        listColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90),
        listColumn(QStringLiteral("k_fkfs"), kind.fkfsCaption, 70),
        listColumn(QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 90),
        listColumn(QStringLiteral("k_qcje"), kind.openingCaption, 90).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("k_yfje"), kind.addedCaption, 90).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("k_sfje"), kind.paidCaption, 90).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("k_ljje"), kind.closingCaption, 90),
        listColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        listColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 160),
    });
    cxGrid1->setFooterVisible(true);
    // Sorting stays off so the grid keeps the statement's order by party, date, dsort and id,
    // which keeps each party's opening row above its ledger rows.
    cxGrid1->setSortMode(DataGrid::SortMode::Off);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns({
        listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80),
        listColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        listColumn(QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 60),
        listColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 80)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), 80),
        listColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90)
            .withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
    });
    cxGrid2->setFooterVisible(true);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    // The summary's fields follow ledgerSummarySql. Here the closing amount wfje is summed in the
    // footer, unlike k_ljje in the detail.
    cxGrid3->setColumns({
        listColumn(QStringLiteral("k_ghskh"), kind.snCaption, 90)
            .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
        listColumn(party_name, kind.nameCaption, 200),
        listColumn(QStringLiteral("qcje"), kind.openingCaption, 110).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("yfje"), kind.addedCaption, 110).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("sfje"), kind.paidCaption, 110).withFooter(SummaryKind::Sum),
        listColumn(QStringLiteral("wfje"), kind.closingCaption, 110).withFooter(SummaryKind::Sum),
    });
    cxGrid3->setFooterVisible(true);

    // The goods-lines panel sits under the detail grid. layoutLines fixes its height on every
    // resize.
    RzPanel_Djxx->setObjectName(QStringLiteral("RzPanel_Djxx"));
    auto* linesLayout = new QVBoxLayout(RzPanel_Djxx);
    linesLayout->setContentsMargins(0, 4, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("单据详细信息："), RzPanel_Djxx));
    caption->addWidget(lblDjxx);
    caption->addStretch();
    linesLayout->addLayout(caption);
    linesLayout->addWidget(cxGrid2, 1);
    auto* mxb = new QWidget(this);
    mxb->setObjectName(QStringLiteral("RzPanel_Mxb"));
    auto* mxbLayout = new QVBoxLayout(mxb);
    mxbLayout->setContentsMargins(0, 0, 0, 0);
    mxbLayout->addWidget(cxGrid1, 1);
    mxbLayout->addWidget(RzPanel_Djxx);
    // Index 0 is the detail and index 1 the summary; showsDetail and both radio handlers rely on
    // this order.
    panels->addWidget(mxb);
    panels->addWidget(cxGrid3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addLayout(options);
    layout->addLayout(bar);
    layout->addWidget(panels, 1);
    resize(1200, 680);

    // Each radio handler switches the panel before searching, because btnSearchClick chooses its
    // statement by the current panel. chkAll is unchecked on both switches and shown only with the
    // summary, since only the summary statement reads allParties.
    const auto search = commandSlot([this] { btnSearchClick(); });
    connect(rMxb, &QRadioButton::clicked, this, commandSlot([this, search] {
                panels->setCurrentIndex(0);
                chkAll->setChecked(false);
                chkAll->hide();
                search();
            }));
    connect(rHzb, &QRadioButton::clicked, this, commandSlot([this, search] {
                panels->setCurrentIndex(1);
                chkAll->setChecked(false);
                chkAll->show();
                search();
            }));
    connect(chkAll, &QCheckBox::clicked, this, search);
    connect(chkZero, &QCheckBox::clicked, this, search);
    // Each new current row of the detail reloads the goods lines of that row's document.
    connect(cxGrid1, &DataGrid::currentRowChanged, this, commandSlot([this] { setDjxxList(); }));
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, commandSlot([this] { btnViewClick(); }));
    connect(btnView, &QPushButton::clicked, this, commandSlot([this] { btnViewClick(); }));
    connect(btnJs, &QPushButton::clicked, this, commandSlot([this] { btnJsClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, commandSlot([this] { btnExcelClick(); }));
    connect(btnPrint, &QPushButton::clicked, this, commandSlot([this] { btnPrintClick(); }));
    // Closing goes through reject, and so through done, which closes the queries.
    connect(btnClose, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));

    // 定义列表布局 / 保存当前列表布局 on the detail grid.
    auto* layoutMenu = new QMenu(this);
    QAction* layoutItem = layoutMenu->addAction(QStringLiteral("定义列表布局(&B)"));
    // The menu item's text follows layoutEditing at the moment the menu opens. Triggering it then
    // saves the layout under the kind's layoutName while editing is on, and otherwise shows the
    // hint for defining one.
    connect(cxGrid1, &DataGrid::contextMenuRequested, this,
            commandSlot([this, layoutMenu, layoutItem](const QPoint& pos) {
                layoutItem->setText(toBool(layoutEditing) ? QStringLiteral("保存当前列表布局(&B)")
                                                          : QStringLiteral("定义列表布局(&B)"));
                layoutMenu->popup(pos);
            }));
    connect(layoutItem, &QAction::triggered, this, commandSlot([this] {
                if (toBool(layoutEditing))
                    saveGridLayout(m_kind.layoutName, *cxGrid1, appPrompt());
                else
                    showGridLayoutHint(*cxGrid1);
            }));
}

// The query is found by a fixed name in the data module, so the receivable and payable windows use
// the same Q_Ysk, Q_Yskhz and Q_Jhsp2.
DmQuery& LedgerReportWindow::detail() const {
    return F_DataModule->query(QStringLiteral("Q_Ysk"));
}

DmQuery& LedgerReportWindow::summary() const {
    return F_DataModule->query(QStringLiteral("Q_Yskhz"));
}

DmQuery& LedgerReportWindow::lines() const {
    return F_DataModule->query(QStringLiteral("Q_Jhsp2"));
}

// The dialog is held in a QPointer, which becomes null if the dialog is deleted. It goes through
// windowOnce with the factory passed to the constructor.
LedgerRecomputeDialog* LedgerReportWindow::recomputeDialog() {
    return &windowOnce(m_recompute, this, m_makeRecompute);
}

bool LedgerReportWindow::showsDetail() const {
    return panels->currentIndex() == 0;
}

void LedgerReportWindow::resizeEvent(QResizeEvent* event) {
    PartyPeriodWindow::resizeEvent(event);
    layoutLines();
}

// Called on every resize and once from FormActivate, before the first search.
void LedgerReportWindow::layoutLines() {
    // The lines panel is 205 pixels high up to a window 650 pixels high, then it grows.
    const int h = lowerPanelHeight(height(), 205, 40);
    RzPanel_Djxx->setFixedHeight(h);
}

// The three queries are closed before the base class finishes closing the window.
void LedgerReportWindow::done(int result) {
    detail().close();
    summary().close();
    lines().close();
    PartyPeriodWindow::done(result);
}

// Runs the steps in order: the detail panel first, then the employee combo with 所有经办人 as its first
// item, selected, then the period filter reset and the saved grid layout. rMxb is checked with
// setChecked, which does not emit clicked, so the only search is the explicit call near the end.
// Formats are applied after that search has bound the grids' models.
void LedgerReportWindow::FormActivate() {
    panels->setCurrentIndex(0);
    fillKeyedComboWhereAllFirst(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                                QStringLiteral("u_sn"), QStringLiteral("id"),
                                QStringLiteral("where u_jy=0"), QStringLiteral("所有经办人"));
    comUser->setCurrentIndex(0);
    resetFilter(false);
    layoutLines();
    loadGridLayout(m_kind.layoutName, *cxGrid1);
    rMxb->setChecked(true);
    chkZero->setChecked(false);
    chkAll->setChecked(false);
    chkAll->hide();
    btnSearchClick();
    applyFormats();
}

void LedgerReportWindow::applyFormats() {
    setAmountColumnsWithFooters(*cxGrid1, {"k_qcje", "k_yfje", "k_sfje", "k_ljje"});
    setAmountColumnsWithFooters(*cxGrid3, {"qcje", "yfje", "sfje", "wfje"});
    setAmountColumnsWithFooters(*cxGrid2, {"gl_dj", "gl_zje"});
    setQtyColumnsWithFooters(*cxGrid2, {"gl_sl"});
}

// employee is "-1", meaning every employee, only when the combo has no selection. Otherwise it is
// the key stored with the chosen item.
LedgerFilter LedgerReportWindow::filter() const {
    LedgerFilter f;
    fillPeriodFilter(f);
    f.employee = comUser->currentIndex() >= 0 ? getComboKey(*comUser, comUser->currentIndex())
                                              : QStringLiteral("-1");
    f.allParties = chkAll->isChecked();
    f.hideZero = chkZero->isChecked();
    return f;
}

// The statement builder appends the bind values in the order of its placeholders. redWhenNotZero
// runs after showModel, because it looks the column up in the shown model. setDjxxList then
// reloads the lines for the new current row.
void LedgerReportWindow::btnSearchClick() {
    QVariantList binds;
    if (showsDetail()) {
        const QString sql = ledgerDetailSql(m_kind, filter(), binds);
        openQuery(detail(), sql, binds);
        showModel(*cxGrid1, &detail());
        redWhenNotZero(*cxGrid1, QStringLiteral("k_ljje"));
        setDjxxList();
        cxGrid1->view()->setFocus();
    } else {
        const QString sql = ledgerSummarySql(m_kind, filter(), binds);
        openQuery(summary(), sql, binds);
        showModel(*cxGrid3, &summary());
        redWhenNotZero(*cxGrid3, QStringLiteral("wfje"));
        cxGrid3->view()->setFocus();
    }
}

// An opening row has gl_djh '' and shows no lines. So does a document whose number lacks the
// kind's prefixes. In either case the lines query is closed and still bound, leaving cxGrid2 empty
// rather than showing the last document's lines.
void LedgerReportWindow::setDjxxList() {
    lblDjxx->clear();
    const QString number = cxGrid1->currentRow() >= 0
                               ? variantText(cxGrid1->currentValue(QStringLiteral("gl_djh")))
                               : QString();
    if (number.isEmpty() || !hasGoodsLines(m_kind, number)) {
        lines().close();
        showModel(*cxGrid2, &lines());
        return;
    }
    lblDjxx->setText(number + QStringLiteral("  ") +
                     variantText(cxGrid1->currentValue(m_kind.side->name)));
    openQuery(lines(), ledgerLinesSql(), {number});
    showModel(*cxGrid2, &lines());
}

// Only a detail row whose document has goods lines opens a preview. The type is the number's first
// two characters; for example a receivable "XT…" number is not the first prefix, so the
// print-style chooser is skipped. For the first prefix, with the parameter on and a chooser set,
// printKind is handed "spxs" or "cgjh" for the scope of the chooser call. The preview then fills
// the document's lines and variables through the callback.
void LedgerReportWindow::btnViewClick() {
    if (!showsDetail() || cxGrid1->currentRow() < 0)
        return;
    const QString number = variantText(cxGrid1->currentValue(QStringLiteral("gl_djh")));
    if (!hasGoodsLines(m_kind, number))
        return;
    const QString type = number.left(2);
    const bool first = type == m_kind.docPrefixes.value(0); // a sale or a purchase receipt
    const bool customers = m_kind.side->kType == u"kh";
    if (first && toBool(customers ? paraChooseSalesPrintStyle : paraChoosePurchasePrintStyle) &&
        printStyleChooser()) {
        const ScopedHandoff kind(printKind,
                                 customers ? QStringLiteral("spxs") : QStringLiteral("cgjh"));
        printStyleChooser()(printKind);
    }
    const DocumentKind::Print& print = documentKind(type).print;
    previewReport(this, print.documentTemplate(), [&](ReportData& report) {
        preparePrintLines(report, number, type);
        setPrintVariables(report, number, print.variables);
    });
}

// A party key is looked up only when the party field has text. The text itself and the period's
// start go to the dialog, and the report is searched again only when run returns true.
void LedgerReportWindow::btnJsClick() {
    const QString party = tkh->text().trimmed().isEmpty() ? QString() : chosenParty(*m_kind.side);
    if (recomputeDialog()->run(party, tkh->text().trimmed(), periodFrom()))
        btnSearchClick();
}

// Exports whichever grid the current panel shows.
void LedgerReportWindow::btnExcelClick() {
    (showsDetail() ? cxGrid1 : cxGrid3)->exportWithDialog(appPrompt());
}

// The print template follows the shown view: the kind's detail template or its summary template.
void LedgerReportWindow::btnPrintClick() {
    if (showsDetail())
        printList(*cxGrid1, m_kind.detailTemplate);
    else
        printList(*cxGrid3, m_kind.summaryTemplate);
}
