/*
 * Puts amount and quantity formats on edits and grid columns. Each wrapper reads the control's
 * current settings into a format record and passes it to the DisplayFormats overload of the same
 * name. It then writes back the parts that routine may change. The column-and-footer helpers apply
 * both column routines to each named field.
 */
#include "engine/widgets/FieldFormats.h"

#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

namespace {

// `set` is the DisplayFormats overload taking a format record. The callers' &setAmountEditFormat
// resolves to it through the pointer type, not to the wrapper itself.
void applyToEdit(NumberEdit& edit, void (*set)(NumberEditFormat&)) {
    NumberEditFormat format{edit.decimals(), edit.numberLength(), edit.displayFormat()};
    set(format);
    edit.setDecimals(format.decimals);
    edit.setDisplayFormat(format.displayFormat);
}

// The column's formats as they stand, the routine applied, and what it gave put back.
void applyToColumn(DataGrid& grid, const QString& field, void (*set)(ColumnFormat&)) {
    const GridColumn* column = grid.column(field);
    // A field the grid has no column for is skipped without error.
    if (!column)
        return;
    ColumnFormat format;
    format.displayFormat = column->format;
    format.footerFormat = column->footer.format;
    set(format);
    // Setters run only on a real change, so an untouched format causes no grid update.
    if (format.displayFormat != column->format)
        grid.setColumnFormat(field, format.displayFormat);
    if (format.footerFormat != column->footer.format)
        grid.setFooterFormat(field, format.footerFormat);
}

} // namespace

void setAmountEditFormat(NumberEdit& edit) {
    applyToEdit(edit, &setAmountEditFormat);
}

void setQtyEditFormat(NumberEdit& edit) {
    applyToEdit(edit, &setQtyEditFormat);
}

void setAmountColumnFormat(DataGrid& grid, const QString& field) {
    applyToColumn(grid, field, &setAmountColumnFormat);
}

void setAmountSummaryFormat(DataGrid& grid, const QString& field) {
    applyToColumn(grid, field, &setAmountSummaryFormat);
}

void setQtyColumnFormat(DataGrid& grid, const QString& field) {
    applyToColumn(grid, field, &setQtyColumnFormat);
}

void setQtySummaryFormat(DataGrid& grid, const QString& field) {
    applyToColumn(grid, field, &setQtySummaryFormat);
}

void setAmountColumnsWithFooters(DataGrid& grid, const QStringList& fields) {
    for (const QString& field : fields) {
        setAmountColumnFormat(grid, field);
        setAmountSummaryFormat(grid, field);
    }
}

void setQtyColumnsWithFooters(DataGrid& grid, const QStringList& fields) {
    for (const QString& field : fields) {
        setQtyColumnFormat(grid, field);
        setQtySummaryFormat(grid, field);
    }
}
