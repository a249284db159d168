/*
 * Exercises TIniStorage, which keeps settings addressed by backslash-separated paths in an INI
 * file, through Qt Test. Before each test, init makes a fresh temporary folder. The helpers write
 * raw bytes into the settings file, or read back its exact bytes and the folder's entries, so each
 * test can check the file layout itself rather than only what the store reads back. The tests
 * cover how paths split into sections and keys, case-insensitive names, typed reads that fail or
 * fall back, list counts, damaged and read-only files, replacing the whole file on each write, and
 * gathering the changes of one action into a single write that runs from the event loop.
 */
#include "TIniStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

// Qt Test runs each private slot as a test, calling initTestCase once and init before every test;
// each slot ending in _data fills the rows for the slot of the same name, which runs once per row.
class TestIniStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode makes QStandardPaths return test locations instead of the user's own, so nothing
    // here touches real settings.
    void initTestCase();
    void init();

    void writesTheFileLayout();
    void pathsMapToSectionsAndKeys_data();
    void pathsMapToSectionsAndKeys();
    void lineBreaksCannotForgeLines();
    void readsBooleans_data();
    void readsBooleans();
    void readsIntegers_data();
    void readsIntegers();
    void readsWindowIntegersWithoutFailing_data();
    void readsWindowIntegersWithoutFailing();
    void namesMatchWithoutRegardToCase_data();
    void namesMatchWithoutRegardToCase();
    void manyKeysInOneSection();
    void readsPlacements_data();
    void readsPlacements();
    void stringListShrinkDeletesLeftovers();
    void registryShrinkKeepsOldSections();
    void damagedListCountIsCapped_data();
    void damagedListCountIsCapped();
    void readOnlyFileIgnoresWrites();
    void damagedFileReadsWhatItCan_data();
    void damagedFileReadsWhatItCan();
    void firstWriteCreatesFolderAndFile();
    void writeClearsWhatAWriteCutShortLeft();
    void failedWriteKeepsValuesInMemory();
    void changesOfOneActionAreWrittenOnce();
    void failedWriteIsToldOnceUntilAWriteSucceeds();

