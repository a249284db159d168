// What the main window keeps in the settings file: its placement, a few
// control properties, and each grid's column layout and sort order.

#include "ColorText.h"
#include "FormPlacement.h"
#include "TCategoriesPage.h"
#include "TPrompt.h"
#include "TRecurringPage.h"
#include "TTransactionsPage.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <limits>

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

// No panel of the window is wider or higher than this; a stored size beyond
// it is damage, and the designed size is kept.
constexpr int LargestPanelSize = 100000;

TColor ReadColor(const TIniStorage& storage, const QString& path, TColor current)
{
    return ColorText::TextToColor(storage.ReadString(path, QString()), current);
}

} // namespace

void TfmMain::RestoreWindowState()
{
    TDataGrid* const grTransactions = &m_transactionsPage->Grid();
    TDataGrid* const grSchedule = &m_recurringPage->Grid();
    TDataGrid* const grCategories = &m_categoriesPage->TotalsGrid();
    TDataGrid* const grTransCat = &m_categoriesPage->TransactionsGrid();
    TCategoriesPage::TLayout categories = m_categoriesPage->Layout();
    TIniStorage& storage = dm->Storage();
    // A value that cannot be used keeps the designed one: a number out of
    // range without a word, text where a number belongs named once the rest
    // is restored.
    QStringList notNumbers;
    const auto readInteger = [&](const QString& name, int current, int minimum, int maximum) {
        bool notANumber = false;
        const int value = storage.ReadIntegerIn(Key(name), current, minimum, maximum, &notANumber);
        if (notANumber)
            notNumbers.append(Key(name));
        return value;
    };
    FormPlacement::Restore(*this, storage, StoragePath);
    switch (
        readInteger(QStringLiteral("ShowCmd"), 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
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
    categories.chartWidth = readInteger(QStringLiteral("Chart1_Width"), categories.chartWidth, 0, LargestPanelSize);
    categories.bottomHeight =
        readInteger(QStringLiteral("paCategoriesBottom_Height"), categories.bottomHeight, 0, LargestPanelSize);
    m_categoriesPage->SetLayout(categories);
    for (TDataGrid* grid : {grTransactions, grSchedule, grCategories, grTransCat}) {
        grid->RestoreColumnLayout(storage, GridSection(grid->objectName()));
        grid->RestoreGridSort(storage);
    }
    if (!notNumbers.isEmpty())
        TPrompt::Error(this, storage.NotANumberMessage(notNumbers));
}

void TfmMain::SaveWindowState()
{
    TDataGrid* const grTransactions = &m_transactionsPage->Grid();
    TDataGrid* const grSchedule = &m_recurringPage->Grid();
    TDataGrid* const grCategories = &m_categoriesPage->TotalsGrid();
    TDataGrid* const grTransCat = &m_categoriesPage->TransactionsGrid();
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
    storage.WriteInteger(Key(QStringLiteral("Chart1_Width")), m_categoriesPage->Layout().chartWidth);
    storage.WriteInteger(Key(QStringLiteral("paCategoriesBottom_Height")), m_categoriesPage->Layout().bottomHeight);
    for (TDataGrid* grid : {grTransactions, grSchedule, grCategories, grTransCat}) {
        grid->SaveColumnLayout(storage, GridSection(grid->objectName()));
        grid->SaveGridSort(storage);
    }
}
