/*
 * Lists the customer price levels of jxc_khtype through Q_Khtype and lets one be renamed or
 * chosen. The opener calls setCaller, runs the dialog, and afterwards reads handedBack, chosenSn
 * and chosenName. 修改 opens the rename dialog on the focused level. A successful rename reloads the
 * level list, puts the focus back on the level and requeries the customer list if it is open.
 */
#include "masterdata/partners/Khgl_Type.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Khgl_Type> F_Khgl_Type;
QPointer<TF_Khgl_Type_Sele> F_Khgl_Type_Sele;

namespace {

DmQuery& levels() {
    return F_DataModule->query(QStringLiteral("Q_Khtype"));
}

} // namespace

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent)
    : QDialog(parent), cxGrid(new DataGrid(this)),
      btnModi(namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"))),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"))) {
    setObjectName(QStringLiteral("F_Khgl_Type"));
    setWindowTitle(QStringLiteral("客户类型"));
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns({listColumn(QStringLiteral("kt_sn"), QStringLiteral("类型编号"), 90),
                        listColumn(QStringLiteral("kt_name"), QStringLiteral("类型名称"), 180)});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid, 1);
    layout->addLayout(buttonRow({}, {btnModi, btnOK, btnExit}));
    resize(340, 300);

    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &TF_Khgl_Type::btnModiClick));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Khgl_Type::btnOKClick));
    connect(cxGrid, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_Khgl_Type::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &TF_Khgl_Type::btnExitClick));
}

void TF_Khgl_Type::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Khgl_Type::FormActivate() {
    // The levels are reloaded each time the dialog is shown.
    openQuery(levels(), QStringLiteral("select * from jxc_khtype order by id"));
    showModel(*cxGrid, &levels());
}

void TF_Khgl_Type::btnModiClick() {
    // Without a focused row, 修改 does nothing.
    if (cxGrid->currentRow() < 0)
        return;
    const QString sn = variantText(cxGrid->currentValue(QStringLiteral("kt_sn")));
    TF_Khgl_Type_Sele& dialog = windowOnce(F_Khgl_Type_Sele, this);
    dialog.setLevel(sn, variantText(cxGrid->currentValue(QStringLiteral("kt_name"))));
    if (dialog.exec() == QDialog::Accepted) {
        // After a rename the query is reloaded, the grid is bound to it again, and the focus goes
        // back to the same level number.
        levels().requery();
        showModel(*cxGrid, &levels());
        cxGrid->locate(QStringLiteral("kt_sn"), sn);
    }
}

void TF_Khgl_Type::btnOKClick() {
    // Only the customer add and modify callers get a level back, and only when a row has the
    // focus. Any other caller, or no focused row, still closes as accepted, with handedBack left
    // false by setCaller.
    if ((m_caller == u"khgl_add" || m_caller == u"khgl_modi") && cxGrid->currentRow() >= 0) {
        m_handedBack = true;
        m_sn = variantText(cxGrid->currentValue(QStringLiteral("kt_sn")));
        m_name = variantText(cxGrid->currentValue(QStringLiteral("kt_name")));
    }
    accept();
}

void TF_Khgl_Type::btnExitClick() {
    reject();
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget* parent)
    : NameEditDialog(QStringLiteral("F_Khgl_Type_Sele"), QStringLiteral("客户类型修改"),
                     QStringLiteral("类型名称："), 16, parent) {
    setMinimumWidth(300);
}

void TF_Khgl_Type_Sele::setLevel(const QString& sn, const QString& name) {
    // The level number is kept for the save; only the name can be edited.
    m_sn = sn;
    tname->setText(name);
    tname->selectAll();
    tname->setFocus();
}

void TF_Khgl_Type_Sele::btnSaveClick() {
    // When renameCustomerLevel returns false, the dialog stays open for another try.
    if (renameCustomerLevel(m_sn, tname->text(), appPrompt())) {
        // The customer list shows the level's new name through its join.
        DmQuery& customers = F_DataModule->query(QStringLiteral("Q_Khxx"));
        // Only an open Q_Khxx is requeried; a closed one is left as it is.
        if (customers.isOpen())
            customers.requery();
        accept();
    }
}