private:
    // Only valid after init has made m_dir; every test's settings file sits at the top of that
    // folder.
    QString IniPath() const { return m_dir->filePath(QStringLiteral("quillpurse.ini")); }
    // Opening WriteOnly truncates the file, so the given bytes become its whole content, written
    // as they are with no line break added.
    void WriteIni(const QByteArray& bytes) const;
    // A file that cannot be opened reads as an empty array, so a missing file and an empty one
    // compare alike.
    static QByteArray Bytes(const QString& path);
    // Hidden and system entries are included so that a leftover temporary file beside the settings
    // file would show up in the list.
    static QStringList Entries(const QString& folder);

    // Replaced in init before each test; the QTemporaryDir being replaced removes its folder when
    // it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniStorage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestIniStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniStorage::WriteIni(const QByteArray& bytes) const
{
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestIniStorage::Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestIniStorage::Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Builds a file through every kind of write and compares it byte for byte, then reopens it to show
// that reading and flushing leave those bytes unchanged.
void TestIniStorage::writesTheFileLayout()
{
    const QStringList fileNames{QStringLiteral("/home/anna/Budgets/My Finances.qpdt"),
                                QStringLiteral("/home/anna/Budgets/Ferienhaus Überlingen.qpdt")};
    const QStringList aliases{QStringLiteral("My Finances"), QStringLiteral("Ünïcode Alias")};
    {
        // The store lives only inside this block; its destruction writes whatever changes are
        // still pending, which is what puts the bytes on disk before the comparison.
        TIniStorage storage(IniPath());
        storage.WriteString(QStringLiteral("DB"), fileNames.at(0));
        // The expected bytes show the callback's BudgetFile sections ahead of [DBFiles], so Count
        // is written only after the callback has run for indexes 0 and 1.
        storage.WriteList(QStringLiteral("DBFiles"), 2, [&](int i) {
            const QString entry = QStringLiteral("BudgetFile\\%1\\").arg(i);
            storage.WriteString(entry + QStringLiteral("FileName"), fileNames.at(i));
            storage.WriteString(entry + QStringLiteral("Alias"), aliases.at(i));
        });
        // Leading, trailing and doubled separators are dropped, so this lands in [Backup] as
        // Location; the next line's spelling in other case then overwrites the same value, and the
        // file keeps the first spelling with the new value.
        storage.WriteString(QStringLiteral("\\Backup\\\\Location\\"), QStringLiteral("/home/anna/"));
        storage.WriteString(QStringLiteral("BACKUP\\location"), QStringLiteral("/srv/backups/"));
        // A string list becomes one section holding Item0, Item1 and so on, followed by Count, and
        // the non-ASCII section name is written as UTF-8.
        storage.WriteStringList(QStringLiteral("Backup\\HistoryList\\Ünïcode Alias"),
                                {QStringLiteral("/srv/backups/a.qpdt"), QStringLiteral("/srv/backups/b.qpdt")});
        // The doubled separator collapses, so the key is fmMain\ShowCmd.
        storage.WriteInteger(QStringLiteral("fmMain\\\\ShowCmd"), 3);
        storage.WriteInteger(QStringLiteral("fmMain\\Flags"), -1);
        // A quad is written as four comma-separated integers with no blanks, negative ones
        // included.
        storage.WritePlacementQuad(QStringLiteral("fmMain\\NormPos"), {-8, -8, 1288, 1008});
        storage.WritePlacementPair(QStringLiteral("fmMain\\TfmMaingrTransactions\\grTransactions.amount"), {1, 80});
        storage.WriteBoolean(QStringLiteral("fmImportTransactions\\ckLearn_Checked"), false);
        // A value written and then deleted in the same session leaves no line at all in [fmMain].
        storage.DeleteValue(QStringLiteral("fmMain\\Flags"));
        // A grid's layout is saved by removing its section and writing every column again.
        storage.DeleteSection(QStringLiteral("fmMain\\TfmMaingrTransactions\\"));
        // In the expected layout, this rewritten section sits where it was before the delete,
        // ahead of [fmImportTransactions], which was first written after it.
        storage.WritePlacementPair(QStringLiteral("fmMain\\TfmMaingrTransactions\\grTransactions.tdate"), {0, -1});
    }
    // Sections are separated by one blank line, with none after the last; single-part paths go to
    // [DM], and booleans are written as TRUE or FALSE.
    const QByteArray expected = QStringLiteral("[DM]\n"
                                               "DB=/home/anna/Budgets/My Finances.qpdt\n"
                                               "\n"
                                               "[BudgetFile\\0]\n"
                                               "FileName=/home/anna/Budgets/My Finances.qpdt\n"
                                               "Alias=My Finances\n"
                                               "\n"
                                               "[BudgetFile\\1]\n"
                                               "FileName=/home/anna/Budgets/Ferienhaus Überlingen.qpdt\n"
                                               "Alias=Ünïcode Alias\n"
                                               "\n"
                                               "[DBFiles]\n"
                                               "Count=2\n"
                                               "\n"
                                               "[Backup]\n"
                                               "Location=/srv/backups/\n"
                                               "\n"
                                               "[Backup\\HistoryList\\Ünïcode Alias]\n"
                                               "Item0=/srv/backups/a.qpdt\n"
                                               "Item1=/srv/backups/b.qpdt\n"
                                               "Count=2\n"
                                               "\n"
                                               "[fmMain]\n"
                                               "ShowCmd=3\n"
                                               "NormPos=-8,-8,1288,1008\n"
                                               "\n"
                                               "[fmMain\\TfmMaingrTransactions]\n"
                                               "grTransactions.tdate=0,-1\n"
                                               "\n"
                                               "[fmImportTransactions]\n"
                                               "ckLearn_Checked=FALSE\n")
                                    .toUtf8();
    QCOMPARE(Bytes(IniPath()), expected);

    // A new run reads it all back and writes it out unchanged.
    TIniStorage storage(IniPath());
    QCOMPARE(storage.ReadString(QStringLiteral("BudgetFile\\1\\FileName"), QString()), fileNames.at(1));
    QCOMPARE(storage.ReadString(QStringLiteral("BudgetFile\\1\\Alias"), QString()), aliases.at(1));
    QCOMPARE(storage.ReadInteger(QStringLiteral("fmMain\\ShowCmd"), 0), 3);
    QCOMPARE(storage.ReadBoolean(QStringLiteral("fmImportTransactions\\ckLearn_Checked"), true), false);
    QVERIFY(!storage.ValueStored(QStringLiteral("fmMain\\Flags")));
    QVERIFY(!storage.ValueStored(QStringLiteral("fmMain\\TfmMaingrTransactions\\grTransactions.amount")));
    // Comparing again after Flush shows that reopening, reading and flushing neither reorder nor
    // rewrite any line.
    storage.Flush();
    QCOMPARE(Bytes(IniPath()), expected);
}

void TestIniStorage::pathsMapToSectionsAndKeys_data()
{
    // Each row gives the path written, a differently spelled path that must find the same value,
    // and the section and key expected in the file.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("otherSpelling");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    // A path of one part has no section of its own and is stored in [DM].
    QTest::newRow("one part goes to DM") << "DB"
                                         << "db"
                                         << "DM"
                                         << "DB";
    QTest::newRow("section and key") << "Backup\\Location"
                                     << "BACKUP\\location"
                                     << "Backup"
                                     << "Location";
    QTest::newRow("empty parts dropped") << "\\\\Backup\\\\Location\\"
                                         << "Backup\\Location"
                                         << "Backup"
                                         << "Location";
    QTest::newRow("storage path joined with key") << "fmMain\\\\ShowCmd"
                                                  << "fmmain\\showcmd"
                                                  << "fmMain"
                                                  << "ShowCmd";
    QTest::newRow("non-ASCII alias") << "Backup\\HistoryList\\Ünïcode Alias\\Item0"
                                     << "backup\\historylist\\ÜNÏCODE ALIAS\\ITEM0"
                                     << "Backup\\HistoryList\\Ünïcode Alias"
                                     << "Item0";
    // The last part is the key and everything before it, backslashes included, is a single section
    // name; sections are not nested.
    QTest::newRow("registry entry not nested") << "BudgetFile\\0\\FileName"
                                               << "budgetfile\\\\0\\filename"
                                               << "BudgetFile\\0"
                                               << "FileName";
    QTest::newRow("grid column layout") << "fmMain\\TfmMaingrTransactions\\grTransactions.tdate"
                                        << "FMMAIN\\TfmMaingrTransactions\\grtransactions.TDATE"
                                        << "fmMain\\TfmMaingrTransactions"
                                        << "grTransactions.tdate";
    // Blanks and brackets inside a part are kept, so the section name ends in a blank; only empty
    // parts are removed.
    QTest::newRow("alias with brackets and outer blanks") << "Backup\\HistoryList\\ [Old] \\Count"
                                                          << "Backup\\HistoryList\\ [old] \\count"
                                                          << "Backup\\HistoryList\\ [Old] "
                                                          << "Count";
}

void TestIniStorage::pathsMapToSectionsAndKeys()
{
    QFETCH(QString, path);
    QFETCH(QString, otherSpelling);
    QFETCH(QString, section);
    QFETCH(QString, key);
    // Values are written as they are: no quotes, no escapes, blanks and "=" kept.
    const QString value = QStringLiteral(" C:\\x = \"y\" ");

    // The temporary store is destroyed at the end of the statement, which writes the file.
    TIniStorage(IniPath()).WriteString(path, value);

    // The file must hold exactly one header and one line. For the first row that is "[DM]\nDB=
    // C:\x = "y" \n", with the value's blanks, quotes and "=" left untouched.
    QCOMPARE(Bytes(IniPath()), QString(QLatin1Char('[') + section + "]\n" + key + '=' + value + '\n').toUtf8());
    const TIniStorage storage(IniPath());
    QVERIFY(storage.ValueStored(otherSpelling));
    QCOMPARE(storage.ReadString(otherSpelling, QString()), value);
}

void TestIniStorage::lineBreaksCannotForgeLines()
{
    // The value holds an LF and a CRLF that could otherwise start a new [DM] section.
    TIniStorage(IniPath()).WriteString(QStringLiteral("Backup\\Location"), QStringLiteral("/a\n[DM]\r\nDB=/b"));

    // Each CR and each LF becomes one blank, so the CRLF turns into two blanks and the whole value
    // stays on one line.
    QCOMPARE(Bytes(IniPath()), QByteArray("[Backup]\nLocation=/a [DM]  DB=/b\n"));
    QVERIFY(!TIniStorage(IniPath()).ValueStored(QStringLiteral("DB")));
}

// Rows give the stored text, the value expected and whether the strict read throws; words of
// either case and integers are accepted.
void TestIniStorage::readsBooleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("throws");

    QTest::newRow("TRUE") << "TRUE" << true << false;
    QTest::newRow("true") << "true" << true << false;
    QTest::newRow("Yes") << "Yes" << true << false;
    QTest::newRow("y") << "y" << true << false;
    QTest::newRow("FALSE") << "FALSE" << false << false;
    QTest::newRow("No") << "No" << false << false;
    QTest::newRow("n") << "n" << false << false;
    QTest::newRow("1") << "1" << true << false;
    // Any nonzero integer reads as true, so -3 does as well.
    QTest::newRow("-3") << "-3" << true << false;
    QTest::newRow("0") << "0" << false << false;
    // Empty text reads as false, with no error.
    QTest::newRow("empty") << "" << false << false;
    // Only text that is neither a known word nor an integer makes the strict read throw.
    QTest::newRow("not a number") << "maybe" << false << true;
}

