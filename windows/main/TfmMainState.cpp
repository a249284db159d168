// What the main window keeps in the settings file: its placement, a few
// control properties, and each grid's column layout and sort order.

#include "ColorText.h"
#include "FormPlacement.h"
#include "Settings.h"
#include "TCategoriesPage.h"
#include "TPrompt.h"
#include "TRecurringPage.h"
#include "TTransactionsPage.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <array>
#include <utility>

namespace {

using Settings::TKey;

// Restore and Save both use this one section for the window's placement and for every grid's
// settings, so whatever Save writes, Restore reads back from the same place.
const QString Section = QStringLiteral("fmMain");

// A grid's settings are named by three parts: this window's section, the class name and the grid's
// own name. Restore and Save build the same three parts for a grid, so its column layout and sort
// order stay matched between the two.
Settings::TGridNames GridNames(const QString& grid)
{
    return {Section, QStringLiteral("TfmMain"), grid};
}

// The grids of the window and the names their settings are kept under.
using TStoredGrids = std::array<std::pair<TDataGrid*, QString>, 4>;

// Restore and Save walk this one fixed list of four grids, so each grid is read under the same
// name it was written under. The Categories page's totals grid is the one passed as `categories`,
// stored as grCategories.
TStoredGrids StoredGrids(TDataGrid& transactions, TDataGrid& schedules, TDataGrid& categories, TDataGrid& transCat)
{
    return {{{&transactions, QStringLiteral("grTransactions")},
             {&schedules, QStringLiteral("grSchedule")},
             {&categories, QStringLiteral("grCategories")},
             {&transCat, QStringLiteral("grTransCat")}}};
}

// The stored text is passed to ColorText together with the grid's present colour. ColorText then
// decides what an absent or unreadable entry gives.
TColor ReadColor(const TIniStorage& storage, TKey key, TColor current)
{
    return ColorText::TextToColor(Settings::ReadString(storage, key, QString()), current);
}

} // namespace

void TfmMain::RestoreWindowState()
{
    TDataGrid* const grTransactions = &m_transactionsPage->Grid();
    TDataGrid* const grSchedule = &m_recurringPage->Grid();
    TDataGrid* const grTransCat = &m_categoriesPage->TransactionsGrid();
    const TStoredGrids grids = StoredGrids(*grTransactions, *grSchedule, m_categoriesPage->TotalsGrid(), *grTransCat);
    TCategoriesPage::TLayout categories = m_categoriesPage->Layout();
    TIniStorage& storage = dm->Storage();
    // A value that cannot be used keeps the designed one: a number out of
    // range without a word, text where a number belongs named once the rest
    // is restored.
    QStringList notNumbers;
    // The present value is passed as the default. Text that is not a number adds the key's path to
    // notNumbers, and whatever ReadIntegerIn returns is used either way.
    const auto readInteger = [&](TKey key, int current) {
        bool notANumber = false;
        const int value = Settings::ReadIntegerIn(storage, key, current, &notANumber);
        if (notANumber)
            notNumbers.append(Settings::Path(key));
        return value;
    };
    // The placement is restored first; the minimized or maximized state is applied on top of it
    // afterwards.
    FormPlacement::Restore(*this, storage, Section);
    // Save writes only 1, 2 or 3. On reading, 2, 6 and 7 all minimize the window and 3 maximizes
    // it. Any other value, such as the default 0, leaves the window as the placement left it.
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
    // Both sizes go into a copy of the page's layout, and the page takes them together through a
    // single SetLayout call.
    categories.chartWidth = readInteger(TKey::MainChartWidth, categories.chartWidth);
    categories.bottomHeight = readInteger(TKey::MainCategoriesBottomHeight, categories.bottomHeight);
    m_categoriesPage->SetLayout(categories);
    for (const auto& [grid, name] : grids) {
        grid->RestoreColumnLayout(storage, GridNames(name));
        grid->RestoreGridSort(storage, GridNames(name));
    }
    // The keys that held text where a number belongs are named together in one message, only after
    // everything else has been restored.
    if (!notNumbers.isEmpty())
        TPrompt::Error(this, storage.NotANumberMessage(notNumbers));
}

void TfmMain::SaveWindowState()
{
    TDataGrid* const grTransactions = &m_transactionsPage->Grid();
    TDataGrid* const grSchedule = &m_recurringPage->Grid();
    TDataGrid* const grTransCat = &m_categoriesPage->TransactionsGrid();
    const TStoredGrids grids = StoredGrids(*grTransactions, *grSchedule, m_categoriesPage->TotalsGrid(), *grTransCat);
    TIniStorage& storage = dm->Storage();
    FormPlacement::Save(*this, storage, Section);
    // 1 stands for neither minimized nor maximized. Restore acts only on 2 and 3, so a window
    // saved as 1 keeps just its placement.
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
    // The layout is read from the page at the moment of saving, so any size the user has dragged
    // is what gets stored.
    Settings::WriteInteger(storage, TKey::MainChartWidth, m_categoriesPage->Layout().chartWidth);
    Settings::WriteInteger(storage, TKey::MainCategoriesBottomHeight, m_categoriesPage->Layout().bottomHeight);
    for (const auto& [grid, name] : grids) {
        grid->SaveColumnLayout(storage, GridNames(name));
        grid->SaveGridSort(storage, GridNames(name));
    }
}
