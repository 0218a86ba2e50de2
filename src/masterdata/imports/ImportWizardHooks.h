#pragma once

// Wires the import wizards and the barcode labels to the windows that open them: the goods
// catalogue's 导入 and 条码 buttons, the 导入 buttons of the bill-of-materials editors and of
// the supplier and customer lists. Each window is created on first use and kept. Called once
// at start-up (tests call it too).
void installImportWindows();
