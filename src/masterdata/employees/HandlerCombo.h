#pragma once

#include <QString>

class QComboBox;

// What a document window does with the handler picker's choice: refills its handler combo
// with its own employees (keyed by u_sn) and selects the chosen name, or nothing when the
// chosen employee is not among them. False (the combo untouched) for an unknown tag.
bool refillHandlerCombo(QComboBox& combo, const QString& callerTag, const QString& chosenName);
