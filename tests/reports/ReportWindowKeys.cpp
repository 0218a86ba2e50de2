/*
 * Keyboard and grid helpers shared by the report window tests.
 */
#include "ReportWindowKeys.h"

#include "dataaccess/DataAccess.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"

#include <QTest>

void typeDate(DateEdit* edit, const QString& date) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
    press(Qt::Key_Home);
    type(date);
}

QStringList gridColumn(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << variantText(grid->value(grid->sourceRow(r), field));
    return out;
}