void TestIniStorage::readsBooleans()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QFETCH(bool, throws);
    WriteIni("[fmImportTransactions]\nckLearn_Checked=" + text.toUtf8() + '\n');
    TIniStorage storage(IniPath());
    const QString path = QStringLiteral("fmImportTransactions\\ckLearn_Checked");

    // A missing key returns the given default from both forms of the read.
    QCOMPARE(storage.ReadBoolean(QStringLiteral("fmImportTransactions\\Missing"), true), true);
    QCOMPARE(storage.ReadBooleanOr(QStringLiteral("fmImportTransactions\\Missing"), true), true);
    if (throws) {
        // The strict read reports the bad text as TSettingsError, while ReadBooleanOr gives back
        // whichever current value it was passed.
        QVERIFY_THROWS_EXCEPTION(TSettingsError, storage.ReadBoolean(path, true));
        // What a window keeps never stops it: the value it has stays.
        QCOMPARE(storage.ReadBooleanOr(path, true), true);
        QCOMPARE(storage.ReadBooleanOr(path, false), false);
        return;
    }
    // Passing the opposite of the expected value as default proves that the result came from the
    // file.
    QCOMPARE(storage.ReadBooleanOr(path, !expected), expected);
    QCOMPARE(storage.ReadBoolean(path, !expected), expected);
    // A written boolean reads back as the text TRUE or FALSE, whatever spelling the file held
    // before.
    storage.WriteBoolean(path, expected);
    QCOMPARE(storage.ReadString(path, QString()), expected ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TestIniStorage::readsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("throws");

    QTest::newRow("number") << "42" << 42 << false;
    QTest::newRow("negative") << "-17" << -17 << false;
    // Blanks around a number are ignored, an empty value reads as 0, and text, fractions and
    // values outside int all throw.
    QTest::newRow("blanks around") << " 7 " << 7 << false;
    QTest::newRow("empty reads 0") << "" << 0 << false;
    QTest::newRow("text") << "abc" << 0 << true;
    QTest::newRow("number and text") << "12abc" << 0 << true;
    QTest::newRow("fraction") << "1.5" << 0 << true;
    QTest::newRow("too large") << "4294967296" << 0 << true;
    QTest::newRow("far too large") << "99999999999999999999" << 0 << true;
}

void TestIniStorage::readsIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, throws);
    WriteIni("[Backup]\nHistories=" + text.toUtf8() + '\n');
    const TIniStorage storage(IniPath());
    const QString path = QStringLiteral("Backup\\Histories");

    // A missing key never throws; it gives back the default.
    QCOMPARE(storage.ReadInteger(QStringLiteral("Backup\\Missing"), 5), 5);
    if (!throws) {
        QCOMPARE(storage.ReadInteger(path, 5), expected);
        return;
    }
    try {
        storage.ReadInteger(path, 5);
        QFAIL("no conversion error");
    } catch (const TSettingsError& error) {
        // The error message must name both the path and the offending text, so a user can find the
        // bad line.
        QVERIFY2(error.Message().contains(path) && error.Message().contains(text), qPrintable(error.Message()));
    }
}

void TestIniStorage::readsWindowIntegersWithoutFailing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // read with 178 current, in 0..100000
    QTest::addColumn<bool>("notANumber");

    QTest::newRow("number") << "250" << 250 << false;
    QTest::newRow("blanks around") << " 250 " << 250 << false;
    QTest::newRow("least") << "0" << 0 << false;
    QTest::newRow("largest") << "100000" << 100000 << false;
    // Out-of-range numbers, including ones too large for int, quietly give the current value of
    // 178 and are not reported as not a number.
    QTest::newRow("below range") << "-1" << 178 << false;
    QTest::newRow("above range") << "100001" << 178 << false;
    QTest::newRow("largest integer") << "2147483647" << 178 << false;
    QTest::newRow("far too large") << "99999999999999999999" << 178 << false;
    QTest::newRow("far too small") << "-99999999999999999999" << 178 << false;
    // Empty text also falls back to the current value without being reported.
    QTest::newRow("empty") << "" << 178 << false;
    // Only text that is not an integer at all sets the reported flag, and even then the current
    // value is what comes back.
    QTest::newRow("word") << "wide" << 178 << true;
    QTest::newRow("number and text") << "12px" << 178 << true;
    QTest::newRow("fraction") << "1.5" << 178 << true;
    QTest::newRow("sign alone") << "-" << 178 << true;
}

