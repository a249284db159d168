/*
 * Checks the settings table against a stored INI fixture. Each row of StoredValues names a setting
 * and the text its typed read should give. Read turns the setting's Settings::Type into a call to
 * the matching reader, and Write sends that same text back through the matching writer. One test
 * checks every row against the fixture, another checks that each key up to ImportFolder has a row,
 * and a third writes every value back into a copy and expects the flushed file to match the
 * fixture byte for byte. The last tests check that paths take names verbatim and that reads of an
 * empty store give the table's defaults.
 */
#include "Settings.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using Settings::TKey;
using Settings::TSetting;
using Settings::TType;

namespace {

// A settings file the program wrote before its keys were gathered in one
// table: a budget opened, the main window, the transaction view and the
// import window used and closed, backups set up and made, files registered,
// the maker's addresses set by hand.
const QString Fixture = QStringLiteral(QP_FIXTURES_DIR "/settings/quillpurse.ini");

// One row of the fixture: `name` tags the data row, `setting` is the key with the names its path
// pattern takes.
struct TStored {
    const char* name;
    TSetting setting;
    QString value; // as the typed read gives it, in text
};

// The form's section, the form's class and the grid; patternsTakeNamesAsTheyAre shows a column
// path built from them as "fmMain\TfmMaingrTransactions\grTransactions.name".
const Settings::TGridNames MainTransactions{QStringLiteral("fmMain"), QStringLiteral("TfmMain"),
                                            QStringLiteral("grTransactions")};
const Settings::TGridNames MainCategories{QStringLiteral("fmMain"), QStringLiteral("TfmMain"),
                                          QStringLiteral("grCategories")};
const Settings::TGridNames ViewTransactions{QStringLiteral("fmTransactionView"), QStringLiteral("TfmTransactionView"),
                                            QStringLiteral("grTransactionsView")};

// The columns of the grids of transactions, in their order.
const QStringList TransactionFields{"tdate", "name", "inflow", "outflow", "notes"};

// A window setting whose only name is the window's section, e.g. "fmMain".
TSetting Window(TKey key, const QString& section)
{
    return {key, {section}};
}

// A placement kept per screen size: width and height are both "800", so the path takes the form
// "section\NormPos(800x800)" seen in patternsTakeNamesAsTheyAre.
TSetting OnScreen(TKey key, const QString& section)
{
    return {key, {section, QStringLiteral("800"), QStringLiteral("800")}};
}

/// Every key of the table, as the fixture holds it.
std::vector<TStored> StoredValues()
{
    // The round-trip test writes the rows back in this order. Item lists read as their count
    // ("registry" gives 2), and grid sections read as "stored" when their tdate column exists.
    return {
        {"default budget file", TKey::DefaultBudgetFile, "/home/anna/Haushalt/Bücher 2026.qpdt"},
        {"registry count", TKey::BudgetFileCount, "2"},
        {"registry", TKey::BudgetFileList, "2"},
        {"file name with umlaut", {TKey::BudgetFileName, {"0"}}, "/home/anna/Haushalt/Bücher 2026.qpdt"},
        {"alias with umlaut", {TKey::BudgetFileAlias, {"0"}}, "Zuhause Ümlaut"},
        {"alias", {TKey::BudgetFileAlias, {"1"}}, "Test"},
        {"backup folder", TKey::BackupLocation, "/tmp/qp-settings-fixture/Sicherungen é"},
        {"backup suffix", TKey::BackupSuffix, "_kopie"},
        {"backups kept", TKey::BackupHistories, "3"},
        {"copies of an alias",
         {TKey::BackupHistory, {"Test"}},
         "/tmp/qp-settings-fixture/Sicherungen é/budget_kopie_20260318_101500.qpdt|"
         "/tmp/qp-settings-fixture/Sicherungen é/budget_kopie_20260318_101600.qpdt"},
        {"support site", TKey::SupportSite, "https://maker.test/budget/"},
        {"company site", TKey::SupportCompanySite, "https://maker.test/"},
        {"support mail", TKey::SupportEmail, "care@maker.test"},
        {"user agent", TKey::SupportUserAgent, "Agent 7"},
        {"time-out", TKey::SupportTimeout, "45"},
        {"form version", Window(TKey::WindowFormVersion, "fmMain"), "0"},
        {"flags", Window(TKey::WindowFlags, "fmTransactionView"), "0"},
        {"pixels per inch", Window(TKey::WindowPixelsPerInch, "fmImportTransactions"), "96"},
        {"min max", Window(TKey::WindowMinMaxPos, "fmMain"), "-1,-1,-1,-1"},
        {"main window", Window(TKey::WindowNormPos, "fmMain"), "2,59,798,741"},
        {"view", Window(TKey::WindowNormPos, "fmTransactionView"), "40,50,560,350"},
        {"min max on screen", OnScreen(TKey::WindowMinMaxPosOnScreen, "fmImportTransactions"), "-1,-1,-1,-1"},
        {"import on screen", OnScreen(TKey::WindowNormPosOnScreen, "fmImportTransactions"), "0,0,720,474"},
        {"main columns", MainTransactions.Setting(TKey::GridColumns), "stored"},
        {"main column", MainTransactions.Column("name"), "1,222"},
        {"view columns", ViewTransactions.Setting(TKey::GridColumns), "stored"},
        {"view column", ViewTransactions.Column("name"), "1,140"},
        {"sort", MainCategories.Setting(TKey::GridSort), "Dname"},
        {"sort count", MainCategories.Setting(TKey::GridSortCount), "1"},
        {"empty sort", MainTransactions.Setting(TKey::GridSortCount), "0"},
        {"show state", TKey::MainShowCmd, "1"},
        {"transactions colour", TKey::MainTransactionsRowColor, "clSkyBlue"},
        {"schedule colour", TKey::MainScheduleRowColor, "13434828"},
        {"categories colour", TKey::MainTransCatRowColor, "13434828"},
        {"chart width", TKey::MainChartWidth, "178"},
        {"categories height", TKey::MainCategoriesBottomHeight, "201"},
        {"learn", TKey::ImportLearn, "false"},
        {"import folder", TKey::ImportFolder, "/tmp/qp-settings-fixture/Kontoauszüge"},
    };
}

/// `setting` read through the table, in text.
QString Read(const TIniStorage& storage, const TSetting& setting)
{
    // Each case turns the typed read into the text form kept in TStored::value, so one comparison
    // serves every type.
    switch (Settings::Type(setting.key)) {
    case TType::Text:
        return Settings::ReadString(storage, setting);
    case TType::Integer:
        // The fallback -12345 is a value no row expects, so a missing entry fails the comparison
        // instead of matching a plausible default.
        return QString::number(Settings::ReadIntegerIn(storage, setting, -12345));
    case TType::Boolean:
        return Settings::ReadBooleanOr(storage, setting) ? QStringLiteral("true") : QStringLiteral("false");
    case TType::TextList:
        return Settings::ReadStringList(storage, setting).join(u'|');
    case TType::ItemList:
        // The per-item callback does nothing; only the returned item count is kept.
        return QString::number(Settings::ReadList(storage, setting, [](int) {}));
    case TType::Pair: {
        // Pairs and quads fall back to -1 in each place, matching the fixture's unset min/max
        // placements such as "-1,-1,-1,-1".
        const auto pair = Settings::ReadPair(storage, setting, {-1, -1});
        return QStringLiteral("%1,%2").arg(pair[0]).arg(pair[1]);
    }
    case TType::Quad: {
        const auto quad = Settings::ReadQuad(storage, setting, {-1, -1, -1, -1});
        return QStringLiteral("%1,%2,%3,%4").arg(quad[0]).arg(quad[1]).arg(quad[2]).arg(quad[3]);
    }
    // Sections have no value of their own and fall through to the check below the switch.
    case TType::Section:
        break;
    }
    // A section holds other settings; it is there when one of them is.
    return Settings::Stored(storage, {TKey::GridColumn, setting.names + QStringList{QStringLiteral("tdate")}})
               ? QStringLiteral("stored")
               : QString();
}

/// `value`, as Read gives it, written back through the table.
void Write(TIniStorage& storage, const TSetting& setting, const QString& value)
{
    // Split once for the Pair and Quad cases, e.g. "2,59,798,741" gives four numbers; the other
    // cases ignore it.
    const QStringList numbers = value.split(u',');
    switch (Settings::Type(setting.key)) {
    case TType::Text:
        Settings::WriteString(storage, setting, value);
        break;
    case TType::Integer:
        Settings::WriteInteger(storage, setting, value.toInt());
        break;
    case TType::Boolean:
        // Any text other than "true" writes false.
        Settings::WriteBoolean(storage, setting, value == QStringLiteral("true"));
        break;
    case TType::TextList:
        Settings::WriteStringList(storage, setting, value.split(u'|'));
        break;
    case TType::ItemList:
        break; // its Count is a setting of its own
    case TType::Pair:
        Settings::WritePair(storage, setting, {numbers.at(0).toInt(), numbers.at(1).toInt()});
        break;
    case TType::Quad:
        Settings::WriteQuad(
            storage, setting,
            {numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt()});
        break;
    case TType::Section: {
        // As a grid saves its layout: the section emptied, each column written again.
        QList<TIniStorage::TPlacementPair> places;
        // The columns must be read before RemoveSection, or their placements would be gone; they
        // are kept in the order of TransactionFields.
        for (const QString& field : TransactionFields)
            places.append(Settings::ReadPair(storage, {TKey::GridColumn, setting.names + QStringList{field}}, {}));
        // Removing the section changes the storage even when the same pairs are then written back,
        // which is why writingTheValuesBackKeepsTheBytes expects unwritten changes.
        Settings::RemoveSection(storage, setting);
        for (qsizetype i = 0; i < places.size(); ++i)
            Settings::WritePair(storage, {TKey::GridColumn, setting.names + QStringList{TransactionFields.at(i)}},
                                places.at(i));
        break;
    }
    }
}

// The file's whole content, or an empty array when it cannot be opened.
QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryValueOfAnEarlierFile_data();
    void readsEveryValueOfAnEarlierFile();
    void theEarlierFileCoversEveryKey();
    void writingTheValuesBackKeepsTheBytes();
    void patternsTakeNamesAsTheyAre_data();
    void patternsTakeNamesAsTheyAre();
    void defaultsWhereNothingIsStored();
};

