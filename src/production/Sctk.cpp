#include "production/Sctk.h"

#include "platform/widgets/grid/DataGrid.h"
#include "production/ScrkLogic.h"

QPointer<TF_Sctk> F_Sctk;

TF_Sctk::TF_Sctk(QWidget* parent) : ScrkWindow(sctkKind(), productionWindowSpec(true), parent) {
    setObjectName(QStringLiteral("F_Sctk"));
    // Lines are changed with 修改: the entry grid has no double click and no menu.
    disconnect(cxGridView, &DataGrid::rowDoubleClicked, this, nullptr);
    disconnect(cxGridView, &DataGrid::contextMenuRequested, this, nullptr);
}
