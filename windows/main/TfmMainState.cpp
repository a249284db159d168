// What the main window keeps in the settings file: its placement, a few
// control properties, and each grid's column layout and sort order.

#include "ColorText.h"
#include "FormPlacement.h"
#include "Tdm.h"
#include "TfmMain.h"

namespace {

const QString StoragePath = QStringLiteral("fmMain\\");

QString Key(const QString& name)
{
    return StoragePath + name;
}

QString GridSection(const QString& gridName)
{
    return StoragePath + QStringLiteral("TfmMain") + gridName;
}

TColor ReadColor(const TIniStorage& storage, const QString& path, TColor current)
{
    return ColorText::TextToColor(storage.ReadString(path, QString()), current);
}

} // namespace

void TfmMain::RestoreWindowState()
{
    TIniStorage& storage = dm->Storage();
    FormPlacement::Restore(*this, storage, StoragePath);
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
    grTransCat->SetAlternateRowColor(
        ReadColor(storage, Key(QStringLiteral("grTransCat_AlternateRowColor")), grTransCat->AlternateRowColor()));
    m_chart1Width = storage.ReadInteger(Key(QStringLiteral("Chart1_Width")), m_chart1Width);
    m_categoriesBottomHeight =
        storage.ReadInteger(Key(QStringLiteral("paCategoriesBottom_Height")), m_categoriesBottomHeight);
    ApplyCategoriesLayout();
    for (TDataGrid* grid : {grTransactions, grSchedule, grCategories, grTransCat}) {
        grid->RestoreColumnLayout(storage, GridSection(grid->objectName()));
        grid->RestoreGridSort(storage);
    }
}

void TfmMain::SaveWindowState()
{
    TIniStorage& storage = dm->Storage();
    FormPlacement::Save(*this, storage, StoragePath);
    int showCmd = 1;
    if (isMinimized())
        showCmd = 2;
    else if (isMaximized())
        showCmd = 3;
    storage.WriteInteger(Key(QStringLiteral("ShowCmd")), showCmd);

    storage.WriteString(Key(QStringLiteral("grSchedule_AlternateRowColor")),
                        ColorText::ColorToSettingText(grSchedule->AlternateRowColor()));
    storage.WriteString(Key(QStringLiteral("grTransactions_AlternateRowColor")),
                        ColorText::ColorToSettingText(grTransactions->AlternateRowColor()));
    storage.WriteString(Key(QStringLiteral("grTransCat_AlternateRowColor")),
                        ColorText::ColorToSettingText(grTransCat->AlternateRowColor()));
    storage.WriteInteger(Key(QStringLiteral("Chart1_Width")), m_chart1Width);
    storage.WriteInteger(Key(QStringLiteral("paCategoriesBottom_Height")), m_categoriesBottomHeight);
    for (TDataGrid* grid : {grTransactions, grSchedule, grCategories, grTransCat}) {
        grid->SaveColumnLayout(storage, GridSection(grid->objectName()));
        grid->SaveGridSort(storage);
    }
}
