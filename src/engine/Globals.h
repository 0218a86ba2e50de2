#pragma once

#include <QString>

// Login context: set by each successful login.
extern QString operatorName; // a_name of the operator logged in
extern QString operatorSn;   // a_sn
extern QString roleSn;       // r_sn of the operator's role
extern QString accountSetName;
extern QString dbFileName; // the account set's database file inside data/ ("jxc.db")
extern QString localIp;

// Hand-off texts a window sets just before it opens a dialog and empties after it; the
// dialog reads them. Windows built on the newer pattern pass a context object instead.
extern QString pickerCaller;
extern QString pickerDocContext;
extern QString dialogMode;
extern QString dialogResult;
extern QString curGoodsSn;
extern QString curSupplierSn;
extern QString curCustomerSn;
extern QString pickedGoodsSn;
extern QString returnSourceDocNo;
extern QString resetDocDate;
extern QString headerEditCaller;
extern QString unpostResult;
extern QString printKind;
extern QString handoffText;
extern QString handoffText2;
extern QString layoutEditing;
extern QString closeConfirmed;
