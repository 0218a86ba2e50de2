/*
 * Runs a sales command and hands any DbError to TF_DataModule's application exception handler.
 */
#include "sales/SalesCommand.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"

void salesCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const DbError& e) {
        TF_DataModule::ApplicationEvents1Exception(e, appPrompt());
    }
}
