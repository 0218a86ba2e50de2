/*
 * Opens the chooser where restoreStartFolder points for the edit's text. It writes the chosen file
 * back only when one was picked.
 */
#include "admin/BackupFileChooser.h"

#include "admin/BackupLogic.h"

#include <QFileDialog>
#include <QLineEdit>

void chooseBackupFileInto(QWidget* window, QLineEdit* edit) {
    const QString file = QFileDialog::getOpenFileName(
        window, QStringLiteral("选择备份文件"), restoreStartFolder(edit->text()),
        QStringLiteral("备份文件 (*.DAT *.dat *.db);;所有文件 (*)"));
    if (!file.isEmpty())
        edit->setText(file);
}
