/*
 * Saves and restores a window's normal rectangle in the settings storage, and keeps windows inside
 * a screen's available area. Save writes the rectangle as a left, top, exclusive right, exclusive
 * bottom quad twice: once under the section and once under a key carrying the screen size. Restore
 * takes the screen-size key when it is stored and the plain one otherwise. It applies the result
 * only when the stored pixels per inch match the screen's present value. Every fitting passes
 * through BroughtInside, and FrameMargins converts between a window's frame and its inside
 * geometry.
 */
#include "FormPlacement.h"

#include "Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using Settings::TKey;

// Without a screen this is an invalid QSize, -1 by -1, so the screen-size key then carries those
// numbers.
QSize ScreenSize(const QWidget& window)
{
    return window.screen() ? window.screen()->geometry().size() : QSize();
}

int PixelsPerInch(const QWidget& window)
{
    // Rounded, so that it can be compared with the integer Save writes; 96 is used when the window
    // has no screen.
    return window.screen() ? qRound(window.screen()->logicalDotsPerInch()) : 96;
}

QRect NormalRect(const QWidget& window)
{
    // normalGeometry is taken while valid, because a maximised window's geometry is the maximised
    // rectangle; otherwise the current geometry is used.
    return window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
}

// The stored placement as a rectangle inside one of the screens there are
// now: a size larger than the screen, or a place on a screen that has gone,
// would leave the window unreachable or too big to paint. Numbers no screen
// has are damage, and give nothing.
std::optional<QRect> FittingPlacement(const TIniStorage::TPlacementQuad& quad, const QWidget& window)
{
    // Worked in 64 bits, so that quads near the int limits cannot overflow; for example {100, 50,
    // 900, 650} gives an 800 by 600 rectangle at (100, 50).
    const qint64 width = qint64(quad[2]) - quad[0];
    const qint64 height = qint64(quad[3]) - quad[1];
    if (width <= 0 || height <= 0 || width > 100000 || height > 100000 || std::abs(qint64(quad[0])) > 100000 ||
        std::abs(qint64(quad[1])) > 100000)
        return std::nullopt;
    const QRect rect(quad[0], quad[1], int(width), int(height));
    // The screen under the rectangle's centre decides; when no screen is there, the window's own
    // screen is used.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (screen == nullptr)
        screen = window.screen();
    if (screen == nullptr)
        return std::nullopt;
    // The frame is added before fitting so that the title bar also stays inside, then taken off
    // again to give the inside geometry setGeometry expects.
    const QMargins frame = FormPlacement::FrameMargins(window);
    return FormPlacement::BroughtInside(rect + frame, screen->availableGeometry()) - frame;
}

} // namespace

void FormPlacement::Restore(QWidget& window, const TIniStorage& storage, const QString& section)
{
    const QSize screenSize = ScreenSize(window);
    const QStringList sized{section, QString::number(screenSize.width()), QString::number(screenSize.height())};
    // The value kept for this screen size wins over the one kept last.
    auto placement = [&](TKey onScreen, TKey last) {
        const Settings::TSetting kept(onScreen, sized);
        return Settings::Stored(storage, kept) ? kept : Settings::TSetting(last, {section});
    };
    const Settings::TSetting normPos = placement(TKey::WindowNormPosOnScreen, TKey::WindowNormPos);
    // A placement counts as stored when either the normal or the min/max quad is present, under
    // the screen-size key or the plain one.
    const bool placementStored =
        Settings::Stored(storage, normPos) ||
        Settings::Stored(storage, placement(TKey::WindowMinMaxPosOnScreen, TKey::WindowMinMaxPos));
    const QRect current = NormalRect(window);
    // The current normal rectangle is the fallback, in the same exclusive right and bottom form
    // that Save writes.
    const TIniStorage::TPlacementQuad normal = Settings::ReadQuad(
        storage, normPos, {current.left(), current.top(), current.right() + 1, current.bottom() + 1});
    const std::optional<QRect> stored = FittingPlacement(normal, window);
    // A missing pixels-per-inch value reads as 0; the window moves only when a placement was
    // stored, that value matches the screen now and the rectangle passed the checks.
    if (placementStored &&
        Settings::ReadIntegerIn(storage, {TKey::WindowPixelsPerInch, {section}}, 0) == PixelsPerInch(window) && stored)
        window.setGeometry(*stored);
}

void FormPlacement::Save(const QWidget& window, TIniStorage& storage, const QString& section)
{
    const QSize screenSize = ScreenSize(window);
    const QStringList sized{section, QString::number(screenSize.width()), QString::number(screenSize.height())};
    const QRect normal = NormalRect(window);
    // QRect's right and bottom are inclusive, hence the + 1; FittingPlacement subtracts left and
    // top to get the width and height back.
    const TIniStorage::TPlacementQuad normPos = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
    // The min/max quad is always written as four -1 values.
    const TIniStorage::TPlacementQuad minMaxPos = {-1, -1, -1, -1};
    Settings::WriteInteger(storage, {TKey::WindowFormVersion, {section}}, 0);
    Settings::WriteInteger(storage, {TKey::WindowFlags, {section}}, 0);
    Settings::WriteInteger(storage, {TKey::WindowPixelsPerInch, {section}}, PixelsPerInch(window));
    Settings::WriteQuad(storage, {TKey::WindowMinMaxPos, {section}}, minMaxPos);
    Settings::WriteQuad(storage, {TKey::WindowNormPos, {section}}, normPos);
    // Repeated under the screen-size key, so that Restore at this resolution finds these first.
    Settings::WriteQuad(storage, {TKey::WindowMinMaxPosOnScreen, sized}, minMaxPos);
    Settings::WriteQuad(storage, {TKey::WindowNormPosOnScreen, sized}, normPos);
}

QRect FormPlacement::BroughtInside(const QRect& frame, const QRect& available)
{
    // The size is capped first, which keeps each clamp's upper bound at or above its lower one.
    // For example, a 400-wide frame at x 1800 in a 1920-wide area starting at 0 gets the bounds 0
    // and 1520, and moves to 1520.
    QRect inside(frame.topLeft(), frame.size().boundedTo(available.size()));
    inside.moveLeft(std::clamp(inside.left(), available.left(), available.right() + 1 - inside.width()));
    inside.moveTop(std::clamp(inside.top(), available.top(), available.bottom() + 1 - inside.height()));
    return inside;
}

QRect FormPlacement::Centred(const QSize& size, const QRect& available)
{
    // Centred first; BroughtInside then keeps the result within `available`, whatever moveCenter's
    // rounding gives.
    QRect frame(QPoint(), size.boundedTo(available.size()));
    frame.moveCenter(available.center());
    return BroughtInside(frame, available);
}

QMargins FormPlacement::FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    // Zero on every side while frameGeometry still equals geometry.
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

void FormPlacement::PlaceCentred(QWidget& window, const QSize& size)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QMargins frame = FrameMargins(window);
    // The inside size is grown by the frame so that the whole window is centred, then the frame is
    // taken off to set the inside geometry.
    const QRect inside = Centred(size.grownBy(frame), screen->availableGeometry()) - frame;
    window.setGeometry(inside);
}

void FormPlacement::KeepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    // Maximised, minimised and full-screen windows are left as they are, as is a window without a
    // screen.
    if (screen == nullptr || window.isMaximized() || window.isMinimized() || window.isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // A frame already inside the area is left alone, so no geometry change is sent.
    if (available.contains(frame))
        return;
    const QMargins margins = FrameMargins(window);
    window.setGeometry(BroughtInside(frame, available) - margins);
}
