#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <utility>

// What a grid footer shows under a column.
enum class SummaryKind {
    None,
    Text,    // the text alone ("商品合计:")
    Count,   // the number of rows shown
    Sum,     // the sum of the column over the rows shown
    Average, // the average of the column's values over the rows shown
};

struct FooterItem {
    SummaryKind kind = SummaryKind::None;
    // For Text the text shown; otherwise a text shown before the value ("记录数：").
    QString text;
    // Display-format pattern of the value (formatFloat); empty shows the plain number.
    QString format;
};

// One column of a DataGrid.
struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field_, QString caption_, int width_ = 80, QString format_ = {})
        : field(std::move(field_)), caption(std::move(caption_)), width(width_),
          format(std::move(format_)) {}

    GridColumn& withFooter(SummaryKind kind, QString text = {}, QString footerFormat = {}) {
        footer = {kind, std::move(text), std::move(footerFormat)};
        return *this;
    }
    GridColumn& inBand(QString caption_) {
        band = std::move(caption_);
        return *this;
    }

    QString field;   // the model's column, by its header text (field name), compared without case
    QString caption; // header text shown
    int width = 80;  // pixels
    bool visible = true;
    QString
        format; // display-format pattern of numbers (formatFloat); empty shows values as they are
    FooterItem footer;
    Qt::Alignment alignment = {}; // none: numbers to the right, text to the left
    bool checkBox = false;        // 0/1 values shown as a check box
    QString band;                 // band caption above the column in banded grids
};

// One test of an in-memory grid filter: the value's text contains, begins with or equals
// the given text, without regard to case.
struct GridCondition {
    enum class Test { Contains, BeginsWith, Equals };

    GridCondition(QString field_, QString text_, Test test_ = Test::Contains)
        : field(std::move(field_)), text(std::move(text_)), test(test_) {}

    QString field;
    QString text;
    Test test = Test::Contains;

    bool operator==(const GridCondition&) const = default;
};

// A group of tests joined by AND (All) or OR (Any).
struct GridFilter {
    enum class Match { All, Any };
    Match match = Match::All;
    QList<GridCondition> conditions;

    bool isEmpty() const { return conditions.isEmpty(); }
    bool operator==(const GridFilter&) const = default;
};