void TestIniStorage::readsWindowIntegersWithoutFailing()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, notANumber);
    WriteIni("[fmMain]\nChart1_Width=" + text.toUtf8() + '\n');
    const TIniStorage storage(IniPath());
    const QString path = QStringLiteral("fmMain\\Chart1_Width");

    // The flag starts as true so that the read of a missing key must clear it; ReadIntegerIn sets
    // it whichever way the read goes.
    bool told = true;
    QCOMPARE(storage.ReadIntegerIn(QStringLiteral("fmMain\\Missing"), 178, 0, 100000, &told), 178);
    QVERIFY(!told);
    QCOMPARE(storage.ReadIntegerIn(path, 178, 0, 100000, &told), expected);
    QCOMPARE(told, notANumber);
    // The flag argument is optional, and leaving it out does not change the result.
    QCOMPARE(storage.ReadIntegerIn(path, 178, 0, 100000), expected);
    if (notANumber) {
        // The message for a list of paths names each path, its bad text and the file in native
        // separators.
        const QString message = storage.NotANumberMessage({path});
        QVERIFY2(message.contains(path) && message.contains(text) &&
                     message.contains(QDir::toNativeSeparators(IniPath())),
                 qPrintable(message));
    }
}

void TestIniStorage::namesMatchWithoutRegardToCase_data()
{
    // Rows pair a written path with the spelling later asked for; which rows count as the same
    // name is left to QString's case-insensitive compare, not fixed here.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("asked");

    QTest::newRow("ASCII") << "Backup\\Location"
                           << "bACKUP\\lOCATION";
    QTest::newRow("umlauts") << "Backup\\HistoryList\\Über\\Item0"
                             << "backup\\historylist\\üBER\\item0";
    QTest::newRow("final sigma") << "S\\ΟΔΟΣ"
                                 << "s\\οδος";
    QTest::newRow("sigma forms") << "S\\σ"
                                 << "s\\ς";
    QTest::newRow("sharp s and SS") << "S\\ß"
                                    << "s\\SS";
    QTest::newRow("capital sharp s") << "S\\ẞ"
                                     << "s\\ß";
    QTest::newRow("Kelvin sign") << "S\\\u212A"
                                 << "s\\k";
    QTest::newRow("dotted capital I") << "S\\İ"
                                      << "s\\i";
    QTest::newRow("dotless i") << "S\\ı"
                               << "s\\I";
    QTest::newRow("titlecase digraph") << "S\\ǅ"
                                       << "s\\ǆ";
    QTest::newRow("ligature") << "S\\ﬃ"
                              << "s\\FFI";
    QTest::newRow("beyond 16 bits") << "S\\\U00010400"
                                    << "s\\\U00010428";
    // Width and Height always differ, so this row checks that the second write adds a key.
    QTest::newRow("other key") << "S\\Width"
                               << "s\\Height";
}

void TestIniStorage::namesMatchWithoutRegardToCase()
{
    // Names match exactly when QString compares them equal without regard to
    // case, both when the file is read and when a value is looked up or set.
    QFETCH(QString, written);
    QFETCH(QString, asked);
    // Every expectation follows from this one QString comparison, so the test agrees with Qt's
    // case folding for each row.
    const bool same = written.compare(asked, Qt::CaseInsensitive) == 0;
    {
        TIniStorage storage(IniPath());
        storage.WriteString(written, QStringLiteral("first"));
        QCOMPARE(storage.ValueStored(asked), same);
        // When the names match, this overwrites "first"; when they differ, it creates a second key
        // and "first" stays.
        storage.WriteString(asked, QStringLiteral("second"));
        QCOMPARE(storage.ReadString(written, QString()), same ? QStringLiteral("second") : QStringLiteral("first"));
    }
    // The section is every part but the last and the key is the last part; all rows use S and s,
    // so the two sections always match.
    const QString section = written.section(QLatin1Char('\\'), 0, -2);
    const QString key = written.section(QLatin1Char('\\'), -1);
    const QString askedSection = asked.section(QLatin1Char('\\'), 0, -2);
    const QString askedKey = asked.section(QLatin1Char('\\'), -1);
    // Read from the file, the first of keys that match counts.
    WriteIni(QString(QLatin1Char('[') + section + "]\n" + key + "=first\n" + askedKey + "=second\n\n[" + askedSection +
                     "]\n" + askedKey + "=third\n")
                 .toUtf8());
    const TIniStorage storage(IniPath());
    QCOMPARE(storage.ReadString(asked, QString()), same ? QStringLiteral("first") : QStringLiteral("second"));
    QCOMPARE(storage.ReadString(written, QString()), QStringLiteral("first"));
}

void TestIniStorage::manyKeysInOneSection()
{
    // A long section finds its keys through a table, a short one by
    // comparing them one by one: the two agree as a section grows and shrinks.
    QByteArray text("[Backup\\HistoryList\\Home]\n");
    // A thousand items make a section long enough to be searched through its table.
    for (int i = 0; i < 1000; ++i)
        text += "Item" + QByteArray::number(i) + "=/c" + QByteArray::number(i) + '\n';
    // A duplicate of Item999 in other case must lose to the earlier key and vanish when the file
    // is rewritten.
    text += "ITEM999=/duplicate\n";
    WriteIni(text);
    TIniStorage storage(IniPath());
    const QString path = QStringLiteral("backup\\historylist\\HOME\\item%1");

    QCOMPARE(storage.ReadString(path.arg(999), QString()), QStringLiteral("/c999"));
    // Deleting from the middle must not hide the keys around it, or the last key.
    storage.DeleteValue(path.arg(500));
    QVERIFY(!storage.ValueStored(path.arg(500)));
    QCOMPARE(storage.ReadString(path.arg(501), QString()), QStringLiteral("/c501"));
    QCOMPARE(storage.ReadString(path.arg(999), QString()), QStringLiteral("/c999"));
    storage.WriteString(path.arg(0), QStringLiteral("/new"));
    QVERIFY(storage.Flush());
    const QByteArray written = Bytes(IniPath());
    // The rewrite keeps the keys in file order and their original spelling, with Item0 updated
    // where it stands.
    QVERIFY(written.startsWith("[Backup\\HistoryList\\Home]\nItem0=/new\nItem1=/c1\n"));
    QVERIFY(!written.contains("Item500="));
    QVERIFY(!written.contains("ITEM"));

    // A section written key by key past the size where its table starts.
    for (int i = 0; i < 40; ++i) {
        storage.WriteInteger(QStringLiteral("Grow\\Key%1").arg(i), i);
        for (int j = 0; j <= i; ++j)
            QVERIFY(storage.ReadInteger(QStringLiteral("GROW\\key%1").arg(j), -1) == j);
    }
    // Deleting from the end shrinks the section back through that size, checking the key below
    // each deleted one.
    for (int i = 39; i >= 0; --i) {
        storage.DeleteValue(QStringLiteral("grow\\KEY%1").arg(i));
        QVERIFY(!storage.ValueStored(QStringLiteral("Grow\\Key%1").arg(i)));
        if (i > 0)
            QVERIFY(storage.ReadInteger(QStringLiteral("Grow\\Key%1").arg(i - 1), -1) == i - 1);
    }
}

