/*
 * Backup window for one account set. The folder chosen into tPath is passed to backUpAccountSet
 * together with the progress bar's callbacks, and the window closes only on success.
 */
#include "admin/Ztgl_BackUp.h"

#include "admin/BackupProgress.h"
#include "admin/ZtglLogic.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QDateTime>
#include <QLineEdit>

QPointer<TF_Ztgl_BackUp> F_Ztgl_BackUp;

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent)
    : AccountSetFileDialog(QStringLiteral("F_Ztgl_BackUp"), QStringLiteral("帐套数据备份到文件"),
                           QStringLiteral("备份进度："), parent) {}

void TF_Ztgl_BackUp::btnBackClick() {
    chooseFolderInto(this, tPath, QStringLiteral("选择备份目录"));
}

bool TF_Ztgl_BackUp::btnOKClick() {
    // The window paints and its bar moves while the work runs.
    BackupProgress work(progressBar);
    // On failure the window stays open for another folder.
    if (!backUpAccountSet(m_id, tPath->text(), appPrompt(), Clock::now(), work.progress()))
        return false;
    accept();
    return true;
}
