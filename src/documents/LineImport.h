#pragma once

#include "documents/DocKind.h"

#include <QString>

class Prompt;
struct WorkbookSheet;

// The Excel import of document lines in two steps: the rows of the workbook's first sheet
// become the operator's staging rows of jxc_tempspxf, each with a status (ts_dzl) and its
// message (ts_note); then the rows that may be imported become lines of the unsaved
// document. Columns by position: goods number, goods name, unit price, quantity, line note.

// Status of a staging row.
enum ImportStatus {
    ImportOk = 0,      // "可顺利导入"
    ImportWarning = 1, // "商品名称和编号不一致": imported
    ImportRefused = 2, // "商品不存在", "数量不能为空", "数量不能为零或负数", "该商品已存在"
};

struct ImportCounts {
    int rows = 0;   // rows read
    int failed = 0; // rows with status 2
    int imported() const { return rows - failed; }
};

// Stages the rows of a sheet (the operator's earlier staging rows go first). A price or
// quantity that is not a number refuses the whole sheet with a message naming its row:
// nothing is staged then. One transaction. False when refused (the message was shown).
bool stageImportRows(const WorkbookSheet& sheet, ImportCounts& counts, Prompt& prompt);

// Reads the workbook and stages its first sheet; a file that is not a workbook gives
// "您没有安装Excel或导入文件不是Excel，不能进行导入操作！". False when nothing was staged.
bool readImportWorkbook(const QString& path, ImportCounts& counts, Prompt& prompt);

// The staging rows of the operator with their goods, in sheet order. Binds: operator.
QString stagedRowsSql();

// "导入(F5)": the rows of status 0 and 1 become lines of the unsaved document under the
// operator's name (a fresh number when only other operators' lines held it), the staging
// rows are emptied and the counts are told. One transaction. Answers the document's
// number, '' when there was nothing to import.
QString importStagedLines(const DocKind& kind, const DocTarget& target, const ImportCounts& counts,
                          Prompt& prompt);