void TestIniStorage::readsPlacements_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<int>>("current");
    QTest::addColumn<QList<int>>("expected");

    // Each row's current values are what the read starts from; any field the file cannot supply
    // keeps its current value.
    const QList<int> quad{101, 102, 103, 104};
    QTest::newRow("quad") << QByteArray("NormPos=1,2,3,4") << quad << QList<int>{1, 2, 3, 4};
    QTest::newRow("quad negative") << QByteArray("NormPos=-8,-8,1288,1008") << quad << QList<int>{-8, -8, 1288, 1008};
    // Commas and blanks both separate fields, so "30 40" gives two numbers.
    QTest::newRow("quad commas and blanks")
        << QByteArray("NormPos=  10, 20 ,30 40 ") << quad << QList<int>{10, 20, 30, 40};
    // Unreadable fields keep their current value by position: 10,x,30,4y gives 10, 102, 30, 104.
    QTest::newRow("quad bad number") << QByteArray("NormPos=10,x,30,4y") << quad << QList<int>{10, 102, 30, 104};
    // Missing trailing fields keep their current values.
    QTest::newRow("quad cut short") << QByteArray("NormPos=5,6") << quad << QList<int>{5, 6, 103, 104};
    QTest::newRow("quad empty") << QByteArray("NormPos=") << quad << quad;
    QTest::newRow("quad missing") << QByteArray("Other=1,2,3,4") << quad << quad;
    const QList<int> pair{7, 64};
    // A width of -1 is read as it is.
    QTest::newRow("pair hidden column") << QByteArray("NormPos=3,-1") << pair << QList<int>{3, -1};
    QTest::newRow("pair without width") << QByteArray("NormPos=2") << pair << QList<int>{2, 64};
    // "a;b" has no readable field, so both current values stay.
    QTest::newRow("pair junk") << QByteArray("NormPos=a;b") << pair << pair;
}

void TestIniStorage::readsPlacements()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, current);
    QFETCH(QList<int>, expected);
    WriteIni("[fmMain]\n" + line + '\n');
    const TIniStorage storage(IniPath());
    const QString path = QStringLiteral("fmMain\\NormPos");

    QList<int> actual;
    // The number of current values picks the pair or the quad read.
    if (current.size() == 2) {
        for (const int value : storage.ReadPlacementPair(path, {current[0], current[1]}))
            actual.append(value);
    } else {
        for (const int value : storage.ReadPlacementQuad(path, {current[0], current[1], current[2], current[3]}))
            actual.append(value);
    }
    QCOMPARE(actual, expected);
}

void TestIniStorage::stringListShrinkDeletesLeftovers()
{
    const QString path = QStringLiteral("grTransactions_sort");
    TIniStorage storage(IniPath());
    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/a.qpdt"));

    storage.WriteStringList(
        path, {QStringLiteral("Dtdate"), QStringLiteral("Aname"), QStringLiteral("Aamount"), QStringLiteral("Anotes")});
    QVERIFY(storage.Flush());
    QCOMPARE(Bytes(IniPath()), QByteArray("[DM]\nDB=/a.qpdt\n\n[grTransactions_sort]\n"
                                          "Item0=Dtdate\nItem1=Aname\nItem2=Aamount\nItem3=Anotes\nCount=4\n"));

    // Writing a shorter list rewrites Count and removes Item2 and Item3, which the longer list had
    // written.
    storage.WriteStringList(path, {QStringLiteral("Atdate"), QStringLiteral("Aname")});
    QVERIFY(storage.Flush());
    QCOMPARE(Bytes(IniPath()), QByteArray("[DM]\nDB=/a.qpdt\n\n[grTransactions_sort]\n"
                                          "Item0=Atdate\nItem1=Aname\nCount=2\n"));

    QStringList list{QStringLiteral("stale")};
    // The list is found under another case spelling, and its old contents are replaced rather than
    // added to.
    TIniStorage(IniPath()).ReadStringList(QStringLiteral("GRTRANSACTIONS_SORT"), list);
    QCOMPARE(list, QStringList({QStringLiteral("Atdate"), QStringLiteral("Aname")}));

    // A missing Count is an empty list, whatever the list held before.
    TIniStorage(IniPath()).ReadStringList(QStringLiteral("grSchedule_sort"), list);
    QVERIFY(list.isEmpty());
}

