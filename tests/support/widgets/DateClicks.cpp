/*
 * Clicks into a date field's year, month or day by scanning its inner line edit pixel by pixel.
 */
#include "support/widgets/DateClicks.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

void clickIntoDate(QDateTimeEdit* edit, DatePart part) {
    auto* const line = edit->findChild<QLineEdit*>();
    // In yyyy-MM-dd, cursor positions 2, 6 and 9 lie inside the year, the month and the day.
    const int after = part == DatePart::Year ? 2 : part == DatePart::Month ? 6 : 9;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, 1)) < after)
        ++x;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
}
