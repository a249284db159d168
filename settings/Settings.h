#pragma once

#include "TIniStorage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

/// Every value the program keeps in the settings file, in one table: its
/// stored path, its type, its default and, for what a window keeps, the range
/// a value must lie in. Callers name a setting by its key and read and write
/// it through the typed functions here, which read and write TIniStorage.
///
/// A setting with a variable part (the entry of a budget file, the copies of
/// an alias, a window's placement) has a pattern in the table: "%1", "%2"...
/// stand for the names it is given, in order. The stored text is what it has
/// always been, so a settings file written before reads the same.
namespace Settings {

enum class TKey {
    // The budget files: the default one and the registry.
    DefaultBudgetFile,
    BudgetFileCount,
    BudgetFileList, // the registry's Count; its entries are BudgetFileName and BudgetFileAlias
    BudgetFileName, // %1: the entry's index
    BudgetFileAlias,

    // Backup copies.
    BackupLocation,
    BackupSuffix,
    BackupHistories,
    BackupHistory, // %1: the budget file's alias

    // The maker's addresses, set by hand.
    SupportSite,
    SupportCompanySite,
    SupportEmail,
    SupportUserAgent,
    SupportTimeout,

    // A window's placement; %1: the window's section ("fmMain"), %2 and %3:
    // the screen's width and height.
    WindowFormVersion,
    WindowFlags,
    WindowPixelsPerInch,
    WindowMinMaxPos,
    WindowNormPos,
    WindowMinMaxPosOnScreen,
    WindowNormPosOnScreen,

    // A grid's columns and sort order; %1: its window's section, %2: the
    // window's class, %3: the grid's name, %4: a column's field.
    GridColumns,
    GridColumn,
    GridSort,
    GridSortCount,

    // The main window.
    MainShowCmd,
    MainTransactionsRowColor,
    MainScheduleRowColor,
    MainTransCatRowColor,
    MainChartWidth,
    MainCategoriesBottomHeight,

    // The statement import window.
    ImportLearn,
    ImportFolder, // the last key
};

/// What a setting holds, and so which functions read and write it.
enum class TType {
    Text,
    Integer,
    Boolean,
    TextList, // Count and Item0, Item1...
    ItemList, // a Count, the items kept under keys of their own
    Section,  // a section written key by key (a grid's columns)
    Pair,     // "%d,%d"
    Quad,     // "%d,%d,%d,%d"
};

/// One setting: a key of the table and the names its pattern asks for.
struct TSetting {
    TSetting(TKey settingKey)
        : key(settingKey) {} // NOLINT(google-explicit-constructor): a key is a setting without names
    TSetting(TKey settingKey, QStringList settingNames) : key(settingKey), names(std::move(settingNames)) {}

    TKey key;
    QStringList names;
};

/// The names a grid's settings are kept under.
struct TGridNames {
    QString window;      // its window's section, "fmMain"
    QString windowClass; // "TfmMain"
    QString grid;        // "grTransactions"

    TSetting Setting(TKey key) const { return {key, {window, windowClass, grid}}; }
    TSetting Column(const QString& field) const { return {TKey::GridColumn, {window, windowClass, grid, field}}; }
};

/// The stored path of `setting`: its pattern with the names filled in.
QString Path(const TSetting& setting);
TType Type(TKey key);
/// The default of `key`; none for what a window keeps, whose default is its
/// own designed value.
QVariant Default(TKey key);

bool Stored(const TIniStorage& storage, const TSetting& setting);
void Remove(TIniStorage& storage, const TSetting& setting);

/// Text, with the table's default when missing.
QString ReadString(const TIniStorage& storage, const TSetting& setting);
/// Text, with `defaultValue` when missing: for a default that is not fixed.
QString ReadString(const TIniStorage& storage, const TSetting& setting, const QString& defaultValue);
void WriteString(TIniStorage& storage, const TSetting& setting, const QString& value);

/// An integer, with the table's default when missing; throws TSettingsError
/// when it is not a number (TIniStorage::ReadInteger).
int ReadInteger(const TIniStorage& storage, const TSetting& setting);
/// What a window keeps: the integer when it lies in the table's range for
/// `setting`, `current` otherwise (TIniStorage::ReadIntegerIn). Never throws.
int ReadIntegerIn(const TIniStorage& storage, const TSetting& setting, int current, bool* notANumber = nullptr);
void WriteInteger(TIniStorage& storage, const TSetting& setting, int value);

/// A yes or no that a window keeps: the table's default unless it reads as
/// one (TIniStorage::ReadBooleanOr). Never throws.
bool ReadBooleanOr(const TIniStorage& storage, const TSetting& setting);
void WriteBoolean(TIniStorage& storage, const TSetting& setting, bool value);

QStringList ReadStringList(const TIniStorage& storage, const TSetting& setting);
void WriteStringList(TIniStorage& storage, const TSetting& setting, const QStringList& list);

/// A list written item by item: `readItem` for each index below its Count
/// (TIniStorage::ReadList); throws TSettingsError when Count is not a number.
int ReadList(const TIniStorage& storage, const TSetting& setting, const std::function<void(int)>& readItem);
void WriteList(TIniStorage& storage, const TSetting& setting, int count, const std::function<void(int)>& writeItem);

TIniStorage::TPlacementPair ReadPair(const TIniStorage& storage, const TSetting& setting,
                                     const TIniStorage::TPlacementPair& current);
void WritePair(TIniStorage& storage, const TSetting& setting, const TIniStorage::TPlacementPair& value);
TIniStorage::TPlacementQuad ReadQuad(const TIniStorage& storage, const TSetting& setting,
                                     const TIniStorage::TPlacementQuad& current);
void WriteQuad(TIniStorage& storage, const TSetting& setting, const TIniStorage::TPlacementQuad& value);

/// Removes every key of the section `setting` names.
void RemoveSection(TIniStorage& storage, const TSetting& setting);

} // namespace Settings
