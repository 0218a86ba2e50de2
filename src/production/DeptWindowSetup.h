#pragma once

#include "documents/DocumentWindow.h"

// The grids and captions of the requisition and department-return windows, by their word
// ("领用", "退回").
DocWindowSpec deptWindowSpec(bool deptReturn);

class GoodsPicker;
class LineDialog;

// The caption of the unit cost beside a line's total: "单价", or "单价(约)" for a return, whose
// total is its share of the requisition line's value.
QString unitCostCaption(bool deptReturn);
// The collected rows of the requisition and return pickers (name, unit, cost, quantity,
// amount, note), and their search row without new goods or a default quantity.
void setDeptPickerRows(GoodsPicker& picker, bool deptReturn);
// What the requisition and return line dialogs show after their activation: quantity, the
// unit cost (only with the purchase-price right) and the note, the quantity focused.
void showDeptLineFields(LineDialog& dialog);
