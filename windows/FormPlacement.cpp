#include "FormPlacement.h"

#include "TIniStorage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <optional>

namespace {

QString Key(const QString& path, const QString& name)
{
    return path + name;
}

// The same placement value again under a key naming the screen size.
QString ScreenKey(const QString& path, const QString& name, const QSize& screen)
{
    return Key(path, QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height()));
}

QSize ScreenSize(const QWidget& window)
{
    return window.screen() ? window.screen()->geometry().size() : QSize();
}

int PixelsPerInch(const QWidget& window)
{
    return window.screen() ? qRound(window.screen()->logicalDotsPerInch()) : 96;
}

QRect NormalRect(const QWidget& window)
{
    return window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
}

// The stored placement as a rectangle when it fits on one of the screens
// there are now: a size larger than the screen, or a place on a screen that
// has gone, would leave the window unreachable or too big to paint.
std::optional<QRect> FittingPlacement(const TIniStorage::TPlacementQuad& quad)
{
    const qint64 width = qint64(quad[2]) - quad[0];
    const qint64 height = qint64(quad[3]) - quad[1];
    if (width <= 0 || height <= 0 || width > 100000 || height > 100000 || std::abs(qint64(quad[0])) > 100000 ||
        std::abs(qint64(quad[1])) > 100000)
        return std::nullopt;
    const QRect rect(quad[0], quad[1], int(width), int(height));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        if (available.contains(rect.center()) && rect.width() <= available.width() &&
            rect.height() <= available.height())
            return rect;
    }
    return std::nullopt;
}

} // namespace

void FormPlacement::Restore(QWidget& window, const TIniStorage& storage, const QString& path)
{
    const QSize screenSize = ScreenSize(window);
    auto placementKey = [&](const QString& name) {
        const QString sized = ScreenKey(path, name, screenSize);
        return storage.ValueStored(sized) ? sized : Key(path, name);
    };
    const bool placementStored = storage.ValueStored(placementKey(QStringLiteral("NormPos"))) ||
                                 storage.ValueStored(placementKey(QStringLiteral("MinMaxPos")));
    const QRect current = NormalRect(window);
    const TIniStorage::TPlacementQuad normal =
        storage.ReadPlacementQuad(placementKey(QStringLiteral("NormPos")),
                                  {current.left(), current.top(), current.right() + 1, current.bottom() + 1});
    const std::optional<QRect> stored = FittingPlacement(normal);
    if (placementStored &&
        storage.ReadIntegerIn(Key(path, QStringLiteral("PixelsPerInch")), 0, 1, 100000) == PixelsPerInch(window) &&
        stored)
        window.setGeometry(*stored);
}

void FormPlacement::Save(const QWidget& window, TIniStorage& storage, const QString& path)
{
    const QSize screenSize = ScreenSize(window);
    const QRect normal = NormalRect(window);
    const TIniStorage::TPlacementQuad normPos = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
    const TIniStorage::TPlacementQuad minMaxPos = {-1, -1, -1, -1};
    storage.WriteInteger(Key(path, QStringLiteral("FormVersion")), 0);
    storage.WriteInteger(Key(path, QStringLiteral("Flags")), 0);
    storage.WriteInteger(Key(path, QStringLiteral("PixelsPerInch")), PixelsPerInch(window));
    storage.WritePlacementQuad(Key(path, QStringLiteral("MinMaxPos")), minMaxPos);
    storage.WritePlacementQuad(Key(path, QStringLiteral("NormPos")), normPos);
    storage.WritePlacementQuad(ScreenKey(path, QStringLiteral("MinMaxPos"), screenSize), minMaxPos);
    storage.WritePlacementQuad(ScreenKey(path, QStringLiteral("NormPos"), screenSize), normPos);
}
