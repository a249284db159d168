/*
 * Gives each setting key one row of a table: its stored path pattern, its type, its default and,
 * for values a window keeps, an allowed range. The public functions look a key up with RowOf,
 * which indexes the table by the enumeration's value. They fill the pattern's "%<n>" placeholders
 * from the setting's names to get the stored path, then forward to the matching TIniStorage call.
 * In debug builds, each typed read or write first asserts that the key's row has the type that
 * function handles.
 */
#include "Settings.h"

#include <array>
#include <limits>

namespace Settings {

namespace {

// Upper bound for rows that set no range, so any int passes the range check.
constexpr int Unbounded = std::numeric_limits<int>::max();
// No panel, window or column is larger than this, and no screen this dense:
// a stored number beyond it is damage.
constexpr int LargestSize = 100000;

// One setting's entry in the table; `pattern` may hold "%1".."%9", which are filled from
// TSetting::names when the path is built.
struct TRow {
    TKey key;
    QLatin1StringView pattern;
    TType type;
    // Left as an empty QVariant for rows with no fixed default; Default then gives an invalid
    // QVariant.
    QVariant defaultValue = {};
    // The range of a number a window keeps; beyond it the window keeps its own.
    int minimum = std::numeric_limits<int>::min();
    // The defaults here and for `minimum` together accept every int, so ReadIntegerIn only rejects
    // values of rows that set their own range.
    int maximum = Unbounded;
};

using namespace Qt::Literals::StringLiterals;

// The stored paths are those of the settings files the program has always
// written: a key renamed here is a setting lost.
const std::array Table{
    TRow{TKey::DefaultBudgetFile, "DB"_L1, TType::Text, QString()},
    TRow{TKey::BudgetFileCount, "DBFiles\\Count"_L1, TType::Integer, 0},
    TRow{TKey::BudgetFileList, "DBFiles"_L1, TType::ItemList},
    TRow{TKey::BudgetFileName, "BudgetFile\\%1\\FileName"_L1, TType::Text, QString()},
    TRow{TKey::BudgetFileAlias, "BudgetFile\\%1\\Alias"_L1, TType::Text, u"File%1"_s},

    TRow{TKey::BackupLocation, "Backup\\Location"_L1, TType::Text, QString()},
    TRow{TKey::BackupSuffix, "Backup\\Suffix"_L1, TType::Text, u"_backup"_s},
    TRow{TKey::BackupHistories, "Backup\\Histories"_L1, TType::Integer, 0},
    TRow{TKey::BackupHistory, "Backup\\HistoryList\\%1"_L1, TType::TextList},

    // The defaults name a reserved domain: until the maker's real address is
    // configured, nothing the user sends can reach a stranger.
    TRow{TKey::SupportSite, "Support\\Site"_L1, TType::Text, u"https://www.quillpurse.example/"_s},
    TRow{TKey::SupportCompanySite, "Support\\CompanySite"_L1, TType::Text, u"https://www.quillpurse.example/"_s},
    TRow{TKey::SupportEmail, "Support\\Email"_L1, TType::Text, u"support@quillpurse.example"_s},
    // Its default names the program's version, which the reader knows.
    TRow{TKey::SupportUserAgent, "Support\\UserAgent"_L1, TType::Text},
    TRow{TKey::SupportTimeout, "Support\\Timeout"_L1, TType::Integer, 30, 1, 600},

    TRow{TKey::WindowFormVersion, "%1\\FormVersion"_L1, TType::Integer},
    TRow{TKey::WindowFlags, "%1\\Flags"_L1, TType::Integer},
    TRow{TKey::WindowPixelsPerInch, "%1\\PixelsPerInch"_L1, TType::Integer, {}, 1, LargestSize},
    TRow{TKey::WindowMinMaxPos, "%1\\MinMaxPos"_L1, TType::Quad},
    TRow{TKey::WindowNormPos, "%1\\NormPos"_L1, TType::Quad},
    TRow{TKey::WindowMinMaxPosOnScreen, "%1\\MinMaxPos(%2x%3)"_L1, TType::Quad},
    TRow{TKey::WindowNormPosOnScreen, "%1\\NormPos(%2x%3)"_L1, TType::Quad},

    TRow{TKey::GridColumns, "%1\\%2%3"_L1, TType::Section},
    TRow{TKey::GridColumn, "%1\\%2%3\\%3.%4"_L1, TType::Pair},
    TRow{TKey::GridSort, "%3_sort"_L1, TType::TextList},
    TRow{TKey::GridSortCount, "%3_sort\\Count"_L1, TType::Integer, {}, 0, Unbounded},

    TRow{TKey::MainShowCmd, "fmMain\\ShowCmd"_L1, TType::Integer},
    TRow{TKey::MainTransactionsRowColor, "fmMain\\grTransactions_AlternateRowColor"_L1, TType::Text},
    TRow{TKey::MainScheduleRowColor, "fmMain\\grSchedule_AlternateRowColor"_L1, TType::Text},
    TRow{TKey::MainTransCatRowColor, "fmMain\\grTransCat_AlternateRowColor"_L1, TType::Text},
    TRow{TKey::MainChartWidth, "fmMain\\Chart1_Width"_L1, TType::Integer, {}, 0, LargestSize},
    TRow{TKey::MainCategoriesBottomHeight, "fmMain\\paCategoriesBottom_Height"_L1, TType::Integer, {}, 0, LargestSize},

    TRow{TKey::ImportLearn, "fmImportTransactions\\ckLearn_Checked"_L1, TType::Boolean, true},
    TRow{TKey::ImportFolder, "fmImportTransactions\\edFileName_InitialDir"_L1, TType::Text, QString()},
};

// ImportFolder has to stay the last enumerator: a key added after it, or a row left out, breaks
// this count at compile time.
static_assert(Table.size() == std::size_t(TKey::ImportFolder) + 1, "a row for every key");

const TRow& RowOf(TKey key)
{
    // The table lists the keys in the order of the enumeration.
    const TRow& row = Table.at(std::size_t(key));
    // The index lookup only works if rows follow enumeration order; this catches a row moved out
    // of place, in debug builds only.
    Q_ASSERT(row.key == key);
    return row;
}

/// `pattern` with each "%<n>" replaced by the nth of `names`, in one pass, so
/// that a name holding "%1" stays as it is.
QString Filled(const QString& pattern, const QStringList& names)
{
    QString text;
    text.reserve(pattern.size());
    // Example: pattern "BudgetFile\\%1\\FileName" with names {"3"} gives
    // "BudgetFile\\3\\FileName". In GridColumn's pattern %3 appears twice, and each occurrence is
    // filled.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Only the single digit after '%' is read, so "%10" is %1 followed by a literal '0'. A '%'
        // not followed by a digit is copied as it is.
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            // Placeholders count from 1 while names count from 0, so "%1" takes names[0].
            const qsizetype index = pattern.at(i + 1).digitValue() - 1;
            Q_ASSERT(index >= 0 && index < names.size());
            // If the assertion is compiled out, a name that is missing reads as an empty string,
            // because QStringList::value returns a default-constructed QString for an index out of
            // range.
            text += names.value(index);
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// Builds the path and, in debug builds, asserts that the typed function calling it matches the
// row's type.
QString PathOf(const TSetting& setting, TType type)
{
    Q_ASSERT(RowOf(setting.key).type == type);
    // In release builds the Q_ASSERT above disappears and `type` would otherwise be an unused
    // parameter.
    Q_UNUSED(type);
    return Path(setting);
}

} // namespace

QString Path(const TSetting& setting)
{
    // The pattern is converted from Latin-1 to QString on each call; nothing is cached.
    return Filled(QString(RowOf(setting.key).pattern), setting.names);
}

TType Type(TKey key)
{
    return RowOf(key).type;
}

QVariant Default(TKey key)
{
    return RowOf(key).defaultValue;
}

bool Stored(const TIniStorage& storage, const TSetting& setting)
{
    return storage.ValueStored(Path(setting));
}

void Remove(TIniStorage& storage, const TSetting& setting)
{
    storage.DeleteValue(Path(setting));
}

QString ReadString(const TIniStorage& storage, const TSetting& setting)
{
    // The default text is filled too. For example, BudgetFileAlias with names {"2"} defaults to
    // "File2".
    return ReadString(storage, setting, Filled(Default(setting.key).toString(), setting.names));
}

QString ReadString(const TIniStorage& storage, const TSetting& setting, const QString& defaultValue)
{
    return storage.ReadString(PathOf(setting, TType::Text), defaultValue);
}

void WriteString(TIniStorage& storage, const TSetting& setting, const QString& value)
{
    storage.WriteString(PathOf(setting, TType::Text), value);
}

int ReadInteger(const TIniStorage& storage, const TSetting& setting)
{
    // Only rows with a fixed default may use this function. Rows without one, such as the window
    // and grid integers, go through ReadIntegerIn with the caller's current value.
    Q_ASSERT(Default(setting.key).isValid());
    return storage.ReadInteger(PathOf(setting, TType::Integer), Default(setting.key).toInt());
}

int ReadIntegerIn(const TIniStorage& storage, const TSetting& setting, int current, bool* notANumber)
{
    const TRow& row = RowOf(setting.key);
    // The range comes from the table, so a stored value outside it gives back `current` and the
    // window keeps its own value.
    return storage.ReadIntegerIn(PathOf(setting, TType::Integer), current, row.minimum, row.maximum, notANumber);
}

void WriteInteger(TIniStorage& storage, const TSetting& setting, int value)
{
    storage.WriteInteger(PathOf(setting, TType::Integer), value);
}

bool ReadBooleanOr(const TIniStorage& storage, const TSetting& setting)
{
    return storage.ReadBooleanOr(PathOf(setting, TType::Boolean), Default(setting.key).toBool());
}

void WriteBoolean(TIniStorage& storage, const TSetting& setting, bool value)
{
    storage.WriteBoolean(PathOf(setting, TType::Boolean), value);
}

QStringList ReadStringList(const TIniStorage& storage, const TSetting& setting)
{
    QStringList list;
    // The list is filled in place by the storage. If nothing is stored, the caller receives
    // whatever the storage left in it, starting from empty.
    storage.ReadStringList(PathOf(setting, TType::TextList), list);
    return list;
}

void WriteStringList(TIniStorage& storage, const TSetting& setting, const QStringList& list)
{
    storage.WriteStringList(PathOf(setting, TType::TextList), list);
}

int ReadList(const TIniStorage& storage, const TSetting& setting, const std::function<void(int)>& readItem)
{
    return storage.ReadList(PathOf(setting, TType::ItemList), readItem);
}

void WriteList(TIniStorage& storage, const TSetting& setting, int count, const std::function<void(int)>& writeItem)
{
    storage.WriteList(PathOf(setting, TType::ItemList), count, writeItem);
}

TIniStorage::TPlacementPair ReadPair(const TIniStorage& storage, const TSetting& setting,
                                     const TIniStorage::TPlacementPair& current)
{
    return storage.ReadPlacementPair(PathOf(setting, TType::Pair), current);
}

void WritePair(TIniStorage& storage, const TSetting& setting, const TIniStorage::TPlacementPair& value)
{
    storage.WritePlacementPair(PathOf(setting, TType::Pair), value);
}

TIniStorage::TPlacementQuad ReadQuad(const TIniStorage& storage, const TSetting& setting,
                                     const TIniStorage::TPlacementQuad& current)
{
    return storage.ReadPlacementQuad(PathOf(setting, TType::Quad), current);
}

void WriteQuad(TIniStorage& storage, const TSetting& setting, const TIniStorage::TPlacementQuad& value)
{
    storage.WritePlacementQuad(PathOf(setting, TType::Quad), value);
}

void RemoveSection(TIniStorage& storage, const TSetting& setting)
{
    storage.DeleteSection(PathOf(setting, TType::Section));
}

} // namespace Settings
