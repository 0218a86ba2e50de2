/*
 * Shows a report template as a page on which its bands are stacked, each under a caption strip,
 * and lets the mouse select, move and resize objects and drag band heights. All geometry comes
 * from pixelsPerMm and bandBodyRect, which walks the bands from top to bottom, so painting, hit
 * tests and drags share one layout. A press picks the kind of drag and saves the starting
 * rectangle or height. Moves change the template in place from those saved values. Release emits
 * editFinished so the owner can record an undo step. Any change made to the template from outside
 * must be followed by refresh, which checks the selection again and resizes the widget.
 */
#include "platform/widgets/report/DesignerCanvas.h"

#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

double snap(double mm) {
    return std::round(mm * 2) / 2;
}

// What the canvas shows for an object: its own text (expressions unresolved); a barcode
// whose value is an expression shows a sample of its kind.
PreparedItem designItem(const ReportObject& o) {
    PreparedItem it;
    it.object = o;
    it.rect = o.rect;
    if (o.kind == ObjectKind::Barcode) {
        QString value = o.text;
        // A value containing '[' is an expression the canvas does not resolve. Such a value, or an
        // empty one, is replaced by a sample one digit shorter than the full code for EAN-13 (12
        // digits), EAN-8 (7) and UPC-A (11), so encodeBarcode computes the check digit and the
        // design view still shows bars.
        if (value.contains(QLatin1Char('[')) || value.isEmpty()) {
            switch (o.barcode) {
            case BarcodeKind::Ean13:
                value = QStringLiteral("690123456789");
                break;
            case BarcodeKind::Ean8:
                value = QStringLiteral("1234567");
                break;
            case BarcodeKind::UpcA:
                value = QStringLiteral("03600029145");
                break;
            default:
                value = QStringLiteral("123456789");
            }
        }
        it.symbol = encodeBarcode(o.barcode, value, o.showText);
        // The encoding error stays on the item, so paintReportItem receives it together with
        // whatever symbol was produced.
        it.error = it.symbol.error;
    } else if (o.kind == ObjectKind::Picture && !o.image.isEmpty()) {
        // The stored bytes are decoded again on every paint. If they cannot be decoded, the image
        // stays null and paintBand draws a dashed placeholder instead.
        it.image.loadFromData(o.image);
    }
    return it;
}

} // namespace

DesignerCanvas::DesignerCanvas(QWidget* parent) : QWidget(parent) {
    // Strong focus lets the canvas receive arrow and Delete keys. Mouse tracking delivers moves
    // while no button is held, so the cursor can change over handles and band edges.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The grey window colour shows around the white page area that paintEvent fills.
    pal.setColor(QPalette::Window, QColor(0xd8, 0xdc, 0xe2));
    setPalette(pal);
}

// The selection is cleared because band and object indices into the old template mean nothing in a
// new one. refresh then resizes the canvas to the new bands.
void DesignerCanvas::setTemplate(ReportTemplate* t) {
    m_t = t;
    m_selection = {};
    refresh();
}

void DesignerCanvas::setSelection(Selection s) {
    // Indices out of range are clipped: a band past the end clears the whole selection, and an
    // object past the end falls back to selecting its band.
    if (m_t) {
        if (s.band >= m_t->bands.size())
            s = {};
        if (s.band >= 0 && s.object >= m_t->bands[s.band].objects.size())
            s.object = -1;
    }
    // An unchanged selection emits nothing, so the designer's property form is not reloaded on
    // every click on the same object.
    if (s == m_selection)
        return;
    m_selection = s;
    update();
    emit selectionChanged();
}

void DesignerCanvas::setZoom(double zoom) {
    m_zoom = zoom;
    refresh();
}

void DesignerCanvas::refresh() {
    if (m_t)
        setSelection(m_selection); // drops a selection the template no longer has
    // updateGeometry announces the new hint, and resize applies it directly, because the canvas
    // sits in a scroll area that does not lay it out.
    updateGeometry();
    resize(sizeHint());
    update();
}

double DesignerCanvas::pixelsPerMm() const {
    // At zoom 1 and 96 logical DPI this is 96 / 25.4, about 3.78 pixels per millimetre.
    return m_zoom * logicalDpiX() / 25.4;
}

double DesignerCanvas::bodyLeft() const {
    // Object x positions are measured from the left margin, not from the paper edge.
    return pageLeft() + (m_t ? m_t->page.marginLeft : 0) * pixelsPerMm();
}

QSize DesignerCanvas::sizeHint() const {
    if (!m_t)
        return {400, 300};
    // Each band adds its caption strip, its body and a 6-pixel gap, between one border above and
    // one below; the width is the whole page plus a border on each side. Two 10 mm bands at 3.78
    // px/mm give 16 + 2 × (18 + 37.8 + 6) + 16 = 155.6, which rounds to 156.
    const double s = pixelsPerMm();
    double h = border;
    for (const ReportBand& b : m_t->bands)
        h += captionHeight + b.height * s + 6;
    return QSize(qRound(m_t->page.pageWidth() * s + 2 * border), qRound(h + border));
}

