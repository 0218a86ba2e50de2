/*
 * Paints a gradient over the area, then optional diagonal stripes across it.
 */
#include "platform/widgets/Backdrop.h"

#include <QLinearGradient>
#include <QPainter>

void paintBackdrop(QPainter& p, const QRect& area, const Backdrop& backdrop) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(area.topLeft(), backdrop.diagonal ? area.bottomRight() : area.bottomLeft());
    bg.setColorAt(0, backdrop.top);
    bg.setColorAt(1, backdrop.bottom);
    p.fillRect(area, bg);
    if (backdrop.stripeStep <= 0)
        return;
    p.setPen(QColor(255, 255, 255, backdrop.stripeAlpha));
    const int w = area.width();
    const int h = area.height();
    // Starting at -h lets stripes that begin left of the area still cross it; each line rises 45
    // degrees from x at the bottom to x+h at the top. With h=100 and step 20, x runs -100, -80, ….
    for (int x = -h; x < w; x += backdrop.stripeStep)
        p.drawLine(area.left() + x, area.top() + h, area.left() + x + h, area.top());
}