void TestIniStorage::registryShrinkKeepsOldSections()
{
    // Each save opens a new store and relies on its destruction to write the file.
    const auto saveRegistry = [this](const QStringList& fileNames) {
        TIniStorage storage(IniPath());
        storage.WriteList(QStringLiteral("DBFiles"), int(fileNames.size()), [&](int i) {
            storage.WriteString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), fileNames.at(i));
        });
    };
    saveRegistry({QStringLiteral("/a.qpdt"), QStringLiteral("/b.qpdt"), QStringLiteral("/c.qpdt")});
    // Saving two entries rewrites Count and the first two sections; BudgetFile\2 is left in the
    // file with its old value, as the expected bytes show.
    saveRegistry({QStringLiteral("/a.qpdt"), QStringLiteral("/c.qpdt")});

    QCOMPARE(Bytes(IniPath()), QByteArray("[BudgetFile\\0]\nFileName=/a.qpdt\n\n"
                                          "[BudgetFile\\1]\nFileName=/c.qpdt\n\n"
                                          "[BudgetFile\\2]\nFileName=/c.qpdt\n\n"
                                          "[DBFiles]\nCount=2\n"));
    const TIniStorage storage(IniPath());
    QStringList read;
    // ReadList calls the callback once for each index below the stored Count and returns that
    // count, so the section left over from the longer list is never read.
    const int count = storage.ReadList(QStringLiteral("DBFiles"), [&](int i) {
        read.append(storage.ReadString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), QString()));
    });
    QCOMPARE(count, 2);
    QCOMPARE(read, QStringList({QStringLiteral("/a.qpdt"), QStringLiteral("/c.qpdt")}));
}

void TestIniStorage::damagedListCountIsCapped_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("expected");
    // Five keys in the file: a count beyond them cannot name an item of its own.
    QTest::newRow("far too large") << QByteArray("2000000000") << 5;
    QTest::newRow("largest integer") << QByteArray("2147483647") << 5;
    QTest::newRow("as written") << QByteArray("2") << 2;
    QTest::newRow("negative") << QByteArray("-7") << 0;
}

void TestIniStorage::damagedListCountIsCapped()
{
    QFETCH(QByteArray, count);
    QFETCH(int, expected);
    // The file holds five keys in all, counting the Count line itself and two keys in each
    // BudgetFile section.
    WriteIni("[DBFiles]\nCount=" + count +
             "\n\n[BudgetFile\\0]\nFileName=/a.qpdt\nAlias=A\n\n[BudgetFile\\1]\nFileName=/b.qpdt\nAlias=B\n");
    const TIniStorage storage(IniPath());
    QStringList read;
    const int items = storage.ReadList(QStringLiteral("DBFiles"), [&](int i) {
        read.append(storage.ReadString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), QString()));
    });
    // A count above five is cut to five, so indexes 2 to 4 read as empty strings; a negative count
    // gives no items.
    QCOMPARE(items, expected);
    QCOMPARE(read.size(), expected);
    // Whatever the cap, the entries that exist come first and in order.
    QCOMPARE(read.mid(0, 2), (QStringList{QStringLiteral("/a.qpdt"), QStringLiteral("/b.qpdt")}.mid(0, expected)));
}

void TestIniStorage::readOnlyFileIgnoresWrites()
{
    const QByteArray original("[DM]\nDB=/a.qpdt\n\n[grTransactions_sort]\nItem0=Dtdate\nCount=1\n");
    WriteIni(original);
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // With only read permissions, the store must neither write the file nor keep the change in
    // memory.
    QVERIFY(QFile::setPermissions(IniPath(), readOnly));
    TIniStorage storage(IniPath());

    // One entry for each call that could change the file, so each is checked by name on its own.
    const std::vector<std::pair<const char*, std::function<void()>>> writes{
        {"WriteString", [&] { storage.WriteString(QStringLiteral("DB"), QStringLiteral("/b.qpdt")); }},
        {"WriteString", [&] { storage.WriteString(QStringLiteral("New"), QStringLiteral("x")); }},
        {"WriteInteger", [&] { storage.WriteInteger(QStringLiteral("New"), 1); }},
        {"WriteBoolean", [&] { storage.WriteBoolean(QStringLiteral("New"), true); }},
        {"WritePlacementQuad",
         [&] {
             storage.WritePlacementQuad(QStringLiteral("New"), {1, 2, 3, 4});
         }},
        {"WriteStringList", [&] { storage.WriteStringList(QStringLiteral("grTransactions_sort"), {}); }},
        {"WriteList", [&] { storage.WriteList(QStringLiteral("New"), 0, [](int) {}); }},
        {"DeleteValue", [&] { storage.DeleteValue(QStringLiteral("DB")); }},
        {"DeleteSection", [&] { storage.DeleteSection(QStringLiteral("grTransactions_sort")); }},
        {"Flush", [&] { storage.Flush(); }},
    };
    for (const auto& [name, write] : writes) {
        write();
        // Running the event loop gives any write queued by the call its chance to run before the
        // checks.
        QCoreApplication::processEvents();
        // Flush still reports success, because there is nothing left to write.
        QVERIFY2(storage.Flush(), name);
        QStringList sort;
        storage.ReadStringList(QStringLiteral("grTransactions_sort"), sort);
        QVERIFY2(storage.ReadString(QStringLiteral("DB"), QString()) == QStringLiteral("/a.qpdt"), name);
        QVERIFY2(!storage.ValueStored(QStringLiteral("New")), name);
        QVERIFY2(sort == QStringList{QStringLiteral("Dtdate")}, name);
        QVERIFY2(Bytes(IniPath()) == original, name);
        // No temporary file may be left in the folder.
        QVERIFY2(Entries(m_dir->path()) == QStringList{QStringLiteral("quillpurse.ini")}, name);
    }

    // Once the user makes the file writable again, writes go through.
    QVERIFY(QFile::setPermissions(IniPath(), readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser));
    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/b.qpdt"));
    QVERIFY(storage.Flush());
    QCOMPARE(TIniStorage(IniPath()).ReadString(QStringLiteral("DB"), QString()), QStringLiteral("/b.qpdt"));
}

