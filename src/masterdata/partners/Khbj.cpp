/*
 * Shows and edits the quotes of one customer. The quote statement is bound to m_customer, so
 * setCustomer has to come before the list is opened. A hidden goods panel below lists the quotable
 * goods from Q_Goods1: 增加 or "..." shows it, and 确定, F5 or a double click takes the focused goods
 * into the quote dialog in add mode. 修改 opens the same dialog on the focused quote's id, and 删除
 * goes through deleteQuote. Each accepted change reopens the list and puts the focus back on the
 * row concerned.
 */
#include "masterdata/partners/Khbj.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/DisplayFormats.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/partners/KhbjLogic.h"
#include "masterdata/partners/Khbj_Sele.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TF_Khbj> F_Khbj;

namespace {

DmQuery& goods() {
    return F_DataModule->query(QStringLiteral("Q_Goods1"));
}

MasterListSpec quoteSpec() {
    MasterListSpec s;
    s.toolbar = {{QStringLiteral("btn_Add"), QStringLiteral("增加")},
                 {QStringLiteral("btn_Modi"), QStringLiteral("修改")},
                 {QStringLiteral("btn_Dele"), QStringLiteral("删除")},
                 {QStringLiteral("btn_Export"), QStringLiteral("导出")},
                 {QStringLiteral("btn_Exit"), QStringLiteral("退出")}};
    s.gridName = QStringLiteral("F_Khbj");
    GridColumn sn = listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    sn.footer = {SummaryKind::Count, QStringLiteral("记录数："), {}};
    s.columns = {sn,
                 listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                 listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                 listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
                 listColumn(QStringLiteral("kb_dj"), QStringLiteral("报价"), 80),
                 listColumn(QStringLiteral("kb_note"), QStringLiteral("备注"), 140),
                 listColumn(QStringLiteral("kb_date"), QStringLiteral("报价日期"), 90)};
    return s;
}

} // namespace

TF_Khbj::TF_Khbj(QWidget* parent)
    : MasterListWindow(quoteSpec(), QStringLiteral("Q_Khbj"), QStringLiteral("btn_Modi"), parent) {
    setObjectName(QStringLiteral("F_Khbj"));
    setWindowTitle(QStringLiteral("客户报价--"));
    frame->cxGrid->setObjectName(QStringLiteral("cxGrid1"));

    btnSele1 = new QToolButton(this);
    btnSele1->setObjectName(QStringLiteral("btnSele1"));
    btnSele1->setText(QStringLiteral("..."));
    auto* pick = new QHBoxLayout;
    pick->setContentsMargins(8, 0, 8, 0);
    pick->addWidget(new QLabel(QStringLiteral("报价商品："), this));
    pick->addWidget(btnSele1);
    pick->addStretch();

    RzPanel_Goods = new QFrame(this);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    cxGridGoods = new DataGrid(RzPanel_Goods);
    cxGridGoods->setObjectName(QStringLiteral("cxGridGoods"));
    cxGridGoods->setColumns({listColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
                             listColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                             listColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
                             listColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
                             listColumn(QStringLiteral("g_jj"), QStringLiteral("商品进价"), 80),
                             listColumn(QStringLiteral("g_pjjj"), QStringLiteral("平均进价"), 80),
                             listColumn(QStringLiteral("g_sj"), QStringLiteral("商品售价"), 80)});
    btnOK2 = namedButton(RzPanel_Goods, QStringLiteral("btnOK2"), QStringLiteral("确定(F5)"));
    btnGExit = namedButton(RzPanel_Goods, QStringLiteral("btnGExit"), QStringLiteral("退出(Esc)"));
    auto* goodsLayout = new QVBoxLayout(RzPanel_Goods);
    goodsLayout->addWidget(cxGridGoods, 1);
    goodsLayout->addLayout(buttonRow({}, {btnOK2, btnGExit}));

    // The quotes above the goods panel, 3 to 2.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setStretchFactor(frame, 3);
    // The pick row sits under the tool bar.
    if (auto* inner = qobject_cast<QVBoxLayout*>(frame->layout()))
        inner->insertLayout(1, pick);
    layout->addWidget(RzPanel_Goods, 2);
    // The panel starts hidden and is shown only by 增加 or "...".
    RzPanel_Goods->hide();
    resize(860, 560);

    connect(btnSele1, &QToolButton::clicked, this, commandSlot(this, &TF_Khbj::btnSele1Click));
    connect(btnOK2, &QPushButton::clicked, this, commandSlot(this, &TF_Khbj::btnOK2Click));
    connect(cxGridGoods, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_Khbj::btnOK2Click));
    connect(btnGExit, &QPushButton::clicked, this, commandSlot(this, &TF_Khbj::btnGExitClick));
}

