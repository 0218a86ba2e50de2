#pragma once

#include <QColor>

class QPainter;
class QRect;

// The blue backdrop of the program's own pictures (login, guide, about box, lock screen): a
// gradient from top to bottom, or from the top-left corner to the bottom-right one, under
// faint white stripes that rise to the right every stripeStep pixels (none when 0).
struct Backdrop {
    QColor top;
    QColor bottom;
    bool diagonal = false;
    int stripeAlpha = 0;
    int stripeStep = 0;
};

// Fills area with the backdrop and leaves the painter antialiased.
void paintBackdrop(QPainter& p, const QRect& area, const Backdrop& backdrop);
