#pragma once

#include <QString>

#include <utility>

// Login context: set by each successful login.
extern QString operatorName; // a_name of the operator logged in
extern QString operatorSn;   // a_sn
extern QString roleSn;       // r_sn of the operator's role
extern QString accountSetName;
extern QString dbFileName; // the account set's database file inside data/ ("jxc.db")
extern QString localIp;

// Hand-off texts a window sets just before it opens a dialog and empties after it (through
// ScopedHandoff); the dialog reads them. Windows built on the newer pattern pass a context
// object instead.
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
extern QString printKind;
extern QString handoffText;
extern QString handoffText2;
extern QString layoutEditing;
extern QString closeConfirmed;

// Sets a hand-off text for the length of a scope (the dialog that reads it runs inside) and
// gives it back its former value when the scope ends, however it ends: empty for a hand-off
// that was not in use.
class ScopedHandoff {
public:
    ScopedHandoff(QString& global, const QString& value)
        : m_global(global), m_former(std::exchange(global, value)) {}
    ~ScopedHandoff() { m_global = std::move(m_former); }
    ScopedHandoff(const ScopedHandoff&) = delete;
    ScopedHandoff& operator=(const ScopedHandoff&) = delete;

private:
    QString& m_global;
    QString m_former;
};
