/*
 * Tests Tdm's register of budget files in its settings file, the choice made at startup,
 * switching, editing and restoring files, and the FileOps copy, move and tilde-name helpers.
 * TFilesFixture makes a temporary folder, can write a settings file there with "$DIR" filled in,
 * and builds a Tdm over that settings file that asks everything through scripted dialogs; the
 * dialogs record welcome modes, file manager selections, password prompts and messages.
 * initTestCase points HOME at a temporary folder of the run, so the documents folder and the trash
 * lie below it and are shared by every test and data row. Many checks compare the settings file
 * byte for byte, so the key order and layout Tdm writes are part of what is tested.
 */
#include "FileOps.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    // A missing or unreadable file reads as empty, so it cannot be told apart from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    // Parent folders are created first, so targets such as "backups/..." or "config/..." can be
    // written directly.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    // QVERIFY records the failure but returns only from this helper; the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/// A data module over a settings file in a temporary folder, without any
/// budget file chosen, asking through the scripted seam.
class TFilesFixture
{
public:
    // With no settings, no file is written, so the module starts with no settings file at all;
    // firstRun relies on this when it checks that a cancel writes nothing.
    explicit TFilesFixture(const QByteArray& settings = {})
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        settingsFile = dir.filePath(QStringLiteral("config/quillpurse.ini"));
        if (!settings.isEmpty())
            WriteAll(settingsFile, Expand(settings));
        module = std::make_unique<Tdm>(settingsFile);
        // Every prompt and message from the module goes to the scripted dialogs.
        module->SetDialogs(&dialogs);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    /// `text` with every "$DIR" replaced by the temporary folder.
    QByteArray Expand(const QByteArray& text) const { return QByteArray(text).replace("$DIR", dir.path().toUtf8()); }
    /// An empty budget database `name` in the folder; gives its path.
    QString MakeDatabase(const QString& name) const
    {
        const QString path = Path(name);
        // Creates an empty budget database file at the path, with no password.
        TDbConnection::CreateDatabase(path);
        return path;
    }
    TBudgetFile* Register(const QString& alias, const QString& fileName)
    {
        // Add makes the entry from the alias; file name and alias are then set on the returned
        // pointer.
        TBudgetFile* file = module->BudgetFiles.Add(alias);
        file->Alias = alias;
        file->FileName = fileName;
        return file;
    }
    QByteArray Settings() const { return ReadAll(settingsFile); }

    // Members are destroyed in reverse order, so the module goes first, while the dialogs it
    // points to and the folder holding its files still exist.
    QTemporaryDir dir;
    QString settingsFile;
    TScriptedDialogs dialogs;
    std::unique_ptr<Tdm> module;
};

} // namespace

class TestDmFiles : public QObject
{
    Q_OBJECT

private:
    // The user's home folder of this run: documents and trash live below it.
    QTemporaryDir m_home;

