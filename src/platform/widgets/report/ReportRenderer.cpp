/*
 * Paints the items of a prepared page onto any QPainter, converting millimetre rectangles to
 * device pixels at a given dpi. paintReportPage walks the page's items and dispatches each one by
 * kind to the text, line, frame, picture or barcode painting. Picture and barcode items carrying
 * an error are drawn as a red problem box instead. renderReportPage builds a white image of the
 * page's size, tags it with the same dpi and paints one page onto it for the preview. Fonts are
 * scaled against the device's reported dpi, and pens are converted from points, so output matches
 * across screens, images and printers.
 */
#include "platform/widgets/report/ReportRenderer.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// A font of `points` size that comes out right whatever resolution the device reports.
QFont fontFor(const QPainter& p, const ReportFont& f, double points, double dpi) {
    // An item font with no family falls back to the template's default family. A painter with no
    // device is treated as 96 dpi.
    QFont font(f.family.isEmpty() ? ReportTemplate::defaultFontFamily() : f.family);
    const int deviceDpi = p.device() ? p.device()->logicalDpiY() : 96;
    // Qt turns point sizes into pixels using the device's own dpi. Scaling by dpi/deviceDpi makes
    // the text follow the requested dpi instead. For example, 10 pt at dpi 300 on a device
    // reporting 96 becomes 31.25 pt, that is 10 pt at 300 dpi. The floors keep the size above zero
    // and avoid dividing by zero.
    font.setPointSizeF(std::max(0.5, points * dpi / std::max(1, deviceDpi)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPen penFor(double points, double dpi, const QColor& colour = Qt::black) {
    QPen pen(colour);
    // Line widths are in points (1/72 inch), with a floor of one device pixel. For example, 0.5 pt
    // at 96 dpi is about 0.67 pixels and is drawn as 1.
    pen.setWidthF(std::max(1.0, points * dpi / 72.0));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

int alignment(const ReportObject& o) {
    // Any horizontal value other than Left or Center maps to right alignment. Any vertical value
    // other than Top or Center maps to bottom.
    int flags = o.hAlign == HAlign::Left     ? Qt::AlignLeft
                : o.hAlign == HAlign::Center ? Qt::AlignHCenter
                                             : Qt::AlignRight;
    flags |= o.vAlign == VAlign::Top      ? Qt::AlignTop
             : o.vAlign == VAlign::Center ? Qt::AlignVCenter
                                          : Qt::AlignBottom;
    if (o.wordWrap)
        flags |= Qt::TextWrapAnywhere;
    return flags;
}

void paintText(QPainter& p, const PreparedItem& it, const QRectF& r, double dpi) {
    const ReportObject& o = it.object;
    if (!o.text.isEmpty()) {
        p.save();
        // Text is clipped to its own rectangle, and padded 0.5 mm left and right, so it never
        // spills over neighbouring cells.
        p.setClipRect(r);
        p.setFont(fontFor(p, o.font, o.font.size, dpi));
        p.setPen(Qt::black);
        const double pad = mmToPx(0.5, dpi);
        p.drawText(r.adjusted(pad, 0, -pad, 0), alignment(o), o.text);
        p.restore();
    }
    // Borders are drawn after the text's save/restore, so they are not clipped. They lie on the
    // rectangle's edges, so adjacent cells share lines.
    if (o.borders) {
        p.setPen(penFor(o.lineWidth, dpi));
        if (o.borders & BorderLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.borders & BorderTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (o.borders & BorderRight)
            p.drawLine(r.topRight(), r.bottomRight());
        if (o.borders & BorderBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void paintProblem(QPainter& p, const PreparedItem& it, const QRectF& r, double dpi) {
    p.save();
    p.setPen(penFor(0.5, dpi, Qt::red));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setClipRect(r);
    ReportFont f = it.object.font;
    // Error text uses the item's font family at a fixed 7 pt so the message fits small boxes.
    p.setFont(fontFor(p, f, 7, dpi));
    p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWrapAnywhere, it.error);
    p.restore();
}

void paintBarcode(QPainter& p, const PreparedItem& it, const QRectF& r, double dpi) {
    const BarcodeSymbol& s = it.symbol;
    if (!s.ok() || s.width <= 0 || s.height <= 0) {
        paintProblem(p, it, r, dpi);
        return;
    }
    // The symbol's bars are in its own units and are stretched separately in x and y to fill the
    // item's rectangle. For example, a symbol 100 units wide in a 300-pixel rectangle gives sx =
    // 3.
    const double sx = r.width() / s.width;
    const double sy = r.height() / s.height;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& bar : s.bars)
        p.drawRect(QRectF(r.left() + bar.left() * sx, r.top() + bar.top() * sy, bar.width() * sx,
                          bar.height() * sy));
    p.setPen(Qt::black);
    for (const BarcodeSymbol::Label& l : s.labels) {
        QFont font = fontFor(p, it.object.font, 10, dpi);
        // Label height follows the vertical scale, with a minimum of 1 pixel.
        font.setPixelSize(std::max(1, static_cast<int>(l.size * sy)));
        p.setFont(font);
        const double x = r.left() + l.anchor.x() * sx;
        const double base = r.top() + l.anchor.y() * sy;
        const double w = p.fontMetrics().horizontalAdvance(l.text);
        // The anchor's y is the text baseline. With halign 1 the text starts at the anchor, with 2
        // it ends there, and with any other value it is centred on it.
        const double left = l.halign == 1 ? x : l.halign == 2 ? x - w : x - w / 2;
        p.drawText(QPointF(left, base), l.text);
    }
    p.restore();
}

void paintPicture(QPainter& p, const PreparedItem& it, const QRectF& r, double dpi) {
    // An error takes precedence over any image. A null image with no error paints nothing.
    if (!it.error.isEmpty()) {
        paintProblem(p, it, r, dpi);
        return;
    }
    if (it.image.isNull())
        return;
    QRectF target = r;
    // The image is scaled to fit inside the rectangle and centred. For example, a 400×200 image in
    // a 100×100 rectangle becomes 100×50, placed 25 pixels down.
    if (it.object.keepAspect) {
        const QSizeF size = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), size);
        target.moveCenter(r.center());
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, it.image);
    p.restore();
}

} // namespace

QRectF mmToPx(const QRectF& mm, double dpi) {
    return QRectF(mmToPx(mm.x(), dpi), mmToPx(mm.y(), dpi), mmToPx(mm.width(), dpi),
                  mmToPx(mm.height(), dpi));
}

void paintReportItem(QPainter& p, const PreparedItem& it, double dpi) {
    const QRectF r = mmToPx(it.rect, dpi);
    switch (it.object.kind) {
    case ObjectKind::Text:
        paintText(p, it, r, dpi);
        break;
    case ObjectKind::Line:
        p.setPen(penFor(it.object.lineWidth, dpi));
        // A line runs from the rectangle's top-left to its bottom-right corner, so a horizontal
        // line is a rectangle of zero height.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectKind::Frame:
        p.setPen(penFor(it.object.lineWidth, dpi));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
    case ObjectKind::Picture:
        paintPicture(p, it, r, dpi);
        break;
    case ObjectKind::Barcode:
        paintBarcode(p, it, r, dpi);
        break;
    }
}

void paintReportPage(QPainter& p, const PreparedPage& page, double dpi) {
    p.save();
    // Antialiasing is off so thin rules stay crisp on pixel edges, while text keeps its
    // antialiasing. The save/restore stops pens and brushes set by items from leaking to the
    // caller.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PreparedItem& it : page.items)
        paintReportItem(p, it, dpi);
    p.restore();
}

QImage renderReportPage(const PreparedReport& report, int pageIndex, double dpi) {
    const QSize size(qRound(mmToPx(report.page.pageWidth(), dpi)),
                     qRound(mmToPx(report.page.pageHeight(), dpi)));
    QImage image(size, QImage::Format_RGB32);
    // The image's dots-per-metre match `dpi`, so its logicalDpiY equals `dpi` and fontFor's scale
    // factor comes out as about 1. For example, an A4 page at 96 dpi is 794×1123 pixels.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // An index outside the report's pages gives a blank white page of the right size rather than
    // failing.
    if (pageIndex >= 0 && pageIndex < report.pages.size()) {
        QPainter p(&image);
        paintReportPage(p, report.pages.at(pageIndex), dpi);
    }
    return image;
}
