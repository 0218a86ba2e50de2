#include "purchasing/Cgth_Check.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/Parameters.h"
#include "platform/DialogKit.h"
#include "platform/Prompt.h"
#include "purchasing/CgthLogic.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QVBoxLayout>

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent)
    : QDialog(parent), gl_djh(docLabel(this, {}, QStringLiteral("gl_djh"))),
      sh_rq(docLabel(this, {}, QStringLiteral("sh_rq"))),
      u_name(docLabel(this, {}, QStringLiteral("u_name"))),
      ghs_name(docLabel(this, {}, QStringLiteral("ghs_name"))),
      ck_name(docLabel(this, {}, QStringLiteral("ck_name"))),
      a_name(docLabel(this, {}, QStringLiteral("a_name"))),
      sh_yfje(docLabel(this, {}, QStringLiteral("sh_yfje"))),
      tsfje(amountEdit(this, QStringLiteral("tsfje"))), tnote(new QTextEdit(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      m_dueCaption(docLabel(this, QStringLiteral("应付金额："))),
      m_paidCaption(docLabel(this, QStringLiteral("实付金额："))),
      m_yuan(docLabel(this, QStringLiteral("元"))) {
    setObjectName(QStringLiteral("F_Cgth_Check"));
    setWindowTitle(QStringLiteral("单据审核确认"));
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setAcceptRichText(false);
    auto* group = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(group);
    const auto add = [g, group](int row, int col, const QString& caption, QLabel* value) {
        g->addWidget(new QLabel(caption, group), row, col * 2);
        g->addWidget(value, row, col * 2 + 1);
    };
    add(0, 0, QStringLiteral("单据编号："), gl_djh);
    add(0, 1, QStringLiteral("开单日期："), sh_rq);
    add(1, 0, QStringLiteral("经  办  人："), u_name);
    add(1, 1, QStringLiteral("供  货  商："), ghs_name);
    add(2, 0, QStringLiteral("仓库名称："), ck_name);
    add(2, 1, QStringLiteral("操  作  员："), a_name);
    g->addWidget(m_dueCaption, 3, 0);
    g->addWidget(sh_yfje, 3, 1);

    auto* edit = new QGridLayout;
    edit->addWidget(m_paidCaption, 0, 0);
    auto* paid = new QHBoxLayout;
    paid->addWidget(tsfje);
    paid->addWidget(m_yuan);
    edit->addLayout(paid, 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("结算方式："), this), 0, 2);
    edit->addWidget(new QLabel(QStringLiteral("余款记入应付帐款"), this), 0, 3);
    edit->addWidget(new QLabel(QStringLiteral("单据备注："), this), 1, 0);
    edit->addWidget(tnote, 1, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(edit);
    layout->addLayout(buttons);
    resize(500, 330);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cgth_Check::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Cgth_Check::FormActivate(const PendingDoc& doc) {
    m_headerId = doc.headerId;
    m_posted.clear();
    tnote->clear();
    const auto rows = selectRecords(
        QStringLiteral("select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_thd a left join "
                       "jxc_ghsxx b on a.ghs_sn=b.ghs_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                       "left join jxc_user d on a.u_sn=d.u_sn where a.id=?"),
        {doc.headerId});
    const QSqlRecord r = rows.isEmpty() ? QSqlRecord() : rows.first();
    const auto text = [&r](const char* field) {
        return variantText(r.value(QString::fromLatin1(field)));
    };
    gl_djh->setText(text("gl_djh"));
    ghs_name->setText(text("ghs_name"));
    sh_rq->setText(text("th_thrq"));
    ck_name->setText(text("ck_name"));
    u_name->setText(text("u_name"));
    a_name->setText(text("a_name"));
    setAmountDecimals(*tsfje);
    const double due = -r.value(QStringLiteral("th_yfje")).toDouble();
    sh_yfje->setText(QString::number(due == 0 ? 0 : due, 'f', amountDecimals));
    tsfje->setValue(-r.value(QStringLiteral("th_sfje")).toDouble());
    tnote->setPlainText(text("th_note"));
    for (QWidget* w : {static_cast<QWidget*>(sh_yfje), static_cast<QWidget*>(tsfje),
                       static_cast<QWidget*>(m_dueCaption), static_cast<QWidget*>(m_paidCaption),
                       static_cast<QWidget*>(m_yuan)})
        w->setVisible(canSeePurchasePrice);
    tsfje->setFocus();
}

void TF_Cgth_Check::btnOKClick() {
    m_posted = auditReturn(m_headerId, tsfje->value(), tnote->toPlainText(), appPrompt());
    accept();
}

void TF_Cgth_Check::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