// Accumulates the same caption, body and gap heights as sizeHint, so the two stay in step. The
// body covers only the printable width between the margins. An index past the last band gives an
// empty rectangle.
QRectF DesignerCanvas::bandBodyRect(int band) const {
    const double s = pixelsPerMm();
    double y = border;
    for (int i = 0; i < m_t->bands.size(); ++i) {
        const ReportBand& b = m_t->bands[i];
        y += captionHeight;
        const QRectF body(bodyLeft(), y, m_t->page.printableWidth() * s, b.height * s);
        if (i == band)
            return body;
        y += b.height * s + 6;
    }
    return {};
}

// Object rectangles are stored in millimetres relative to the top-left of their band's body; here
// they are scaled and offset into widget pixels.
QRectF DesignerCanvas::objectRect(int band, int object) const {
    const QRectF body = bandBodyRect(band);
    const QRectF r = m_t->bands[band].objects[object].rect;
    const double s = pixelsPerMm();
    return QRectF(body.left() + r.x() * s, body.top() + r.y() * s, r.width() * s, r.height() * s);
}

int DesignerCanvas::bandAt(double y) const {
    for (int i = 0; m_t && i < m_t->bands.size(); ++i) {
        const QRectF body = bandBodyRect(i);
        // A band owns the caption strip above its body and the 6-pixel gap below it, so any y from
        // the first caption down to the last gap maps to a band.
        if (y >= body.top() - captionHeight && y < body.bottom() + 6)
            return i;
    }
    return -1;
}

int DesignerCanvas::bandEdgeAt(const QPointF& p) const {
    for (int i = 0; m_t && i < m_t->bands.size(); ++i) {
        const QRectF body = bandBodyRect(i);
        // Counts as the lower edge when within 3 pixels of a body's bottom, anywhere across the
        // full page width including the margins.
        if (std::abs(p.y() - body.bottom()) <= 3 && p.x() >= pageLeft() &&
            p.x() <= pageLeft() + m_t->page.pageWidth() * pixelsPerMm())
            return i;
    }
    return -1;
}

QList<QRectF> DesignerCanvas::handles(const QRectF& r) const {
    // Handles are 6 × 6 squares centred on the corners and edge midpoints. Their index order is
    // what handleAt returns and what mouseMoveEvent uses to choose cursors and the edges to move.
    const double h = 3;
    QList<QRectF> out;
    const double xs[] = {r.left(), r.center().x(), r.right()};
    const double ys[] = {r.top(), r.center().y(), r.bottom()};
    // Order: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
    const int order[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (const auto& o : order)
        out << QRectF(xs[o[0]] - h, ys[o[1]] - h, 2 * h, 2 * h);
    return out;
}

int DesignerCanvas::handleAt(const QPointF& p) const {
    if (m_selection.band < 0 || m_selection.object < 0)
        return -1;
    // Each handle is grown by 2 pixels on every side so it is easier to hit. The first match in
    // index order wins where handles overlap on a tiny object.
    const QList<QRectF> hs = handles(objectRect(m_selection.band, m_selection.object)).toList();
    for (int i = 0; i < hs.size(); ++i)
        if (hs[i].adjusted(-2, -2, 2, 2).contains(p))
            return i;
    return -1;
}

ReportObject* DesignerCanvas::selectedObject() {
    if (!m_t || m_selection.band < 0 || m_selection.object < 0)
        return nullptr;
    // The pointer stays valid only until the band's object list or the band list is changed.
    return &m_t->bands[m_selection.band].objects[m_selection.object];
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_t)
        return;
    const double s = pixelsPerMm();
    const double pageWidth = m_t->page.pageWidth() * s;
    // The white page area spans the full widget height between the borders, not just the height of
    // the bands.
    const QRectF area(pageLeft(), border, pageWidth, height() - 2.0 * border);
    p.fillRect(area, Qt::white);
    // The margins, lightly shaded.
    p.fillRect(QRectF(area.left(), area.top(), m_t->page.marginLeft * s, area.height()),
               QColor(0xf3, 0xf3, 0xf3));
    p.fillRect(QRectF(area.right() - m_t->page.marginRight * s, area.top(),
                      m_t->page.marginRight * s, area.height()),
               QColor(0xf3, 0xf3, 0xf3));
    for (int i = 0; i < m_t->bands.size(); ++i)
        paintBand(p, i);
}

