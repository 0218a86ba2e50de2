#include "app/JxcApplication.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"
#include "platform/widgets/ApplicationSetup.h"

JxcApplication::JxcApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("jxc"));
    setOrganizationName(QStringLiteral("jxc"));
    setUpApplication(*this);
}

bool JxcApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        handleError(e);
    } catch (const std::bad_alloc&) {
        handleError(DbError(QStringLiteral("内存不足，操作没有完成！")));
    } catch (const std::exception& e) {
        handleError(DbError(QString::fromUtf8(e.what())));
    }
    return false;
}

void JxcApplication::handleError(const DbError& error) {
    if (TF_DataModule::ApplicationEvents1Exception(error, appPrompt()) ==
        TF_DataModule::ErrorOutcome::Quit)
        std::exit(1);
}
