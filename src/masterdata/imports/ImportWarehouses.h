#pragma once

class QComboBox;

// The warehouses of 导入仓库: every warehouse in id order, or with warehouse binding on (for
// an operator whose role is not the administrators') those bound to the operator.
void fillImportWarehouses(QComboBox& list);