void TestIniStorage::damagedFileReadsWhatItCan_data()
{
    // Rows give raw file bytes, a path to look up, whether it must be found and the value
    // expected.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("value");

    QTest::newRow("empty file") << QByteArray() << "DB" << false << "";
    // A last line with no line break still counts.
    QTest::newRow("cut mid-value") << QByteArray("[Backup]\nLocation=/home/a\nSuffix=_ba") << "Backup\\Suffix" << true
                                   << "_ba";
    // A truncated line with no "=" is dropped, and the lines before it stay.
    QTest::newRow("cut mid-key") << QByteArray("[Backup]\nLocation=/home/a\nSuff") << "Backup\\Location" << true
                                 << "/home/a";
    // An unfinished header is ignored and the section before it keeps its value.
    QTest::newRow("cut mid-header") << QByteArray("[DM]\nDB=/x.qpdt\n[Backup\\Hist") << "DB" << true << "/x.qpdt";
    // A header with no closing bracket still opens a section named by the rest of the line.
    QTest::newRow("header without bracket")
        << QByteArray("[DM]\nDB=/x.qpdt\n[Backup\nLocation=/l/\n") << "Backup\\Location" << true << "/l/";
    // Lines that cannot be parsed are skipped, and the valid section between them is still read.
    QTest::newRow("binary junk") << QByteArrayLiteral("\x00\xff\xfe[\x01=\x02\n\x89PNG\r\n\x1a\n[DM]\nDB=/x.qpdt\n"
                                                      "\xff\xff=\xc3\n[\x00\n=\n")
                                 << "DB" << true << "/x.qpdt";
    QTest::newRow("only junk") << QByteArrayLiteral("\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\x00") << "DB" << false << "";
    QTest::newRow("CRLF lines") << QByteArray("[DM]\r\nDB=/x.qpdt\r\n\r\n[Backup]\r\n") << "DB" << true << "/x.qpdt";
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[DM]\nDB=/x.qpdt\n") << "DB" << true << "/x.qpdt";
    // Keys before the first header and lines starting with ";" or "#" are ignored.
    QTest::newRow("comments and keys outside sections")
        << QByteArray("DB=/outside.qpdt\n; note\n[DM]\n# note\nDB=/x.qpdt\n") << "DB" << true << "/x.qpdt";
    // Sections whose names differ only in case merge, and the first of the duplicate keys wins.
    QTest::newRow("first of duplicate keys")
        << QByteArray("[DM]\nDB=/first.qpdt\n[dm]\ndb=/second.qpdt\n") << "DB" << true << "/first.qpdt";
    // Blanks around a key are trimmed, while the value keeps its blanks and its inner "=".
    QTest::newRow("blanks around key, kept in value") << QByteArray("[DM]\n DB = /a=b \n") << "DB" << true << " /a=b ";
    // A byte that is not valid UTF-8 reads as U+FFFD.
    QTest::newRow("invalid UTF-8") << QByteArray("[DM]\nDB=/\xff.qpdt\n") << "DB" << true << "/\uFFFD.qpdt";
}

void TestIniStorage::damagedFileReadsWhatItCan()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    QFETCH(bool, stored);
    QFETCH(QString, value);
    WriteIni(content);

    TIniStorage storage(IniPath());
    QCOMPARE(storage.ValueStored(path), stored);
    QCOMPARE(storage.ReadString(path, QString()), value);

    // Rewriting a damaged file yields one that reads back the same.
    storage.WriteInteger(QStringLiteral("Probe"), 1);
    QVERIFY(storage.Flush());
    const TIniStorage reread(IniPath());
    QCOMPARE(reread.ValueStored(path), stored);
    QCOMPARE(reread.ReadString(path, QString()), value);
    QCOMPARE(reread.ReadInteger(QStringLiteral("Probe"), 0), 1);
}

void TestIniStorage::firstWriteCreatesFolderAndFile()
{
    const QString folder = m_dir->filePath(QStringLiteral("config/quillpurse"));
    const QString fileName = folder + QStringLiteral("/quillpurse.ini");
    // Neither the file nor its folders exist yet.
    TIniStorage storage(fileName);

    QVERIFY(!storage.ValueStored(QStringLiteral("DB")));
    QCOMPARE(storage.ReadString(QStringLiteral("Backup\\Suffix"), QStringLiteral("_backup")),
             QStringLiteral("_backup"));
    QCOMPARE(storage.ReadInteger(QStringLiteral("DBFiles\\Count"), 0), 0);
    QCOMPARE(storage.ReadList(QStringLiteral("DBFiles"), [](int) { QFAIL("no registry entries expected"); }), 0);
    // Reading alone creates nothing on disk.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("config"))));

    // The first write creates the missing folders along with the file.
    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/x.qpdt"));
    QVERIFY(storage.Flush());
    QCOMPARE(Bytes(fileName), QByteArray("[DM]\nDB=/x.qpdt\n"));
    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/y.qpdt"));
    storage.WriteInteger(QStringLiteral("Backup\\Histories"), 2);
    QVERIFY(storage.Flush());
    // Each write replaced the file whole; no temporary file is left beside it.
    QCOMPARE(Entries(folder), QStringList{QStringLiteral("quillpurse.ini")});
    QCOMPARE(Bytes(fileName), QByteArray("[DM]\nDB=/y.qpdt\n\n[Backup]\nHistories=2\n"));
}

void TestIniStorage::writeClearsWhatAWriteCutShortLeft()
{
    // A write killed before its rename leaves its temporary file; files of
    // other names stay.
    WriteIni("[DM]\nDB=/x.qpdt\n");
    // Names that differ from the leftover pattern by one extra character, by suffix or by base
    // name must survive.
    const QStringList others{QStringLiteral("quillpurse.ini.bak"), QStringLiteral("quillpurse.ini.AbC1234"),
                             QStringLiteral("other.ini.AbC123")};
    // Only the added name, made of the settings file's name, a dot and six characters, is treated
    // as the leftover of a write cut short.
    for (const QString& name : others + QStringList{QStringLiteral("quillpurse.ini.AbC123")}) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[DM]\nDB=/half");
    }
    TIniStorage storage(IniPath());
    QCOMPARE(storage.ReadString(QStringLiteral("DB"), QString()), QStringLiteral("/x.qpdt"));

    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/y.qpdt"));
    QVERIFY(storage.Flush());
    QStringList expected = others + QStringList{QStringLiteral("quillpurse.ini")};
    expected.sort();
    // After the write, only that leftover is gone.
    QCOMPARE(Entries(m_dir->path()), expected);
    QCOMPARE(Bytes(IniPath()), QByteArray("[DM]\nDB=/y.qpdt\n"));
}

