#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class QScreen;
class QWidget;
class TIniStorage;

/// Where a window stands on the desktop, kept in the settings file in the
/// window's section ("fmMain"): FormVersion, Flags, PixelsPerInch, MinMaxPos
/// and NormPos, the last two again under a key naming the screen size
/// ("NormPos(1280x1024)"). The show state is the main window's own concern.
namespace FormPlacement {

/// Moves `window` to the normal rectangle stored in `section`, when one is
/// stored at the screen's current resolution; a rectangle that does not fit
/// the available area of the screen it is on (or of the window's screen, when
/// that screen has gone) is brought inside, made smaller where it must. For a
/// value that cannot be read the window keeps its designed place without a
/// word. Never throws.
void Restore(QWidget& window, const TIniStorage& storage, const QString& section);

/// Writes the normal rectangle of `window` in `section`.
void Save(const QWidget& window, TIniStorage& storage, const QString& section);

/// `frame` (a window with its frame) moved, and made smaller where it must,
/// so that it lies within `available`.
QRect BroughtInside(const QRect& frame, const QRect& available);

/// A frame of `size`, at most as large as `available`, centred in it.
QRect Centred(const QSize& size, const QRect& available);

/// What the desktop draws around the window: its frame less its inside;
/// nothing while the window manager has not told it yet.
QMargins FrameMargins(const QWidget& window);

/// Places `window` at `size` (the inside, without the frame), made smaller
/// where the screen's available area is smaller, centred in that area.
void PlaceCentred(QWidget& window, const QSize& size);

/// Brings the frame of a shown `window` inside the available area of its
/// screen, when it reaches outside it.
void KeepOnScreen(QWidget& window);

} // namespace FormPlacement
