#pragma once

#include <QLineEdit>

// An edit of an amount or a quantity, taken as the operator types it: digits, one decimal
// point with at most decimals() digits after it, and a leading minus only where the minimum
// is below 0. Backspace, select-all-and-retype and a pasted number work as in any text
// field. What the operator types is never rewritten under the cursor: only when the field is
// left is the typed number shown again with the edit's decimals. Values the program sets are
// shown with the edit's decimals (setValue) or with every decimal they have (setExactValue).
//
// With a display format (a formatFloat pattern such as "￥,0.00;-￥,0.00") the field shows
// its value by the pattern ("￥1,234.50") whenever it is not being edited; when the focus
// comes into it, it shows the plain number ("1234.50") selected, ready to be typed over.
// The number stays what the program reads: value() and editText(), never the text shown.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // The number held; 0 for an empty field (or a lone "-" or ".").
    double value() const;
    // The number as it is edited ("1234.50", or what the operator has typed so far), whatever
    // the field shows.
    QString editText() const { return m_formatShown ? m_plain : text(); }
    // Shows the value with the edit's decimals.
    void setValue(double value);
    // Shows the value with as many decimals as it has (at least the edit's, at most eight, and
    // no more than the maximum length leaves room for): a price worked out from a typed
    // amount shows as the exact quotient.
    void setExactValue(double value);

    // Decimals the operator may type and setValue shows; the maximum length of the number
    // becomes decimals + 13, as every amount and quantity edit has.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The longest number the operator may type (the display format may show more).
    int numberLength() const;
    // Decimals the operator may type beyond decimals() (kept as typed when the field is left),
    // for an entry that the program rounds itself; at most decimals() unless set.
    void setTypedDecimals(int decimals) { m_typedDecimals = decimals; }
    int typedDecimals() const { return qMax(m_decimals, m_typedDecimals); }
    // A minimum of 0 or more refuses the minus key.
    void setMinimum(double minimum);
    double minimum() const { return m_minimum; }

    // The pattern the value is shown by while the field is not being edited; empty shows
    // the plain number.
    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return m_format; }
    // True while the field shows its value by the display format.
    bool showsFormat() const { return m_formatShown; }

    // The text as it stood before the change being validated.
    const QString& shownText() const { return m_shown; }

    // The text a value shows with the given decimals ("12.50"; "-3" for 0 decimals).
    static QString numberText(double value, int decimals);

signals:
    // Every change the operator makes by typing, pasting or deleting (not those of setValue).
    void valueEdited(double value);
    // Every change of the number held, the program's included.
    void valueChanged(double value);
    // The operator left the field after typing into it (its number now shown with the edit's
    // decimals).
    void typingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A number the program gives the field.
    void setNumber(const QString& plain);
    // The operator (or the program through setText) changed the text.
    void textWasChanged(const QString& text);
    // Shows the value by the display format, or the plain number while it is edited.
    void showAsFormatted(bool formatted);
    bool wantsFormat() const { return !m_format.isEmpty() && !m_editing; }
    void tidy();

    QString m_shown;
    QString m_plain;
    QString m_format;
    int m_decimals = 2;
    int m_typedDecimals = 0;
    int m_numberLength = 15;
    double m_minimum = -1e12;
    bool m_editing = false;       // the focus is in the field (or left for another window)
    bool m_formatShown = false;   // the text shown is the formatted value
    bool m_swapping = false;      // the text is being switched between number and format
    bool m_windowLeft = false;    // the focus went to another window, not to another field
    bool m_selectOnPress = false; // a click gave the focus: select the number it shows
};
