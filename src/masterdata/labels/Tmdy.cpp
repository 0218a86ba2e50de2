/*
 * Runs the barcode label dialog. Typing in the entry filters the goods panel (Q_Goods8) by name,
 * g_jm or number. A double click copies a number into the entry, and 增加 records it with a count in
 * the label list Q_Tm through addLabels. Printing expands the list into one row per label, then
 * previews it through the label template. Both queries open on each show started from code and
 * close when the dialog finishes. Focus entering the count box or the list hides the goods panel.
 */
#include "masterdata/labels/Tmdy.h"

#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/labels/TmdyLogic.h"
#include "masterdata/labels/Tmdy_Modi.h"
#include "masterdata/shared/SearchBox.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"
#include "platform/widgets/report/ReportDesigner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TF_Tmdy> F_Tmdy;

namespace {

// Positive and negative sections of the price format used by the 零售价 column of both grids.
const QString kPriceFormat = QStringLiteral("￥,0.00;-￥,0.00");

DmQuery& printQuery() {
    return F_DataModule->query(QStringLiteral("Q_GoodsPrin"));
}

} // namespace

TF_Tmdy::TF_Tmdy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Tmdy"));
    setWindowTitle(QStringLiteral("条码打印"));
    auto* v = new QVBoxLayout(this);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    tgsn = new QLineEdit(this);
    tgsn->setObjectName(QStringLiteral("tgsn"));
    tgsn->setToolTip(QStringLiteral("回车键开始查询"));
    tgsn->setMinimumWidth(160);
    entry->addWidget(tgsn);
    btnSele = namedButton(this, QStringLiteral("btnSele"), QStringLiteral("…"));
    btnSele->setFixedWidth(28);
    entry->addWidget(btnSele);
    entry->addSpacing(12);
    entry->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    tsl = new QSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // The box accepts 0 to 999; FormActivate and F3 reset it to 1.
    tsl->setRange(0, 999);
    entry->addWidget(tsl);
    btnAdd = namedButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加(F4)"));
    entry->addWidget(btnAdd);
    entry->addStretch();
    v->addLayout(entry);

    RzPanel_Goods = new QWidget(this);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    auto* goodsLayout = new QVBoxLayout(RzPanel_Goods);
    goodsLayout->setContentsMargins(0, 0, 0, 0);
    cxGridGoods = new DataGrid(RzPanel_Goods);
    cxGridGoods->setObjectName(QStringLiteral("cxGridGoods"));
    GridColumn goodsSn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    // The footer counts the goods rows shown.
    goodsSn.footer = {SummaryKind::Count, QStringLiteral("商品合计:"), {}};
    cxGridGoods->setColumns(
        {goodsSn, GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200),
         GridColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 130),
         GridColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), 90, kPriceFormat)});
    cxGridGoods->setFooterVisible(true);
    cxGridGoods->setModel(&goods());
    goodsLayout->addWidget(cxGridGoods);
    RzPanel_Goods->setMinimumHeight(200);
    RzPanel_Goods->hide();
    v->addWidget(RzPanel_Goods);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    GridColumn listSn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    listSn.footer = {SummaryKind::Count, QStringLiteral("商品合计："), {}};
    GridColumn count(QStringLiteral("tm_sl"), QStringLiteral("数量"), 70, QStringLiteral("0"));
    // Summing tm_sl in the footer gives the total number of labels to print.
    count.footer = {SummaryKind::Sum, {}, QStringLiteral("0")};
    cxGrid1->setColumns(
        {listSn, GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200),
         GridColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 130),
         GridColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), 90, kPriceFormat), count});
    cxGrid1->setFooterVisible(true);
    cxGrid1->setModel(&labels());
    v->addWidget(cxGrid1, 1);

    btn_Modi = namedButton(this, QStringLiteral("btn_Modi"), QStringLiteral("修改"));
    btn_Dele = namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"));
    btn_Prin = namedButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Set = namedButton(this, QStringLiteral("btn_Set"), QStringLiteral("条码设置"));
    btn_Exit = namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    v->addLayout(buttonRow({}, {btn_Modi, btn_Dele, btn_Prin, btn_Set, btn_Exit}));
    resize(760, 520);

    // Every edit reruns the quick search, as Enter does through returnPressed.
    connect(tgsn, &QLineEdit::textEdited, this, commandSlot([this](const QString& text) {
                dropKeyFilterCharacters(tgsn, text);
                tgsnKeyUp();
            }));
    connect(tgsn, &QLineEdit::returnPressed, this, commandSlot(this, &TF_Tmdy::tgsnKeyUp));
    connect(btnSele, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btnSeleClick));
    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btnAddClick));
    connect(cxGridGoods, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_Tmdy::cxGridGoodsViewCellDblClick));
    // A double click on a list row opens the same edit as 修改.
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, commandSlot(this, &TF_Tmdy::btn_ModiClick));
    connect(btn_Modi, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btn_ModiClick));
    connect(btn_Dele, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btn_DeleClick));
    connect(btn_Prin, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btn_PrinClick));
    connect(btn_Set, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy::btn_SetClick));
    connect(btn_Exit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // These filters let eventFilter hide the goods panel when focus moves to the count box or the
    // list.
    tsl->installEventFilter(this);
    cxGrid1->view()->installEventFilter(this);
}

