#include "admin/Ztgl_Modi.h"

#include "admin/ZtglLogic.h"
#include "dataaccess/DataAccess.h"
#include "platform/DialogKit.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TF_Ztgl_Modi* F_Ztgl_Modi = nullptr;

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Ztgl_Modi"), QStringLiteral("修改帐套"));
    F_Ztgl_Modi = this;
    tname = namedEdit(this, QStringLiteral("tname"), 32);
    tnote = namedEdit(this, QStringLiteral("tnote"), 32);
    enterMovesOn(tname);
    chkDefault = new QCheckBox(QStringLiteral("默认帐套"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("帐套备注："), tnote);
    form->addRow(QString(), chkDefault);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(380);
    connect(btnOK, &QPushButton::clicked, this, &TF_Ztgl_Modi::saveValue);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { saveValue(); });
}

bool TF_Ztgl_Modi::editAccountSet(qint64 id) {
    FormActivate(id);
    return exec() == QDialog::Accepted;
}

void TF_Ztgl_Modi::FormActivate(qint64 id) {
    m_id = id;
    const auto rows =
        selectRecords(QStringLiteral("select zt_name,zt_note,zt_default from jxc_xtzt where id=?"),
                      {id}, kCatalogConnection);
    const QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    tname->setText(variantText(row.value(QStringLiteral("zt_name"))));
    tnote->setText(variantText(row.value(QStringLiteral("zt_note"))));
    chkDefault->setChecked(row.value(QStringLiteral("zt_default")).toInt() != 0);
    tname->setFocus();
}

bool TF_Ztgl_Modi::saveValue() {
    if (!modifyAccountSet(m_id, tname->text(), tnote->text(), chkDefault->isChecked(), appPrompt()))
        return false;
    accept();
    return true;
}
