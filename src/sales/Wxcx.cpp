/*
 * Lists the WeChat and Alipay payment records for a date range, payment type and key in a grid
 * bound to the data module's shared query Q_Xjyh2. Each showing resets the filters to the current
 * month and searches. The search button, Enter in the key, choosing a payment type, the period
 * menu and F2 all search again. Delete, export and print work on the grid's rows, and every close
 * shuts the shared query.
 */
#include "sales/Wxcx.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "engine/DisplayFormats.h"
#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/shared/PeriodFields.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The single instance, held by a QPointer so it reads null once the dialog is destroyed.
QPointer<TF_Wxcx> F_Wxcx;

TF_Wxcx::TF_Wxcx(QWidget* parent)
    : QDialog(parent), tdate11(dateField(this, QStringLiteral("tdate11"))),
      tdate12(dateField(this, QStringLiteral("tdate12"))),
      btnMenu1(periodMenuButton(this, tdate11, tdate12, [this] { btnSearch1Click(); })),
      comZffs(new QComboBox(this)), tKey1(namedEdit(this, QStringLiteral("tKey1"))),
      btnSearch1(namedButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"))),
      btn_Dele(namedButton(this, QStringLiteral("btn_Dele"), QStringLiteral("删除"))),
      btn_Export0(namedButton(this, QStringLiteral("btn_Export0"), QStringLiteral("导出"))),
      btn_Prin(namedButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"))),
      btn_Exit(namedButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"))),
      cxGrid1(new DataGrid(this)) {
    setObjectName(QStringLiteral("F_Wxcx"));
    setWindowTitle(QStringLiteral("微信支付宝业务查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    btnMenu1->setObjectName(QStringLiteral("btnMenu1"));
    comZffs->setObjectName(QStringLiteral("comZffs"));
    // filter() casts the item index straight to WxcxPayType, so the order of these items decides
    // the filter.
    comZffs->addItems(
        {QStringLiteral("全部"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付")});
    refuseSqlCharacters(tKey1);
    tKey1->setToolTip(QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询"));
    tKey1->setMinimumWidth(150);
    // No button is auto-default, so Enter in the key runs only the search connected to
    // returnPressed.
    for (QPushButton* b : {btnSearch1, btn_Dele, btn_Export0, btn_Prin, btn_Exit})
        b->setAutoDefault(false);

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({
        countColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("auth_code"), QStringLiteral("授权码"), 150),
        amountColumn(QStringLiteral("xsje"), QStringLiteral("交易额"), 80, true),
        textColumn(QStringLiteral("trade_type"), QStringLiteral("交易类型"), 150),
        textColumn(QStringLiteral("wx_flag"), QStringLiteral("业务类型"), 60),
        textColumn(QStringLiteral("mch_create_ip"), QStringLiteral("操作员IP"), 100),
        textColumn(QStringLiteral("wx_time"), QStringLiteral("时间"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("err_msg"), QStringLiteral("提示信息"), 160),
        textColumn(QStringLiteral("transaction_id"), QStringLiteral("机器订单号"), 200),
        textColumn(QStringLiteral("out_transaction_id"), QStringLiteral("第三方订单号"), 200),
    });
    cxGrid1->setFooterVisible(true);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filterRow->addWidget(tdate11);
    filterRow->addWidget(new QLabel(QStringLiteral("至"), this));
    filterRow->addWidget(tdate12);
    filterRow->addWidget(btnMenu1);
    filterRow->addSpacing(10);
    filterRow->addWidget(new QLabel(QStringLiteral("支付方式："), this));
    filterRow->addWidget(comZffs);
    filterRow->addSpacing(10);
    filterRow->addWidget(new QLabel(QStringLiteral("单号/操作员："), this));
    filterRow->addWidget(tKey1);
    filterRow->addWidget(btnSearch1);
    filterRow->addStretch();

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btn_Dele, btn_Export0, btn_Prin})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btn_Exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addLayout(bar);
    // Stretch 1 gives all extra height to the grid.
    layout->addWidget(cxGrid1, 1);
    resize(1100, 620);

    // One guarded slot shared by the three search triggers.
    const auto search = commandSlot([this] { btnSearch1Click(); });
    connect(btnSearch1, &QPushButton::clicked, this, search);
    connect(tKey1, &QLineEdit::returnPressed, this, search);
    // activated fires on the operator's choice, even of the same item, but not for the
    // setCurrentIndex in FormActivate.
    connect(comZffs, &QComboBox::activated, this, search);
    connect(btn_Dele, &QPushButton::clicked, this, commandSlot(this, &TF_Wxcx::btn_DeleClick));
    connect(btn_Export0, &QPushButton::clicked, this,
            commandSlot(this, &TF_Wxcx::btn_Export0Click));
    connect(btn_Prin, &QPushButton::clicked, this, commandSlot(this, &TF_Wxcx::btn_PrinClick));
    connect(btn_Exit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

DmQuery& TF_Wxcx::list() const {
    return F_DataModule->query(QStringLiteral("Q_Xjyh2"));
}

void TF_Wxcx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing resets the filters and searches, run through runCommand like the slots.
    runCommand([this] { FormActivate(); });
}

void TF_Wxcx::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F2 searches; every other key goes to QDialog, which treats Escape as reject.
        if (event->key() == Qt::Key_F2) {
            btnSearch1Click();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void TF_Wxcx::done(int result) {
    // accept, reject and Escape all pass through done, so the shared query is closed on every
    // close.
    list().close();
    QDialog::done(result);
}

void TF_Wxcx::FormActivate() {
    tdate11->setDate(firstOfMonth(Clock::today()));
    tdate12->setDate(Clock::today());
    comZffs->setCurrentIndex(0);
    setAmountColumnFormat(*cxGrid1, QStringLiteral("xsje"));
    setAmountSummaryFormat(*cxGrid1, QStringLiteral("xsje"));
    btnSearch1Click();
}

WxcxFilter TF_Wxcx::filter() const {
    // qMax turns the −1 index of an empty combo box into 0, the first pay type.
    return {tdate11->date(), tdate12->date(), tKey1->text(),
            static_cast<WxcxPayType>(qMax(0, comZffs->currentIndex()))};
}

void TF_Wxcx::btnSearch1Click() {
    QVariantList binds;
    const QString sql = wxcxListSql(filter(), binds);
    openQuery(list(), sql, binds);
    // The model is set only on the first search; later searches reopen the same query the grid
    // already shows.
    if (cxGrid1->model() != &list())
        cxGrid1->setModel(&list());
    focusFirstRow(*cxGrid1);
}

void TF_Wxcx::btn_DeleClick() {
    // Without a current row nothing is deleted. The list is read again only when deleteWxfkRecord
    // reports success.
    if (cxGrid1->currentRow() < 0)
        return;
    const qint64 id = cxGrid1->currentValue(QStringLiteral("id")).toLongLong();
    if (deleteWxfkRecord(id, appPrompt()))
        btnSearch1Click();
}

void TF_Wxcx::btn_Export0Click() {
    cxGrid1->exportWithDialog(appPrompt());
}

void TF_Wxcx::btn_PrinClick() {
    // An empty grid prints nothing.
    if (cxGrid1->rowCount() == 0)
        return;
    Report report;
    // The report takes the rows as the grid shows them, with the period as variables. It is
    // previewed only if preparation succeeds.
    if (!prepareListReport(
            report, kWxcxReport, kWxcxReport, ReportTable::fromModel(*cxGrid1->shownModel()),
            wxcxPrintVariables(tdate11->date(), tdate12->date()), {}, true, appPrompt()))
        return;
    report.preview(this, windowTitle());
}
