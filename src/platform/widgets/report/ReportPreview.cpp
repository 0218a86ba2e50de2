/*
 * Shows a prepared report one page at a time inside a scroll area, with a tool bar for paging,
 * zoom, printing and export. ReportPreviewWidget holds the report, the current page index and a
 * zoom mode. Every change to these goes through refresh(), which re-renders the current page with
 * renderReportPage at the screen resolution times the zoom and hands the image to PreviewPage to
 * draw. Print and export pass the held report to the functions in ReportExport.h. ReportPreview
 * wraps the widget in a dialog and adds a close button at the end of the tool bar.
 */
#include "platform/widgets/report/ReportPreview.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/ReportExport.h"
#include "platform/widgets/report/ReportRenderer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

// The page itself: a rendered image with a shadow.
class PreviewPage : public QWidget {
public:
    explicit PreviewPage(QWidget* parent) : QWidget(parent) {}

    // The widget's fixed size is the image's logical size (pixels divided by the device pixel
    // ratio) plus a 12-pixel margin on every side, so the scroll area knows the page's extent. For
    // example, a 1588×2246 image at ratio 2 takes 794×1123 logical pixels and a widget of
    // 818×1147.
    void setImage(const QImage& image) {
        m_image = image;
        const QSizeF logical = QSizeF(image.size()) / image.devicePixelRatio();
        setFixedSize(logical.toSize() + QSize(2 * margin, 2 * margin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_image.isNull())
            return;
        const QSizeF logical = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        const QRectF page(QPointF(margin, margin), logical);
        // The shadow is the page rectangle shifted 3 pixels right and down, painted before the
        // image so only its edge shows. It stays inside the 12-pixel margin.
        p.fillRect(page.translated(3, 3), QColor(90, 90, 90));
        p.drawImage(page, m_image);
        p.setPen(QColor(160, 160, 160));
        // The outline is shrunk by one pixel so its right and bottom edges fall inside the page
        // rectangle.
        p.drawRect(page.adjusted(0, 0, -1, -1));
    }

private:
    static constexpr int margin = 12;
    QImage m_image;
};

namespace {

QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

} // namespace

ReportPreviewWidget::ReportPreviewWidget(QWidget* parent) : QWidget(parent) {
    auto* bar = m_bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    m_print = toolButton(QStringLiteral("打印(&P)"), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_export = toolButton(QStringLiteral("导出(&E)"), this);
    m_export->setObjectName(QStringLiteral("btnExport"));
    auto* first = toolButton(QStringLiteral("首页"), this);
    auto* prev = toolButton(QStringLiteral("上一页"), this);
    auto* next = toolButton(QStringLiteral("下一页"), this);
    auto* last = toolButton(QStringLiteral("末页"), this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setPrefix(QStringLiteral("第 "));
    m_pageBox->setSuffix(QStringLiteral(" 页"));
    m_pageBox->setMinimumWidth(90);
    m_pageCount = new QLabel(this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // Each zoom entry stores its factor as item data, for example 125 becomes 1.25. The fit modes
    // use the negative markers -1 and -2, which the index-changed handler below decodes.
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->addItem(QStringLiteral("页宽"), -1.0);
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    // Index 2 is the 100% entry, matching the default m_zoom of 1.0 with no fit mode.
    m_zoomBox->setCurrentIndex(2);

    bar->addWidget(m_print);
    bar->addWidget(m_export);
    bar->addSpacing(12);
    bar->addWidget(first);
    bar->addWidget(prev);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageCount);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("显示比例："), this));
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    // The stretch comes before anything added later, so widgets appended by addToolWidget sit at
    // the right end of the bar.
    bar->addSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPage(m_scroll);
    m_scroll->setWidget(m_view);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color:#b00000"));
    m_status->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QToolButton::clicked, this,
            [this] { showPage(static_cast<int>(m_report.pages.size()) - 1); });
    // The spin box counts pages from 1 and showPage counts from 0. Code that sets the box itself
    // blocks its signals to avoid re-entering showPage.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] {
        const double z = m_zoomBox->currentData().toDouble();
        m_fit = z == -1.0 ? Fit::Width : z == -2.0 ? Fit::Page : Fit::None;
        // A fit entry keeps the last numeric zoom in m_zoom, so effectiveZoom can fall back to it
        // once the fit mode is turned off.
        if (z > 0)
            m_zoom = z;
        refresh();
    });
    connect(m_print, &QToolButton::clicked, this, &ReportPreviewWidget::print);
    connect(m_export, &QToolButton::clicked, this, &ReportPreviewWidget::chooseExport);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPreviewWidget::setReport(const PreparedReport& report) {
    m_report = report;
    // An empty report still counts as one page, so the spin box range never becomes 1..0. A blank
    // page is then shown, because renderReportPage paints nothing for an index it does not have.
    const int pages = std::max(1, static_cast<int>(m_report.pages.size()));
    m_pageCount->setText(QStringLiteral("/ 共 %1 页").arg(pages));
    {
        // setRange may clamp the box's value, and that would fire valueChanged and reach showPage
        // mid-update. The blocker suppresses it.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, pages);
    }
    if (m_report.problems.isEmpty()) {
        m_status->hide();
    } else {
        m_status->setText(QStringLiteral("注意：") + m_report.problems.join(QStringLiteral("；")));
        m_status->show();
    }
    // The current page is kept across reports when it still exists. Otherwise it is clamped to the
    // new last page.
    m_page = std::clamp(m_page, 0, pages - 1);
    refresh();
}

