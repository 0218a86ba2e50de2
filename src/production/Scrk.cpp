#include "production/Scrk.h"

#include "production/ScrkLogic.h"

#include <QAction>

QPointer<TF_Scrk> F_Scrk;

TF_Scrk::TF_Scrk(QWidget* parent) : ScrkWindow(scrkKind(), productionWindowSpec(false), parent) {
    setObjectName(QStringLiteral("F_Scrk"));
    // The entry grid's menu only hides or shows the barcode panel.
    for (QAction* a : {btnRAdd, btnRModi, btnRDel})
        a->setVisible(false);
}
