/*
 * Formats numbers by a format text of up to three ";"-separated sections (positive, negative,
 * zero), built from quoted or plain literals, "0" and "#" digit places, "." and ",". It also
 * formats dates from runs of d, m and y, widens the locale's short date to four-digit years, and
 * parses numbers strictly. A number goes from ToDecimal (15 significant digits) to RoundDecimal
 * (half away from zero) to FormatDigits, which lays the digits out as the parsed section says. The
 * locale supplies the group separator, decimal point, negative sign, and month and day names.
 */
#include "DisplayFormat.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <optional>

namespace DisplayFormat {

namespace {

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

/// Splits a number format at the ";" that are not inside quotes.
QStringList SplitSections(const QString& format)
{
    // Quote characters stay in the section text, and ParseSection strips them. A format without
    // ";" gives a single section; "a;;b" gives an empty middle section.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        // Inside quotes, a ";" is literal, and only the same quote character closes the quoted
        // text.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections.append(current);
    return sections;
}

/// One section of a number format, read once.
struct TNumberSection {
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

TNumberSection ParseSection(const QString& section)
{
    TNumberSection result;
    bool inFraction = false;
    // Text before the first digit place goes to prefix and everything after it goes to suffix. For
    // example, "#,##0.00 kr" gives grouping, one minimum integer digit, exactly two decimals and
    // the suffix " kr".
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        QString& literal = result.hasDigits ? result.suffix : result.prefix;
        if (IsQuote(c)) {
            // An unclosed quote makes the rest of the section literal.
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            literal += section.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            result.hasDigits = true;
            if (inFraction) {
                ++result.maxDecimals;
                // minDecimals ends at the last "0" after the point, so "0.#0" requires two
                // decimals, not one.
                if (c == u'0')
                    result.minDecimals = result.maxDecimals;
            } else if (c == u'0') {
                // A "#" before the point adds nothing: integer digits are never capped, only
                // padded up to the count of "0".
                ++result.minIntegerDigits;
            }
        } else if (c == u'.') {
            result.hasDigits = true;
            inFraction = true;
        } else if (c == u',') {
            result.hasDigits = true;
            // A "," after the point only marks the section as having digits.
            if (!inFraction)
                result.grouping = true;
        } else {
            literal.append(c);
        }
    }
    return result;
}

/// The decimal digits of a non-negative value: the value is 0.d1d2d3... times
/// 10 to the power `integerDigits`.
struct TDecimal {
    QByteArray digits;
    int integerDigits = 0;

