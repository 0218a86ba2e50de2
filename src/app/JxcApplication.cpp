#include "app/JxcApplication.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "platform/ApplicationSetup.h"
#include "platform/Prompt.h"

JxcApplication::JxcApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("jxc"));
    setOrganizationName(QStringLiteral("jxc"));
    setUpApplication(*this);
}

bool JxcApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        handleError(e.message());
    } catch (const std::exception& e) {
        handleError(QString::fromUtf8(e.what()));
    }
    return false;
}

void JxcApplication::handleError(const QString& message) {
    if (TF_DataModule::ApplicationEvents1Exception(message, appPrompt()) ==
        TF_DataModule::ErrorOutcome::Quit)
        std::exit(1);
}
