#pragma once

#include <QLineEdit>

// An edit of an amount or a quantity, taken as the operator types it: digits, one decimal
// point with at most decimals() digits after it, and a leading minus only where the minimum
// is below 0. Backspace, select-all-and-retype and a pasted number work as in any text
// field. What the operator types is never rewritten under the cursor: only when the field is
// left is the typed number shown again with the edit's decimals. Values the program sets are
// shown with the edit's decimals (setValue) or with every decimal they have (setExactValue).
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // The number shown; 0 for an empty field (or a lone "-" or ".").
    double value() const;
    // Shows the value with the edit's decimals.
    void setValue(double value);
    // Shows the value with as many decimals as it has (at least the edit's, at most eight, and
    // no more than the maximum length leaves room for): a price worked out from a typed
    // amount shows as the exact quotient.
    void setExactValue(double value);

    // Decimals the operator may type and setValue shows; the maximum length becomes
    // decimals + 13, as every amount and quantity edit has.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // Decimals the operator may type beyond decimals() (kept as typed when the field is left),
    // for an entry that the program rounds itself; at most decimals() unless set.
    void setTypedDecimals(int decimals) { m_typedDecimals = decimals; }
    int typedDecimals() const { return qMax(m_decimals, m_typedDecimals); }
    // A minimum of 0 or more refuses the minus key.
    void setMinimum(double minimum);
    double minimum() const { return m_minimum; }

    // The text as it stood before the change being validated.
    const QString& shownText() const { return m_shown; }

    // The text a value shows with the given decimals ("12.50"; "-3" for 0 decimals).
    static QString numberText(double value, int decimals);

signals:
    // Every change the operator makes by typing, pasting or deleting (not those of setValue).
    void valueEdited(double value);
    // Every change of the value shown, the program's included.
    void valueChanged(double value);
    // The operator left the field after typing into it (its number now shown with the edit's
    // decimals).
    void typingFinished();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void tidy();

    QString m_shown;
    int m_decimals = 2;
    int m_typedDecimals = 0;
    bool m_windowLeft = false; // the focus went to another window, not to another field
    double m_minimum = -1e12;
};
