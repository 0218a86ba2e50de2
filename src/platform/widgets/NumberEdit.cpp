#include "platform/widgets/NumberEdit.h"

#include "platform/Numeric.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>

namespace {

// Digits after the point of a number text (0 without a point).
int decimalsOf(const QString& text) {
    const int point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size()) - point - 1;
}

// What may stand in the field while it is typed.
class NumberValidator : public QValidator {
public:
    explicit NumberValidator(NumberEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& /*pos*/) const override {
        static const QRegularExpression shape(QStringLiteral(R"(^-?\d*(\.\d*)?$)"));
        if (input.isEmpty())
            return Intermediate;
        if (!shape.match(input).hasMatch())
            return Invalid;
        if (input.startsWith(QLatin1Char('-')) && m_edit->minimum() >= 0)
            return Invalid;
        if (input.contains(QLatin1Char('.')) && m_edit->decimals() == 0 &&
            !m_edit->shownText().contains(QLatin1Char('.')))
            return Invalid;
        // More decimals than the edit takes only while they come from a value the program
        // showed with all its decimals and the operator is deleting them.
        const int typed = decimalsOf(input);
        if (typed > m_edit->typedDecimals() && typed > decimalsOf(m_edit->shownText()))
            return Invalid;
        const QString digits = input.mid(input.startsWith(QLatin1Char('-')) ? 1 : 0);
        if (digits.isEmpty() || digits == u".")
            return Intermediate;
        return Acceptable;
    }

private:
    NumberEdit* m_edit;
};

} // namespace

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
    setValidator(new NumberValidator(this));
    setDecimals(2);
    setValue(0);
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
    connect(this, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::tidy);
}

QString NumberEdit::numberText(double value, int decimals) {
    return QString::number(roundTo(value, decimals), 'f', decimals);
}

double NumberEdit::value() const {
    bool ok = false;
    const double v = text().toDouble(&ok);
    return ok ? v : 0.0;
}

void NumberEdit::setValue(double value) {
    setText(numberText(value, m_decimals));
}

void NumberEdit::setExactValue(double value) {
    if (!std::isfinite(value)) {
        setValue(0);
        return;
    }
    // Room left by the maximum length for the integer part, its sign and the point.
    const int integerDigits = QString::number(std::floor(std::fabs(value)), 'f', 0).size();
    const int room = maxLength() - integerDigits - (value < 0 ? 1 : 0) - 1;
    const int most = qMax(m_decimals, qMin(8, room));
    QString text = QString::number(value, 'f', most);
    while (decimalsOf(text) > m_decimals && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    setText(text);
}

void NumberEdit::setDecimals(int decimals) {
    m_decimals = qBound(0, decimals, 10);
    setMaxLength(m_decimals + 13);
}

void NumberEdit::setMinimum(double minimum) {
    m_minimum = minimum;
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // Switching to another window leaves the field as it is, selection and all.
    m_windowLeft =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
    m_windowLeft = false;
}

void NumberEdit::tidy() {
    // The typed number with the edit's decimals, once the operator has left it.
    if (m_windowLeft || !isModified())
        return;
    if (decimalsOf(text()) <= m_decimals)
        setValue(value());
    setModified(false);
    emit typingFinished();
}
