/*
 * Defines the process-wide login context and dialog hand-off strings declared in the header, each
 * starting empty until a login or a ScopedHandoff sets it.
 */
#include "engine/Globals.h"

QString operatorName;
QString operatorSn;
QString roleSn;
QString accountSetName;
QString dbFileName;
QString localIp;

QString pickerCaller;
QString pickerDocContext;
QString dialogMode;
QString dialogResult;
QString curGoodsSn;
QString curSupplierSn;
QString curCustomerSn;
QString pickedGoodsSn;
QString returnSourceDocNo;
QString resetDocDate;
QString headerEditCaller;
QString printKind;
QString handoffText;
QString handoffText2;
QString layoutEditing;
QString closeConfirmed;
