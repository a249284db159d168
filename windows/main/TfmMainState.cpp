// What the main window keeps in the settings file: its placement, a few
// control properties, and each grid's column layout and sort order.

#include "ColorText.h"
#include "FormPlacement.h"
#include "Settings.h"
#include "TPrompt.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <array>
#include <utility>

namespace {

using Settings::TKey;

const QString Section = QStringLiteral("fmMain");

Settings::TGridNames GridNames(const QString& grid)
{
    return {Section, QStringLiteral("TfmMain"), grid};
}

// The grids of the window and the names their settings are kept under.
std::array<std::pair<TDataGrid*, QString>, 4> Grids(const TfmMain& window)
{
    return {{{window.grTransactions, QStringLiteral("grTransactions")},
             {window.grSchedule, QStringLiteral("grSchedule")},
             {window.grCategories, QStringLiteral("grCategories")},
             {window.grTransCat, QStringLiteral("grTransCat")}}};
}

TColor ReadColor(const TIniStorage& storage, TKey key, TColor current)
{
    return ColorText::TextToColor(Settings::ReadString(storage, key, QString()), current);
}

} // namespace

void TfmMain::RestoreWindowState()
{
    TIniStorage& storage = dm->Storage();
    // A value that cannot be used keeps the designed one: a number out of
    // range without a word, text where a number belongs named once the rest
    // is restored.
    QStringList notNumbers;
    const auto readInteger = [&](TKey key, int current) {
        bool notANumber = false;
        const int value = Settings::ReadIntegerIn(storage, key, current, &notANumber);
        if (notANumber)
            notNumbers.append(Settings::Path(key));
        return value;
    };
    FormPlacement::Restore(*this, storage, Section);
    switch (readInteger(TKey::MainShowCmd, 0)) {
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

    grTransactions->SetAlternateRowColor(
        ReadColor(storage, TKey::MainTransactionsRowColor, grTransactions->AlternateRowColor()));
    grSchedule->SetAlternateRowColor(ReadColor(storage, TKey::MainScheduleRowColor, grSchedule->AlternateRowColor()));
    grTransCat->SetAlternateRowColor(ReadColor(storage, TKey::MainTransCatRowColor, grTransCat->AlternateRowColor()));
    m_chart1Width = readInteger(TKey::MainChartWidth, m_chart1Width);
    m_categoriesBottomHeight = readInteger(TKey::MainCategoriesBottomHeight, m_categoriesBottomHeight);
    ApplyCategoriesLayout();
    for (const auto& [grid, name] : Grids(*this)) {
        grid->RestoreColumnLayout(storage, GridNames(name));
        grid->RestoreGridSort(storage, GridNames(name));
    }
    if (!notNumbers.isEmpty())
        TPrompt::Error(this, storage.NotANumberMessage(notNumbers));
}

void TfmMain::SaveWindowState()
{
    TIniStorage& storage = dm->Storage();
    FormPlacement::Save(*this, storage, Section);
    int showCmd = 1;
    if (isMinimized())
        showCmd = 2;
    else if (isMaximized())
        showCmd = 3;
    Settings::WriteInteger(storage, TKey::MainShowCmd, showCmd);

    Settings::WriteString(storage, TKey::MainScheduleRowColor,
                          ColorText::ColorToSettingText(grSchedule->AlternateRowColor()));
    Settings::WriteString(storage, TKey::MainTransactionsRowColor,
                          ColorText::ColorToSettingText(grTransactions->AlternateRowColor()));
    Settings::WriteString(storage, TKey::MainTransCatRowColor,
                          ColorText::ColorToSettingText(grTransCat->AlternateRowColor()));
    Settings::WriteInteger(storage, TKey::MainChartWidth, m_chart1Width);
    Settings::WriteInteger(storage, TKey::MainCategoriesBottomHeight, m_categoriesBottomHeight);
    for (const auto& [grid, name] : Grids(*this)) {
        grid->SaveColumnLayout(storage, GridNames(name));
        grid->SaveGridSort(storage, GridNames(name));
    }
}
