/*
 * Maps a pending document's number to its kind by its first two characters, upper-cased first, so
 * a prefix such as "lt" still selects the department return.
 */
#include "production/ModiDateLyLogic.h"

#include "production/DeptKinds.h"
#include "production/ScrkLogic.h"

const DocKind* modiDateLyKind(const QString& number) {
    const QString type = number.left(2).toUpper();
    if (type == u"LY")
        return &bmlyKind();
    if (type == u"LT")
        return &bmthKind();
    if (type == u"SC")
        return &scrkKind();
    if (type == u"ST")
        return &sctkKind();
    return nullptr;
}
