/*
 * Formats numbers and dates from pattern strings and parses numbers under a locale. FormatFloat
 * splits a number format at unquoted ";" into positive, negative and zero sections, reads a
 * section's digit placeholders into a shape, turns the value into decimal digits, rounds them to
 * the shape's decimals and writes the section's literal text with the number in place of its
 * placeholders. FormatDate expands runs of d, m and y letters itself, while ShortDate widens the
 * locale's short format to a four-digit year and lets the locale format with it. ParseNumber
 * refuses group separators and non-finite results.
 */
#include "DisplayFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace DisplayFormat {

namespace {

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

/// The sections of a number format, split at the ";" that are not inside quotes.
struct TSections {
    QStringView parts[3];
    int count = 0;
};

// A ";" inside quotes stays literal: `0.00;(0.00);"a;b"` gives three parts, the last being `"a;b"`
// with its quotes, which AppendSection later strips.
TSections SplitSections(QStringView format)
{
    TSections sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections.parts[sections.count++] = format.sliced(start, i - start);
            start = i + 1;
            if (sections.count == 2)
                break; // a third ";" and what follows belong to the zero section
        }
    }
    // The text after the last split always becomes a part, so there is at least one part, possibly
    // empty.
    sections.parts[sections.count++] = format.sliced(start);
    return sections;
}

bool IsPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

/// What the digit placeholders of a section ask for.
struct TNumberShape {
    bool hasDigits = false;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Trace of "#,##0.0#": the comma before the point sets grouping, the "0" gives minIntegerDigits 1,
// the fraction gives maxDecimals 2 and minDecimals 1. A "0" in the fraction raises minDecimals to
// all fraction places so far, so "0.#0" asks for two. Quoted text is skipped, up to the end when
// unclosed.
TNumberShape ReadShape(QStringView section)
{
    TNumberShape shape;
    bool inFraction = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (IsQuote(c)) {
            const qsizetype end = section.indexOf(c, i + 1);
            i = end < 0 ? section.size() : end;
            continue;
        }
        if (!IsPlaceholder(c))
            continue;
        shape.hasDigits = true;
        if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            shape.grouping = shape.grouping || !inFraction;
        } else if (inFraction) {
            ++shape.maxDecimals;
            if (c == u'0')
                shape.minDecimals = shape.maxDecimals;
        } else if (c == u'0') {
            ++shape.minIntegerDigits;
        }
    }
    return shape;
}

/// The decimal digits of a non-negative value: the value is 0.d1d2d3... times
/// 10 to the power `integerDigits`.
struct TDecimal {
    // 15 digits plus one from a carry in RoundDecimal fit easily.
    char digits[24] = {};
    int count = 0;
    int integerDigits = 0;

    bool IsZero() const
    {
        return std::all_of(digits, digits + count, [](char d) { return d == '0'; });
    }
    // Positions outside the stored digits read as '0', which supplies leading zeros such as the 0
    // of 0.5 and padding decimals.
    char At(int position) const { return position >= 0 && position < count ? digits[position] : '0'; }
};

/// The value with 15 significant digits, as a double carries, so that 12.555
/// rounds the way it reads rather than by its binary neighbour.
TDecimal ToDecimal(double value)
{
    char buffer[32];
    // 12.555 gives "1.25550000000000e+01": digits 125550000000000 and exponent 1, so integerDigits
    // 2. The sign is dropped; FormatFloat picks the section by sign.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific, 14);
    TDecimal decimal;
    const char* p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            decimal.digits[decimal.count++] = *p;
    int exponent = 0;
    ++p; // the 'e'
    // std::from_chars does not accept a leading '+'.
    if (p < result.ptr && *p == '+')
        ++p;
    std::from_chars(p, result.ptr, exponent);
    decimal.integerDigits = exponent + 1;
    return decimal;
}

/// Rounds half away from zero, keeping `decimals` digits after the point.
void RoundDecimal(TDecimal& decimal, int decimals)
{
    // Example 12.555 to 2 decimals: keep 4, digits[4] is '5', so 1255 becomes 1256, that is 12.56.
    const int keep = decimal.integerDigits + decimals;
    if (keep >= decimal.count)
        return;
    // Nothing is kept, and an empty digit list reads as zero through IsZero.
    if (keep < 0) {
        decimal.count = 0;
        return;
    }
    const bool up = decimal.digits[keep] >= '5';
    decimal.count = keep;
    if (!up)
        return;
    // 0.006 to 2 decimals: keep 0, the dropped '6' rounds up an empty list, so the all-nines path
    // below makes "1" with integerDigits -1, that is 0.01; 9.996 likewise becomes 10.00.
    int i = decimal.count - 1;
    while (i >= 0 && decimal.digits[i] == '9') {
        decimal.digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        ++decimal.digits[i];
        return;
    }
    // All nines: the carry makes one more integer digit.
    std::memmove(decimal.digits + 1, decimal.digits, decimal.count);
    decimal.digits[0] = '1';
    ++decimal.count;
    ++decimal.integerDigits;
}

