/*
 * Converts the program's 32-bit TColor values to QColor and back. A value whose high byte equals
 * Colors::SystemColor is looked up in the given palette by role. clNone and clDefault paint as the
 * palette's Base colour. Any other value is read as red in the low byte, green in the next and
 * blue in the third, and the high byte is dropped. FromQColor packs the same three bytes and
 * leaves the high byte zero.
 */
#include "ColorConvert.h"

namespace {

// Several system colours share a palette role; clInfoBk, for example, reads as Base like clWindow.
// A system colour not listed falls to Mid.
QColor SystemColor(TColor color, const QPalette& palette)
{
    using namespace Colors;
    switch (color) {
    case clWindow:
    case clInfoBk:
        return palette.color(QPalette::Base);
    case clWindowText:
    case clMenuText:
    case clCaptionText:
    case clInfoText:
        return palette.color(QPalette::Text);
    case clBtnFace:
    case clMenu:
    case clMenuBar:
    case cl3DLight:
    case clActiveBorder:
    case clInactiveBorder:
    case clAppWorkSpace:
    case clScrollBar:
    case clBackground:
        return palette.color(QPalette::Button);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clBtnShadow:
    case cl3DDkShadow:
    case clWindowFrame:
        return palette.color(QPalette::Dark);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case clGrayText:
    case clInactiveCaptionText:
        // Taken from the Disabled group, so grey text follows the theme's dimmed text.
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clHighlight:
    case clActiveCaption:
    case clGradientActiveCaption:
    case clMenuHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clHotLight:
        return palette.color(QPalette::Link);
    default:
        return palette.color(QPalette::Mid);
    }
}

} // namespace

QColor ColorConvert::ToQColor(TColor color, const QPalette& palette)
{
    // Only the high byte decides; the low bytes then select the entry in SystemColor.
    if ((color & 0xFF000000u) == Colors::SystemColor)
        return SystemColor(color, palette);
    if (color == Colors::clNone || color == Colors::clDefault)
        return palette.color(QPalette::Base);
    // Worked example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, that is QColor(0, 128,
    // 255).
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Alpha is dropped. QColor(255, 128, 0) packs to 0x000080FF.
TColor ColorConvert::FromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}
