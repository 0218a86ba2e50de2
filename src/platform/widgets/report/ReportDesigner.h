#pragma once

#include "platform/report/ReportDesignContext.h"
#include "platform/widgets/report/DesignerCanvas.h"
#include "platform/widgets/report/ReportTemplate.h"

#include <QDialog>
#include <functional>

class Prompt;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;
class ReportPreviewWidget;

// The report designer: one template, edited on a page canvas, with a property panel, the
// variables and fields the template may use, undo, and a live preview on sample data.
// Saving writes the template back to its own file.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Reads the template at `path`; a missing file gives an empty template bound to that
    // path, so that saving creates it. A malformed file leaves loadError() set.
    ReportDesigner(const QString& path, const ReportDesignContext& context,
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    QString loadError() const { return m_loadError; }
    bool isNewTemplate() const { return m_new; }
    QString path() const { return m_path; }
    const ReportTemplate& reportTemplate() const { return m_t; }
    bool isModified() const;

    // Writes the template to its file; reports a failure.
    bool save();

    // Editing, as the tool bar and panels do it; each step can be undone.
    void applyChange(const std::function<void(ReportTemplate&)>& change, const QString& what,
                     int mergeKey = -1);
    void addObject(ObjectKind kind);
    void addBand(BandKind kind);
    void deleteSelection();
    void undo();
    void redo();
    // Puts [name] into the selected text or barcode, or a new text into the selected band.
    void insertField(const QString& expression);

    DesignerCanvas* canvas() const { return m_canvas; }
    ReportPreviewWidget* preview() const { return m_preview; }
    QTabWidget* tabs() const { return m_tabs; }
    void showPreview();

    // Asks to save unsaved changes first; Cancel keeps the designer open.
    void reject() override;

private:
    friend class SnapshotCommand;
    void restore(const ReportTemplate& t, DesignerCanvas::Selection selection);
    void buildToolBar(class QVBoxLayout* layout);
    QWidget* buildPropertyPanel();
    QWidget* buildFieldList();
    void loadProperties();
    void editObject(int key, const std::function<void(ReportObject&)>& change);
    void editBand(int key, const std::function<void(ReportBand&)>& change);
    void editPage(int key, const std::function<void(ReportPageSetup&)>& change);
    void templateChanged();
    void updateTitle();
    void choosePicture();
    bool confirmClose();

    QString m_path;
    ReportDesignContext m_context;
    ReportTemplate m_t;
    ReportTemplate m_beforeDrag;
    QString m_loadError;
    bool m_new = false;
    bool m_loading = false;

    QUndoStack* m_undo;
    DesignerCanvas* m_canvas;
    QTabWidget* m_tabs;
    ReportPreviewWidget* m_preview;
    QTimer* m_previewTimer;
    QTreeWidget* m_fields;
    QLabel* m_selectionLabel;
    QAction* m_addBand;

    // Property panel
    QFormLayout* m_form;
    QLineEdit* m_name;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QPlainTextEdit* m_text;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_fontSize;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QComboBox *m_hAlign, *m_vAlign;
    QCheckBox* m_wrap;
    QComboBox* m_format;
    QCheckBox *m_borderL, *m_borderT, *m_borderR, *m_borderB;
    QDoubleSpinBox* m_lineWidth;
    QComboBox* m_barcode;
    QCheckBox* m_showText;
    QWidget* m_pictureButtons;
    QCheckBox* m_keepAspect;
    QDoubleSpinBox* m_bandHeight;
    QComboBox* m_dataset;
    QLineEdit* m_condition;
    QSpinBox* m_columns;
    QDoubleSpinBox* m_columnWidth;
    QComboBox* m_paper;
    QDoubleSpinBox *m_paperW, *m_paperH;
    QComboBox* m_orientation;
    QDoubleSpinBox *m_marginL, *m_marginT, *m_marginR, *m_marginB;
    QList<QWidget*> m_objectRows, m_textRows, m_lineRows, m_barcodeRows, m_pictureRows, m_bandRows,
        m_masterRows, m_groupRows, m_pageRows, m_customPaperRows;
};

// Opens the designer modally on report/<name>.xml style paths; a malformed template is
// reported and not opened (so that it is never overwritten by an empty one).
bool openReportDesigner(const QString& path, const ReportDesignContext& context, QWidget* parent,
                        Prompt& prompt);
