#pragma once

#include "masterdata/imports/ImportWizardLogic.h"

#include <QDialog>

#include <memory>

class ImportMappingModel;
class ImportPreviewModel;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

// What tells one import wizard from another, besides its target.
struct ImportWizardTexts {
    QString windowName;   // object name, the window's global ("F_Spxxgl_Import")
    QString caption;      // window title
    QString mappingTitle; // title of the file and mapping page
    // The title once a workbook is read; %1 the number of sheet columns. Empty keeps the title.
    QString mappingCountTitle = QStringLiteral("请选择要导入的字段（共%1个字段）");
    QStringList instructions; // lines above the file button; "%link" marks the template link
    QString previewTitle;
    QString previewCountTitle; // %1 the number of rows listed; empty keeps previewTitle
    QString previewHint;
    QString templateFile; // in 模板文件/ beside the program
    QString openCaption = QStringLiteral("打开文件");
    QString prevCaption = QStringLiteral("上一步");
    QString nextCaption = QStringLiteral("下一步");
    QString importCaption = QStringLiteral("导入");
    QString cancelCaption = QStringLiteral("取消");
    bool legend = false;               // the state legend on the preview page
    bool closeAfterImport = false;     // the window closes once the rows are written
    bool functionKeys = false;         // F5 imports, F2 opens a workbook
    bool importNeedsAllTicked = false; // 导入 is enabled only while 全选 is ticked
};

// The texts of the imports whose columns are read by position (bills of materials, document
// lines): "第一步：准备导入数据", then "选择要导入的商品" with the state legend; the buttons
// name their keys (F2 opens a workbook, F5 imports) and the window closes once the rows are
// imported. Name, caption, instructions and template are the window's own.
ImportWizardTexts positionalImportTexts();

// The import wizard every Excel import shows: a page that opens the workbook, chooses the
// sheet and maps its columns (RzPanel3), and a page that previews the staged rows with their
// states and runs the import (RzPanel4); windows put pages of their own in front and options
// on both pages. A target whose columns are not chosen shows no sheet choice and no mapping
// on the first page: its rows are staged as the workbook is read, and going back starts over.
// The import shows a progress dialog when it takes a while; cancelling it, or a database
// error, writes nothing.
class ImportWizard : public QDialog {
    Q_OBJECT
public:
    ImportWizard(std::unique_ptr<ImportTarget> target, ImportWizardTexts texts,
                 QWidget* parent = nullptr);
    ~ImportWizard() override;

    ImportTarget& target() const { return *m_target; }
    ImportSession& session() { return m_session; }
    const ImportWizardTexts& texts() const { return m_texts; }
    ImportOutcome lastOutcome() const { return m_outcome; }

    // Starts over on the first page (each showing of the window).
    virtual void FormActivate();
    // The file dialog, then openWorkbook.
    void btnOpenClick();
    // Reads the workbook and shows its columns; false (with the notice) when it cannot be read.
    bool openWorkbook(const QString& path);
    void comSheetChange(int index);
    void btnNext3Click();
    virtual void btnPrev3Click();
    void btnPrev4Click();
    void btnImportClick();
    void chkAllClick();
    void urlExcelClick();

    QStackedWidget* pages;
    QWidget* RzPanel3;
    QLabel* lblTitle3;
    QLabel* urlExcel;
    QPushButton* btnOpen;
    QComboBox* comSheet;
    QTableView* cxGrid;
    QPushButton* btnPrev3;
    QPushButton* btnNext3;
    QPushButton* btnExit3;
    QWidget* RzPanel4;
    QLabel* lblTitle4;
    QTableView* cxGrid4;
    QCheckBox* chkAll;
    QPushButton* btnPrev4;
    QPushButton* btnImport;
    QPushButton* btnExit4;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window stays while an import runs (its progress dialog cancels it).
    void done(int result) override;

    // The bold title of a page.
    static QLabel* pageTitle(const QString& text, QWidget* parent);
    // A page of the window's own, before the mapping page (in the order added).
    void addLeadingPage(QWidget* page);
    void showPage(QWidget* page);
    // Places for the window's own controls: under the mapping grid, beside 全选.
    QHBoxLayout* mappingOptions;
    QHBoxLayout* previewOptions;

    // The window hands its choices to the target before the rows are staged or imported;
    // false stops there (the window told why).
    virtual bool prepareStaging() { return true; }
    virtual bool prepareImport() { return true; }
    // After a run (also a refused or cancelled one).
    virtual void afterImport(ImportOutcome outcome);

private:
    QWidget* buildMappingPage();
    QWidget* buildPreviewPage();
    // Stages the rows of the chosen sheet; false when the window or the target stopped it.
    bool stageRows();
    void updateImportButton();

    std::unique_ptr<ImportTarget> m_target;
    ImportSession m_session;
    ImportWizardTexts m_texts;
    ImportMappingModel* m_mappingModel;
    ImportPreviewModel* m_previewModel;
    int m_leadingPages = 0;
    bool m_running = false;
    ImportOutcome m_outcome = ImportOutcome::NoRows;
};

// The template workbook of an import: programDir()/模板文件/<file>.
QString importTemplatePath(const QString& file);
