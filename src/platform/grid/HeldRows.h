#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

class QSqlQuery;

// The rows of a result held in memory, column by column: a column of numbers keeps 8 bytes a
// value and a column of texts the text alone, where a row of QVariants takes 32 bytes a value
// and a list of its own. A value comes back as the query gave it (type, and a null's type).
class HeldRows {
public:
    explicit HeldRows(int columns = 0);

    int size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    int columnCount() const { return int(m_columns.size()); }

    // Appends the query's current row.
    void append(const QSqlQuery& q);
    // The rows from `first` on, `count` of them at most, as rows of their own.
    HeldRows slice(int first, int count) const;
    QVariant value(int row, int column) const;
    QVariantList row(int row) const;
    // Gives back the room kept for more rows once the last has come.
    void squeeze();
    void clear() { *this = HeldRows(); }

private:
    struct Column {
        enum class Kind : quint8 { Null, Real, Integer, Text, Any };
        Kind kind = Kind::Null; // Null: every value so far was null
        std::vector<double> reals;
        std::vector<qint64> integers;
        std::vector<QString> texts;
        std::vector<QVariant> any;
        std::vector<bool> nulls;
        QMetaType nullType; // the type the query gives its nulls
        bool nullTyped = false;

        void put(const QVariant& v, int row);
        QVariant at(int row) const;
        void toAny(int rows);
        void fill(Kind to, int rows);
    };

    std::vector<Column> m_columns;
    int m_rows = 0;
};
