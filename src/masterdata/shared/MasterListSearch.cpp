/*
 * Turns typed search text into in-memory grid filters. storedForm trims the text and maps it to
 * the form a column was saved in. quickSearchFilter ORs contains-tests of the key, in up to three
 * distinct forms, over each field. advancedSearchFilter makes one test per criterion that is
 * non-empty after mapping.
 */
#include "masterdata/shared/MasterListSearch.h"

#include "engine/TextUtils.h"

QString storedForm(const QString& typed, StoredForm form) {
    const QString text = typed.trimmed();
    switch (form) {
    case StoredForm::Light:
        return sanitizeTextLight(text);
    case StoredForm::Full:
        return sanitizeText(text);
    case StoredForm::AsTyped:
        break;
    }
    return text;
}

GridFilter quickSearchFilter(const QStringList& fields, const QString& key) {
    GridFilter filter;
    filter.match = GridFilter::Match::Any;
    const QString text = key.trimmed();
    if (text.isEmpty())
        return filter;
    // Duplicate and empty forms are dropped, so with 3 fields and 2 distinct forms there are 6
    // conditions.
    QStringList forms{text};
    for (StoredForm form : {StoredForm::Light, StoredForm::Full}) {
        const QString mapped = storedForm(text, form);
        if (!mapped.isEmpty() && !forms.contains(mapped))
            forms.append(mapped);
    }
    for (const QString& field : fields)
        for (const QString& form : forms)
            filter.conditions.append({field, form, GridCondition::Test::Contains});
    return filter;
}

GridFilter advancedSearchFilter(const QList<SearchCriterion>& criteria, GridFilter::Match match) {
    GridFilter filter;
    filter.match = match;
    for (const SearchCriterion& c : criteria) {
        const QString text = storedForm(c.text, c.form);
        // A criterion that is empty after trimming and mapping adds no condition.
        if (!text.isEmpty())
            filter.conditions.append({c.field, text, GridCondition::Test::Contains});
    }
    return filter;
}

QString dropKeyFilterCharacters(const QString& text) {
    static const QString dropped = QStringLiteral("!\"%&',=?@[\\]^");
    QString out;
    out.reserve(text.size());
    // Each character in the dropped set is removed wherever it appears; the others keep their
    // order.
    for (QChar c : text)
        if (!dropped.contains(c))
            out.append(c);
    return out;
}