    // Empty digits, which RoundDecimal leaves for a value below the kept decimals, also count as
    // zero.
    bool IsZero() const
    {
        for (const char d : digits)
            if (d != '0')
                return false;
        return true;
    }
};

/// The value with 15 significant digits, as a double carries, so that 12.555
/// rounds the way it reads rather than by its binary neighbour.
TDecimal ToDecimal(double value)
{
    char buffer[40];
    // Precision 14 after the point gives 15 significant digits; 12.555 becomes
    // "1.25550000000000e+01". The sign is dropped here, and the callers take it from the section.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific, 14);
    const std::string_view text(buffer, result.ptr - buffer);
    const std::size_t e = text.find('e');
    TDecimal decimal;
    for (const char c : text.substr(0, e))
        if (c != '.')
            decimal.digits.append(c);
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    // from_chars does not take a leading "+", so it is skipped. Here "e+01" gives exponent 1 and
    // integerDigits 2.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    decimal.integerDigits = exponent + 1;
    return decimal;
}

/// Rounds half away from zero, keeping `decimals` digits after the point.
void RoundDecimal(TDecimal& decimal, int decimals)
{
    // keep is the number of digits kept. With digits "125550…", integerDigits 2 and 2 decimals,
    // keep is 4; the digit at 4 is "5", so the value rounds up to "1256", that is 12.56.
    const int keep = decimal.integerDigits + decimals;
    if (keep >= decimal.digits.size())
        return;
    // keep below 0 means even the first digit lies past the kept places, so the value becomes
    // zero. With keep 0, the first digit decides: 0.006 at 2 decimals truncates to empty and then
    // carries to "1" with integerDigits -1, giving 0.01.
    if (keep < 0) {
        decimal.digits.clear();
        return;
    }
    const bool up = decimal.digits.at(keep) >= '5';
    decimal.digits.truncate(keep);
    if (!up)
        return;
    qsizetype i = decimal.digits.size() - 1;
    // Trailing 9s become 0. If every digit was 9, a leading "1" is added along with an integer
    // digit, so 9.995 at 2 decimals becomes 10.00.
    while (i >= 0 && decimal.digits.at(i) == '9') {
        decimal.digits[i] = '0';
        --i;
    }
    if (i < 0) {
        decimal.digits.prepend('1');
        ++decimal.integerDigits;
    } else {
        ++decimal.digits[i];
    }
}

char DigitAt(const TDecimal& decimal, int position)
{
    // Positions outside the digits read as "0", which supplies padding zeros both before and after
    // the digits.
    return position >= 0 && position < decimal.digits.size() ? decimal.digits.at(position) : '0';
}

/// The digits of an already rounded value in the shape of `section`.
QString FormatDigits(const TNumberSection& section, const TDecimal& decimal, const QLocale& locale)
{
    QString integer;
    // Leading zeros are dropped, so a value below 1 has no integer digits. Under "#.##", 0.5 shows
    // as ".5"; under "0.##", it shows as "0.5".
    for (int p = 0; p < decimal.integerDigits; ++p) {
        const char d = DigitAt(decimal, p);
        if (!integer.isEmpty() || d != '0')
            integer.append(QLatin1Char(d));
    }
    if (integer.size() < section.minIntegerDigits)
        integer.prepend(QString(section.minIntegerDigits - integer.size(), u'0'));
    if (section.grouping) {
        const QString separator = locale.groupSeparator();
        // A separator goes in every three digits from the right, so 1234567 becomes 1,234,567 when
        // the separator is ",". Only the integer part is grouped.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, separator);
    }

    QString fraction;
    for (int q = 0; q < section.maxDecimals; ++q)
        fraction.append(QLatin1Char(DigitAt(decimal, decimal.integerDigits + q)));
    // Zero decimals from "#" places are dropped, down to minDecimals. If none remain, the decimal
    // point is left out as well.
    while (fraction.size() > section.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    return fraction.isEmpty() ? integer : integer + locale.decimalPoint() + fraction;
}

QString FormatSection(const TNumberSection& section, const TDecimal& decimal, const QLocale& locale)
{
    // A section without digit places, such as a zero section of plain text, shows only its literal
    // text.
    if (!section.hasDigits)
        return section.prefix + section.suffix;
    return section.prefix + FormatDigits(section, decimal, locale) + section.suffix;
}

/// A section given in the format, or nothing when it is missing or empty.
std::optional<TNumberSection> OptionalSection(const QStringList& sections, int index)
{
    // An empty section falls back to the positive one, just as a missing one does.
    if (index >= sections.size() || sections.at(index).isEmpty())
        return std::nullopt;
    return ParseSection(sections.at(index));
}

QString MonthName(int month, int count, const QLocale& locale)
{
    switch (count) {
    case 1:
        return QString::number(month);
    case 2:
        return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    case 3:
        return locale.standaloneMonthName(month, QLocale::ShortFormat);
    default:
        return locale.standaloneMonthName(month, QLocale::LongFormat);
    }
}

QString DayName(const QDate& date, int count, const QLocale& locale)
{
    switch (count) {
    case 1:
        return QString::number(date.day());
    case 2:
        return QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    case 3:
        // Three or more "d" give the weekday name, not the day of the month.
        return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    default:
        return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    }
}

QString YearText(int year, int count)
{
    // year % 100 is padded to two digits, so a year ending in 5 shows "05".
    if (count <= 2)
        return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    return QString::number(year);
}

}  // namespace

QString FormatFloat(const QString& format, double value, const QLocale& locale)
{
    // An empty format, an infinity or NaN gives the locale's shortest form that reads back to the
    // same value.
    if (format.isEmpty() || !std::isfinite(value))
        return locale.toString(value, 'g', QLocale::FloatingPointShortest);

    const QStringList sections = SplitSections(format);
    const TNumberSection positive = ParseSection(sections.first());
    const std::optional<TNumberSection> negative = OptionalSection(sections, 1);
    const std::optional<TNumberSection> zero = OptionalSection(sections, 2);

    TDecimal decimal = ToDecimal(value);
    // Only the positive section's decimals decide whether the value rounds to zero. With
    // "0;(0.00)", -0.004 therefore shows as "0".
    RoundDecimal(decimal, positive.maxDecimals);
    if (decimal.IsZero())
        return FormatSection(zero ? *zero : positive, TDecimal{}, locale);
    if (value > 0)
        return FormatSection(positive, decimal, locale);
    if (!negative)
        return locale.negativeSign() + FormatSection(positive, decimal, locale);

    // The value is rounded again from the original, because the negative section may keep a
    // different number of decimals. Its literal text, such as "(0.00)", shows the sign.
    decimal = ToDecimal(value);
    RoundDecimal(decimal, negative->maxDecimals);
    return FormatSection(*negative, decimal, locale);
}

QString FormatDate(const QString& format, const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    QString text;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Quoted text is copied without its quotes, and an unclosed quote runs to the end.
        if (IsQuote(c)) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            text += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Letters match in either case and are grouped into runs of the same letter, so
        // "dd/MM/yyyy" gives runs of 2, 2 and 4.
        const QChar letter = c.toLower();
        if (letter != u'd' && letter != u'm' && letter != u'y') {
            text.append(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format.at(end).toLower() == letter)
            ++end;
        // The run length picks the form: 1 or 2 give digits, 3 a short name, and more a long name.
        // For years, 2 or fewer give two digits.
        const int count = static_cast<int>(end - i);
        if (letter == u'd')
            text += DayName(date, count, locale);
        else if (letter == u'm')
            text += MonthName(date.month(), count, locale);
        else
            text += YearText(date.year(), count);
        i = end;
    }
    return text;
}

QString ShortDate(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    // Years of a budget span decades, so a two-digit year would be ambiguous.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString wide;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Single quotes toggle literal text in the locale's format, so a "y" between them is left
        // alone.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            wide.append(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format.at(end) == u'y')
            ++end;
        // Every run of "y" becomes "yyyy", so "d/M/yy" turns into "d/M/yyyy".
        wide += QStringLiteral("yyyy");
        i = end;
    }
    return locale.toString(date, wide);
}

double ParseNumber(const QString& text, const QLocale& locale, bool* ok)
{
    QLocale strict = locale;
    // Group separators are refused, so "1,234" with "," as the group separator fails instead of
    // reading 1234.
    strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool converted = false;
    double value = strict.toDouble(text, &converted);
    // A failed read and a non-finite result both give 0 with ok set to false.
    if (!converted || !std::isfinite(value)) {
        converted = false;
        value = 0;
    }
    if (ok)
        *ok = converted;
    return value;
}

}  // namespace DisplayFormat
