#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

// The in-memory searches of the master lists. Search text never goes into SQL: it becomes
// contains-tests of the grid's filter, compared as plain text.

// How a column's text was stored by the dialogs, so that a criterion typed as the user sees
// it is compared in the same form.
enum class StoredForm { AsTyped, Light, Full };

// A typed criterion in the form a column stores: trimmed, then mapped.
QString storedForm(const QString& typed, StoredForm form);

// The quick search: one OR-group of contains-tests of the trimmed key over the fields; the key
// is tested as typed and in both mapped forms, so a name stored with full-width punctuation is
// found by its ASCII spelling. An empty key gives the empty filter (every row).
GridFilter quickSearchFilter(const QStringList& fields, const QString& key);

// One criterion of an advanced search.
struct SearchCriterion {
    QString field;
    QString text; // as typed
    StoredForm form = StoredForm::Light;
};

// The advanced search: one AND-group (or, for the lists that say so, one OR-group) with a
// contains-test per non-empty criterion. Empty when every criterion is empty.
GridFilter advancedSearchFilter(const QList<SearchCriterion>& criteria,
                                GridFilter::Match match = GridFilter::Match::All);

// The characters the search boxes of the lists drop, whether typed or pasted.
QString dropKeyFilterCharacters(const QString& text);
