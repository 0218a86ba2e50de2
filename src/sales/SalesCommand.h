#pragma once

#include <functional>

// Runs a command of a sales window; a database error it raises is shown by the application's
// handler and ends the command there, leaving the window usable.
void salesCommand(const std::function<void()>& command);
