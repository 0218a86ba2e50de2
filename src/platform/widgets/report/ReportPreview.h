#pragma once

#include "platform/widgets/report/ReportEngine.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class PreviewPage;

// Pages of a prepared report on screen: zoom, paging, print and export.
class ReportPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreviewWidget(QWidget* parent = nullptr);

    void setReport(const PreparedReport& report);
    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_page; } // 0-based
    void showPage(int index);
    // Zoom factor (1 = actual size); fitWidth and fitPage follow the view's size.
    void setZoom(double factor);
    void setFitWidth();
    // Without these the preview only shows (the designer's live view).
    void setOutputEnabled(bool enabled);

    // Adds a button at the end of the tool bar.
    void addToolWidget(QWidget* w);

    // Export by the chosen file's kind (.pdf, .html, .jpg, .xlsx); reports failures.
    bool exportTo(const QString& path);

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    void chooseExport();
    void print();
    double effectiveZoom() const;

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    enum class Fit { None, Width, Page } m_fit = Fit::None;
    QScrollArea* m_scroll;
    PreviewPage* m_view;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QToolButton* m_print;
    QToolButton* m_export;
    QLabel* m_status;
    class QHBoxLayout* m_bar;
};

// The modal preview window of a report.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport& report, QWidget* parent = nullptr,
                           const QString& title = {});
    ReportPreviewWidget* view() const { return m_view; }

private:
    ReportPreviewWidget* m_view;
};