void ReportPreviewWidget::showPage(int index) {
    const int pages = static_cast<int>(m_report.pages.size());
    // Out-of-range requests from the buttons and keys are clamped rather than rejected. For
    // example, "previous" on page 0 asks for -1 and gets 0, and "last" on an empty report asks for
    // -1 and also gets 0.
    index = std::clamp(index, 0, std::max(0, pages - 1));
    // The early return skips re-rendering and the pageChanged signal when nothing would change.
    // The spin box check still lets a box that shows a different value be resynced.
    if (index == m_page && m_pageBox->value() == index + 1)
        return;
    m_page = index;
    refresh();
    emit pageChanged(m_page);
}

void ReportPreviewWidget::setZoom(double factor) {
    m_fit = Fit::None;
    m_zoom = factor;
    refresh();
}

void ReportPreviewWidget::setFitWidth() {
    // Selecting the entry whose data is -1 goes through the combo box's index-changed handler,
    // which sets the fit mode and refreshes.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(-1.0));
}

void ReportPreviewWidget::setOutputEnabled(bool enabled) {
    m_print->setVisible(enabled);
    m_export->setVisible(enabled);
}

// Fit modes divide the viewport, less 30 pixels in each direction for the page margin and shadow,
// by the page size in screen pixels, with a floor of 0.1. For example, an A4 portrait page at 96
// dpi is about 793.7 pixels wide, and an 830-pixel viewport leaves 800, giving a fit-width zoom of
// about 1.008.
double ReportPreviewWidget::effectiveZoom() const {
    const double dpi = logicalDpiX();
    const double pageW = mmToPx(m_report.page.pageWidth(), dpi);
    const double pageH = mmToPx(m_report.page.pageHeight(), dpi);
    const QSize area = m_scroll->viewport()->size() - QSize(30, 30);
    switch (m_fit) {
    case Fit::Width:
        return std::max(0.1, area.width() / pageW);
    case Fit::Page:
        return std::max(0.1, std::min(area.width() / pageW, area.height() / pageH));
    case Fit::None:
        break;
    }
    return m_zoom;
}

void ReportPreviewWidget::refresh() {
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    // The page is rendered at the screen's logical dpi times the zoom times the device pixel
    // ratio, and then tagged with that ratio. This keeps it sharp on high-density screens while it
    // takes the zoomed logical size. For example, 96 dpi, zoom 1 and ratio 2 give a 192 dpi
    // render.
    const double ratio = devicePixelRatioF();
    QImage image = renderReportPage(m_report, m_page, logicalDpiX() * effectiveZoom() * ratio);
    image.setDevicePixelRatio(ratio);
    m_view->setImage(image);
}

void ReportPreviewWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only the fit modes depend on the viewport size, so a fixed zoom is not re-rendered on
    // resize.
    if (m_fit != Fit::None)
        refresh();
}

void ReportPreviewWidget::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        break;
    case Qt::Key_Home:
        showPage(0);
        break;
    case Qt::Key_End:
        showPage(static_cast<int>(m_report.pages.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ReportPreviewWidget::addToolWidget(QWidget* w) {
    m_bar->addWidget(w);
}

bool ReportPreviewWidget::exportTo(const QString& path) {
    // The suffix is lower-cased, so "REPORT.PDF" also goes to the PDF export. JPEG export uses its
    // default resolution of 150 dpi.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    bool ok = false;
    if (suffix == QLatin1String("pdf"))
        ok = exportReportPdf(m_report, path, error);
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        ok = exportReportHtml(m_report, path, error);
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        ok = exportReportJpeg(m_report, path, error);
    else if (suffix == QLatin1String("xlsx"))
        ok = exportReportXlsx(m_report, path, error);
    else
        error = QStringLiteral("不支持导出为这种文件：%1").arg(path);
    if (!ok)
        appPrompt().warn(error);
    return ok;
}

void ReportPreviewWidget::chooseExport() {
    QString filter = QStringLiteral("PDF 文件 (*.pdf);;网页文件 (*.html);;"
                                    "JPEG 图片，每页一个 (*.jpg);;Excel 工作簿 (*.xlsx)");
    QString chosen;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出报表"), dir, filter, &chosen);
    if (path.isEmpty())
        return;
    // When the user typed no suffix, it is taken from the chosen filter. For "PDF 文件 (*.pdf)",
    // star points at "*.", and the slice runs from the dot up to ")", appending ".pdf".
    if (QFileInfo(path).suffix().isEmpty()) {
        const qsizetype star = chosen.indexOf(QLatin1String("*."));
        path += chosen.mid(star + 1, chosen.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    exportTo(path);
}

void ReportPreviewWidget::print() {
    printReportWithDialog(m_report, this, appPrompt());
}

ReportPreview::ReportPreview(const PreparedReport& report, QWidget* parent, const QString& title)
    : QDialog(parent) {
    // An empty title falls back to a generic caption.
    setWindowTitle(title.isEmpty() ? QStringLiteral("报表预览") : title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_view = new ReportPreviewWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("关闭(Esc)"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    m_view->addToolWidget(close);
    resize(900, 760);
    // The report is set last, after the close button and the dialog's size are in place.
    m_view->setReport(report);
}
