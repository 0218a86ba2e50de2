/*
 * Handles F5 and Enter itself; every other key, Esc included, goes to QDialog.
 */
#include "platform/widgets/FieldDialog.h"

#include <QKeyEvent>

void FieldDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        okPressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
