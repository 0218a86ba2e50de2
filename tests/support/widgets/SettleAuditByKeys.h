#pragma once

#include <QString>

class DocumentWindow;

// On the window's pending tab, finds the pending document `number` by its number, opens its
// audit dialog (单据审核确认) from the grid's menu, types `paid`, chooses paying in full and
// presses F5. Fails the test when the search shows not that one document or no dialog opens.
void auditPaidInFull(DocumentWindow& window, const QString& number, const QString& paid);
