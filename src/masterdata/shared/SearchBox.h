#pragma once

#include "masterdata/shared/MasterListSearch.h"

#include <QString>

class QLineEdit;

// The characters dropKeyFilterCharacters drops, taken out of a search box whose text just
// changed to text: the box keeps the rest, the cursor staying after the same characters.
void dropKeyFilterCharacters(QLineEdit* edit, const QString& text);
