/*
 * Keeps query rows in per-column vectors. A Column starts as Null kind and takes Real, Integer or
 * Text from its first non-null double, long long or string, padding earlier rows. It becomes Any,
 * holding whole QVariants, when a value or a null of another type arrives, and toAny copies the
 * earlier rows over. A nulls vector beside the typed one marks null rows, and at() rebuilds them
 * with the query's null type. put always writes row m_rows, so the count rises only after every
 * column has its value.
 */
#include "platform/grid/HeldRows.h"

#include <QSqlQuery>

// A negative column count gives no columns.
HeldRows::HeldRows(int columns) : m_columns(size_t(qMax(0, columns))) {}

void HeldRows::append(const QSqlQuery& q) {
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_columns[c].put(q.value(int(c)), m_rows);
    ++m_rows;
}

HeldRows HeldRows::slice(int first, int count) const {
    HeldRows part(columnCount());
    // Clamped to the rows held: slice(4000, 2000) of 5000 rows gives 1000. The values go through
    // put, so the part sets its column kinds afresh.
    for (int r = qMax(0, first); r < qMin(m_rows, first + count); ++r) {
        for (size_t c = 0; c < m_columns.size(); ++c)
            part.m_columns[c].put(m_columns[c].at(r), part.m_rows);
        ++part.m_rows;
    }
    part.squeeze();
    return part;
}

QVariant HeldRows::value(int row, int column) const {
    // Out of range gives an invalid QVariant instead of reading past the vectors.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    return m_columns[size_t(column)].at(row);
}

QVariantList HeldRows::row(int row) const {
    QVariantList values;
    values.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        values.append(value(row, c));
    return values;
}

void HeldRows::squeeze() {
    for (Column& c : m_columns) {
        c.reals.shrink_to_fit();
        c.integers.shrink_to_fit();
        c.texts.shrink_to_fit();
        c.any.shrink_to_fit();
        c.nulls.shrink_to_fit();
    }
}

// Stores v as the column's value of the given row (the next one).
void HeldRows::Column::put(const QVariant& v, int row) {
    if (kind == Kind::Any) {
        any.push_back(v);
        return;
    }
    // The first null fixes the null type; a null of a different type turns the column to Any. A
    // Null-kind column only records its nulls, and fill pads the typed vector later.
    if (v.isNull()) {
        if (!nullTyped) {
            nullType = v.metaType();
            nullTyped = true;
        } else if (v.metaType() != nullType) {
            toAny(row);
            any.push_back(v);
            return;
        }
        nulls.push_back(true);
        switch (kind) {
        case Kind::Real:
            reals.push_back(0);
            break;
        case Kind::Integer:
            integers.push_back(0);
            break;
        case Kind::Text:
            texts.emplace_back();
            break;
        case Kind::Null:
        case Kind::Any:
            break;
        }
        return;
    }
    Kind own = Kind::Any;
    switch (v.typeId()) {
    case QMetaType::Double:
        own = Kind::Real;
        break;
    case QMetaType::LongLong:
        own = Kind::Integer;
        break;
    case QMetaType::QString:
        own = Kind::Text;
        break;
    default:
        break;
    }
    // A column of nulls meeting a double, long long or string takes that kind; any other type
    // keeps it Null, and the mismatch below turns it to Any (nulls then a date).
    if (kind == Kind::Null && own != Kind::Any)
        fill(own, row);
    // For example, a Real column meeting a long long turns to Any with its earlier rows as
    // doubles, and the long long is kept whole.
    if (own != kind) {
        toAny(row);
        any.push_back(v);
        return;
    }
    nulls.push_back(false);
    switch (kind) {
    case Kind::Real:
        reals.push_back(v.toDouble());
        break;
    case Kind::Integer:
        integers.push_back(v.toLongLong());
        break;
    case Kind::Text:
        texts.push_back(v.toString());
        break;
    case Kind::Null:
    case Kind::Any:
        break;
    }
}

QVariant HeldRows::Column::at(int row) const {
    if (kind == Kind::Any)
        return any[size_t(row)];
    if (nulls[size_t(row)])
        return nullTyped ? QVariant(nullType) : QVariant();
    switch (kind) {
    case Kind::Real:
        return reals[size_t(row)];
    case Kind::Integer:
        return integers[size_t(row)];
    case Kind::Text:
        return texts[size_t(row)];
    case Kind::Null:
    case Kind::Any:
        break;
    }
    return {};
}

// The first values of a column were all null: it takes the kind of its first value.
void HeldRows::Column::fill(Kind to, int rows) {
    kind = to;
    switch (to) {
    case Kind::Real:
        reals.assign(size_t(rows), 0);
        break;
    case Kind::Integer:
        integers.assign(size_t(rows), 0);
        break;
    case Kind::Text:
        texts.assign(size_t(rows), QString());
        break;
    case Kind::Null:
    case Kind::Any:
        break;
    }
}

// A column whose values differ in type keeps each value whole.
void HeldRows::Column::toAny(int rows) {
    if (kind == Kind::Any)
        return;
    std::vector<QVariant> values;
    // One more slot for the value put pushes right after.
    values.reserve(size_t(rows) + 1);
    for (int r = 0; r < rows; ++r)
        values.push_back(at(r));
    any = std::move(values);
    kind = Kind::Any;
    // put and at read only `any` from here on.
    reals = {};
    integers = {};
    texts = {};
    nulls = {};
}
