/*
 * Draws a one-line footer under a header view: for each shown section, in the header's visual
 * order, it draws a divider on the section's right edge and the section's text, elided to fit the
 * cell. setCells replaces the texts and alignments, which are keyed by logical section, and then
 * repaints. paintEvent reads the header's current order, sizes and scroll offset on every paint,
 * so the footer stays lined up as long as it is repainted when the header changes.
 */
#include "platform/widgets/grid/FooterBar.h"

#include <QHeaderView>
#include <QPainter>

FooterBar::FooterBar(QHeaderView* header, QWidget* parent) : QWidget(parent), m_header(header) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void FooterBar::setCells(const QHash<int, QString>& texts,
                         const QHash<int, Qt::Alignment>& alignments) {
    m_texts = texts;
    m_alignments = alignments;
    update();
}

QSize FooterBar::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Where the header's sections start, in this widget's coordinates.
    const QWidget* top = window();
    // The header's viewport and this widget can start at different x positions, so both are mapped
    // to the top-level window and subtracted: a header viewport 20 pixels to the right of this
    // widget gives an origin of 20.
    const int origin =
        m_header->viewport()->mapTo(top, QPoint(0, 0)).x() - mapTo(top, QPoint(0, 0)).x();
    const int clipRight = origin + m_header->viewport()->width();
    painter.setClipRect(QRect(origin, 0, clipRight - origin, height()));
    painter.setPen(palette().color(QPalette::Mid));
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        const QRect cell(origin + m_header->sectionViewportPosition(logical), 0,
                         m_header->sectionSize(logical), height());
        if (cell.right() < origin || cell.left() > clipRight)
            continue;
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_texts.value(logical);
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        // The text is inset 4 pixels on each side, which is why elision uses the cell width minus
        // 8; alignment defaults to left and is always vertically centred.
        painter.drawText(cell.adjusted(4, 0, -4, 0),
                         int(m_alignments.value(logical, Qt::AlignLeft) | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
        painter.setPen(palette().color(QPalette::Mid));
    }
    painter.setClipping(false);
    painter.drawLine(0, 0, width(), 0);
}
