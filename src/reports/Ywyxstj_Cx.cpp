/*
 * Query dialog of the salesperson statistics: a customer field with a drop-down picker under it, a
 * warehouse combo and a document-type combo. The picked customer's kh_sn is written straight into
 * the caller's string, which the dialog holds by reference. Every showing clears the field and
 * that string, hides the picker and refills the warehouses, so a customer is only kept if picked
 * during this opening. 确定 and F5 accept; Esc first closes an open picker before it can close the
 * dialog.
 */
#include "reports/Ywyxstj_Cx.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/widgets/DialogKit.h"
#include "reports/CustomerPicker.h"
#include "reports/ReportKit.h"
#include "reports/YwyxstjLogic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// m_customerSn refers to the caller's QString, which must outlive the dialog. The picker lists
// kh_sn and kh_name.
TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QString& customerSn, QWidget* parent)
    : QDialog(parent), tkh(namedEdit(this, QStringLiteral("tkh"))), btnKh(new QToolButton(this)),
      RzPanel_Kh(new CustomerPicker(
          {listColumn(QStringLiteral("kh_sn"), QStringLiteral("客户编号"), 80),
           listColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 200)},
          QStringLiteral("确定"), QStringLiteral("退出"), false, this)),
      comCk(new QComboBox(this)), comType(new QComboBox(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))),
      m_customerSn(customerSn) {
    setDialogFrame(this, QStringLiteral("F_Ywyxstj_Cx"), QStringLiteral("查询"));
    refuseSqlCharacters(tkh);
    btnKh->setObjectName(QStringLiteral("btnKh"));
    btnKh->setText(QStringLiteral("..."));
    comCk->setObjectName(QStringLiteral("comCk"));
    comType->setObjectName(QStringLiteral("comType"));
    // The names come in SalesDocType order, so a combo index matches the enum's value: index 0 is
    // All and index 3 is Payments.
    comType->addItems(salesDocTypeNames());
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("客户名称"), this), 0, 0);
    auto* customer = new QHBoxLayout;
    customer->addWidget(tkh, 1);
    customer->addWidget(btnKh);
    grid->addLayout(customer, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称"), this), 1, 0);
    grid->addWidget(comCk, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单据类型"), this), 2, 0);
    grid->addWidget(comType, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(460, 330);

    // Every edit refilters the picker by the typed text. Enter takes the picker's current entry
    // only while the picker is shown.
    connect(tkh, &QLineEdit::textEdited, this,
            commandSlot([this](const QString& text) { RzPanel_Kh->showFiltered(text); }));
    connect(tkh, &QLineEdit::returnPressed, this, commandSlot([this] {
                if (RzPanel_Kh->isVisible())
                    RzPanel_Kh->takeCurrent();
            }));
    connect(btnKh, &QToolButton::clicked, this,
            commandSlot([this] { RzPanel_Kh->showFiltered({}); }));
    // Only a pick sets the serial. Editing the text afterwards leaves m_customerSn as it was:
    // empty after activation, or the last picked kh_sn.
    connect(RzPanel_Kh, &CustomerPicker::picked, this,
            commandSlot([this](const QString& sn, const QString& name) {
                tkh->setText(name);
                m_customerSn = sn;
            }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Ywyxstj_Cx::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

// FormActivate runs on every show, inside runCommand, so each opening starts without a customer.
void TF_Ywyxstj_Cx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

// The picker is hidden, then placed under tkh so that a later showFiltered opens it below the
// field. The warehouses are refilled on each opening.
void TF_Ywyxstj_Cx::FormActivate() {
    tkh->clear();
    m_customerSn.clear();
    RzPanel_Kh->hide();
    RzPanel_Kh->placeUnder(*tkh);
    fillReportWarehouses(*comCk);
    tkh->setFocus();
}

void TF_Ywyxstj_Cx::btnOKClick() {
    accept();
}

// Esc with the picker open only hides the picker and leaves the dialog open. F5 accepts just as 确定
// does. Any other key takes the dialog's default handling.
void TF_Ywyxstj_Cx::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (event->key() == Qt::Key_Escape && RzPanel_Kh->isVisible()) {
            RzPanel_Kh->hide();
            return;
        }
        if (event->key() == Qt::Key_F5) {
            btnOKClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

// Hides the picker however the dialog closes: accept, reject or Esc.
void TF_Ywyxstj_Cx::done(int result) {
    RzPanel_Kh->hide();
    QDialog::done(result);
}