/// Appends the digits of an already rounded value in the given shape.
void AppendNumber(QString& out, const TNumberShape& shape, const TDecimal& decimal, const QLocale& locale)
{
    int first = 0; // the first integer digit that is not a leading zero
    while (first < decimal.integerDigits && decimal.At(first) == '0')
        ++first;
    // Leading zeros are skipped so that minIntegerDigits alone decides padding: 0.5 under "0.00"
    // shows one integer zero, under "#.00" none.
    const int digits = std::max(decimal.integerDigits - first, 0);
    const int shown = std::max(digits, shape.minIntegerDigits);
    const QString separator = shape.grouping && shown > 3 ? locale.groupSeparator() : QString();
    for (int i = 0; i < shown; ++i) {
        // A separator goes where a multiple of three digits remains: 1234567 shown as 7 digits
        // gets them before positions 1 and 4, giving 1,234,567.
        if (i > 0 && !separator.isEmpty() && (shown - i) % 3 == 0)
            out += separator;
        const int position = decimal.integerDigits - shown + i;
        out += QLatin1Char(decimal.At(position));
    }

    int decimals = shape.maxDecimals;
    // Trailing zeros are dropped down to minDecimals: 1.50 under "0.0#" shows 1.5, and with no
    // decimals left no point is written.
    while (decimals > shape.minDecimals && decimal.At(decimal.integerDigits + decimals - 1) == '0')
        --decimals;
    if (decimals == 0)
        return;
    out += locale.decimalPoint();
    for (int q = 0; q < decimals; ++q)
        out += QLatin1Char(decimal.At(decimal.integerDigits + q));
}

/// Appends a section: its text before and after the digit placeholders, the
/// number in their place.
void AppendSection(QString& out, QStringView section, const TNumberShape& shape, const TDecimal& decimal,
                   const QLocale& locale)
{
    bool numberWritten = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (IsQuote(c)) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            out += section.sliced(i + 1, stop - i - 1);
            i = stop;
        } else if (!IsPlaceholder(c)) {
            out += c;
        } else if (!numberWritten) {
            AppendNumber(out, shape, decimal, locale);
            numberWritten = true;
        }
    }
}

QString MonthName(int month, int count, const QLocale& locale)
{
    // One letter gives the bare number, two a zero-padded one, three the short name and more the
    // long one.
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
    // From three letters on, the weekday name stands in for the day of the month.
    switch (count) {
    case 1:
        return QString::number(date.day());
    case 2:
        return QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    case 3:
        return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    default:
        return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    }
}

QString YearText(int year, int count)
{
    // One or two letters both give the last two digits, zero-padded.
    if (count <= 2)
        return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    return QString::number(year);
}

} // namespace

QString FormatFloat(const QString& format, double value, const QLocale& locale)
{
    // Without a format, or for NaN or infinity, the shortest round-trip text is returned without
    // group separators.
    if (format.isEmpty() || !std::isfinite(value)) {
        QLocale plain = locale;
        plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return plain.toString(value, 'g', QLocale::FloatingPointShortest);
    }

    const TSections sections = SplitSections(format);
    // An empty section counts as absent, so "0.00;;" shows a negative value with the positive
    // section and a minus sign.
    auto present = [&sections](int index) { return index < sections.count && !sections.parts[index].isEmpty(); };

    QString out;
    out.reserve(format.size() + 16);
    const QStringView positive = sections.parts[0];
    const TNumberShape positiveShape = ReadShape(positive);
    TDecimal decimal = ToDecimal(value);
    // The zero test uses the positive section's decimals even for negative values, so -0.004 under
    // "0.00" goes to the zero section.
    RoundDecimal(decimal, positiveShape.maxDecimals);
    if (decimal.IsZero()) {
        const QStringView zero = present(2) ? sections.parts[2] : positive;
        // An empty TDecimal makes the zero section print zeros in its own shape.
        AppendSection(out, zero, ReadShape(zero), TDecimal{}, locale);
    } else if (value > 0) {
        AppendSection(out, positive, positiveShape, decimal, locale);
    } else if (!present(1)) {
        // The locale's minus sign goes before the whole section, literal text included.
        out += locale.negativeSign();
        AppendSection(out, positive, positiveShape, decimal, locale);
    } else {
        const QStringView negative = sections.parts[1];
        const TNumberShape negativeShape = ReadShape(negative);
        // The negative section may ask for other decimals, so the digits are rebuilt and rounded
        // again.
        decimal = ToDecimal(value);
        RoundDecimal(decimal, negativeShape.maxDecimals);
        AppendSection(out, negative, negativeShape, decimal, locale);
    }
    return out;
}

QString FormatDate(const QString& format, const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    QString text;
    // Letters match case-insensitively and a run may mix case: "Dd" counts as two.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (IsQuote(c)) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            // The quotes themselves are dropped; an unclosed quote takes the rest of the format as
            // text.
            text += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar letter = c.toLower();
        if (letter != u'd' && letter != u'm' && letter != u'y') {
            text.append(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format.at(end).toLower() == letter)
            ++end;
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

QString ShortDateFormat(const QLocale& locale)
{
    // Years of a budget span decades, so a two-digit year would be ambiguous.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString wide;
    bool quoted = false;
    // Each run of 'y' outside single quotes becomes "yyyy": "M/d/yy" turns into "M/d/yyyy". The
    // quote character is copied and flips the quoted state.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            wide.append(c);
            ++i;
            continue;
        }
        while (i < format.size() && format.at(i) == u'y')
            ++i;
        wide += QStringLiteral("yyyy");
    }
    return wide;
}

QString ShortDate(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    return locale.toString(date, ShortDateFormat(locale));
}

double ParseNumber(const QString& text, const QLocale& locale, bool* ok)
{
    QLocale strict = locale;
    // Group separators are refused, so text with one fails rather than being read with the
    // separator ignored.
    strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool converted = false;
    double value = strict.toDouble(text, &converted);
    // A failed or non-finite conversion returns 0 and reports false through `ok` when it is given.
    if (!converted || !std::isfinite(value)) {
        converted = false;
        value = 0;
    }
    if (ok)
        *ok = converted;
    return value;
}

} // namespace DisplayFormat
