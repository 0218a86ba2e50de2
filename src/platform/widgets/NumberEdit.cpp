#include "platform/widgets/NumberEdit.h"

#include "platform/NumberFormat.h"
#include "platform/Numeric.h"

#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_shown = text;
        textWasChanged(text);
    });
    setValidator(new NumberValidator(this));
    setDecimals(2);
    setValue(0);
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::tidy);
}

QString NumberEdit::numberText(double value, int decimals) {
    return QString::number(roundTo(value, decimals), 'f', decimals);
}

double NumberEdit::value() const {
    bool ok = false;
    const double v = editText().toDouble(&ok);
    return ok ? v : 0.0;
}

void NumberEdit::setValue(double value) {
    setNumber(numberText(value, m_decimals));
}

void NumberEdit::setExactValue(double value) {
    if (!std::isfinite(value)) {
        setValue(0);
        return;
    }
    // Room left by the maximum length for the integer part, its sign and the point.
    const int integerDigits = QString::number(std::floor(std::fabs(value)), 'f', 0).size();
    const int room = numberLength() - integerDigits - (value < 0 ? 1 : 0) - 1;
    const int most = qMax(m_decimals, qMin(8, room));
    QString text = QString::number(value, 'f', most);
    while (decimalsOf(text) > m_decimals && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    setNumber(text);
}

void NumberEdit::setDecimals(int decimals) {
    m_decimals = qBound(0, decimals, 10);
    // While the format is shown the field takes its longer text; the number's limit comes
    // back when the field is edited.
    if (m_formatShown)
        m_numberLength = m_decimals + 13;
    else
        setMaxLength(m_decimals + 13);
}

int NumberEdit::numberLength() const {
    return m_formatShown ? m_numberLength : maxLength();
}

void NumberEdit::setMinimum(double minimum) {
    m_minimum = minimum;
}

void NumberEdit::setDisplayFormat(const QString& format) {
    if (format == m_format)
        return;
    m_format = format;
    showAsFormatted(wantsFormat());
}

void NumberEdit::setNumber(const QString& plain) {
    // A field without the focus is not being edited, whatever window activation left it so (a
    // field of a hidden dialog may be handed the focus of its window and lose it again).
    if (m_editing && !hasFocus()) {
        m_editing = false;
        m_selectOnPress = false;
    }
    if (!wantsFormat()) {
        setText(plain);
        return;
    }
    const bool changed = plain != m_plain;
    m_plain = plain;
    showAsFormatted(true);
    if (changed)
        emit valueChanged(value());
}

void NumberEdit::textWasChanged(const QString& text) {
    if (m_swapping)
        return;
    const bool changed = text != m_plain;
    m_plain = text;
    m_formatShown = false;
    if (changed)
        emit valueChanged(value());
    // A number the program set with setText on a field that is not being edited.
    if (wantsFormat())
        showAsFormatted(true);
}

void NumberEdit::showAsFormatted(bool formatted) {
    m_swapping = true;
    if (formatted) {
        if (!m_formatShown) {
            m_numberLength = maxLength();
            setMaxLength(32767);
        }
        setText(formatFloat(m_format, value()));
    } else {
        setText(m_plain);
        if (m_formatShown)
            setMaxLength(m_numberLength);
    }
    m_formatShown = formatted;
    m_swapping = false;
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    // The plain number, selected, as soon as the field is entered.
    const bool wasFormatted = m_formatShown;
    m_editing = true;
    if (wasFormatted)
        showAsFormatted(false);
    QLineEdit::focusInEvent(event);
    if (wasFormatted) {
        if (event->reason() == Qt::MouseFocusReason)
            m_selectOnPress = true;
        else
            selectAll();
    }
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // Switching to another window leaves the field as it is, selection and all.
    m_windowLeft =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
    if (!m_windowLeft) {
        m_editing = false;
        m_selectOnPress = false;
        if (wantsFormat())
            showAsFormatted(true);
    }
    m_windowLeft = false;
}

void NumberEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects the whole number, as a tab into it does.
    if (m_selectOnPress) {
        m_selectOnPress = false;
        selectAll();
    }
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    // Keys sent to a field that shows its format edit the number, as if it had been entered.
    if (m_formatShown) {
        m_editing = true;
        showAsFormatted(false);
        selectAll();
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::hideEvent(QHideEvent* event) {
    // A field hidden (its dialog closed) is shown formatted again; the focus coming back
    // into it selects the number anew.
    QLineEdit::hideEvent(event);
    if (m_editing && !event->spontaneous()) {
        m_editing = false;
        m_selectOnPress = false;
        if (wantsFormat())
            showAsFormatted(true);
    }
}

void NumberEdit::tidy() {
    // The typed number with the edit's decimals, once the operator has left it.
    if (m_windowLeft || m_formatShown || !isModified())
        return;
    if (decimalsOf(editText()) <= m_decimals)
        setValue(value());
    setModified(false);
    emit typingFinished();
}
