/*
 * Applies a program-wide style sheet read from folder/<name>.qss; ChangeSkin and setAdminSkin
 * report a failure through appPrompt().
 */
#include "admin/ProgramSkin.h"

#include "engine/Globals.h"
#include "platform/Prompt.h"
#include "platform/widgets/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>

bool applySkin(const QString& name, QString* error, const QString& folder) {
    QFile file(QDir(folder).filePath(name + QStringLiteral(".qss")));
    // An empty name fails the same way as a missing file, and the short-circuit means no open is
    // attempted for it.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("找不到皮肤文件 %1").arg(QDir::toNativeSeparators(file.fileName()));
        return false;
    }
    const QString sheet = QString::fromUtf8(file.readAll());
    // Without a QApplication the file is read but nothing is applied, and true is still returned;
    // applyProgramStyle runs before the sheet is set.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyProgramStyle();
        app->setStyleSheet(sheet);
    }
    return true;
}

void ChangeSkin(const QString& name) {
    QString error;
    if (!applySkin(name, &error))
        appPrompt().warn(error);
}

void setAdminSkin() {
    ChangeSkin(operatorSkin(operatorName));
}
