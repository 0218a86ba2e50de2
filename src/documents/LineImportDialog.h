#pragma once

#include "documents/DocKind.h"
#include "documents/LineImport.h"

#include <QDialog>

class DataGrid;
class QLabel;
class QPushButton;
class QStackedWidget;

// The Excel import of lines into the unsaved document, in two panels: read a workbook into
// the staging rows (each marked importable, importable with a warning, or refused), then
// import the importable ones. A thin dialog over LineImport, so that the shared import
// wizard can take its place.
class LineImportDialog : public QDialog {
    Q_OBJECT
public:
    // templateFile: the template workbook beside the program ("模板文件/采购进货单模板.xlsx").
    LineImportDialog(const DocKind& kind, const QString& title, const QString& templateFile,
                     QWidget* parent);

    // Call before exec(): the document the lines go to.
    void FormActivate(const DocTarget& target);
    // Reads the workbook at path (the file dialog's choice).
    bool openFile(const QString& path);
    void btnOpenClick();
    void btnNext3Click();
    void btnPrev4Click();
    // The document's number afterwards; '' when nothing was imported.
    QString btnImportClick();
    const ImportCounts& counts() const { return m_counts; }
    QString importedNumber() const { return m_imported; }

    QStackedWidget* pages;
    QPushButton* btnOpen;
    QPushButton* btnNext3;
    QPushButton* btnCancel;
    QLabel* urlExcel;
    DataGrid* cxGridView;
    QPushButton* btnPrev4;
    QPushButton* btnImport;
    QPushButton* btnCancel2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    const DocKind& m_kind;
    QString m_templateFile;
    DocTarget m_target;
    ImportCounts m_counts;
    QString m_imported;
};