void TF_Khbj::setCustomer(const QString& sn, const QString& name) {
    m_customer = sn;
    setWindowTitle(QStringLiteral("客户报价--") + name);
}

void TF_Khbj::FormActivate() {
    // Each activation hides the goods panel again and reloads the quotes and the goods. It then
    // sets the amount format on the quote price column and on the three goods price columns.
    RzPanel_Goods->hide();
    reopenQuotes();
    openQuery(goods(), quotableGoodsSql());
    showModel(*cxGridGoods, &goods());
    setAmountColumnFormat(*frame->cxGrid, QStringLiteral("kb_dj"));
    for (const char* field : {"g_jj", "g_pjjj", "g_sj"})
        setAmountColumnFormat(*cxGridGoods, QLatin1String(field));
}

void TF_Khbj::done(int result) {
    // Q_Goods1 is closed on every way out, accepted or not, before the base class handles the
    // result.
    goods().close();
    MasterListWindow::done(result);
}

void TF_Khbj::reopenQuotes() {
    // The focused id is read before reopening so that the same quote can get the focus again
    // afterwards. With no focused row the id is invalid and no locate happens.
    const QVariant id = frame->currentValue(QStringLiteral("id"));
    openList(customerQuotesSql(), {m_customer});
    if (id.isValid())
        frame->cxGrid->locate(QStringLiteral("id"), id);
}

void TF_Khbj::command(const QString& name) {
    if (name == u"btn_Add")
        btnSele1Click();
    else if (name == u"btn_Modi")
        btn_ModiClick();
    else if (name == u"btn_Dele")
        btn_DeleClick();
    else if (name == u"btn_Export") {
        if (frame->hasRows())
            frame->exportList(appPrompt());
    } else if (name == u"btn_Exit")
        reject();
}

void TF_Khbj::btnSele1Click() {
    RzPanel_Goods->show();
    cxGridGoods->setFocus();
}

void TF_Khbj::btnGExitClick() {
    RzPanel_Goods->hide();
}

void TF_Khbj::btnOK2Click() {
    // Nothing happens on an empty goods grid or when no row has the focus.
    if (cxGridGoods->rowCount() == 0 || cxGridGoods->currentRow() < 0)
        return;
    const QString goodsSn = variantText(cxGridGoods->currentValue(QStringLiteral("g_sn")));
    // The panel closes whether or not the quote is then saved.
    RzPanel_Goods->hide();
    auto& dialog = windowOnce(F_Khbj_Sele, this);
    dialog.setAdd(m_customer, goodsSn);
    if (dialog.exec() == QDialog::Accepted) {
        openList(customerQuotesSql(), {m_customer});
        // Locating by g_sn finds the new quote because addQuote refuses a second quote of the same
        // goods for one customer, so each goods number appears at most once in this list.
        frame->cxGrid->locate(QStringLiteral("g_sn"), goodsSn);
    }
}

void TF_Khbj::btn_ModiClick() {
    if (!frame->hasRows() || !frame->hasCurrentRow())
        return;
    RzPanel_Goods->hide();
    auto& dialog = windowOnce(F_Khbj_Sele, this);
    // The dialog gets only the quote id, and setModify reads the goods and the customer back from
    // jxc_khbj.
    dialog.setModify(frame->currentValue(QStringLiteral("id")).toLongLong());
    if (dialog.exec() == QDialog::Accepted)
        reopenQuotes();
}

void TF_Khbj::btn_DeleClick() {
    if (!frame->hasRows() || !frame->hasCurrentRow())
        return;
    // deleteQuote asks first, and the list is reopened only when the answer was Yes.
    if (deleteQuote(frame->currentValue(QStringLiteral("id")).toLongLong(), appPrompt()))
        reopenQuotes();
}

void TF_Khbj::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F5 and Esc are taken over only while the goods panel shows, and Esc then just hides the
        // panel. Otherwise they fall through to QDialog, whose Esc rejects the whole window.
        if (RzPanel_Goods->isVisible()) {
            if (event->key() == Qt::Key_F5) {
                btnOK2Click();
                return;
            }
            if (event->key() == Qt::Key_Escape) {
                btnGExitClick();
                return;
            }
        }
        QDialog::keyPressEvent(event);
    });
}