void TestSettings::readsEveryValueOfAnEarlierFile_data()
{
    // Rows carry only an index; the test rebuilds StoredValues and picks that entry.
    QTest::addColumn<int>("row");
    const std::vector<TStored> stored = StoredValues();
    for (int row = 0; row < int(stored.size()); ++row)
        QTest::newRow(stored.at(row).name) << row;
}

void TestSettings::readsEveryValueOfAnEarlierFile()
{
    QFETCH(int, row);
    const TStored stored = StoredValues().at(row);
    const TSetting& setting = stored.setting;
    const TIniStorage storage(Fixture);
    // The fixture must load without damage; the message lists whatever damage was found, one entry
    // per line.
    QVERIFY2(storage.Damage().isEmpty(), qPrintable(storage.Damage().join(u'\n')));
    const TType type = Settings::Type(setting.key);
    // For sections, item lists and text lists, Stored is not required of the setting itself; only
    // their read value is compared.
    const bool section = type == TType::Section || type == TType::ItemList || type == TType::TextList;
    QVERIFY2(section || Settings::Stored(storage, setting), qPrintable(Settings::Path(setting)));
    QCOMPARE(Read(storage, setting), stored.value);
}

void TestSettings::theEarlierFileCoversEveryKey()
{
    QSet<TKey> covered;
    for (const TStored& stored : StoredValues())
        covered.insert(stored.setting.key);
    // Walks the key values 0 through ImportFolder as if they were contiguous; the message is the
    // key's path with its name slots left as %1 to %4.
    for (int key = 0; key <= int(TKey::ImportFolder); ++key)
        QVERIFY2(covered.contains(TKey(key)), qPrintable(Settings::Path({TKey(key), {"%1", "%2", "%3", "%4"}})));
}

