#include "app/JxcApplication.h"

#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ProductInfo.h"

#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    JxcApplication app(argc, argv);
    auto* module = new TF_DataModule(&app);
    try {
        ensureBuiltInDatabases();
        module->DataModuleCreate();
    } catch (const DbError& e) {
        JxcApplication::handleError(e.message());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(brandWord + QStringLiteral("进销存管理系统"));
    auto* label = new QLabel(
        QStringLiteral("欢迎使用") + brandWord + QStringLiteral("进销存管理系统"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
