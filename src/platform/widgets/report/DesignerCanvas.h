#pragma once

#include "platform/widgets/report/ReportTemplate.h"

#include <QWidget>

// The designer's page: the template's bands stacked under their caption strips, objects drawn
// in them. Objects are selected, moved (also into another band) and resized with the mouse;
// a band's height is dragged at its lower edge. Positions snap to half millimetres.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    struct Selection {
        int band = -1;   // -1: the page
        int object = -1; // -1: the band itself
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    explicit DesignerCanvas(QWidget* parent = nullptr);

    // The template the designer edits; the canvas changes it in place while dragging.
    void setTemplate(ReportTemplate* t);
    Selection selection() const { return m_selection; }
    void setSelection(Selection s);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Re-reads sizes after the template changed.
    void refresh();

    // Geometry in widget pixels, for painting and tests.
    double pixelsPerMm() const;
    QRectF bandBodyRect(int band) const;
    QRectF objectRect(int band, int object) const;

    static constexpr int captionHeight = 18;
    static constexpr int border = 16;

signals:
    void selectionChanged();
    // Around a mouse or keyboard edit: the designer keeps the state before it for undo.
    void editStarted();
    void editFinished(const QString& what);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QSize sizeHint() const override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    double pageLeft() const { return border; }
    double bodyLeft() const;
    int bandAt(double y) const;             // the band whose body holds y, or -1
    int bandEdgeAt(const QPointF& p) const; // the band whose lower edge is under p
    int handleAt(const QPointF& p) const;   // 0..7 around the selected object, or -1
    QList<QRectF> handles(const QRectF& r) const;
    void paintBand(QPainter& p, int index);
    void beginEdit();
    ReportObject* selectedObject();

    ReportTemplate* m_t = nullptr;
    Selection m_selection;
    double m_zoom = 1.0;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    bool m_editing = false;
    QPointF m_pressPos;
    QRectF m_startRect;
    double m_startHeight = 0;
};
