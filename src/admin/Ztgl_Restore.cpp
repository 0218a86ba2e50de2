#include "admin/Ztgl_Restore.h"

#include "admin/ZtglLogic.h"
#include "platform/Prompt.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

TF_Ztgl_Restore* F_Ztgl_Restore = nullptr;

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : AccountSetFileDialog(QStringLiteral("F_Ztgl_Restore"),
                           QStringLiteral("从备份文件恢复帐套数据"), QStringLiteral("恢复进度："),
                           parent) {
    F_Ztgl_Restore = this;
}

void TF_Ztgl_Restore::btnBackClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择备份文件"), tPath->text(),
                                     QStringLiteral("备份文件 (*.DAT *.dat *.db);;所有文件 (*)"));
    if (!file.isEmpty())
        tPath->setText(file);
}

bool TF_Ztgl_Restore::btnOKClick() {
    if (!tPath->text().trimmed().isEmpty())
        startProgress();
    if (!restoreAccountSet(m_id, tPath->text(), appPrompt())) {
        Timer1->stop();
        progressBar->setValue(0);
        return false;
    }
    progressBar->setValue(100);
    accept();
    return true;
}