void TestIniStorage::failedWriteKeepsValuesInMemory()
{
    // A plain file where the settings folder should be: the folder cannot be made.
    const QString blocker = m_dir->filePath(QStringLiteral("config"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    // Every write to this path fails because the folder cannot be created.
    TIniStorage storage(blocker + QStringLiteral("/quillpurse/quillpurse.ini"));

    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/x.qpdt"));
    storage.WriteStringList(QStringLiteral("grCategories_sort"), {QStringLiteral("Aname")});
    // Flush reports the failure by returning false.
    QVERIFY(!storage.Flush());

    // The unwritten values stay readable from memory, the list's Count included.
    QCOMPARE(storage.ReadString(QStringLiteral("DB"), QString()), QStringLiteral("/x.qpdt"));
    QCOMPARE(storage.ReadInteger(QStringLiteral("grCategories_sort\\Count"), 0), 1);
    // The failed write creates nothing and leaves the blocking file's bytes untouched.
    QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("config")});
    QCOMPARE(Bytes(blocker), QByteArray("not a folder"));
}

void TestIniStorage::changesOfOneActionAreWrittenOnce()
{
    WriteIni("[DM]\nDB=/x.qpdt\n");
    const QByteArray before = Bytes(IniPath());
    TIniStorage storage(IniPath());

    // One action: a window saving its state writes some thirty keys.
    for (int i = 0; i < 30; ++i)
        storage.WriteInteger(QStringLiteral("fmMain\\Key%1").arg(i), i);
    storage.DeleteValue(QStringLiteral("fmMain\\Key0"));
    storage.WriteStringList(QStringLiteral("grTransactions_sort"), {QStringLiteral("Dtdate")});
    // Nothing is written while the action goes on...
    QCOMPARE(Bytes(IniPath()), before);
    // WriteCount counts the times the file has actually been written.
    QVERIFY(storage.HasUnwrittenChanges());
    QCOMPARE(storage.WriteCount(), 0);

    // ...and all of it once, when control is back in the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(storage.WriteCount(), 1);
    QVERIFY(!storage.HasUnwrittenChanges());
    const TIniStorage reread(IniPath());
    QVERIFY(!reread.ValueStored(QStringLiteral("fmMain\\Key0")));
    QCOMPARE(reread.ReadInteger(QStringLiteral("fmMain\\Key29"), 0), 29);
    QCOMPARE(reread.ReadString(QStringLiteral("grTransactions_sort\\Item0"), QString()), QStringLiteral("Dtdate"));

    // Values written again as they are change nothing and write nothing.
    storage.WriteInteger(QStringLiteral("fmMain\\Key29"), 29);
    QVERIFY(storage.Flush());
    QCoreApplication::processEvents();
    QCOMPARE(storage.WriteCount(), 1);

    // The next action is written once more; Flush writes at once, and the
    // write queued after it finds nothing left.
    storage.WriteInteger(QStringLiteral("fmMain\\Key29"), 30);
    QVERIFY(storage.Flush());
    // The write that Flush makes counts once, and the write still queued for the event loop finds
    // nothing left to write.
    QCOMPARE(storage.WriteCount(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(storage.WriteCount(), 2);
    QCOMPARE(TIniStorage(IniPath()).ReadInteger(QStringLiteral("fmMain\\Key29"), 0), 30);

    // What is left when the store goes is written then.
    {
        // Destroying a store with pending changes writes them at once.
        TIniStorage last(IniPath());
        last.WriteInteger(QStringLiteral("fmMain\\Key29"), 31);
    }
    QCOMPARE(TIniStorage(IniPath()).ReadInteger(QStringLiteral("fmMain\\Key29"), 0), 31);
    // That last write also leaves no temporary file behind.
    QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("quillpurse.ini")});
}

void TestIniStorage::failedWriteIsToldOnceUntilAWriteSucceeds()
{
    // A plain file where the settings folder should be: the folder cannot be made.
    const QString blocker = m_dir->filePath(QStringLiteral("config"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    const QString fileName = blocker + QStringLiteral("/quillpurse/quillpurse.ini");
    QStringList told;
    TIniStorage storage(fileName);
    // The handler receives the text of each failure the store reports.
    storage.SetWriteFailureHandler([&told](const QString& message) { told.append(message); });

    storage.WriteString(QStringLiteral("DB"), QStringLiteral("/x.qpdt"));
    // The write queued by WriteString runs from the event loop, fails, and reports once with the
    // file path in native separators.
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QDir::toNativeSeparators(fileName)), qPrintable(told.first()));
    QVERIFY(storage.HasUnwrittenChanges());
    // Every later action would fail alike: it is not told again...
    storage.WriteInteger(QStringLiteral("Backup\\Histories"), 2);
    QCoreApplication::processEvents();
    QVERIFY(!storage.Flush());
    QCOMPARE(told.size(), 1);

    // ...until the cause is gone: the values kept in memory go out then.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(storage.Flush());
    QVERIFY(!storage.HasUnwrittenChanges());
    QCOMPARE(Bytes(fileName), QByteArray("[DM]\nDB=/x.qpdt\n\n[Backup]\nHistories=2\n"));

    // A new failure is told again (a folder in the file's place, which even
    // the superuser cannot write over).
    QVERIFY(QFile::remove(fileName));
    // A folder where the file should be makes the next write fail in a new way after a success, so
    // it is reported again.
    QVERIFY(QDir().mkdir(fileName));
    storage.WriteInteger(QStringLiteral("Backup\\Histories"), 3);
    QVERIFY(!storage.Flush());
    QCOMPARE(told.size(), 2);
    // The value that failed to write still reads back from memory.
    QCOMPARE(storage.ReadInteger(QStringLiteral("Backup\\Histories"), 0), 3);
}

// QTEST_GUILESS_MAIN provides the QCoreApplication that processEvents and the queued writes need;
// the .moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestIniStorage)
#include "tst_inistorage.moc"