void DesignerCanvas::paintBand(QPainter& p, int index) {
    const ReportBand& b = m_t->bands[index];
    const QRectF body = bandBodyRect(index);
    const double s = pixelsPerMm();
    const QRectF caption(pageLeft(), body.top() - captionHeight, m_t->page.pageWidth() * s,
                         captionHeight);
    // The caption is highlighted only when the band itself is selected, not one of its objects.
    const bool bandSelected = m_selection.band == index && m_selection.object < 0;
    p.fillRect(caption, bandSelected ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xdd, 0xe6, 0xf0));
    QString title = bandKindCaption(b.kind);
    // Master data captions add their dataset name, or a note when there is none; group header
    // captions add their condition.
    if (b.kind == BandKind::MasterData)
        title += QStringLiteral("：") +
                 (b.dataset.isEmpty() ? QStringLiteral("（无数据集）") : b.dataset);
    if (b.kind == BandKind::GroupHeader)
        title += QStringLiteral("：") + b.condition;
    QFont font = this->font();
    font.setPointSizeF(9);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x30, 0x50));
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);

    p.setPen(QPen(QColor(0xb0, 0xb8, 0xc8), 1, Qt::DashLine));
    p.drawLine(QPointF(pageLeft(), body.bottom()),
               QPointF(pageLeft() + m_t->page.pageWidth() * s, body.bottom()));

    // paintReportItem takes dots per inch; multiplying the zoom in makes its millimetre rectangles
    // match the canvas scale used by objectRect.
    const double dpi = m_zoom * logicalDpiX();
    for (int i = 0; i < b.objects.size(); ++i) {
        const ReportObject& o = b.objects[i];
        // In the body's coordinates, object rectangles in millimetres map directly. The clip
        // starts at the widget's left edge, spans its full width and is as tall as the body, so an
        // object reaching below its band is cut off, while one reaching sideways stays visible.
        p.save();
        p.translate(body.topLeft());
        p.setClipRect(QRectF(-body.left(), 0, width(), body.height()));
        const PreparedItem it = designItem(o);
        paintReportItem(p, it, dpi);
        // A picture with no decodable image gets a dashed box, labelled with its text or a default
        // caption.
        if (o.kind == ObjectKind::Picture && it.image.isNull()) {
            const QRectF r = mmToPx(o.rect, dpi);
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter, o.text.isEmpty() ? QStringLiteral("图片") : o.text);
        }
        p.restore();
        // The selection frame and handles are drawn after restore, in widget coordinates, so the
        // band's clip does not cut them.
        const QRectF r = objectRect(index, i);
        if (m_selection.band == index && m_selection.object == i) {
            p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.setPen(QColor(0x1e, 0x6f, 0xd9));
            p.setBrush(Qt::white);
            for (const QRectF& h : handles(r))
                p.drawRect(h);
        } else if (o.kind == ObjectKind::Text && !o.borders) {
            p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
}

