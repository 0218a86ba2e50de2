#pragma once

#include <QString>

class Prompt;

// Employees (jxc_user): the people named as handler on documents.

// The employee list shows every named employee, disabled ones included; the handler picker
// only the enabled ones.
QString employeeListSql();
QString handlerPickerSql();

struct EmployeeFields {
    QString name;
    QString duty;
    double rate = 0; // commission in per cent
    QString tele;
    QString address;
    QString note;
    bool purchasing = true; // u_cg
    bool sales = true;      // u_xs
    bool stock = true;      // u_kc
    bool disabled = false;  // u_jy
};

// Adds the employee; refuses an empty name and a name another employee has. Returns the new
// number, empty when refused.
QString addEmployee(const EmployeeFields& fields, Prompt& prompt);
// Modifies the employee with this id (number and warehouse scope stay; the usage counters are
// reset). False when refused.
bool modifyEmployee(qint64 id, const EmployeeFields& fields, Prompt& prompt);
// Refused for the built-in "100001" and for an employee under whose name stock-ledger rows were
// posted; then asked. False when refused.
bool deleteEmployee(const QString& sn, Prompt& prompt);
void setEmployeeDisabled(qint64 id, bool disabled);

// The where-clause by which the document window of a caller tag ("jh", "xs", "kcdb", ...)
// lists its handlers; empty for an unknown tag.
QString handlerFilter(const QString& callerTag);
