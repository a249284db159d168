#include "TCalcEdit.h"

#include "Amounts.h"
#include "DisplayFormat.h"
#include "TPrompt.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

// Where the reading of a sum stands.
struct TCursor {
    const QString& text;
    const QLocale& locale;
    QChar decimalPoint;
    QChar groupSeparator; // null when the locale's is not one character
    QChar minusSign;
    qsizetype pos = 0;
    bool ambiguous = false; // a number could be read two ways
};

// Sums nest through parentheses only; this bound keeps a pasted wall of "("
// from exhausting the stack.
constexpr int MaxDepth = 64;

// A frame that reads on light and dark themes alike.
const QColor InvalidFrameColor(220, 50, 47);

// Long texts are cut in messages.
constexpr qsizetype LongestQuotedText = 40;

std::optional<double> ReadSum(TCursor& cursor, int depth);

QChar Peek(TCursor& cursor)
{
    while (cursor.pos < cursor.text.size() && cursor.text.at(cursor.pos).isSpace())
        ++cursor.pos;
    return cursor.pos < cursor.text.size() ? cursor.text.at(cursor.pos) : QChar();
}

bool IsMinus(const TCursor& cursor, QChar c)
{
    return c == u'-' || c == cursor.minusSign;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNumberPart(const TCursor& cursor, QChar c)
{
    return IsAsciiDigit(c) || c == u'.' || c == cursor.decimalPoint ||
           (!cursor.groupSeparator.isNull() && c == cursor.groupSeparator);
}

// Digits with at most one "." as the decimal point and nothing else.
std::optional<double> ReadPointNumber(const QString& number)
{
    bool digits = false;
    bool point = false;
    for (const QChar c : number) {
        if (IsAsciiDigit(c))
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    return number.toDouble();
}

// A number as the locale writes it, group separators in their places
// included; where the locale's decimal separator is not ".", also with "." as
// the decimal point. A number that reads both ways with different values is
// neither.
std::optional<double> ReadNumber(TCursor& cursor)
{
    const qsizetype start = cursor.pos;
    while (cursor.pos < cursor.text.size() && IsNumberPart(cursor, cursor.text.at(cursor.pos)))
        ++cursor.pos;
    const QString number = cursor.text.mid(start, cursor.pos - start);
    if (number.isEmpty())
        return std::nullopt;
    bool inLocale = false;
    const double localeValue = cursor.locale.toDouble(number, &inLocale);
    const std::optional<double> pointValue = cursor.decimalPoint == u'.' ? std::nullopt : ReadPointNumber(number);
    if (inLocale && pointValue && *pointValue != localeValue) {
        cursor.ambiguous = true;
        return std::nullopt;
    }
    if (inLocale)
        return localeValue;
    return pointValue;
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
    return std::fmod(std::round(std::fabs(value) * 100), 100) != 0;
}

QString Quoted(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= LongestQuotedText)
        return u'"' + trimmed + u'"';
    return u'"' + trimmed.left(LongestQuotedText - 3) + QStringLiteral("...\"");
}

} // namespace

TCalcEdit::TCalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The mark stays until the user changes the text; it is judged again when done.
    connect(this, &QLineEdit::textEdited, this, [this] { SetProblem({}); });
    ShowValue();
}

TCalcEdit::TReading TCalcEdit::Evaluate(const QString& expression, const QLocale& locale, double& result)
{
    if (expression.trimmed().isEmpty()) {
        result = 0;
        return TReading::Empty;
    }
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    TCursor cursor{expression,
                   locale,
                   point.size() == 1 ? point.at(0) : QChar(u'.'),
                   group.size() == 1 ? group.at(0) : QChar(),
                   minus.size() == 1 ? minus.at(0) : QChar(u'-'),
                   0,
                   false};
    const std::optional<double> value = ReadSum(cursor, 0);
    if (!value || !Peek(cursor).isNull() || !std::isfinite(*value))
        return cursor.ambiguous ? TReading::Ambiguous : TReading::NotASum;
    result = std::round(*value * 100) / 100;
    if (result == 0)
        result = 0; // no "-0.00"
    return Amounts::IsStorableAmount(result) ? TReading::Amount : TReading::OutOfRange;
}

