#include "admin/Ztgl_Restore.h"

#include "admin/BackupFileChooser.h"
#include "admin/ZtglLogic.h"
#include "platform/Prompt.h"

#include <QLineEdit>

QPointer<TF_Ztgl_Restore> F_Ztgl_Restore;

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : AccountSetFileDialog(QStringLiteral("F_Ztgl_Restore"),
                           QStringLiteral("从备份文件恢复帐套数据"), QStringLiteral("恢复进度："),
                           parent) {}

void TF_Ztgl_Restore::btnBackClick() {
    chooseBackupFileInto(this, tPath);
}

bool TF_Ztgl_Restore::btnOKClick() {
    if (!restoreAccountSet(m_id, tPath->text(), appPrompt(), copyProgress()))
        return false;
    accept();
    return true;
}
