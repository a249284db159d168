#pragma once

#include <QString>

class QWidget;
class TIniStorage;

/// Where a window stands on the desktop, kept in the settings file under the
/// window's storage path: FormVersion, Flags, PixelsPerInch, MinMaxPos and
/// NormPos, the last two again under a key naming the screen size
/// ("NormPos(1280x1024)"). The show state is the main window's own concern.
namespace FormPlacement {

/// Moves `window` to the normal rectangle stored under `path`, when one is
/// stored at the screen's current resolution and fits on a screen there is
/// now; otherwise, and for any value that cannot be read, the window keeps
/// its designed place without a word. Never throws.
void Restore(QWidget& window, const TIniStorage& storage, const QString& path);

/// Writes the normal rectangle of `window` under `path`.
void Save(const QWidget& window, TIniStorage& storage, const QString& path);

} // namespace FormPlacement