    QString Documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString TrashFiles() const
    {
        // This is the trash's file folder under the generic data location of this run, which with
        // HOME redirected lies below m_home.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // HOME is set before test mode and before any path lookup, so every standard location
        // resolves inside the temporary home.
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    void registryKeepsTheSettingsLayout()
    {
        // Entry 1 has no FileName and entry 2 has no Alias; the alias bytes spell a non-ASCII name
        // in UTF-8.
        TFilesFixture fixture("[DBFiles]\nCount=3\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[BudgetFile\\1]\nAlias=Lost\n\n"
                              "[BudgetFile\\2]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n");
        Tdm& module = *fixture.module;
        QVERIFY(module.LoadBudgetFiles());
        // The entry without a file name is dropped, yet its index still counts.
        QCOMPARE(module.BudgetFiles.Count(), 2);
        QCOMPARE(module.BudgetFiles.Objects(0)->Alias, QStringLiteral("Home"));
        // A missing alias is made from the entry's index in the settings, "File2", not from its
        // position in the list.
        QCOMPARE(module.BudgetFiles.Objects(1)->Alias, QStringLiteral("File2"));
        QCOMPARE(module.BudgetFiles.Objects(1)->FileName, fixture.Path(QStringLiteral("\u00e9t\u00e9.qpdt")));

        module.BudgetFiles.Delete(0);
        // Saving rewrites only Count and the sections up to it: section 0 now holds the former
        // entry 2 with its made-up alias, while sections 1 and 2 remain as they were.
        QVERIFY(module.SaveBudgetFiles());
        // Sections of the longer registry stay; only Count entries are read back.
        QCOMPARE(fixture.Settings(), fixture.Expand("[DBFiles]\nCount=1\n\n"
                                                    "[BudgetFile\\0]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n"
                                                    "Alias=File2\n\n"
                                                    "[BudgetFile\\1]\nAlias=Lost\n\n"
                                                    "[BudgetFile\\2]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n"));
        Tdm reread(fixture.settingsFile);
        reread.LoadBudgetFiles();
        // Only Count sections are read, so the leftover section 2 is not loaded again.
        QCOMPARE(reread.BudgetFiles.Count(), 1);
    }

    void findsCompareExactlyAndSkip()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        TBudgetFile* upper = fixture.Register(QStringLiteral("Home"), QStringLiteral("/b/Home.qpdt"));
        TBudgetFile* lower = fixture.Register(QStringLiteral("home"), QStringLiteral("/b/home.qpdt"));
        // Lookups by alias and by file name both match letter case exactly.
        QCOMPARE(module.FindFileByAlias(QStringLiteral("home")), lower);
        QCOMPARE(module.FindFileByName(QStringLiteral("/b/Home.qpdt")), upper);
        QVERIFY(!module.AliasUsed(QStringLiteral("HOME")));
        // The entry passed as second argument is left out of the search, so an entry never
        // collides with itself.
        QVERIFY(!module.AliasUsed(QStringLiteral("Home"), upper));
        QVERIFY(!module.FileNameUsed(QStringLiteral("/b/home.qpdt"), lower));
        // The name belongs to lower, so with upper left out it is still found as used.
        QVERIFY(module.FileNameUsed(QStringLiteral("/b/home.qpdt"), upper));
    }

    void defaultAlias_data()
    {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QString>("expected");
        // The base name is "My Finances"; a taken name gets a number from 2 upward.
        QTest::newRow("empty registry") << QStringList() << "My Finances";
        QTest::newRow("base taken") << QStringList{"Home", "My Finances"} << "My Finances 2";
        QTest::newRow("two taken in order") << QStringList{"My Finances", "My Finances 2"} << "My Finances 3";
        // One pass over the list in order, bumping the number on each match: "My Finances 2" does
        // not match the first candidate, then "My Finances" does, giving "My Finances 2", which is
        // returned although taken.
        QTest::newRow("single pass misses an earlier one")
            << QStringList{"My Finances 2", "My Finances"} << "My Finances 2";
        // Matching is case-sensitive, so a lower-case alias does not take the base name.
        QTest::newRow("letter case differs") << QStringList{"my finances"} << "My Finances";
    }

    void defaultAlias()
    {
        QFETCH(QStringList, aliases);
        QFETCH(QString, expected);
        TFilesFixture fixture;
        for (const QString& alias : aliases)
            fixture.Register(alias, fixture.Path(alias));
        QCOMPARE(fixture.module->DefaultAlias(), expected);
    }