void DesignerCanvas::beginEdit() {
    // Emits editStarted once per drag. m_editing is cleared at each press, so the next drag
    // announces itself again.
    if (!m_editing) {
        m_editing = true;
        emit editStarted();
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (!m_t || e->button() != Qt::LeftButton)
        return;
    // Hit tests run in this order: a handle of the selected object, a band's lower edge, objects,
    // then the band. Handles come first because they reach outside the object and can lie over a
    // band edge.
    const QPointF pos = e->position();
    m_pressPos = pos;
    m_drag = Drag::None;
    m_editing = false;

    if ((m_handle = handleAt(pos)) >= 0) {
        m_drag = Drag::Resize;
        // handleAt returns -1 when nothing is selected, so selectedObject is not null here.
        m_startRect = selectedObject()->rect;
        return;
    }
    // Grabbing an edge also selects its band, which mouseMoveEvent uses to know whose height to
    // change.
    if (const int edge = bandEdgeAt(pos); edge >= 0) {
        setSelection({edge, -1});
        m_drag = Drag::BandHeight;
        m_startHeight = m_t->bands[edge].height;
        return;
    }
    const int band = bandAt(pos.y());
    if (band < 0) {
        setSelection({});
        return;
    }
    const auto& objects = m_t->bands[band].objects;
    // Objects are searched from last to first, the reverse of paint order, so the one drawn on top
    // is the one picked.
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
        if (objectRect(band, i).adjusted(-2, -2, 2, 2).contains(pos)) {
            setSelection({band, i});
            m_drag = Drag::Move;
            m_startRect = objects[i].rect;
            return;
        }
    }
    // A press on empty space in a band selects the band and starts no drag.
    setSelection({band, -1});
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (m_drag == Drag::None) {
        const int h = handleAt(pos);
        // Handle numbers follow handles(): 0 and 4 are the top-left and bottom-right corners, 2
        // and 6 the other diagonal, 1 and 5 the top and bottom midpoints, 3 and 7 the right and
        // left midpoints.
        if (h == 0 || h == 4)
            setCursor(Qt::SizeFDiagCursor);
        else if (h == 2 || h == 6)
            setCursor(Qt::SizeBDiagCursor);
        else if (h == 1 || h == 5 || bandEdgeAt(pos) >= 0)
            setCursor(Qt::SizeVerCursor);
        else if (h == 3 || h == 7)
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    // The offset is measured from the press, in millimetres, and applied to the values saved at
    // the press. Snapping therefore never accumulates over many small moves.
    const QPointF delta = (pos - m_pressPos) / pixelsPerMm();
    // Under 3 pixels of travel nothing changes, so a plain click emits no edit signals and adds no
    // undo step.
    if (!m_editing && (pos - m_pressPos).manhattanLength() < 3)
        return;
    beginEdit();
    if (m_drag == Drag::BandHeight) {
        // Heights snap and never go below zero. refresh follows because the canvas size and every
        // band below move.
        m_t->bands[m_selection.band].height = std::max(0.0, snap(m_startHeight + delta.y()));
        refresh();
        return;
    }
    ReportObject* o = selectedObject();
    if (!o)
        return;
    if (m_drag == Drag::Move) {
        o->rect.moveTo(snap(m_startRect.x() + delta.x()), snap(m_startRect.y() + delta.y()));
    } else {
        // Each handle moves only its own edges: left for 0, 6 and 7; right for 2, 3 and 4; top for
        // 0, 1 and 2; bottom for 4, 5 and 6.
        double left = m_startRect.left(), top = m_startRect.top();
        double right = m_startRect.right(), bottom = m_startRect.bottom();
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = snap(left + delta.x());
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            right = snap(right + delta.x());
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            top = snap(top + delta.y());
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            bottom = snap(bottom + delta.y());
        // Lines may be flat; other objects keep at least half a millimetre.
        const double least = o->kind == ObjectKind::Line ? 0 : 0.5;
        // An edge dragged past the opposite one does not produce a negative size. With left 10 and
        // right 20, dragging the left edge to 25 gives min(25, 19.5) = 19.5 and max(20, 25.5) =
        // 25.5.
        o->rect = QRectF(QPointF(std::min(left, right - least), std::min(top, bottom - least)),
                         QPointF(std::max(right, left + least), std::max(bottom, top + least)));
    }
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent*) {
    // The drag is cleared before anything else, so a release that changed nothing leaves the
    // canvas ready for the next press.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (!m_editing)
        return;
    m_editing = false;
    if (drag == Drag::Move) {
        // Dropped over another band: the object moves into it.
        ReportObject* o = selectedObject();
        // The target band is chosen by the object's top edge in widget pixels, using bandAt, which
        // also counts caption strips and gaps.
        const double top = bandBodyRect(m_selection.band).top() + o->rect.y() * pixelsPerMm();
        const int target = bandAt(top);
        if (target >= 0 && target != m_selection.band) {
            ReportObject moved = *o;
            // The top is recomputed relative to the target body and clamped at zero; a drop onto
            // the target's caption strip lands at y 0. The x position is kept.
            moved.rect.moveTop(
                std::max(0.0, snap((top - bandBodyRect(target).top()) / pixelsPerMm())));
            // The object is removed from its band and appended to the target, so it becomes that
            // band's last object and is drawn on top. The selection is set to it by hand before
            // the signals go out.
            m_t->bands[m_selection.band].objects.removeAt(m_selection.object);
            m_t->bands[target].objects.append(moved);
            m_selection = {target, static_cast<int>(m_t->bands[target].objects.size()) - 1};
            emit selectionChanged();
        }
        // The text given to editFinished becomes the caption of the designer's undo step.
        emit editFinished(QStringLiteral("移动"));
    } else if (drag == Drag::Resize) {
        emit editFinished(QStringLiteral("调整大小"));
    } else if (drag == Drag::BandHeight) {
        emit editFinished(QStringLiteral("调整带区高度"));
    }
    // refresh resizes the canvas to match any band heights changed by the drag.
    refresh();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* e) {
    // Delete only asks the owner to remove the selection; the canvas changes nothing itself.
    if (e->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    ReportObject* o = selectedObject();
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left:
        step = {-0.5, 0};
        break;
    case Qt::Key_Right:
        step = {0.5, 0};
        break;
    case Qt::Key_Up:
        step = {0, -0.5};
        break;
    case Qt::Key_Down:
        step = {0, 0.5};
        break;
    default:
        // Other keys go to the base class, so they can still reach parent widgets and shortcuts.
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrow keys with no object selected are swallowed without an edit.
    if (!o)
        return;
    // Each arrow press is its own started/finished pair, so the designer records one undo step per
    // 0.5 mm nudge.
    emit editStarted();
    o->rect.translate(step);
    emit editFinished(QStringLiteral("移动"));
    update();
}
