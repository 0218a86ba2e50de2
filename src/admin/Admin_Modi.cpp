/*
 * Dialog that edits one operator. editOperator loads the row by id and runs the dialog modally.
 * saveValue passes that same id and the input to modifyOperator and accepts only on success. The
 * password fields always start empty.
 */
#include "admin/Admin_Modi.h"

#include "admin/AdminLogic.h"
#include "dataaccess/DataAccess.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlRecord>

QPointer<TF_Admin_Modi> F_Admin_Modi;

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent)
    : OperatorDialog(QStringLiteral("F_Admin_Modi"), QStringLiteral("修改操作员"), parent) {
    // The stored password is a hash and is never shown; empty fields keep it.
    for (QLineEdit* e : {tpwd, tpwd1})
        e->setPlaceholderText(QStringLiteral("不修改请留空"));
}

void TF_Admin_Modi::FormActivate(qint64 id) {
    // The id is kept so that saveValue updates the same row that was loaded.
    m_id = id;
    fillRoles();
    const auto rows = selectRecords(
        QStringLiteral("select a.a_sn,a.a_name,a.a_zreoje,b.r_name from jxc_admin a left join "
                       "jxc_role b on a.r_sn=b.r_sn where a.id=?"),
        {id});
    // If no row has this id, the record is empty. The name then shows blank, the amount shows 0,
    // and no role is selected when no item matches the empty text.
    const QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    tname->setText(variantText(row.value(QStringLiteral("a_name"))));
    comRole->setCurrentIndex(comRole->findText(variantText(row.value(QStringLiteral("r_name")))));
    tzreoje->setValue(row.value(QStringLiteral("a_zreoje")).toDouble());
    tpwd->clear();
    tpwd1->clear();
    // Only the operator whose a_sn is 100001 has the role box disabled; every other operator's
    // role stays editable.
    comRole->setEnabled(variantText(row.value(QStringLiteral("a_sn"))) != QLatin1String("100001"));
    tname->setFocus();
}

bool TF_Admin_Modi::saveValue() {
    if (!modifyOperator(m_id, input(), appPrompt()))
        return false;
    accept();
    return true;
}

bool TF_Admin_Modi::editOperator(qint64 id) {
    FormActivate(id);
    return exec() == QDialog::Accepted;
}
