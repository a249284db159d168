// Damaged and unusable budget files, opened the ways a user opens them: as
// the default file at start-up, and from the file manager while another
// budget is open. Each row runs in a child process with a time limit. Every
// one must end without a crash or a hang, tell the user what is wrong with
// which file, and leave the file's bytes (and its folder, and the settings)
// as they were.

#include "BadFiles.h"
#include "RowInChild.h"
#include "TBudgetFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Each value is one way the budget is spoiled or made unusable before it is opened, applied by the
// switch in openingABadFile. SoundAtUnusualPath leaves the file whole, so only its path is unusual
// and it must open.
enum class TDamage {
    Empty,
    RandomBytes,
    RandomPages,
    CutInHeader,
    CutAfterHeader,
    CutToOnePage,
    CutInHalf,
    CutInLastPage,
    DamagedPages,
    ForeignSqlite,
    MissingKeyColumn,
    WrongPassword,
    ReadOnlyFile,
    ReadOnlyFolder,
    Locked,
    DamagedAtUnusualPath,
    SoundAtUnusualPath,
};

// StartUp registers the file as the only and default budget. FileManager makes a second, sound
// budget the default and then switches to the file.
enum class TRoute { StartUp, FileManager };

/// How the user is told: a failure, a plain message, a question (answered
/// No), or nothing because the file opens.
enum class TTold { Error, Message, Question, Opens };

// Enough rows that the file has many pages, so cutting it by whole pages gives more than one page.
constexpr int Transactions = 600;
// Used only by the WrongPassword row.
const QByteArray Password("secret");

// Holds the file named by QP_HOLD_LOCK locked for writing, in the middle of a
// change, until its standard input closes: another program at work on it.
int HoldLock(const QString& path)
{
    // Runs in a second copy of this program, started with QP_HOLD_LOCK (see main), so the lock
    // belongs to another process than the one that opens the file.
    TDbConnection writer;
    writer.Open(path, {});
    // The exclusive transaction takes the write lock, and the insert that follows is never
    // committed.
    writer.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    writer.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Half done', 1)"));
    // The parent waits for this line before it opens the file. The flush is needed because stdout
    // here is a pipe and would otherwise stay buffered.
    std::printf("locked\n");
    std::fflush(stdout);
    // End of input comes when the parent closes its write channel, which it does after the module
    // is destroyed.
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

// For example, {home, path} with home as default gives DB=home and Count=2. It then gives
// [BudgetFile\0] for home and [BudgetFile\1] for budget.qpdt, whose alias is "budget" from
// completeBaseName.
QString SettingsText(const QStringList& files, const QString& defaultFile)
{
    QString text = QStringLiteral("[DM]\nDB=%1\n\n[DBFiles]\nCount=%2\n").arg(defaultFile).arg(files.size());
    for (int i = 0; i < files.size(); ++i)
        text += QStringLiteral("\n[BudgetFile\\%1]\nFileName=%2\nAlias=%3\n")
                    .arg(i)
                    .arg(files.at(i), QFileInfo(files.at(i)).completeBaseName());
    return text;
}

} // namespace

// QTest::addColumn and QFETCH need these types registered.
Q_DECLARE_METATYPE(TDamage)
Q_DECLARE_METATYPE(TRoute)
Q_DECLARE_METATYPE(TTold)

class TestBadFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points standard locations at test folders instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void openingABadFile_data()
    {
        QTest::addColumn<TDamage>("damage");
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<TTold>("told");
        QTest::addColumn<QString>("reason"); // in what the user is told, with the file's name

        struct TRow {
            const char* name;
            TDamage damage;
            TTold told;
            const char* reason;
        };
        // For each damage, the way the user is told and a part of the text that must appear. An
        // empty reason goes with Opens.
        const TRow rows[] = {
            {"empty, not made a budget", TDamage::Empty, TTold::Question, "is empty (0 bytes)"},
            {"random bytes", TDamage::RandomBytes, TTold::Error, "damaged or is not a budget file"},
            {"random whole pages, no password given", TDamage::RandomPages, TTold::Message,
             "protected by a password, and none was given"},
            {"cut inside the header", TDamage::CutInHeader, TTold::Error, "damaged"},
            {"cut after the header", TDamage::CutAfterHeader, TTold::Error, "damaged"},
            {"cut to its first page", TDamage::CutToOnePage, TTold::Error, "damaged"},
            {"cut in half", TDamage::CutInHalf, TTold::Error, "damaged"},
            {"cut inside its last page", TDamage::CutInLastPage, TTold::Error, "damaged"},
            {"pages overwritten", TDamage::DamagedPages, TTold::Error, "fails its integrity check"},
            {"another application's SQLite file", TDamage::ForeignSqlite, TTold::Error, "is not a budget file"},
            {"a budget without a key column", TDamage::MissingKeyColumn, TTold::Error, "has no column \"tid\""},
            {"wrong password, then none", TDamage::WrongPassword, TTold::Message, "none was given"},
            {"read-only file", TDamage::ReadOnlyFile, TTold::Error, "is read-only"},
            {"read-only folder", TDamage::ReadOnlyFolder, TTold::Error, "is read-only"},
            {"being written by another program", TDamage::Locked, TTold::Error, "in use by another program"},
            {"damaged, at a path with spaces and other letters", TDamage::DamagedAtUnusualPath, TTold::Error,
             "damaged"},
            {"sound, at a path with spaces and other letters", TDamage::SoundAtUnusualPath, TTold::Opens, ""},
        };
        // Every row is added once per route, under a tag such as "manager, cut in half".
        for (const auto& [route, routeName] :
             {std::pair{TRoute::StartUp, "start-up"}, {TRoute::FileManager, "manager"}})
            for (const TRow& row : rows)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(routeName), QString::fromUtf8(row.name))))
                    << row.damage << route << row.told << QString::fromUtf8(row.reason);
    }

    void openingABadFile()
    {
        // In the test program this runs the row in a child and returns. Everything below runs only
        // in that child.
        if (RunRowInChild())
            return;
        QFETCH(TDamage, damage);
        QFETCH(TRoute, route);
        QFETCH(TTold, told);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both rows that use the unusual path put spaces and non-ASCII letters in the folder and
        // in the file name.
        const bool unusual = damage == TDamage::DamagedAtUnusualPath || damage == TDamage::SoundAtUnusualPath;
        const QString folder =
            dir.filePath(unusual ? QStringLiteral("Ünïcødé Ordner/Haushalt 2026") : QStringLiteral("files"));
        QVERIFY(QDir().mkpath(folder));
        const QString path =
            QDir(folder).filePath(unusual ? QStringLiteral("mein Budget €.qpdt") : QStringLiteral("budget.qpdt"));
        const QString settings = dir.filePath(QStringLiteral("quillpurse.ini"));
        const QString home = dir.filePath(QStringLiteral("home.qpdt"));

        // The answers queued in the switch are consumed in order. Empty answers No to making a
        // budget, RandomPages gives no password, and WrongPassword gives a wrong one, then none.
        TScriptedDialogs dialogs;
        MakeBudget(path, Transactions);
        // The sound bytes every cut is taken from.
        const QByteArray sound = ReadAll(path);
        const int pageSize = PageSize(sound);
        switch (damage) {
        case TDamage::Empty:
            WriteAll(path, {});
            dialogs.yesNo.enqueue(false);
            break;
        case TDamage::RandomBytes:
            WriteAll(path, RandomBytes(3000));
            break;
        case TDamage::RandomPages:
            WriteAll(path, RandomBytes(8192));
            dialogs.passwords.enqueue(QString());
            break;
        case TDamage::CutInHeader:
            // Forty bytes end inside the 100-byte SQLite header. The next case keeps exactly the
            // header.
            WriteAll(path, sound.left(40));
            break;
        case TDamage::CutAfterHeader:
            WriteAll(path, sound.left(100));
            break;
        case TDamage::CutToOnePage:
        case TDamage::DamagedAtUnusualPath:
            WriteAll(path, sound.left(pageSize));
            break;
        case TDamage::CutInHalf:
            // Rounds down to a page boundary. With 409600 bytes and 4096-byte pages, 409600 / 2 /
            // 4096 * 4096 is 204800.
            WriteAll(path, sound.left(sound.size() / 2 / pageSize * pageSize));
            break;
        case TDamage::CutInLastPage:
            // Drops a third of a page, so the file ends in the middle of its last page.
            WriteAll(path, sound.left(sound.size() - pageSize / 3));
            break;
        case TDamage::DamagedPages:
            DamagePages(path);
            break;
        case TDamage::ForeignSqlite:
            QVERIFY(QFile::remove(path));
            MakeForeignDatabase(path, QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)"));
            break;
        case TDamage::MissingKeyColumn: {
            TDbConnection connection;
            // Opened without the schema step. The table is replaced by one without its key column,
            // so the file is still valid SQLite.
            connection.Open(path, {});
            connection.Execute(QStringLiteral("DROP TABLE transactions"));
            connection.Execute(QStringLiteral("CREATE TABLE transactions (tdate DATETIME, notes TEXT(255))"));
            break;
        }
        case TDamage::WrongPassword:
            QVERIFY(QFile::remove(path));
            MakeBudget(path, Transactions, Password);
            dialogs.passwords.enqueue(QStringLiteral("not it"));
            dialogs.passwords.enqueue(QString());
            break;
        case TDamage::ReadOnlyFile:
        case TDamage::ReadOnlyFolder:
        case TDamage::Locked:
        case TDamage::SoundAtUnusualPath:
            break;
        }
        // The home budget is needed only as the file that is open before the switch.
        if (route == TRoute::FileManager)
            MakeBudget(home, 10);
        WriteAll(settings,
                 (route == TRoute::StartUp ? SettingsText({path}, path) : SettingsText({home, path}, home)).toUtf8());

        // Owner and group may read the file but not write it.
        if (damage == TDamage::ReadOnlyFile)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The folder can be listed and entered, but no file can be made or removed in it.
        if (damage == TDamage::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Permission bits hold for a user, not for root.
        if (damage == TDamage::ReadOnlyFile || damage == TDamage::ReadOnlyFolder)
            QVERIFY(BecomeNobody(dir.path()));
        // Taken after damage and permissions are in place and before the program runs, so the
        // checks at the end see only what the program did.
        const QByteArray before = Digest(path);
        const QStringList entries = FileNames(folder);
        const QByteArray settingsBefore = ReadAll(settings);
        QProcess writer;
        // Opens the file only after the holder has printed "locked", so the lock is held the whole
        // time the program works on it.
        if (damage == TDamage::Locked) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QP_HOLD_LOCK"), path);
            writer.setProcessEnvironment(environment);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForReadyRead(30000));
            QCOMPARE(writer.readLine().trimmed(), QByteArray("locked"));
        }

        // Set before the module exists, as the message can come during DataModuleCreate.
        if (told == TTold::Error || told == TTold::Message)
            dialogs.expectMessage(reason);

        // The global dm points at this module for the row and is cleared at its end.
        Tdm module(settings);
        dm = &module;
        dialogs.RegisterWith(module);
        // Given an alias that differs from the one in the settings.
        const TBudgetFile bad{path, QStringLiteral("Budget")};
        if (route == TRoute::StartUp) {
            QVERIFY(module.DataModuleCreate());
            QCOMPARE(module.Connection().IsConnected(), told == TTold::Opens);
            // A file that did not open leads to the file manager.
            QCOMPARE(dialogs.fileManagerSelections.size(), told == TTold::Opens ? 0 : 1);
        } else {
            QVERIFY(module.DataModuleCreate());
            QCOMPARE(module.Connection().CurrentFileName(), home);
            QCOMPARE(module.Files().SwitchBudgetFile(&bad), told == TTold::Opens);
            // The budget that was open stays open when the other cannot be.
            QVERIFY(module.Connection().IsConnected());
            QCOMPARE(module.Connection().CurrentFileName(), told == TTold::Opens ? path : home);
        }
        // The module is destroyed before the lock is released, so the held lock covers the
        // program's whole run.
        module.DataModuleDestroy();
        if (damage == TDamage::Locked) {
            writer.closeWriteChannel();
            // The holder must have exited before the file's bytes are compared.
            QVERIFY(writer.waitForFinished(30000));
        }

        // Told what is wrong, naming the file.
        const QStringList told_ = told == TTold::Question ? dialogs.questions : dialogs.messages;
        // Question rows read the questions list and the others the messages. Every row that does
        // not open is told exactly once.
        QCOMPARE(told_.size(), told == TTold::Opens ? 0 : 1);
        if (told != TTold::Opens) {
            // The text must name the file with native separators and contain the reason.
            QVERIFY2(told_.first().contains(QDir::toNativeSeparators(path)) && told_.first().contains(reason),
                     qPrintable(told_.first()));
        }
        // Only Error rows show an error as well. Message and Question rows show none.
        QCOMPARE(dialogs.errors.size(), told == TTold::Error ? 1 : 0);
        // Nothing written: the file, its folder and the settings are as they were.
        QCOMPARE(Digest(path), before);
        // No file was left behind or removed in the folder.
        QCOMPARE(FileNames(folder), entries);
        // Only on the start-up route must the settings file stay byte for byte as it was.
        if (route == TRoute::StartUp)
            QCOMPARE(ReadAll(settings), settingsBefore);
        dm = nullptr;
    }
};

// With QP_HOLD_LOCK set, the process is the lock holder and runs no tests. Otherwise the tests
// run, and a child gets "function:tag" as its argument, so it runs just that row.
int main(int argc, char* argv[])
{
    if (const QString path = qEnvironmentVariable("QP_HOLD_LOCK"); !path.isEmpty())
        return HoldLock(path);
    QCoreApplication application(argc, argv);
    TestBadFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badfiles.moc"