void TestSettings::writingTheValuesBackKeepsTheBytes()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("quillpurse.ini"));
    QVERIFY(QFile::copy(Fixture, fileName));
    // QFile::copy keeps the fixture's permissions, so the copy is made writable before the storage
    // writes to it.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    {
        // Scoped so that the storage is gone before the file's bytes are compared.
        TIniStorage storage(fileName);
        for (const TStored& stored : StoredValues())
            Write(storage, stored.setting, Read(storage, stored.setting));
        // Emptying the grids' sections made a change: the whole file is written anew.
        QVERIFY(storage.HasUnwrittenChanges());
        QVERIFY(storage.Flush());
        // Flush writes the whole file once, not once per changed setting.
        QCOMPARE(storage.WriteCount(), 1);
    }
    QCOMPARE(Bytes(fileName), Bytes(Fixture));
}

void TestSettings::patternsTakeNamesAsTheyAre_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("path");
    // A name holding a pattern's own marks is taken as it is.
    QTest::newRow("history of an alias") << int(TKey::BackupHistory) << QStringList{"Haus 100%1 ü"}
                                         << QString("Backup\\HistoryList\\Haus 100%1 ü");
    // The screen's two names become the "(1280x1024)" suffix.
    QTest::newRow("placement per screen") << int(TKey::WindowNormPosOnScreen) << QStringList{"fmMain", "1280", "1024"}
                                          << QString("fmMain\\NormPos(1280x1024)");
    QTest::newRow("a grid's column") << int(TKey::GridColumn)
                                     << QStringList{"fmMain", "TfmMain", "grTransactions", "name"}
                                     << QString("fmMain\\TfmMaingrTransactions\\grTransactions.name");
    // The sort path uses only the grid's name; the form's section and class are dropped.
    QTest::newRow("a grid's sort") << int(TKey::GridSort) << QStringList{"fmMain", "TfmMain", "grCategories"}
                                   << QString("grCategories_sort");
}

