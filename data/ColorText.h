#pragma once

#include "TColor.h"

#include <QString>
#include <optional>

// Colour values as texts. Categories keep their colours in the database as
// colour text and the settings file keeps colours as setting text; both go
// through here so that every place reads and writes the same forms.
namespace ColorText {

/// The window-system identifier of `color` ("clWindow", "clRed", ...), or an
/// empty text when the colour has none.
QString ColorToIdent(TColor color);

/// The colour named by `ident`, ignoring letter case; nothing for an unknown name.
std::optional<TColor> IdentToColor(const QString& ident);

/// The text stored in the columns `color` and `backcolor`: the identifier when
/// the colour has one, else "$" and eight upper-case hexadecimal digits.
QString ColorToText(TColor color);

/// The text stored in the settings file: the identifier when the colour has
/// one, else the colour as a signed 32-bit decimal number.
QString ColorToSettingText(TColor color);

/// Reads a colour written as an identifier, as "$" and up to eight hexadecimal
/// digits, or as a decimal number (a negative one stands for its 32-bit
/// pattern). Empty or unreadable text gives `defaultColor`; `ok`, when given,
/// tells whether the text was read.
TColor TextToColor(const QString& text, TColor defaultColor, bool* ok = nullptr);

} // namespace ColorText
