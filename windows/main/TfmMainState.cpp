// What the main window keeps in the settings file: its placement, a few
// control properties, and each grid's column layout and sort order.

#include "ColorText.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <optional>

namespace {

const QString StoragePath = QStringLiteral("fmMain\\");

QString Key(const QString& name)
{
    return StoragePath + name;
}

// The same placement value again under a key naming the screen size.
QString ScreenKey(const QString& name, const QSize& screen)
{
    return Key(QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height()));
}

QString GridSection(const QString& gridName)
{
    return StoragePath + QStringLiteral("TfmMain") + gridName;
}

TColor ReadColor(const TIniStorage& storage, const QString& path, TColor current)
{
    return ColorText::TextToColor(storage.ReadString(path, QString()), current);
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

void TfmMain::RestoreWindowState()
{
    TIniStorage& storage = dm->Storage();
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize();
    const int pixelsPerInch = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;

    auto placementKey = [&](const QString& name) {
        const QString sized = ScreenKey(name, screenSize);
        return storage.ValueStored(sized) ? sized : Key(name);
    };
    const bool placementStored = storage.ValueStored(placementKey(QStringLiteral("NormPos"))) ||
                                 storage.ValueStored(placementKey(QStringLiteral("MinMaxPos")));
    const QRect current = normalGeometry().isValid() ? normalGeometry() : geometry();
    const TIniStorage::TPlacementQuad normal =
        storage.ReadPlacementQuad(placementKey(QStringLiteral("NormPos")),
                                  {current.left(), current.top(), current.right() + 1, current.bottom() + 1});
    const std::optional<QRect> stored = FittingPlacement(normal);
    if (placementStored && storage.ReadInteger(Key(QStringLiteral("PixelsPerInch")), 0) == pixelsPerInch && stored)
        setGeometry(*stored);
    switch (storage.ReadInteger(Key(QStringLiteral("ShowCmd")), 0)) {
    case 2:
    case 6:
    case 7:
        setWindowState(Qt::WindowMinimized);
        break;
    case 3:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }

    grTransactions->SetAlternateRowColor(ReadColor(storage, Key(QStringLiteral("grTransactions_AlternateRowColor")),
                                                   grTransactions->AlternateRowColor()));
    grSchedule->SetAlternateRowColor(
        ReadColor(storage, Key(QStringLiteral("grSchedule_AlternateRowColor")), grSchedule->AlternateRowColor()));
    m_chart1Width = storage.ReadInteger(Key(QStringLiteral("Chart1_Width")), m_chart1Width);
    m_categoriesBottomHeight =
        storage.ReadInteger(Key(QStringLiteral("paCategoriesBottom_Height")), m_categoriesBottomHeight);
    grTransactions->RestoreColumnLayout(storage, GridSection(grTransactions->objectName()));
    grSchedule->RestoreColumnLayout(storage, GridSection(grSchedule->objectName()));
    grTransactions->RestoreGridSort(storage);
    grSchedule->RestoreGridSort(storage);
}

void TfmMain::SaveWindowState()
{
    TIniStorage& storage = dm->Storage();
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize();
    const int pixelsPerInch = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const TIniStorage::TPlacementQuad normPos = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
    const TIniStorage::TPlacementQuad minMaxPos = {-1, -1, -1, -1};

    int showCmd = 1;
    if (isMinimized())
        showCmd = 2;
    else if (isMaximized())
        showCmd = 3;
    storage.WriteInteger(Key(QStringLiteral("FormVersion")), 0);
    storage.WriteInteger(Key(QStringLiteral("Flags")), 0);
    storage.WriteInteger(Key(QStringLiteral("ShowCmd")), showCmd);
    storage.WriteInteger(Key(QStringLiteral("PixelsPerInch")), pixelsPerInch);
    storage.WritePlacementQuad(Key(QStringLiteral("MinMaxPos")), minMaxPos);
    storage.WritePlacementQuad(Key(QStringLiteral("NormPos")), normPos);
    storage.WritePlacementQuad(ScreenKey(QStringLiteral("MinMaxPos"), screenSize), minMaxPos);
    storage.WritePlacementQuad(ScreenKey(QStringLiteral("NormPos"), screenSize), normPos);

    storage.WriteString(Key(QStringLiteral("grSchedule_AlternateRowColor")),
                        ColorText::ColorToSettingText(grSchedule->AlternateRowColor()));
    storage.WriteString(Key(QStringLiteral("grTransactions_AlternateRowColor")),
                        ColorText::ColorToSettingText(grTransactions->AlternateRowColor()));
    storage.WriteInteger(Key(QStringLiteral("Chart1_Width")), m_chart1Width);
    storage.WriteInteger(Key(QStringLiteral("paCategoriesBottom_Height")), m_categoriesBottomHeight);
    grTransactions->SaveColumnLayout(storage, GridSection(grTransactions->objectName()));
    grSchedule->SaveColumnLayout(storage, GridSection(grSchedule->objectName()));
    grTransactions->SaveGridSort(storage);
    grSchedule->SaveGridSort(storage);
}
