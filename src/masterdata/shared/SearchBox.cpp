/*
 * Removes dropped characters from a search box while keeping the cursor in place.
 */
#include "masterdata/shared/SearchBox.h"

#include <QLineEdit>

void dropKeyFilterCharacters(QLineEdit* edit, const QString& text) {
    const QString kept = dropKeyFilterCharacters(text);
    if (kept == text)
        return;
    // A cursor at 5 with 2 characters dropped lands at 3; qMax keeps it from going below 0.
    const int at = edit->cursorPosition() - int(text.size() - kept.size());
    edit->setText(kept);
    edit->setCursorPosition(qMax(0, at));
}
