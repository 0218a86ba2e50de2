/*
 * Restore window for one account set. The backup file picked into tPath is passed to
 * restoreAccountSet together with the bar's progress callbacks, and the window closes only on
 * success.
 */
#include "admin/Ztgl_Restore.h"

#include "admin/BackupFileChooser.h"
#include "admin/BackupProgress.h"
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
    // The window paints and its bar moves while the work runs.
    BackupProgress work(progressBar);
    // A refusal or failure keeps the window open for another file.
    if (!restoreAccountSet(m_id, tPath->text(), appPrompt(), work.progress()))
        return false;
    accept();
    return true;
}
