/*
 * Edit dialog for one account set: FormActivate loads the row's name, note and default mark from
 * the catalogue. saveValue hands the edited values to modifyAccountSet and accepts on success.
 */
#include "admin/Ztgl_Modi.h"

#include "admin/ZtglLogic.h"
#include "dataaccess/DataAccess.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlRecord>

QPointer<TF_Ztgl_Modi> F_Ztgl_Modi;

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent)
    : AccountSetDialog(QStringLiteral("F_Ztgl_Modi"), QStringLiteral("修改帐套"), parent) {
    chkDefault = new QCheckBox(QStringLiteral("默认帐套"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    m_form->addRow(QString(), chkDefault);
    setTabOrder(tnote, chkDefault);
}

bool TF_Ztgl_Modi::editAccountSet(qint64 id) {
    FormActivate(id);
    return exec() == QDialog::Accepted;
}

void TF_Ztgl_Modi::FormActivate(qint64 id) {
    // Kept for saveValue, which writes back to this same id.
    m_id = id;
    const auto rows =
        selectRecords(QStringLiteral("select zt_name,zt_note,zt_default from jxc_xtzt where id=?"),
                      {id}, kCatalogConnection);
    // An id with no row gives an empty record, so the fields come up blank and the box unticked.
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