    void firstRun_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("messages");
        QTest::newRow("cancelled") << int(TWelcomeChoice::None) << "new.qpdt" << false << false << 0;
        QTest::newRow("create") << int(TWelcomeChoice::Create) << "new.qpdt" << true << true << 0;
        QTest::newRow("use existing") << int(TWelcomeChoice::Use) << "old.qpdt" << true << true << 0;
        QTest::newRow("restore") << int(TWelcomeChoice::Restore) << "new.qpdt" << true << true << 0;
        // A failed creation still counts as chosen; opening then finds no file.
        QTest::newRow("create fails") << int(TWelcomeChoice::Create) << "missing/new.qpdt" << true << false << 1;
    }

    void firstRun()
    {
        QFETCH(int, choice);
        QFETCH(QString, target);
        QFETCH(bool, chosen);
        QFETCH(bool, connected);
        QFETCH(int, messages);
        TFilesFixture fixture;
        fixture.MakeDatabase(QStringLiteral("old.qpdt"));
        const QString backup = fixture.MakeDatabase(QStringLiteral("backup.qpdt"));
        const QString fileName = fixture.Path(target);
        // The welcome dialog is scripted to fill in the file, its alias and the backup, and to
        // return this row's choice.
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString& backupFileName, TWelcomeMode) {
            file.FileName = fileName;
            file.Alias = QStringLiteral("Home");
            backupFileName = backup;
            return TWelcomeChoice(choice);
        };

        if (messages > 0)
            fixture.dialogs.expectMessage(QStringLiteral("unable to open"));
        // DataModuleCreate returns whether a file was chosen, not whether it opened.
        QCOMPARE(fixture.module->DataModuleCreate(), chosen);
        QCOMPARE(fixture.dialogs.welcomeModes, QList<TWelcomeMode>{TWelcomeMode::FirstRun});
        // A chosen file that does not open leads on to the file manager.
        QCOMPARE(fixture.dialogs.fileManagerSelections.size(), chosen && !connected ? 1 : 0);
        QCOMPARE(fixture.dialogs.messages.size(), messages);
        QCOMPARE(fixture.module->IsConnected(), connected);
        if (!chosen) {
            QVERIFY(!fixture.module->CurrentFile());
            // A cancelled first run writes no settings file.
            QVERIFY(!QFile::exists(fixture.settingsFile));
            return;
        }
        QCOMPARE(fixture.module->CurrentFileName(), fileName);
        // The settings file is written with its sections in key order, BudgetFile\0, then DBFiles,
        // then DM, and the chosen file becomes the default under DM/DB.
        QCOMPARE(fixture.Settings(), "[BudgetFile\\0]\nFileName=" + fileName.toUtf8() +
                                         "\nAlias=Home\n\n"
                                         "[DBFiles]\nCount=1\n\n"
                                         "[DM]\nDB=" +
                                         fileName.toUtf8() + "\n");
    }

    void defaultFileMissing_data()
    {
        QTest::addColumn<QByteArray>("defaultKey");
        QTest::addColumn<int>("pick"); // row the user opens in the manager, -1: closes it
        // The default names a file that is not there, so the module falls back to the file
        // manager.
        QTest::newRow("default deleted, second opened") << QByteArray("DB=$DIR/gone.qpdt\n") << 1;
        QTest::newRow("default deleted, manager closed") << QByteArray("DB=$DIR/gone.qpdt\n") << -1;
        QTest::newRow("no default, first opened") << QByteArray() << 0;
    }

    void defaultFileMissing()
    {
        QFETCH(QByteArray, defaultKey);
        QFETCH(int, pick);
        TFilesFixture fixture("[DBFiles]\nCount=2\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/a.qpdt\nAlias=A\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/b.qpdt\nAlias=B\n\n"
                              "[DM]\n" +
                              defaultKey);
        fixture.MakeDatabase(QStringLiteral("a.qpdt"));
        fixture.MakeDatabase(QStringLiteral("b.qpdt"));
        const QByteArray settings = fixture.Settings();
        // The file manager is scripted to open the pick-th registered file, or to close when pick
        // is negative.
        fixture.dialogs.showFileManager = [pick](Tdm& module, const TBudgetFile*) {
            return pick < 0 ? nullptr : module.BudgetFiles.Objects(pick);
        };

        QCOMPARE(fixture.module->DataModuleCreate(), pick >= 0);
        // The manager is opened once, with no file selected beforehand; the welcome dialog is
        // never shown.
        QCOMPARE(fixture.dialogs.fileManagerSelections, QStringList{QString()});
        QVERIFY(fixture.dialogs.welcomeModes.isEmpty());
        QCOMPARE(fixture.module->IsConnected(), pick >= 0);
        if (pick >= 0)
            QCOMPARE(fixture.module->CurrentFile()->Alias, pick == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        // The choice is not made the default, and nothing else is written.
        QCOMPARE(fixture.Settings(), settings);
    }

    void defaultFileExists_data()
    {
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("count");
        // A default that is already registered opens under its own alias, and the register stays
        // at two entries.
        QTest::newRow("registered") << "home.qpdt"
                                    << "Home" << 2;
        // A default missing from the register is added at its end with DefaultAlias; "My Finances"
        // is taken, so it becomes "My Finances 2" and the count rises to 3.
        QTest::newRow("unregistered") << "found.qpdt"
                                      << "My Finances 2" << 3;
    }

    void defaultFileExists()
    {
        QFETCH(QString, defaultName);
        QFETCH(QString, alias);
        QFETCH(int, count);
        TFilesFixture fixture("[DBFiles]\nCount=2\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/other.qpdt\nAlias=My Finances\n\n"
                              "[DM]\nDB=$DIR/" +
                              defaultName.toUtf8() + "\n");
        // Only the default file is created; the other registered files do not need to exist.
        fixture.MakeDatabase(defaultName);

        QVERIFY(fixture.module->DataModuleCreate());
        QVERIFY(fixture.dialogs.fileManagerSelections.isEmpty());
        QVERIFY(fixture.dialogs.welcomeModes.isEmpty());
        QVERIFY(fixture.module->IsConnected());
        QCOMPARE(fixture.module->CurrentFile()->Alias, alias);
        QCOMPARE(fixture.module->CurrentFileName(), fixture.Path(defaultName));
        Tdm reread(fixture.settingsFile);
        reread.LoadBudgetFiles();
        QCOMPARE(reread.BudgetFiles.Count(), count);
        // With three entries the added default is last; otherwise the last is still the second
        // registered file.
        const QString last = count == 3 ? defaultName : QStringLiteral("other.qpdt");
        QCOMPARE(reread.BudgetFiles.Objects(count - 1)->FileName, fixture.Path(last));
    }

    void switchAsksEachFilesPassword()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        TBudgetFile* first = fixture.Register(QStringLiteral("First"), fixture.MakeDatabase("a.qpdt"));
        TBudgetFile* second = fixture.Register(QStringLiteral("Second"), fixture.MakeDatabase("b.qpdt"));
        // Both files share a password, but the module still asks once for each file it switches
        // to.
        TDbConnection::ChangePassword(first->FileName, {}, "pw");
        TDbConnection::ChangePassword(second->FileName, {}, "pw");
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));

        QVERIFY(module.SwitchBudgetFile(first));
        QCOMPARE(fixture.dialogs.passwordPrompts, 1);
        QVERIFY(module.SwitchBudgetFile(second));
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
        QVERIFY(module.IsCurrentFile(second));
        QVERIFY(!module.IsCurrentFile(first));
        Tdm reread(fixture.settingsFile);
        reread.LoadBudgetFiles();
        // Switching saves the register, so a fresh module reads both entries back.
        QCOMPARE(reread.BudgetFiles.Count(), 2);

        // Removing the open file's entry leaves the current file intact.
        const QString fileName = second->FileName;
        module.BudgetFiles.Delete(1);
        QCOMPARE(module.CurrentFileName(), fileName);
        QCOMPARE(module.CurrentFile()->Alias, QStringLiteral("Second"));
        QVERIFY(module.IsConnected());
    }

    void editingTheOpenFilesEntryUpdatesTheCurrentFile()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        TBudgetFile* entry = fixture.Register(QStringLiteral("Home"), fixture.MakeDatabase("home.qpdt"));
        QVERIFY(module.SwitchBudgetFile(entry));
        // The scripted dialog renames whatever entry it is handed and confirms with Use.
        fixture.dialogs.showWelcome = [](TBudgetFile& file, QString&, TWelcomeMode) {
            file.Alias = QStringLiteral("Household");
            return TWelcomeChoice::Use;
        };
        QVERIFY(module.EditBudgetFile(*entry, TWelcomeMode::Edit));
        // The edited entry is the open file, so the current file takes the new alias.
        QCOMPARE(module.CurrentFile()->Alias, QStringLiteral("Household"));

        // Editing another entry leaves the current file alone.
        TBudgetFile* other = fixture.Register(QStringLiteral("Other"), fixture.MakeDatabase("other.qpdt"));
        QVERIFY(module.EditBudgetFile(*other, TWelcomeMode::Edit));
        QCOMPARE(module.CurrentFile()->Alias, QStringLiteral("Household"));
        // The scripted dialog renamed this entry as well; only the current file is left unchanged.
        QCOMPARE(other->Alias, QStringLiteral("Household"));
    }

    void restore_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("leftovers");
        QTest::addColumn<bool>("backupExists");
        QTest::addColumn<bool>("restored");
        // The target is replaced whether or not it exists, and a stale journal or tilde files left
        // from an earlier attempt do not block the restore; only a missing backup makes it fail.
        QTest::newRow("target missing") << false << false << false << true << true;
        QTest::newRow("target replaced") << true << false << false << true << true;
        QTest::newRow("stale journal") << true << true << false << true << true;
        QTest::newRow("journal without target") << false << true << false << true << true;
        QTest::newRow("leftovers of an earlier attempt") << true << false << true << true << true;
        QTest::newRow("backup missing") << true << false << false << false << false;
    }

    void restore()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, journal);
        QFETCH(bool, leftovers);
        QFETCH(bool, backupExists);
        QFETCH(bool, restored);
        TFilesFixture fixture;
        const QString target = fixture.Path(QStringLiteral("budget.qpdt"));
        const QString backup = fixture.Path(QStringLiteral("backups/budget_backup.qpdt"));
        // Each row's replaced file has contents of its own, to be found in the shared trash.
        const QByteArray old = "replaced in " + QByteArray(QTest::currentDataTag());
        if (targetExists)
            WriteAll(target, old);
        if (journal)
            WriteAll(target + "-journal", "hot journal");
        if (leftovers) {
            WriteAll(fixture.Path(QStringLiteral("budget.~qpdt")), "side");
            WriteAll(fixture.Path(QStringLiteral("budget.~qpdt_")), "incoming");
        }
        if (backupExists)
            WriteAll(backup, "backup copy");

        QCOMPARE(fixture.module->RestoreDatabase(backup, target), restored);
        // On failure the target keeps its old bytes; in the failing row the target exists, so old
        // is what it holds.
        QCOMPARE(ReadAll(target), restored ? QByteArray("backup copy") : old);
        if (!restored)
            return;
        // A successful restore removes the old journal and both tilde files.
        QVERIFY(!QFile::exists(target + "-journal"));
        QVERIFY(!QFile::exists(fixture.Path(QStringLiteral("budget.~qpdt"))));
        QVERIFY(!QFile::exists(fixture.Path(QStringLiteral("budget.~qpdt_"))));
        int trashed = 0;
        for (QDirIterator it(TrashFiles(), QDir::Files); it.hasNext();)
            trashed += ReadAll(it.next()) == old ? 1 : 0;
        // A replaced target goes to the trash, not away; when there was no target, nothing of this
        // row is found there.
        QCOMPARE(trashed, targetExists ? 1 : 0);
    }

    void failedRestoreIsReported()
    {
        TFilesFixture fixture;
        const QString target = fixture.MakeDatabase(QStringLiteral("budget.qpdt"));
        const QString missing = fixture.Path(QStringLiteral("backups/gone.qpdt"));
        // The edit dialog is scripted to ask for a restore from a backup that does not exist.
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString& backupFileName, TWelcomeMode) {
            file.FileName = target;
            file.Alias = QStringLiteral("Home");
            backupFileName = missing;
            return TWelcomeChoice::Restore;
        };
        fixture.dialogs.expectMessage(QStringLiteral("The database was not restored."));
        TBudgetFile file;
        fixture.module->EditBudgetFile(file, TWelcomeMode::Edit);
        // The message names the backup path that failed, and the target file remains.
        QVERIFY(fixture.dialogs.messages.last().contains(missing));
        QVERIFY(QFile::exists(target));
    }

    void restoreClosesOnlyTheOpenTarget()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        const TBudgetFile* open = fixture.Register(QStringLiteral("Open"), fixture.MakeDatabase("open.qpdt"));
        const QString other = fixture.MakeDatabase(QStringLiteral("other.qpdt"));
        const QString backup = fixture.MakeDatabase(QStringLiteral("backup.qpdt"));
        QVERIFY(module.SwitchBudgetFile(open));

        // Restoring onto a file other than the open one leaves the connection as it is.
        QVERIFY(module.RestoreDatabase(backup, other));
        QVERIFY(module.IsConnected());
        QVERIFY(module.RestoreDatabase(backup, open->FileName));
        // Restoring onto the open file closes it first, so afterwards the module is not connected.
        QVERIFY(!module.IsConnected());
        QCOMPARE(ReadAll(open->FileName), ReadAll(backup));
    }

    void tildeName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The tilde goes in front of the last extension only.
        QTest::newRow("extension") << "/data/home.qpdt"
                                   << "/data/home.~qpdt";
        QTest::newRow("last extension") << "/data/home.2024.mdb"
                                        << "/data/home.2024.~mdb";
        // With no extension, ".~" is appended.
        QTest::newRow("no extension") << "/data/home"
                                      << "/data/home.~";
        // A dot in a folder name is not an extension.
        QTest::newRow("dot in the folder only") << "/da.ta/home"
                                                << "/da.ta/home.~";
    }

    void tildeName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QCOMPARE(FileOps::TildeName(fileName), expected);
    }

    void fileHelpers_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("intoFolder");
        QTest::addColumn<bool>("done");
        QTest::newRow("copy") << false << false << false << false << true;
        // When the target is a folder, the file is written into it under the source's name.
        QTest::newRow("copy into a folder keeps the name") << false << false << false << true << true;
        // Without replace, an existing target is kept and the call returns false.
        QTest::newRow("copy refuses to overwrite") << false << false << true << false << false;
        QTest::newRow("copy overwrites") << false << true << true << false << true;
        QTest::newRow("move") << true << false << false << false << true;
        QTest::newRow("move refuses to replace") << true << false << true << false << false;
        QTest::newRow("move replaces") << true << true << true << false << true;
    }

    void fileHelpers()
    {
        QFETCH(bool, move);
        QFETCH(bool, replace);
        QFETCH(bool, targetExists);
        QFETCH(bool, intoFolder);
        QFETCH(bool, done);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.qpdt"));
        const QString folder = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = intoFolder ? folder : dir.filePath(QStringLiteral("b.qpdt"));
        // written is where the result should appear: inside the folder, or the target path itself.
        const QString written = intoFolder ? QDir(folder).filePath(QStringLiteral("a.qpdt")) : target;
        WriteAll(source, "source");
        if (targetExists)
            WriteAll(target, "target");

        QCOMPARE(move ? FileOps::Move(source, target, replace) : FileOps::Copy(source, target, replace), done);
        QCOMPARE(ReadAll(written), done ? QByteArray("source") : QByteArray("target"));
        // The source is gone only after a successful move; a copy or a refused move leaves it.
        QCOMPARE(QFile::exists(source), !(move && done));
    }

    void defaultDatabaseName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected"); // below the documents folder
        // Names are tried in Documents: quillpurse.qpdt first, then quillpurse2, quillpurse3 and
        // so on.
        QTest::newRow("free") << QStringList() << int(TWelcomeMode::Add) << "quillpurse.qpdt";
        // In first-run mode the base name is returned even when that file exists.
        QTest::newRow("first run takes the first whatever exists")
            << QStringList{"quillpurse.qpdt"} << int(TWelcomeMode::FirstRun) << "quillpurse.qpdt";
        // A name counts as taken if a file with either extension exists, so quillpurse2.mdb pushes
        // the result to 3, which is always given with .qpdt.
        QTest::newRow("both extensions count")
            << QStringList{"quillpurse.qpdt", "quillpurse2.mdb"} << int(TWelcomeMode::Add) << "quillpurse3.qpdt";
        QStringList all{"quillpurse.qpdt"};
        for (int n = 2; n <= 999; ++n)
            all.append(QStringLiteral("quillpurse%1.mdb").arg(n));
        // With the base and 2 to 999 taken, the next number, 1000, is used.
        QTest::newRow("all 999 taken") << all << int(TWelcomeMode::Edit) << "quillpurse1000.qpdt";
    }

    void defaultDatabaseName()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        // The home folder lasts across rows, so Documents is cleared and recreated for each one.
        QDir(Documents()).removeRecursively();
        QVERIFY(QDir().mkpath(Documents()));
        for (const QString& name : existing)
            WriteAll(QDir(Documents()).filePath(name), {});
        QCOMPARE(Tdm::DefaultDatabaseName(TWelcomeMode(mode)), QDir(Documents()).filePath(expected));
    }

    void defaultDatabaseNameWithoutDocumentsFolder()
    {
        QDir(Documents()).removeRecursively();
        // Without a Documents folder, the name is placed in the home folder.
        QCOMPARE(Tdm::DefaultDatabaseName(TWelcomeMode::FirstRun), m_home.filePath(QStringLiteral("quillpurse.qpdt")));
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestDmFiles)
#include "tst_dmfiles.moc"