DmQuery& TF_Tmdy::labels() {
    return F_DataModule->query(QStringLiteral("Q_Tm"));
}

DmQuery& TF_Tmdy::goods() {
    return F_DataModule->query(QStringLiteral("Q_Goods8"));
}

void TF_Tmdy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show started from code resets the dialog; a spontaneous one from the window system
    // keeps the entry and queries as they are.
    runCommand([&] {
        if (!event->spontaneous())
            FormActivate();
    });
}

void TF_Tmdy::FormActivate() {
    tgsn->clear();
    tsl->setValue(1);
    labels().open();
    goods().open();
    cxGridGoods->clearFilters();
    hideGoodsPanel();
    tgsn->setFocus();
}

void TF_Tmdy::done(int result) {
    labels().close();
    goods().close();
    QDialog::done(result);
}

void TF_Tmdy::reopenLabels() {
    labels().requery();
}

void TF_Tmdy::hideGoodsPanel() {
    RzPanel_Goods->hide();
}

// Each search shows the panel again, even if focus handling had hidden it.
void TF_Tmdy::tgsnKeyUp() {
    RzPanel_Goods->show();
    cxGridGoods->setQuickSearch(
        {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")},
        tgsn->text().trimmed());
}

// Acts only on an empty entry, showing the whole goods list unfiltered; with text in the entry it
// does nothing.
void TF_Tmdy::btnSeleClick() {
    if (tgsn->text().isEmpty()) {
        cxGridGoods->clearFilters();
        RzPanel_Goods->show();
    }
}

// Focus moves to the count, so the user can type a count and press F4.
void TF_Tmdy::cxGridGoodsViewCellDblClick(int row) {
    tgsn->setText(cxGridGoods->value(row, QStringLiteral("g_sn")).toString());
    tsl->setFocus();
    hideGoodsPanel();
}

// On failure the entry keeps its text for correction; on success the list is requeried and the
// entry cleared for the next goods.
void TF_Tmdy::btnAddClick() {
    hideGoodsPanel();
    if (!addLabels(tgsn->text(), tsl->value(), appPrompt()))
        return;
    reopenLabels();
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::btn_ModiClick() {
    const int row = cxGrid1->currentRow();
    if (row < 0)
        return;
    auto& dialog = windowOnce(F_Tmdy_Modi, this);
    dialog.setEntry(cxGrid1->value(row, QStringLiteral("id")).toLongLong(),
                    cxGrid1->value(row, QStringLiteral("g_sn")).toString(),
                    int(cxGrid1->value(row, QStringLiteral("tm_sl")).toDouble()));
    if (dialog.exec() == QDialog::Accepted) {
        reopenLabels();
        // After the requery, the same row index is selected again.
        cxGrid1->setCurrentRow(row);
    }
}

void TF_Tmdy::btn_DeleClick() {
    const int row = cxGrid1->currentRow();
    if (row < 0)
        return;
    // The delete is by g_sn, so every jxc_tm row with that goods number goes.
    if (!deleteLabels(cxGrid1->value(row, QStringLiteral("g_sn")).toString(), appPrompt()))
        return;
    reopenLabels();
    tgsn->clear();
    tgsn->setFocus();
}

bool TF_Tmdy::prepareLabels(Report& report) {
    // The template is loaded first, so an unreadable template leaves jxc_txm untouched. Expansion
    // must come before Q_GoodsPrin opens, since its SQL reads jxc_txm.
    if (!report.load(kLabelTemplate)) {
        appPrompt().warn(report.errorText());
        return false;
    }
    expandLabels();
    DmQuery& q = printQuery();
    q.setSqlText(labelPrintSql());
    q.open();
    report.setDataset(kLabelDataset, q);
    return true;
}

void TF_Tmdy::btn_PrinClick() {
    // An empty label list prints nothing and shows no message.
    if (labels().recordCount() == 0)
        return;
    Report report;
    if (!prepareLabels(report))
        return;
    report.preview(this, QStringLiteral("商品条码标签"));
    // Q_GoodsPrin is closed once the preview call returns.
    printQuery().close();
}

void TF_Tmdy::btn_SetClick() {
    // Opens the designer on the template file, with the field list and sample values from
    // labelDesignContext.
    openReportDesigner(reportTemplatePath(kLabelTemplate), labelDesignContext(), this, appPrompt());
}

void TF_Tmdy::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        switch (event->key()) {
        case Qt::Key_F4:
            btnAddClick();
            return;
        case Qt::Key_F3:
            tsl->setValue(1);
            tsl->setFocus();
            tsl->selectAll();
            return;
        case Qt::Key_F2:
            tgsn->clear();
            tgsn->setFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Swallowing Return and Enter keeps QDialog from acting on them.
            return; // Enter searches in the entry; it never closes the window
        default:
            // Other keys go to QDialog, where Escape rejects and so reaches done.
            QDialog::keyPressEvent(event);
        }
    });
}

bool TF_Tmdy::eventFilter(QObject* watched, QEvent* event) {
    // The panel is hidden, but the event still goes on to QDialog::eventFilter, so focus changes
    // normally.
    if (event->type() == QEvent::FocusIn && (watched == tsl || watched == cxGrid1->view()))
        runCommand([this] { hideGoodsPanel(); });
    return QDialog::eventFilter(watched, event);
}
