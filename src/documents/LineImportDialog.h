#pragma once

#include "documents/LineImport.h"
#include "masterdata/imports/ImportWizard.h"

// The Excel import of lines into the unsaved document of a document window: the import
// wizard over a LineImportTarget. Opening a workbook stages its rows, 下一步 shows them with
// their states, 导入 adds the importable ones to the document and closes the window.
class LineImportDialog : public ImportWizard {
    Q_OBJECT
public:
    LineImportDialog(std::unique_ptr<LineImportTarget> target, ImportWizardTexts texts,
                     QWidget* parent);

    using ImportWizard::FormActivate;
    // Call before exec(): the document the lines go to.
    void FormActivate(const DocTarget& document);
    LineImportTarget& lines() const;
    // The document's number after the import; '' when nothing was imported.
    QString importedNumber() const;
};

// The texts of a line import: the two steps with their instructions and the template
// workbook in 模板文件/ beside the program.
ImportWizardTexts lineImportTexts(const QString& windowName, const QString& caption,
                                  const QString& templateFile);
