/*
 * Names the colour values the program stores and draws with: plain colours by their byte layout,
 * system colours as the SystemColor flag joined with an index, and two markers outside both
 * ranges.
 */
#pragma once

#include <QtGlobal>

/// A 32-bit window-system colour value: plain colours are 0x00BBGGRR, system
/// colours carry 0xFF in the high byte and their index below it, and palette
/// colours chosen in the category editor carry 0x04 in the high byte.
using TColor = quint32;

namespace Colors {
// The high byte that marks a system colour; OR-ing an index into the low bits gives the constants
// below, so clHighlight is 0xFF00000D.
constexpr TColor SystemColor = 0xFF000000u;

// Plain colours keep red in the lowest byte: clRed is 0x0000FF and clBlue 0xFF0000, so clSkyBlue
// 0xF0CAA6 has red 0xA6, green 0xCA and blue 0xF0.
constexpr TColor clBlack = 0x000000u;
constexpr TColor clMaroon = 0x000080u;
constexpr TColor clGreen = 0x008000u;
constexpr TColor clOlive = 0x008080u;
constexpr TColor clNavy = 0x800000u;
constexpr TColor clPurple = 0x800080u;
constexpr TColor clTeal = 0x808000u;
constexpr TColor clGray = 0x808080u;
constexpr TColor clSilver = 0xC0C0C0u;
constexpr TColor clRed = 0x0000FFu;
constexpr TColor clLime = 0x00FF00u;
constexpr TColor clYellow = 0x00FFFFu;
constexpr TColor clBlue = 0xFF0000u;
constexpr TColor clFuchsia = 0xFF00FFu;
constexpr TColor clAqua = 0xFFFF00u;
constexpr TColor clWhite = 0xFFFFFFu;
constexpr TColor clMoneyGreen = 0xC0DCC0u;
constexpr TColor clSkyBlue = 0xF0CAA6u;
constexpr TColor clCream = 0xF0FBFFu;
constexpr TColor clMedGray = 0xA4A0A0u;

constexpr TColor clScrollBar = SystemColor | 0;
constexpr TColor clBackground = SystemColor | 1;
constexpr TColor clActiveCaption = SystemColor | 2;
constexpr TColor clInactiveCaption = SystemColor | 3;
constexpr TColor clMenu = SystemColor | 4;
constexpr TColor clWindow = SystemColor | 5;
constexpr TColor clWindowFrame = SystemColor | 6;
constexpr TColor clMenuText = SystemColor | 7;
constexpr TColor clWindowText = SystemColor | 8;
constexpr TColor clCaptionText = SystemColor | 9;
constexpr TColor clActiveBorder = SystemColor | 10;
constexpr TColor clInactiveBorder = SystemColor | 11;
constexpr TColor clAppWorkSpace = SystemColor | 12;
constexpr TColor clHighlight = SystemColor | 13;
constexpr TColor clHighlightText = SystemColor | 14;
constexpr TColor clBtnFace = SystemColor | 15;
constexpr TColor clBtnShadow = SystemColor | 16;
constexpr TColor clGrayText = SystemColor | 17;
constexpr TColor clBtnText = SystemColor | 18;
constexpr TColor clInactiveCaptionText = SystemColor | 19;
constexpr TColor clBtnHighlight = SystemColor | 20;
constexpr TColor cl3DDkShadow = SystemColor | 21;
constexpr TColor cl3DLight = SystemColor | 22;
constexpr TColor clInfoText = SystemColor | 23;
constexpr TColor clInfoBk = SystemColor | 24;
// Index 25 has no constant here; the list goes on from 26.
constexpr TColor clHotLight = SystemColor | 26;
constexpr TColor clGradientActiveCaption = SystemColor | 27;
constexpr TColor clGradientInactiveCaption = SystemColor | 28;
constexpr TColor clMenuHighlight = SystemColor | 29;
constexpr TColor clMenuBar = SystemColor | 30;

// High bytes 0x1F and 0x20 are neither SystemColor's 0xFF nor a palette colour's 0x04, so a test
// of the high byte tells these two apart from both.
constexpr TColor clNone = 0x1FFFFFFFu;
constexpr TColor clDefault = 0x20000000u;
} // namespace Colors
