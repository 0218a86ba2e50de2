#pragma once

#include "documents/DocumentWindow.h"

// The grids and captions of the requisition and department-return windows, by their word
// ("领用", "退回").
DocWindowSpec deptWindowSpec(bool deptReturn);

class GoodsPicker;
class LineDialog;

// The collected rows of the requisition and return pickers (name, unit, cost, quantity,
// amount, note), and their search row without new goods or a default quantity.
void setDeptPickerRows(GoodsPicker& picker);
// What the requisition and return line dialogs show after their activation: quantity, the
// unit cost (only with the purchase-price right) and the note, the quantity focused.
void showDeptLineFields(LineDialog& dialog);
