#include "TCalcEdit.h"

#include "DisplayFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cmath>
#include <optional>

namespace {

// Where the reading of a sum stands.
struct TCursor {
    const QString& text;
    qsizetype pos = 0;
    QChar decimalPoint;
    QChar minusSign;
};

// Sums nest through parentheses only; this bound keeps a pasted wall of "("
// from exhausting the stack.
constexpr int MaxDepth = 64;

std::optional<double> ReadSum(TCursor& cursor, int depth);

QChar Peek(TCursor& cursor)
{
    while (cursor.pos < cursor.text.size() && cursor.text.at(cursor.pos).isSpace())
        ++cursor.pos;
    return cursor.pos < cursor.text.size() ? cursor.text.at(cursor.pos) : QChar();
}

bool IsDecimalPoint(const TCursor& cursor, QChar c)
{
    return c == u'.' || c == cursor.decimalPoint;
}

bool IsMinus(const TCursor& cursor, QChar c)
{
    return c == u'-' || c == cursor.minusSign;
}

std::optional<double> ReadNumber(TCursor& cursor)
{
    QString digits;
    bool point = false;
    while (cursor.pos < cursor.text.size()) {
        const QChar c = cursor.text.at(cursor.pos);
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(c);
        } else if (IsDecimalPoint(cursor, c) && !point) {
            digits.append(u'.');
            point = true;
        } else {
            break;
        }
        ++cursor.pos;
    }
    if (digits.isEmpty() || digits == u".")
        return std::nullopt;
    return digits.toDouble();
}

std::optional<double> ReadFactor(TCursor& cursor, int depth)
{
    if (depth > MaxDepth)
        return std::nullopt;
    const QChar c = Peek(cursor);
    if (IsMinus(cursor, c) || c == u'+') {
        ++cursor.pos;
        const std::optional<double> value = ReadFactor(cursor, depth + 1);
        if (!value)
            return std::nullopt;
        return IsMinus(cursor, c) ? -*value : *value;
    }
    if (c == u'(') {
        ++cursor.pos;
        const std::optional<double> value = ReadSum(cursor, depth + 1);
        if (!value || Peek(cursor) != u')')
            return std::nullopt;
        ++cursor.pos;
        return value;
    }
    return ReadNumber(cursor);
}

std::optional<double> ReadProduct(TCursor& cursor, int depth)
{
    std::optional<double> value = ReadFactor(cursor, depth);
    while (value) {
        const QChar op = Peek(cursor);
        if (op != u'*' && op != u'/')
            break;
        ++cursor.pos;
        const std::optional<double> right = ReadFactor(cursor, depth);
        if (!right || (op == u'/' && *right == 0))
            return std::nullopt;
        value = op == u'*' ? *value * *right : *value / *right;
    }
    return value;
}

std::optional<double> ReadSum(TCursor& cursor, int depth)
{
    std::optional<double> value = ReadProduct(cursor, depth);
    while (value) {
        const QChar op = Peek(cursor);
        if (op != u'+' && !IsMinus(cursor, op))
            break;
        ++cursor.pos;
        const std::optional<double> right = ReadProduct(cursor, depth);
        if (!right)
            return std::nullopt;
        value = op == u'+' ? *value + *right : *value - *right;
    }
    return value;
}

// A context menu or another window takes the focus for a moment: the user
// is still editing, so the text stays as typed.
bool IsPassingFocusChange(const QFocusEvent* event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

bool HasCents(double value)
{
    return std::llround(std::fabs(value) * 100) % 100 != 0;
}

} // namespace

TCalcEdit::TCalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShowValue();
}

bool TCalcEdit::Evaluate(const QString& expression, const QLocale& locale, double& result)
{
    if (expression.trimmed().isEmpty()) {
        result = 0;
        return true;
    }
    const QString minus = locale.negativeSign();
    const QString point = locale.decimalPoint();
    TCursor cursor{expression, 0, point.size() == 1 ? point.at(0) : QChar(u'.'),
                   minus.size() == 1 ? minus.at(0) : QChar(u'-')};
    const std::optional<double> value = ReadSum(cursor, 0);
    if (!value || !Peek(cursor).isNull() || !std::isfinite(*value))
        return false;
    result = std::round(*value * 100) / 100;
    if (result == 0)
        result = 0; // no "-0.00"
    return true;
}

double TCalcEdit::Value() const
{
    double value = m_value;
    if (text() != m_shownText && !Evaluate(text(), locale(), value))
        return m_value;
    return value;
}

void TCalcEdit::SetValue(double value)
{
    m_value = value;
    ShowValue();
}

void TCalcEdit::SetDecimalsAlwaysShown(bool shown)
{
    m_decimalsAlwaysShown = shown;
    ShowValue();
}

void TCalcEdit::ApplyText()
{
    if (text() == m_shownText)
        return;
    double value = 0;
    if (Evaluate(text(), locale(), value))
        m_value = value;
}

void TCalcEdit::ShowValue()
{
    const bool decimals = m_decimalsAlwaysShown || HasCents(m_value);
    // While editing, group separators would only be in the way of the sum.
    QString format;
    if (m_editing)
        format = decimals ? QStringLiteral("0.00") : QStringLiteral("0");
    else
        format = decimals ? QStringLiteral(",0.00") : QStringLiteral(",0");
    m_shownText = DisplayFormat::FormatFloat(format, m_value, locale());
    setText(m_shownText);
}

void TCalcEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ApplyText();
        ShowValue();
        emit EnterPressed();
    }
    // The base class passes Enter on, so that a dialog's default button still works.
    QLineEdit::keyPressEvent(event);
}

void TCalcEdit::focusInEvent(QFocusEvent* event)
{
    if (!IsPassingFocusChange(event)) {
        ApplyText();
        m_editing = true;
        ShowValue();
    }
    QLineEdit::focusInEvent(event);
}

void TCalcEdit::focusOutEvent(QFocusEvent* event)
{
    if (!IsPassingFocusChange(event)) {
        ApplyText();
        m_editing = false;
        ShowValue();
    }
    QLineEdit::focusOutEvent(event);
}

void TCalcEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        ShowValue();
    QLineEdit::changeEvent(event);
}
