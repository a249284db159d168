/*
 * Converts colours to and from text through one table of colour and identifier pairs. On writing,
 * the identifier is preferred; without one, the colour goes out as "$" and hexadecimal digits for
 * the database, or as signed decimal for settings. On reading, the first character picks
 * hexadecimal, decimal or identifier parsing, and each path gives nothing on failure, so
 * TextToColor can fall back to the caller's default. Both lookups scan the table in order and take
 * the first match.
 */
#include "ColorText.h"

#include <array>
#include <limits>

namespace ColorText {

namespace {

// The identifiers are plain Latin-1 text, so IdentToColor can compare them as QLatin1StringView
// without converting them.
struct TColorIdent {
    TColor color;
    const char* ident;
};

using namespace Colors;

// Entry order decides which identifier ColorToIdent gives when two entries hold the same colour,
// since the first match wins.
constexpr std::array<TColorIdent, 52> ColorIdents{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// True only when the text is non-empty and every character passes. The emptiness check makes "$"
// alone, or a bare sign, unreadable instead of zero.
bool AllOf(QStringView text, bool (*accepts)(QChar))
{
    for (const QChar c : text) {
        if (!accepts(c))
            return false;
    }
    return !text.isEmpty();
}

bool IsHexDigit(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<TColor> HexToColor(QStringView digits)
{
    // At most eight digits keeps the value within 32 bits, so toUInt cannot overflow. For example,
    // "FF" gives 255, while nine digits give nothing.
    if (digits.size() > 8 || !AllOf(digits, IsHexDigit))
        return std::nullopt;
    return static_cast<TColor>(digits.toUInt(nullptr, 16));
}

// Accepts the range of both a signed and an unsigned 32-bit number, so that a
// colour written as a signed value reads back as the same bit pattern.
std::optional<TColor> DecimalToColor(QStringView text)
{
    // The sign is stripped only to check the digits; toLongLong below reads the whole text, sign
    // included. Ten digits are enough for 4294967295.
    const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    if (digits.size() > 10 || !AllOf(digits, IsDecimalDigit))
        return std::nullopt;
    const qint64 value = text.toLongLong();
    // Values from the qint32 minimum up to the quint32 maximum pass; anything outside that range
    // is refused rather than wrapped.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<TColor>(value);
}

} // namespace

QString ColorToIdent(TColor color)
{
    for (const TColorIdent& entry : ColorIdents) {
        if (entry.color == color)
            return QString::fromLatin1(entry.ident);
    }
    return {};
}

std::optional<TColor> IdentToColor(const QString& ident)
{
    // Categories are loaded at every start: only names of the same length get
    // the slower compare that ignores letter case.
    for (const TColorIdent& entry : ColorIdents) {
        const QLatin1StringView name(entry.ident);
        if (ident.size() == name.size() && ident.compare(name, Qt::CaseInsensitive) == 0)
            return entry.color;
    }
    return std::nullopt;
}

QString ColorToText(TColor color)
{
    const QString ident = ColorToIdent(color);
    if (!ident.isEmpty())
        return ident;
    // The colour is padded to eight hexadecimal digits and upper-cased, so 255 gives "$000000FF".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

QString ColorToSettingText(TColor color)
{
    const QString ident = ColorToIdent(color);
    if (!ident.isEmpty())
        return ident;
    // The cast to qint32 writes a pattern with its top bit set as a negative number, which
    // DecimalToColor accepts back.
    return QString::number(static_cast<qint32>(color));
}

TColor TextToColor(const QString& text, TColor defaultColor, bool* ok)
{
    // Spaces around the text are ignored in every form.
    const QString trimmed = text.trimmed();
    std::optional<TColor> color;
    if (trimmed.isEmpty())
        color = std::nullopt; // most categories keep no text colour: no identifier to look for
    else if (trimmed.startsWith(u'$'))
        color = HexToColor(QStringView(trimmed).mid(1));
    else if (trimmed.front().isDigit() || trimmed.front() == u'-' || trimmed.front() == u'+')
        color = DecimalToColor(trimmed);
    else
        color = IdentToColor(trimmed);
    // Empty text also sets ok to false, even though the default colour it returns may be what the
    // caller wants.
    if (ok)
        *ok = color.has_value();
    return color.value_or(defaultColor);
}

} // namespace ColorText