TCalcEdit::TReading TCalcEdit::Read(double& value) const
{
    if (text() != m_shownText || text().trimmed().isEmpty())
        return Evaluate(text(), locale(), value);
    // An amount set from outside may be one no budget can store.
    value = m_value;
    return Amounts::IsStorableAmount(value) ? TReading::Amount : TReading::OutOfRange;
}

std::optional<double> TCalcEdit::Value() const
{
    double value = 0;
    if (Read(value) != TReading::Amount)
        return std::nullopt;
    return value;
}

void TCalcEdit::SetValue(double value)
{
    m_value = value;
    SetProblem({});
    ShowValue();
}

void TCalcEdit::Clear()
{
    m_value = 0;
    SetProblem({});
    m_shownText.clear();
    setText(m_shownText);
}

std::optional<double> TCalcEdit::TakeValue()
{
    double value = 0;
    const TReading reading = Read(value);
    if (reading == TReading::Amount) {
        // The field shows the amount taken, rounded to cents, even when Save came by its key.
        m_value = value;
        SetProblem({});
        ShowValue();
        return value;
    }
    SetProblem(ProblemText(reading, value));
    // Input refused is told plainly; it is not a fault to report to the maker.
    TPrompt::Error(this, m_problem);
    setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

void TCalcEdit::SetDecimalsAlwaysShown(bool shown)
{
    m_decimalsAlwaysShown = shown;
    if (text() == m_shownText && !text().isEmpty())
        ShowValue();
}

void TCalcEdit::Settle()
{
    double value = 0;
    const TReading reading = Read(value);
    // An empty field is not wrong until an amount is taken from it; one
    // refused so keeps its mark until the user types.
    if (reading == TReading::Empty)
        return;
    if (reading != TReading::Amount) {
        SetProblem(ProblemText(reading, value));
        return;
    }
    m_value = value;
    SetProblem({});
    ShowValue();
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

void TCalcEdit::SetProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    setToolTip(problem);
    update();
}

QString TCalcEdit::ProblemText(TReading reading, double value) const
{
    const QString example = DisplayFormat::FormatFloat(QStringLiteral("0.00"), 1234.5, locale());
    switch (reading) {
    case TReading::Amount:
        return {};
    case TReading::Empty:
        return tr("The amount is empty. Type an amount such as %1, or a sum such as %1+3.").arg(example);
    case TReading::Ambiguous:
        return tr("%1 is ambiguous: a \".\" may be a decimal point or a group separator here. Type the "
                  "amount without group separators, such as %2.")
            .arg(Quoted(text()), example);
    case TReading::OutOfRange:
        return Amounts::AmountError(value);
    case TReading::NotASum:
        break;
    }
    return tr("%1 is not an amount. Type an amount such as %2, or a sum such as %2+3.").arg(Quoted(text()), example);
}

void TCalcEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Settle();
        Q_EMIT EnterPressed();
    }
    // The base class passes Enter on, so that a dialog's default button still works.
    QLineEdit::keyPressEvent(event);
}

void TCalcEdit::focusInEvent(QFocusEvent* event)
{
    if (!IsPassingFocusChange(event)) {
        m_editing = true;
        Settle();
    }
    QLineEdit::focusInEvent(event);
}

void TCalcEdit::focusOutEvent(QFocusEvent* event)
{
    if (!IsPassingFocusChange(event)) {
        m_editing = false;
        Settle();
    }
    QLineEdit::focusOutEvent(event);
}

void TCalcEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange && text() == m_shownText && !text().isEmpty())
        ShowValue();
    QLineEdit::changeEvent(event);
}

void TCalcEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!IsMarkedInvalid())
        return;
    // A frame, not a colour of the text, so that the text stays as readable as the theme makes it.
    QPainter painter(this);
    painter.setPen(QPen(InvalidFrameColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