void TestSettings::patternsTakeNamesAsTheyAre()
{
    QFETCH(int, key);
    QFETCH(QStringList, names);
    QFETCH(QString, path);
    QCOMPARE(Settings::Path({TKey(key), names}), path);
}

void TestSettings::defaultsWhereNothingIsStored()
{
    QTemporaryDir dir;
    // The file does not exist in the new temporary folder, so every read takes its default.
    const TIniStorage empty(dir.filePath(QStringLiteral("quillpurse.ini")));
    QCOMPARE(Settings::ReadString(empty, TKey::BackupSuffix), QStringLiteral("_backup"));
    // The alias default is "File" followed by the file's index.
    QCOMPARE(Settings::ReadString(empty, {TKey::BudgetFileAlias, {QStringLiteral("7")}}), QStringLiteral("File7"));
    QCOMPARE(Settings::ReadInteger(empty, TKey::SupportTimeout), 30);
    QCOMPARE(Settings::ReadBooleanOr(empty, TKey::ImportLearn), true);
    // What a window keeps has no default of its own: the window's design is.
    QCOMPARE(Settings::ReadIntegerIn(empty, TKey::MainChartWidth, 178), 178);
    QCOMPARE(Settings::ReadStringList(empty, {TKey::BackupHistory, {QStringLiteral("Test")}}), QStringList());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
