/*
 * Exercises the budget-file registry, the start-up choice of a file, editing and switching
 * entries, restoring from backup copies, and the FileOps helpers, each against real files in
 * temporary folders. TFilesFixture builds a Tdm over a settings file that it may seed. It
 * registers TScriptedDialogs so that lambdas and queues answer the module's questions, and the
 * dialogs record what was shown. Tests seed settings and databases, call DataModuleCreate or a
 * Files or Maintenance action, then compare the connection, the recorded dialogs and the settings
 * text. Many finish with a second Tdm over the same settings to see what the next start reads.
 */
#include "FileOps.h"
#include "TApplicationSchema.h"
#include "TDbTransaction.h"
#include "TSQLiteDBSchema.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

/// A data module over a settings file in a temporary folder, without any
/// budget file chosen, asking through the scripted seam.
class TFilesFixture
{
public:
    // The settings file is seeded only when text is given, so fixtures built without settings have
    // no settings file at all, which the failed first-run rows check. The module is built after
    // the write so that it reads the seeded text, and the dialogs are hooked to it before any test
    // calls into it.
    explicit TFilesFixture(const QByteArray& settings = {})
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        // Each fixture's settings live in a subfolder of its own temporary folder, so no two rows
        // or tests share a registry or a default file.
        settingsFile = dir.filePath(QStringLiteral("config/quillpurse.ini"));
        if (!settings.isEmpty())
            WriteAll(settingsFile, Expand(settings));
        module = std::make_unique<Tdm>(settingsFile);
        dialogs.RegisterWith(*module);
    }

    // Names with a slash, such as "missing/new.qpdt", reach a subfolder of the temporary folder
    // that may not exist, which some rows rely on.
    QString Path(const QString& name) const { return dir.filePath(name); }
    /// `text` with every "$DIR" replaced by the temporary folder.
    QByteArray Expand(const QByteArray& text) const { return QByteArray(text).replace("$DIR", dir.path().toUtf8()); }
    /// An empty budget database `name` in the folder; gives its path.
    QString MakeDatabase(const QString& name) const
    {
        const QString path = Path(name);
        // CreateDatabase gives a database without the application schema; tests use it bare where
        // an empty or foreign database is wanted, and MakeBudget builds on it.
        TDbConnection::CreateDatabase(path);
        return path;
    }
    /// A budget database `name` at the current schema, with one category; gives its path.
    QString MakeBudget(const QString& name, const QByteArray& password = {}) const
    {
        const QString path = MakeDatabase(name);
        {
            // The connection sits in its own block so that it is closed before the password is set
            // on the file below.
            TDbConnection connection;
            connection.Open(path, {});
            // Synchronize brings the bare database up to the application's schema; the inserted
            // category gives the budget a row of content beyond its empty tables.
            TSQLiteDBSchema(connection).Synchronize(TApplicationSchema());
            connection.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Rent', 1)"));
        }
        // An empty password leaves the file unprotected; otherwise ChangePassword takes it from no
        // password to the one given.
        if (!password.isEmpty())
            TDbConnection::ChangePassword(path, {}, password);
        return path;
    }
    /// A text file `name` of whole pages; gives its path.
    QString MakeTextFile(const QString& name) const
    {
        const QString path = Path(name);
        // Worked size: the header is 18 bytes and one row is 24, so 42 bytes; repeated 100 times
        // that is 4200 bytes, cut to exactly 4096, so the last row is partial.
        WriteAll(path, QByteArray("Date,Payee,Amount\n2024-01-02,Bakery,-4.50\n").repeated(100).left(4096));
        return path;
    }
    TBudgetFile* Register(const QString& alias, const QString& fileName)
    {
        // Register changes only the in-memory registry; nothing reaches the settings file until
        // some later call saves the registry.
        TBudgetFile* file = module->FileRegistry().BudgetFiles.Add(alias);
        file->Alias = alias;
        file->FileName = fileName;
        return file;
    }
    // Reads the raw text of the settings file, so tests can compare the exact layout, including
    // section order and leftover sections.
    QByteArray Settings() const { return ReadAll(settingsFile); }

    // Members are destroyed in reverse order, so the module goes first, then the dialogs it was
    // registered with, and the folder holding its files goes last.
    QTemporaryDir dir;
    QString settingsFile;
    TScriptedDialogs dialogs;
    std::unique_ptr<Tdm> module;
};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies rows that the slot of the
// same name without the suffix reads with QFETCH, running once per row.
class TestBudgetFiles : public QObject
{
    Q_OBJECT

private:
    // The user's home folder of this run: documents and trash live below it.
    QTemporaryDir m_home;

    // The documents folder below the run's HOME, where DefaultDatabaseName is expected to place
    // new names; tests remove and re-create it themselves.
    QString Documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    // With test mode on, GenericDataLocation is a test-only folder; the restore test counts files
    // in Trash/files below it, a folder that collects files from every row.
    QString TrashFiles() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // HOME is set before test mode and before any path lookup, so QStandardPaths resolves the
        // documents folder and the test data folder below m_home rather than the real home.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    void registryKeepsTheSettingsLayout()
    {
        // Entry 1 has no FileName and entry 2 has no Alias; entry 2's name is non-ASCII, written
        // here as UTF-8 bytes and matched below against the same name as a QString literal.
        TFilesFixture fixture("[DBFiles]\nCount=3\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[BudgetFile\\1]\nAlias=Lost\n\n"
                              "[BudgetFile\\2]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n");
        Tdm& module = *fixture.module;
        QVERIFY(module.FileRegistry().LoadBudgetFiles());
        // The entry without a file name is dropped, yet its index still counts.
        QCOMPARE(module.FileRegistry().BudgetFiles.Count(), 2);
        QCOMPARE(module.FileRegistry().BudgetFiles.Objects(0)->Alias, QStringLiteral("Home"));
        // Entry 2 had no alias, so it is given one from its section index: section 2 gives
        // "File2", not "File1" after the dropped entry.
        QCOMPARE(module.FileRegistry().BudgetFiles.Objects(1)->Alias, QStringLiteral("File2"));
        QCOMPARE(module.FileRegistry().BudgetFiles.Objects(1)->FileName,
                 fixture.Path(QStringLiteral("\u00e9t\u00e9.qpdt")));

        // Deleting entry 0 leaves one entry, so the save writes Count=1 and rewrites section 0
        // with the remaining entry's file name and alias.
        module.FileRegistry().BudgetFiles.Delete(0);
        QVERIFY(module.FileRegistry().SaveBudgetFiles());
        // Sections of the longer registry stay; only Count entries are read back.
        QCOMPARE(fixture.Settings(), fixture.Expand("[DBFiles]\nCount=1\n\n"
                                                    "[BudgetFile\\0]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n"
                                                    "Alias=File2\n\n"
                                                    "[BudgetFile\\1]\nAlias=Lost\n\n"
                                                    "[BudgetFile\\2]\nFileName=$DIR/\xc3\xa9t\xc3\xa9.qpdt\n"));
        // A fresh module over the same file reads only Count entries, so the stale sections 1 and
        // 2 add nothing.
        Tdm reread(fixture.settingsFile);
        reread.FileRegistry().LoadBudgetFiles();
        QCOMPARE(reread.FileRegistry().BudgetFiles.Count(), 1);
    }

    void findsCompareExactlyAndSkip()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        // Two entries differ only in letter case, so each lookup below shows whether it compares
        // case-sensitively.
        TBudgetFile* upper = fixture.Register(QStringLiteral("Home"), QStringLiteral("/b/Home.qpdt"));
        TBudgetFile* lower = fixture.Register(QStringLiteral("home"), QStringLiteral("/b/home.qpdt"));
        // Each find returns the entry that matches exactly, not the first one that matches when
        // case is ignored.
        QCOMPARE(module.FileRegistry().FindFileByAlias(QStringLiteral("home")), lower);
        QCOMPARE(module.FileRegistry().FindFileByName(QStringLiteral("/b/Home.qpdt")), upper);
        // "HOME" matches no alias exactly, so it counts as free.
        QVERIFY(!module.FileRegistry().AliasUsed(QStringLiteral("HOME")));
        // The second argument is an entry to leave out of the check: "Home" belongs only to upper,
        // so leaving upper out makes it free.
        QVERIFY(!module.FileRegistry().AliasUsed(QStringLiteral("Home"), upper));
        // The same rule holds for file names: lower alone has this name, so leaving it out gives
        // false, while leaving out upper still finds lower.
        QVERIFY(!module.FileRegistry().FileNameUsed(QStringLiteral("/b/home.qpdt"), lower));
        QVERIFY(module.FileRegistry().FileNameUsed(QStringLiteral("/b/home.qpdt"), upper));
    }

    void defaultAlias_data()
    {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QString>("expected");
        // Worked rows: with no entries the base alias is free; with "Home" and the base taken, the
        // first numbered alias, 2, comes next.
        QTest::newRow("empty registry") << QStringList() << "My Finances";
        QTest::newRow("base taken") << QStringList{"Home", "My Finances"} << "My Finances 2";
        QTest::newRow("two taken in order") << QStringList{"My Finances", "My Finances 2"} << "My Finances 3";
        // Never one that is taken, whatever the order of the registry.
        QTest::newRow("taken ones in another order") << QStringList{"My Finances 2", "My Finances"} << "My Finances 3";
        // Only an exact match blocks an alias, so a registered "my finances" leaves the base free.
        QTest::newRow("letter case differs") << QStringList{"my finances"} << "My Finances";
    }

    void defaultAlias()
    {
        QFETCH(QStringList, aliases);
        QFETCH(QString, expected);
        TFilesFixture fixture;
        // Each alias is registered with a file of the same name, so file names never clash within
        // a row.
        for (const QString& alias : aliases)
            fixture.Register(alias, fixture.Path(alias));
        QCOMPARE(fixture.module->FileRegistry().DefaultAlias(), expected);
    }

    void firstRun_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("message"); // the reason a choice failed; empty: it did not
        // Each row gives the button the dialog returns, the target and backup names in the
        // fixture's folder (empty meaning none), and the alias typed.
        QTest::newRow("cancelled") << int(TWelcomeChoice::None) << "new.qpdt"
                                   << "Home"
                                   << "backup.qpdt"
                                   << "";
        QTest::newRow("create") << int(TWelcomeChoice::Create) << "new.qpdt"
                                << "Home"
                                << "backup.qpdt"
                                << "";
        QTest::newRow("use existing") << int(TWelcomeChoice::Use) << "old.qpdt"
                                      << "Home"
                                      << "backup.qpdt"
                                      << "";
        QTest::newRow("restore") << int(TWelcomeChoice::Restore) << "new.qpdt"
                                 << "Home"
                                 << "backup.qpdt"
                                 << "";
        // A failure is told, nothing is registered or made the default, and
        // the dialog comes back (where the user leaves this time).
        QTest::newRow("create in a missing folder") << int(TWelcomeChoice::Create) << "missing/new.qpdt"
                                                    << "Home"
                                                    << "backup.qpdt"
                                                    << "does not exist";
        QTest::newRow("use a missing file") << int(TWelcomeChoice::Use) << "gone.qpdt"
                                            << "Home"
                                            << "backup.qpdt"
                                            << "does not exist";
        // text.qpdt is the 4096-byte text file, so a file that exists but is no database is
        // refused.
        QTest::newRow("use a text file") << int(TWelcomeChoice::Use) << "text.qpdt"
                                         << "Home"
                                         << "backup.qpdt"
                                         << "damaged or is not a budget file";
        // Restoring from the text file, or from no backup at all, fails before anything is
        // registered or opened.
        QTest::newRow("restore from a text file") << int(TWelcomeChoice::Restore) << "new.qpdt"
                                                  << "Home"
                                                  << "text.qpdt"
                                                  << "The budget file was not restored.";
        QTest::newRow("restore without a backup copy") << int(TWelcomeChoice::Restore) << "new.qpdt"
                                                       << "Home"
                                                       << ""
                                                       << "The budget file was not restored.";
        // An empty alias or an empty file name is refused with the same message, whichever of the
        // two is missing.
        QTest::newRow("empty alias") << int(TWelcomeChoice::Create) << "new.qpdt"
                                     << ""
                                     << "backup.qpdt"
                                     << "needs a file name and an alias";
        QTest::newRow("empty file name") << int(TWelcomeChoice::Create) << ""
                                         << "Home"
                                         << "backup.qpdt"
                                         << "needs a file name and an alias";
    }

    void firstRun()
    {
        QFETCH(int, choice);
        QFETCH(QString, target);
        QFETCH(QString, alias);
        QFETCH(QString, backup);
        QFETCH(QString, message);
        TFilesFixture fixture;
        // Every row gets the same three files: old.qpdt as an empty database to use, backup.qpdt
        // as a budget to restore from, and text.qpdt as a non-database.
        fixture.MakeDatabase(QStringLiteral("old.qpdt"));
        fixture.MakeBudget(QStringLiteral("backup.qpdt"));
        fixture.MakeTextFile(QStringLiteral("text.qpdt"));
        // Empty names stay empty QStrings rather than becoming the folder path, so the
        // empty-file-name row really passes no name.
        const QString fileName = target.isEmpty() ? QString() : fixture.Path(target);
        const QString backupName = backup.isEmpty() ? QString() : fixture.Path(backup);
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString& backupFileName, TWelcomeMode) {
            // By this point welcomeModes already holds the current showing, as the expected count
            // of two shows, so a size above one means the dialog has come back after a failure.
            if (fixture.dialogs.welcomeModes.size() > 1)
                return TWelcomeChoice::None; // shown again after a failure: the user leaves
            file.FileName = fileName;
            file.Alias = alias;
            backupFileName = backupName;
            return TWelcomeChoice(choice);
        };
        const bool failed = !message.isEmpty();
        // Worked cases: "cancelled" returns None, so nothing is chosen; "create in a missing
        // folder" carries a message, so it fails; only create, use existing and restore open a
        // file.
        const bool chosen = choice != int(TWelcomeChoice::None) && !failed;
        if (failed)
            fixture.dialogs.expectMessage(message);

        QCOMPARE(fixture.module->DataModuleCreate(), chosen);
        // A failure brings the dialog back once, and there the lambda leaves, so failing rows see
        // two showings and the others see one.
        QCOMPARE(fixture.dialogs.welcomeModes.size(), failed ? 2 : 1);
        // First run never goes to the file manager, whatever the choice or outcome.
        QVERIFY(fixture.dialogs.fileManagerSelections.isEmpty());
        QCOMPARE(fixture.dialogs.messages.size(), failed ? 1 : 0);
        QCOMPARE(fixture.dialogs.errors.size(), failed ? 1 : 0);
        QCOMPARE(fixture.module->Connection().IsConnected(), chosen);
        if (!chosen) {
            QVERIFY(!fixture.module->Connection().CurrentFile());
            // A cancelled or failed first run writes no settings file at all.
            QVERIFY(!QFile::exists(fixture.settingsFile));
            // Only rows that target new.qpdt must leave no file behind; the other targets existed
            // before the run or lie in a folder that does not exist.
            QVERIFY(fileName.isEmpty() || target != "new.qpdt" || !QFile::exists(fileName));
            return;
        }
        QCOMPARE(fixture.module->Connection().CurrentFileName(), fileName);
        // The saved text holds the one entry, a count of one and the DM default naming the chosen
        // file; the alias is Home because each row that gets here types it.
        QCOMPARE(fixture.Settings(), "[BudgetFile\\0]\nFileName=" + fileName.toUtf8() +
                                         "\nAlias=Home\n\n"
                                         "[DBFiles]\nCount=1\n\n"
                                         "[DM]\nDB=" +
                                         fileName.toUtf8() + "\n");
    }

    void firstRunShowsTheDialogAgainWithTheUsersInput()
    {
        TFilesFixture fixture;
        const QString missing = fixture.Path(QStringLiteral("missing/new.qpdt"));
        const QString fixed = fixture.Path(QStringLiteral("new.qpdt"));
        QStringList shownWith;
        // shownWith records what the dialog was filled with at each showing: empty fields first,
        // then whatever the user entered before.
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString&, TWelcomeMode) {
            shownWith.append(file.FileName + QLatin1Char('|') + file.Alias);
            // The first answer names a file in a folder that does not exist, which fails; the
            // second names one in the temporary folder, which is created.
            file.FileName = shownWith.size() == 1 ? missing : fixed;
            file.Alias = QStringLiteral("Home");
            return TWelcomeChoice::Create;
        };
        fixture.dialogs.expectMessage(QStringLiteral("does not exist"));

        QVERIFY(fixture.module->DataModuleCreate());
        // The second showing starts from the failed path and the alias the user typed, not from
        // blank fields.
        QCOMPARE(shownWith, QStringList({QStringLiteral("|"), missing + QStringLiteral("|Home")}));
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.module->Connection().CurrentFileName(), fixed);
        // The file created on the retry becomes the default file.
        QCOMPARE(fixture.module->FileRegistry().DefaultFileName(), fixed);
    }

    void defaultFileMissing_data()
    {
        QTest::addColumn<QByteArray>("defaultKey");
        QTest::addColumn<int>("pick"); // row the user opens in the manager, -1: closes it
        // Rows either point the DM default at a file that is never made or give no default key at
        // all.
        QTest::newRow("default deleted, second opened") << QByteArray("DB=$DIR/gone.qpdt\n") << 1;
        QTest::newRow("default deleted, manager closed") << QByteArray("DB=$DIR/gone.qpdt\n") << -1;
        QTest::newRow("no default, first opened") << QByteArray() << 0;
        QTest::newRow("no default, manager closed") << QByteArray() << -1;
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
        // The settings text is taken before start-up so that rows which must leave it untouched
        // can compare it whole.
        const QByteArray settings = fixture.Settings();
        // pick indexes the registry as loaded; -1 makes the manager return no file, as closing it
        // does.
        fixture.dialogs.showFileManager = [pick](Tdm& module, const TBudgetFile*) {
            return pick < 0 ? nullptr : module.FileRegistry().BudgetFiles.Objects(pick);
        };
        // A default that has gone is told before the manager comes.
        if (!defaultKey.isEmpty())
            fixture.dialogs.expectMessage(fixture.Path(QStringLiteral("gone.qpdt")));

        QCOMPARE(fixture.module->DataModuleCreate(), pick >= 0);
        QCOMPARE(fixture.dialogs.errors.size(), defaultKey.isEmpty() ? 0 : 1);
        // The manager is shown exactly once and recorded with an empty name in every row, whether
        // the default had gone or was never set.
        QCOMPARE(fixture.dialogs.fileManagerSelections, QStringList{QString()});
        QVERIFY(fixture.dialogs.welcomeModes.isEmpty());
        QCOMPARE(fixture.module->Connection().IsConnected(), pick >= 0);
        if (pick >= 0)
            QCOMPARE(fixture.module->Connection().CurrentFile()->Alias,
                     pick == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        // A default that has gone keeps its mark. Without one, the file
        // opened becomes the default, which the next start opens.
        if (!defaultKey.isEmpty() || pick < 0) {
            QCOMPARE(fixture.Settings(), settings);
            return;
        }
        const QString opened = fixture.module->Connection().CurrentFileName();
        QCOMPARE(fixture.module->FileRegistry().DefaultFileName(), opened);
        // A second module, whose dialogs are left unscripted, must open the new default at once:
        // the manager is not shown and both entries are still registered.
        Tdm next(fixture.settingsFile);
        TScriptedDialogs nextDialogs;
        nextDialogs.RegisterWith(next);
        QVERIFY(next.DataModuleCreate());
        QVERIFY(nextDialogs.fileManagerSelections.isEmpty());
        QCOMPARE(next.Connection().CurrentFileName(), opened);
        QCOMPARE(next.FileRegistry().BudgetFiles.Count(), 2);
    }

    void defaultFileExists_data()
    {
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("count");
        // "registered": home.qpdt is entry 0 and keeps its alias and the count of two;
        // "unregistered": found.qpdt gets the first free default alias, since entry 1 holds "My
        // Finances", and becomes the third entry.
        QTest::newRow("registered") << "home.qpdt"
                                    << "Home" << 2;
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
        // Only the default file is created; the registered files need not exist for the default to
        // open.
        fixture.MakeDatabase(defaultName);

        QVERIFY(fixture.module->DataModuleCreate());
        QVERIFY(fixture.dialogs.fileManagerSelections.isEmpty());
        QVERIFY(fixture.dialogs.welcomeModes.isEmpty());
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, alias);
        QCOMPARE(fixture.module->Connection().CurrentFileName(), fixture.Path(defaultName));
        Tdm reread(fixture.settingsFile);
        reread.FileRegistry().LoadBudgetFiles();
        QCOMPARE(reread.FileRegistry().BudgetFiles.Count(), count);
        // A newly registered default is appended last; otherwise the last entry is still
        // other.qpdt.
        const QString last = count == 3 ? defaultName : QStringLiteral("other.qpdt");
        QCOMPARE(reread.FileRegistry().BudgetFiles.Objects(count - 1)->FileName, fixture.Path(last));
    }

    void anUnregisteredDefaultThatIsNoBudgetIsNotRegistered()
    {
        TFilesFixture fixture("[DBFiles]\nCount=1\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[DM]\nDB=$DIR/text.qpdt\n");
        // home.qpdt is a real budget for the manager to open after the default is refused.
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        const QString text = fixture.MakeTextFile(QStringLiteral("text.qpdt"));
        const QByteArray settings = fixture.Settings();
        fixture.dialogs.showFileManager = [](Tdm& module, const TBudgetFile*) {
            return module.FileRegistry().BudgetFiles.Objects(0);
        };
        fixture.dialogs.expectMessage(QStringLiteral("damaged or is not a budget file"));

        QVERIFY(fixture.module->DataModuleCreate());
        // The error names the refused file's path.
        QVERIFY(fixture.dialogs.errors.first().contains(text));
        QCOMPARE(fixture.dialogs.fileManagerSelections.size(), 1);
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, QStringLiteral("Home"));
        // The text file is not added to the registry, and the settings text is unchanged even
        // though home was opened.
        QCOMPARE(fixture.module->FileRegistry().BudgetFiles.Count(), 1);
        QCOMPARE(fixture.Settings(), settings);
    }

    void aFileChosenAtStartThatCannotBeOpenedLeadsBackToTheManager()
    {
        TFilesFixture fixture("[DBFiles]\nCount=2\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/gone.qpdt\nAlias=Gone\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/home.qpdt\nAlias=Home\n");
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        // "Open selected" on the missing file, then on the other.
        fixture.dialogs.showFileManager = [&fixture](Tdm& module, const TBudgetFile*) {
            // The first showing picks entry 0, the missing gone.qpdt; once that failure brings the
            // manager back, the second showing picks entry 1.
            return module.FileRegistry().BudgetFiles.Objects(fixture.dialogs.fileManagerSelections.size() == 1 ? 0 : 1);
        };
        fixture.dialogs.expectMessage(fixture.Path(QStringLiteral("gone.qpdt")));

        QVERIFY(fixture.module->DataModuleCreate());
        QVERIFY(fixture.dialogs.messages.first().contains(QStringLiteral("does not exist")));
        // Two showings: the one at start-up and the one after the missing file was refused.
        QCOMPARE(fixture.dialogs.fileManagerSelections.size(), 2);
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, QStringLiteral("Home"));
    }

    void startOnAFile_data()
    {
        QTest::addColumn<QString>("argument"); // the file the program is started on
        QTest::addColumn<QString>("openFile"); // the file open afterwards
        QTest::addColumn<QString>("alias");    // its alias
        QTest::addColumn<int>("entries");      // registry entries afterwards
        QTest::addColumn<bool>("refused");     // told why, and started as without the file
        // Starting on a registered file uses its entry and alias; the registry keeps its two
        // entries.
        QTest::newRow("registered file") << "second.qpdt"
                                         << "second.qpdt"
                                         << "household" << 2 << false;
        // A new file is registered under its name, numbered when another entry has it.
        QTest::newRow("new file") << "household.qpdt"
                                  << "household.qpdt"
                                  << "household 2" << 3 << false;
        // The refused rows fall back to the default home.qpdt, show one message and still leave
        // two entries.
        QTest::newRow("missing file") << "gone.qpdt"
                                      << "home.qpdt"
                                      << "Home" << 2 << true;
        QTest::newRow("not a database") << "notes.qpdt"
                                        << "home.qpdt"
                                        << "Home" << 2 << true;
        // folder.qpdt is made as a directory below, so a path that exists yet is no file is
        // refused.
        QTest::newRow("folder") << "folder.qpdt"
                                << "home.qpdt"
                                << "Home" << 2 << true;
    }

    void startOnAFile()
    {
        QFETCH(QString, argument);
        QFETCH(QString, openFile);
        QFETCH(QString, alias);
        QFETCH(int, entries);
        QFETCH(bool, refused);
        TFilesFixture fixture("[DBFiles]\nCount=2\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/second.qpdt\nAlias=household\n\n"
                              "[DM]\nDB=$DIR/home.qpdt\n");
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        fixture.MakeBudget(QStringLiteral("second.qpdt"));
        fixture.MakeBudget(QStringLiteral("household.qpdt"));
        fixture.MakeTextFile(QStringLiteral("notes.qpdt"));
        QVERIFY(QDir(fixture.dir.path()).mkdir(QStringLiteral("folder.qpdt")));
        const QString path = fixture.Path(argument);
        // A refused row expects one message that names the path started on.
        if (refused)
            fixture.dialogs.expectMessage(path);

        // DataModuleCreate with a path opens that file in place of the default; it returns true
        // for refused rows as well, because the default opens instead.
        QVERIFY(fixture.module->DataModuleCreate(path));
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.module->Connection().CurrentFileName(), fixture.Path(openFile));
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, alias);
        QCOMPARE(fixture.dialogs.messages.size(), refused ? 1 : 0);
        // The registry as the next start reads it; the default stays as it was.
        Tdm next(fixture.settingsFile);
        QVERIFY(next.FileRegistry().LoadBudgetFiles());
        QCOMPARE(next.FileRegistry().BudgetFiles.Count(), entries);
        QCOMPARE(next.FileRegistry().FindFileByName(fixture.Path(openFile))->Alias, alias);
        // The default stays home.qpdt in every row, even when another file is opened or newly
        // registered.
        QCOMPARE(next.FileRegistry().DefaultFileName(), fixture.Path(QStringLiteral("home.qpdt")));
    }

    void withoutDefaultTheFileOpenedIsTheNextStarts_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("how");    // "start": started on the file; "switch": opened from the File menu
        QTest::addColumn<QString>("opened"); // the file opened
        const QByteArray twoFiles = "[DBFiles]\nCount=2\n\n"
                                    "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                                    "[BudgetFile\\1]\nFileName=$DIR/second.qpdt\nAlias=household\n";
        // With empty settings there is no registry and no default, so the file started on becomes
        // both the only entry and the default.
        QTest::newRow("first start on a file") << QByteArray() << "start"
                                               << "household.qpdt";
        QTest::newRow("start on a registered file") << twoFiles << "start"
                                                    << "second.qpdt";
        QTest::newRow("start on a new file") << twoFiles << "start"
                                             << "household.qpdt";
        QTest::newRow("switched to in the File menu") << twoFiles << "switch"
                                                      << "second.qpdt";
    }

    void withoutDefaultTheFileOpenedIsTheNextStarts()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, how);
        QFETCH(QString, opened);
        TFilesFixture fixture(settings);
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        fixture.MakeBudget(QStringLiteral("second.qpdt"));
        fixture.MakeBudget(QStringLiteral("household.qpdt"));
        const QString path = fixture.Path(opened);
        if (how == "start") {
            QVERIFY(fixture.module->DataModuleCreate(path));
        } else {
            // The start-up manager opens entry 0, home.qpdt, which becomes the default since none
            // was set; the switch then goes to second.qpdt.
            fixture.dialogs.showFileManager = [](Tdm& module, const TBudgetFile*) {
                return module.FileRegistry().BudgetFiles.Objects(0);
            };
            QVERIFY(fixture.module->DataModuleCreate());
            QVERIFY(fixture.module->Files().SwitchBudgetFile(
                fixture.module->FileRegistry().FindFileByName(fixture.Path(QStringLiteral("second.qpdt")))));
        }
        QCOMPARE(fixture.module->Connection().CurrentFileName(), path);
        // Opened in the manager at start-up, home became the default; the
        // switch afterwards leaves that mark alone.
        const QString expectedDefault = how == "switch" ? fixture.Path(QStringLiteral("home.qpdt")) : path;
        QCOMPARE(fixture.module->FileRegistry().DefaultFileName(), expectedDefault);

        // A plain start afterwards opens it, without the file manager.
        Tdm next(fixture.settingsFile);
        TScriptedDialogs nextDialogs;
        nextDialogs.RegisterWith(next);
        // A start without a path opens the default: the file started on, or home.qpdt after a
        // switch.
        QVERIFY(next.DataModuleCreate());
        QVERIFY(nextDialogs.fileManagerSelections.isEmpty());
        QCOMPARE(next.Connection().CurrentFileName(), expectedDefault);
    }

    void editingTheDefaultEntrysFileTakesTheMarkAlong()
    {
        TFilesFixture fixture("[DBFiles]\nCount=1\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[DM]\nDB=$DIR/home.qpdt\n");
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        const QString moved = fixture.MakeBudget(QStringLiteral("moved.qpdt"));
        // The registry is loaded first to get the entry object to edit, and it is saved explicitly
        // after the edit so that the next start sees the change.
        QVERIFY(fixture.module->FileRegistry().LoadBudgetFiles());
        TBudgetFile* home = fixture.module->FileRegistry().BudgetFiles.Objects(0);
        // The dialog keeps the alias and only points the entry at moved.qpdt, with Use so that the
        // existing file is taken as it is.
        fixture.dialogs.showWelcome = [&moved](TBudgetFile& file, QString&, TWelcomeMode) {
            file.FileName = moved;
            return TWelcomeChoice::Use;
        };
        QVERIFY(fixture.module->Files().EditBudgetFile(*home, TWelcomeMode::Edit));
        QVERIFY(fixture.module->FileRegistry().SaveBudgetFiles());
        // The DM default follows the entry from home.qpdt to moved.qpdt.
        QCOMPARE(fixture.module->FileRegistry().DefaultFileName(), moved);

        // The next start opens the entry's file, not the one it named before as a new entry.
        Tdm next(fixture.settingsFile);
        TScriptedDialogs nextDialogs;
        nextDialogs.RegisterWith(next);
        QVERIFY(next.DataModuleCreate());
        QCOMPARE(next.Connection().CurrentFileName(), moved);
        QCOMPARE(next.Connection().CurrentFile()->Alias, QStringLiteral("Home"));
        // Still one entry: home.qpdt, now named by neither the default nor the registry, is not
        // registered again.
        QCOMPARE(next.FileRegistry().BudgetFiles.Count(), 1);
    }

    void startOnAFileByAnotherPath()
    {
        // The registered file reached through a link is not registered twice.
        TFilesFixture fixture("[DBFiles]\nCount=1\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/home.qpdt\nAlias=Home\n");
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        // QFile::link makes a symbolic link on Unix-like systems, so link.qpdt is the same file
        // reached under another path.
        QVERIFY(QFile::link(fixture.Path(QStringLiteral("home.qpdt")), fixture.Path(QStringLiteral("link.qpdt"))));

        QVERIFY(fixture.module->DataModuleCreate(fixture.Path(QStringLiteral("link.qpdt"))));
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, QStringLiteral("Home"));
        // The file reached through the link resolves to the registered Home entry, and no second
        // entry is added.
        QCOMPARE(fixture.module->FileRegistry().BudgetFiles.Count(), 1);
    }

    void cancellingThePasswordAtStartLeadsToTheManager()
    {
        TFilesFixture fixture("[DBFiles]\nCount=2\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/locked.qpdt\nAlias=Locked\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/home.qpdt\nAlias=Home\n\n"
                              "[DM]\nDB=$DIR/locked.qpdt\n");
        // Only the default is protected; home.qpdt has no password, so the manager's pick opens
        // without a prompt.
        const QString locked = fixture.MakeBudget(QStringLiteral("locked.qpdt"), "pw");
        fixture.MakeBudget(QStringLiteral("home.qpdt"));
        fixture.dialogs.passwords.enqueue(QString()); // Cancel
        // Cancelling the prompt fails the default with a message saying no password was given, and
        // start-up then goes to the manager.
        fixture.dialogs.expectMessage(QStringLiteral("none was given"));
        fixture.dialogs.showFileManager = [](Tdm& module, const TBudgetFile*) {
            return module.FileRegistry().BudgetFiles.Objects(1);
        };

        QVERIFY(fixture.module->DataModuleCreate());
        QVERIFY(fixture.dialogs.messages.first().contains(locked));
        // The manager is shown once with the locked file named, the one that could not be opened.
        QCOMPARE(fixture.dialogs.fileManagerSelections, QStringList{locked});
        QVERIFY(fixture.module->Connection().IsConnected());
        QCOMPARE(fixture.module->Connection().CurrentFile()->Alias, QStringLiteral("Home"));
    }

    void damagedRegistryCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("reported");
        // A count that is no count is told of; the entries are read one by one,
        // so that the next entry registered cannot take the place of one.
        QTest::newRow("not a number") << QByteArray("one") << 2 << true;
        // A huge count is not reported, yet only the two sections present become entries.
        QTest::newRow("far too large") << QByteArray("2000000000") << 2 << false;
        QTest::newRow("negative") << QByteArray("-3") << 2 << true;
    }

    void damagedRegistryCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, entries);
        QFETCH(bool, reported);
        TFilesFixture fixture("[DBFiles]\nCount=" + count +
                              "\n\n"
                              "[BudgetFile\\0]\nFileName=$DIR/a.qpdt\nAlias=A\n\n"
                              "[BudgetFile\\1]\nFileName=$DIR/b.qpdt\nAlias=B\n");
        if (reported)
            fixture.dialogs.expectMessage(QStringLiteral("DBFiles\\Count"));

        // Start-up goes on: with the entries there are, else with the first-run dialog (left here).
        QCOMPARE(fixture.module->DataModuleCreate(), false);
        QCOMPARE(fixture.module->FileRegistry().BudgetFiles.Count(), entries);
        QCOMPARE(fixture.dialogs.messages.size(), reported ? 1 : 0);
        // Every row finds entries, so the manager is shown once and the welcome dialog never.
        QCOMPARE(fixture.dialogs.fileManagerSelections.size(), entries > 0 ? 1 : 0);
        QCOMPARE(fixture.dialogs.welcomeModes.size(), entries > 0 ? 0 : 1);
    }

    void aFailedEditLeavesTheEntryAsItWas()
    {
        TFilesFixture fixture;
        // MakeBudget returns home.qpdt's full path, which is registered under the alias Home.
        TBudgetFile* home = fixture.Register(QStringLiteral("Home"), fixture.MakeBudget("home.qpdt"));
        const QString text = fixture.MakeTextFile(QStringLiteral("text.qpdt"));
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString&, TWelcomeMode) {
            file.FileName = text;
            file.Alias = QStringLiteral("Household");
            return TWelcomeChoice::Use;
        };
        fixture.dialogs.expectMessage(QStringLiteral("damaged or is not a budget file"));
        // cancelled starts as true so that the check below proves the edit set it to false: the
        // edit failed rather than being cancelled.
        bool cancelled = true;
        QVERIFY(!fixture.module->Files().EditBudgetFile(*home, TWelcomeMode::Edit, &cancelled));
        QVERIFY(!cancelled);
        // A refused edit keeps both the entry's file name and its alias, although the dialog
        // changed both.
        QCOMPARE(home->FileName, fixture.Path(QStringLiteral("home.qpdt")));
        QCOMPARE(home->Alias, QStringLiteral("Home"));

        // An entry that keeps its file, even one not there for now, is not checked again.
        QVERIFY(QFile::remove(home->FileName));
        fixture.dialogs.showWelcome = [](TBudgetFile& file, QString&, TWelcomeMode) {
            file.Alias = QStringLiteral("Household");
            return TWelcomeChoice::Use;
        };
        QVERIFY(fixture.module->Files().EditBudgetFile(*home, TWelcomeMode::Edit));
        QCOMPARE(home->Alias, QStringLiteral("Household"));
    }

    void switchAsksEachFilesPassword()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        // Two plain databases, each then protected with the same password; one answer is queued
        // for each prompt expected.
        TBudgetFile* first = fixture.Register(QStringLiteral("First"), fixture.MakeDatabase("a.qpdt"));
        TBudgetFile* second = fixture.Register(QStringLiteral("Second"), fixture.MakeDatabase("b.qpdt"));
        TDbConnection::ChangePassword(first->FileName, {}, "pw");
        TDbConnection::ChangePassword(second->FileName, {}, "pw");
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));

        QVERIFY(module.Files().SwitchBudgetFile(first));
        // passwordPrompts counts prompts: switching to each protected file asks once, and the
        // second switch does not reuse the first file's answer.
        QCOMPARE(fixture.dialogs.passwordPrompts, 1);
        QVERIFY(module.Files().SwitchBudgetFile(second));
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
        QVERIFY(module.Connection().IsCurrentFile(second));
        QVERIFY(!module.Connection().IsCurrentFile(first));
        // No save is called here, yet a fresh module reads both entries, so the switches leave the
        // registry written.
        Tdm reread(fixture.settingsFile);
        reread.FileRegistry().LoadBudgetFiles();
        QCOMPARE(reread.FileRegistry().BudgetFiles.Count(), 2);

        // Removing the open file's entry leaves the current file intact.
        const QString fileName = second->FileName;
        // Entry 1 is the open file's entry; after it is deleted, the connection still reports that
        // file's name and alias and stays connected.
        module.FileRegistry().BudgetFiles.Delete(1);
        QCOMPARE(module.Connection().CurrentFileName(), fileName);
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("Second"));
        QVERIFY(module.Connection().IsConnected());
    }

    void editingTheOpenFilesEntryUpdatesTheCurrentFile()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        TBudgetFile* entry = fixture.Register(QStringLiteral("Home"), fixture.MakeDatabase("home.qpdt"));
        // The entry is opened first, so the edit below concerns the current file.
        QVERIFY(module.Files().SwitchBudgetFile(entry));
        fixture.dialogs.showWelcome = [](TBudgetFile& file, QString&, TWelcomeMode) {
            file.Alias = QStringLiteral("Household");
            return TWelcomeChoice::Use;
        };
        // The dialog changes only the alias, and the current file reports the new alias
        // afterwards.
        QVERIFY(module.Files().EditBudgetFile(*entry, TWelcomeMode::Edit));
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("Household"));

        // Editing another entry leaves the current file alone.
        TBudgetFile* other = fixture.Register(QStringLiteral("Other"), fixture.MakeDatabase("other.qpdt"));
        // The same lambda renames other to Household too; the current file keeps its own alias, so
        // editing another entry does not touch it.
        QVERIFY(module.Files().EditBudgetFile(*other, TWelcomeMode::Edit));
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("Household"));
        QCOMPARE(other->Alias, QStringLiteral("Household"));
    }

    void restore_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("leftovers");
        QTest::addColumn<QString>("backupKind");  // budget, protected, missing, text, foreign, damaged
        QTest::addColumn<QStringList>("answers"); // to the replace question, then passwords ("-": cancel)
        QTest::addColumn<QString>("reason");      // empty: restored
        // "yes" and "no" answer the replace question, which is asked only when the target exists;
        // "target missing" therefore queues no answer at all.
        QTest::newRow("target missing") << false << false << false << "budget" << QStringList() << "";
        QTest::newRow("target replaced") << true << false << false << "budget" << QStringList{"yes"} << "";
        QTest::newRow("stale journal") << true << true << false << "budget" << QStringList{"yes"} << "";
        QTest::newRow("journal without target") << false << true << false << "budget" << QStringList() << "";
        QTest::newRow("leftovers of an earlier attempt")
            << true << false << true << "budget" << QStringList{"yes"} << "";
        // The protected copy needs its password before the replace question; passwords and yes/no
        // answers go to separate queues.
        QTest::newRow("protected backup") << true << false << false << "protected" << QStringList{"pw", "yes"} << "";
        // A decline is marked "-": a failure with no reason text expected.
        QTest::newRow("replacing declined") << true << false << false << "budget" << QStringList{"no"} << "-";
        QTest::newRow("backup missing") << true << false << false << "missing" << QStringList() << "does not exist";
        QTest::newRow("backup of text") << true << false << false << "text" << QStringList()
                                        << "damaged or is not a budget file";
        // A database with a table of its own but without the application schema is refused as no
        // budget file.
        QTest::newRow("another program's database")
            << true << false << false << "foreign" << QStringList() << "is not a budget file";
        // The damaged copy starts as a real budget whose last page is spoilt below.
        QTest::newRow("damaged backup") << true << false << false << "damaged" << QStringList() << "damaged";
        QTest::newRow("protected backup, no password")
            << true << false << false << "protected" << QStringList{"-"} << "none was given";
    }

    void restore()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, journal);
        QFETCH(bool, leftovers);
        QFETCH(QString, backupKind);
        QFETCH(QStringList, answers);
        QFETCH(QString, reason);
        TFilesFixture fixture;
        const QString target = fixture.Path(QStringLiteral("budget.qpdt"));
        QVERIFY(QDir().mkpath(fixture.Path(QStringLiteral("backups"))));
        const QString backup = fixture.Path(QStringLiteral("backups/budget_backup.qpdt"));
        // Each row's replaced file has contents of its own, to be found in the shared trash.
        const QByteArray old = "replaced in " + QByteArray(QTest::currentDataTag());
        if (targetExists)
            WriteAll(target, old);
        // The journal and leftover contents carry the data tag as well, so each can be traced to
        // this row among all the files in the shared trash.
        const QByteArray hotJournal = "hot journal of " + QByteArray(QTest::currentDataTag());
        const QByteArray side = "side of " + QByteArray(QTest::currentDataTag());
        if (journal)
            WriteAll(target + "-journal", hotJournal);
        if (leftovers) {
            // Leftovers of an earlier attempt: the target's tilde name, as FileOps::TildeName
            // builds it, and that name with a trailing underscore.
            WriteAll(fixture.Path(QStringLiteral("budget.~qpdt")), side);
            WriteAll(fixture.Path(QStringLiteral("budget.~qpdt_")), "incoming");
        }
        if (backupKind == "budget" || backupKind == "damaged") {
            fixture.MakeBudget(QStringLiteral("backups/budget_backup.qpdt"));
        } else if (backupKind == "protected") {
            fixture.MakeBudget(QStringLiteral("backups/budget_backup.qpdt"), "pw");
        } else if (backupKind == "text") {
            fixture.MakeTextFile(QStringLiteral("backups/budget_backup.qpdt"));
        } else if (backupKind == "foreign") {
            // foreign: a bare database holding only a payees table, made through a separate
            // connection.
            fixture.MakeDatabase(QStringLiteral("backups/budget_backup.qpdt"));
            TDbConnection other;
            other.Open(backup, {});
            other.Execute(QStringLiteral("CREATE TABLE payees (id INTEGER PRIMARY KEY, name TEXT)"));
        }
        if (backupKind == "damaged") {
            // Rows enough for pages beyond the catalog, then one of them spoilt.
            {
                TDbConnection connection;
                connection.Open(backup, {});
                TDbTransaction transaction(connection);
                // Worked size: 300 rows of 50-character notes hold about 15000 bytes of text, more
                // than a 4096-byte page takes, so the file gets pages beyond the first.
                for (int i = 0; i < 300; ++i)
                    connection.Execute(QStringLiteral("INSERT INTO transactions (notes) VALUES (:notes)"),
                                       {{QStringLiteral("notes"), QString(50, QLatin1Char('n'))}});
                transaction.commit();
            }
            // The page size stands big-endian at offset 16 of the header.
            const QByteArray bytes = ReadAll(backup);
            // Worked value: bytes 0x10 and 0x00 give (16 << 8) | 0, which is 4096.
            const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
            QFile file(backup);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Seeks to the start of the last page and overwrites its first 64 bytes with 0x5a,
            // leaving the header page intact.
            file.seek(file.size() - pageSize);
            file.write(QByteArray(64, '\x5a'));
        }
        // Answers are queued in order: "yes" and "no" go to the yes/no queue, anything else to the
        // password queue, with "-" queued as an empty password, which means Cancel.
        for (const QString& answer : answers) {
            if (answer == "yes" || answer == "no")
                fixture.dialogs.yesNo.enqueue(answer == "yes");
            else
                fixture.dialogs.passwords.enqueue(answer == "-" ? QString() : answer);
        }
        // The backup's bytes are taken before the restore, so after success the target must match
        // them byte for byte.
        const QByteArray backupBytes = ReadAll(backup);
        const bool restored = reason.isEmpty();

        QString why;
        // why receives the reason when the restore fails.
        QCOMPARE(fixture.module->Maintenance().RestoreDatabase(backup, target, &why), restored);
        // Both queues are empty afterwards, so every queued answer was asked for, and no
        // unexpected question consumed one.
        QVERIFY(fixture.dialogs.yesNo.isEmpty() && fixture.dialogs.passwords.isEmpty());
        // Worked: "target missing" has no yes/no answer and expects no question; "replacing
        // declined" queues "no" and expects exactly one.
        QCOMPARE(fixture.dialogs.questions.size(), int(answers.contains("yes") || answers.contains("no")));
        // On success the target holds the copy; on failure an existing target keeps its old bytes,
        // and a missing one is expected to read back empty.
        QCOMPARE(ReadAll(target), restored ? backupBytes : targetExists ? old : QByteArray());
        if (!restored) {
            // The reason names the copy, unless the user declined.
            QCOMPARE(why.isEmpty(), reason == "-");
            if (reason != "-")
                QVERIFY2(why.contains(reason) && why.contains(backup), qPrintable(why));
            return;
        }
        // After a restore, the target's journal and both leftover files are gone from the folder.
        QVERIFY(!QFile::exists(target + "-journal"));
        QVERIFY(!QFile::exists(fixture.Path(QStringLiteral("budget.~qpdt"))));
        QVERIFY(!QFile::exists(fixture.Path(QStringLiteral("budget.~qpdt_"))));
        int trashed = 0;
        // Counts the trashed files holding this row's old contents: exactly one when a target was
        // replaced, none otherwise.
        for (QDirIterator it(TrashFiles(), QDir::Files); it.hasNext();)
            trashed += ReadAll(it.next()) == old ? 1 : 0;
        QCOMPARE(trashed, targetExists ? 1 : 0);
        // The trash puts each replaced file back under its own name.
        QCOMPARE(TrashedAs(old), targetExists ? QStringList{target} : QStringList());
        QCOMPARE(TrashedAs(hotJournal), journal ? QStringList{target + "-journal"} : QStringList());
        QCOMPARE(TrashedAs(side), leftovers ? QStringList{target} : QStringList());
        // With no file open, the restored file opens with the copy's password.
        QCOMPARE(fixture.module->Connection().DatabasePassword(),
                 backupKind == "protected" ? QStringLiteral("pw") : QString());
    }

    void failedRestoreIsReported()
    {
        TFilesFixture fixture;
        // The target exists as a plain database, while the backups folder is never made, so the
        // backup path cannot exist.
        const QString target = fixture.MakeDatabase(QStringLiteral("budget.qpdt"));
        const QString missing = fixture.Path(QStringLiteral("backups/gone.qpdt"));
        fixture.dialogs.showWelcome = [&](TBudgetFile& file, QString& backupFileName, TWelcomeMode) {
            file.FileName = target;
            file.Alias = QStringLiteral("Home");
            backupFileName = missing;
            return TWelcomeChoice::Restore;
        };
        fixture.dialogs.expectMessage(QStringLiteral("The budget file was not restored."));
        TBudgetFile file;
        // The edit goes the Restore way with the missing backup; the return value is not checked,
        // only the message and the file left behind.
        fixture.module->Files().EditBudgetFile(file, TWelcomeMode::Edit);
        // The last message names the missing backup, and the target is still on disk.
        QVERIFY(fixture.dialogs.messages.last().contains(missing));
        QVERIFY(QFile::exists(target));
    }

    void restoreClosesOnlyTheOpenTarget()
    {
        TFilesFixture fixture;
        Tdm& module = *fixture.module;
        // open.qpdt is registered and opened below; other.qpdt is only a file on disk.
        const TBudgetFile* open = fixture.Register(QStringLiteral("Open"), fixture.MakeDatabase("open.qpdt"));
        const QString other = fixture.MakeDatabase(QStringLiteral("other.qpdt"));
        const QString backup = fixture.MakeBudget(QStringLiteral("backup.qpdt"));
        QVERIFY(module.Files().SwitchBudgetFile(open));
        // Both files are there to be replaced.
        fixture.dialogs.yesNo.enqueue(true);
        fixture.dialogs.yesNo.enqueue(true);

        // Restoring over a file that is not open leaves the connection up.
        QVERIFY(module.Maintenance().RestoreDatabase(backup, other));
        QVERIFY(module.Connection().IsConnected());
        // Restoring over the open file closes the connection, and the file then holds the backup's
        // bytes.
        QVERIFY(module.Maintenance().RestoreDatabase(backup, open->FileName));
        QVERIFY(!module.Connection().IsConnected());
        QCOMPARE(ReadAll(open->FileName), ReadAll(backup));
    }

    void tildeName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // A tilde goes after the last dot of the file name; with no dot in the name itself ".~" is
        // appended, and a dot in a folder name does not count.
        QTest::newRow("extension") << "/data/home.qpdt"
                                   << "/data/home.~qpdt";
        QTest::newRow("last extension") << "/data/home.2024.mdb"
                                        << "/data/home.2024.~mdb";
        QTest::newRow("no extension") << "/data/home"
                                      << "/data/home.~";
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
        // Columns: move or copy, whether replacing is allowed, whether the target already exists,
        // whether the target is a folder, and the expected result.
        QTest::newRow("copy") << false << false << false << false << true;
        QTest::newRow("copy into a folder keeps the name") << false << false << false << true << true;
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
        // When the target is a folder, the file written keeps the source's name inside that
        // folder.
        const QString target = intoFolder ? folder : dir.filePath(QStringLiteral("b.qpdt"));
        const QString written = intoFolder ? QDir(folder).filePath(QStringLiteral("a.qpdt")) : target;
        WriteAll(source, "source");
        if (targetExists)
            WriteAll(target, "target");

        QCOMPARE(move ? FileOps::Move(source, target, replace) : FileOps::Copy(source, target, replace), done);
        // A refused call leaves the target with "target"; a successful one leaves it with
        // "source".
        QCOMPARE(ReadAll(written), done ? QByteArray("source") : QByteArray("target"));
        // The source is gone only after a move that succeeded; a copy, or a refused move, keeps
        // it.
        QCOMPARE(QFile::exists(source), !(move && done));
    }

    void defaultDatabaseName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("registered"); // registered, not on the disk
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected"); // below the documents folder
        // Names are checked in the documents folder; rows show that both .qpdt and .mdb files
        // block a number, as do registered names that are not on disk.
        QTest::newRow("free") << QStringList() << QStringList() << int(TWelcomeMode::Add) << "quillpurse.qpdt";
        // In FirstRun mode the unnumbered name is given even though a file with that name exists.
        QTest::newRow("first run takes the first whatever exists")
            << QStringList{"quillpurse.qpdt"} << QStringList() << int(TWelcomeMode::FirstRun) << "quillpurse.qpdt";
        QTest::newRow("both extensions count") << QStringList{"quillpurse.qpdt", "quillpurse2.mdb"} << QStringList()
                                               << int(TWelcomeMode::Add) << "quillpurse3.qpdt";
        QTest::newRow("registered names count") << QStringList{"quillpurse.qpdt"} << QStringList{"quillpurse2.mdb"}
                                                << int(TWelcomeMode::Add) << "quillpurse3.qpdt";
        // Worked: the unnumbered name plus numbers 2 to 999 make 999 names taken, so the next free
        // number is 1000.
        QStringList all{"quillpurse.qpdt"};
        for (int n = 2; n <= 999; ++n)
            all.append(QStringLiteral("quillpurse%1.mdb").arg(n));
        QTest::newRow("all 999 taken") << all << QStringList() << int(TWelcomeMode::Edit) << "quillpurse1000.qpdt";
    }

    void defaultDatabaseName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, registered);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        // The documents folder is emptied for each row, because m_home is shared by every test in
        // the run.
        QDir(Documents()).removeRecursively();
        QVERIFY(QDir().mkpath(Documents()));
        for (const QString& name : existing)
            WriteAll(QDir(Documents()).filePath(name), {});
        TFilesFixture fixture;
        // Registered names get full paths in the documents folder but are never created on disk.
        for (const QString& name : registered)
            fixture.Register(name, QDir(Documents()).filePath(name));
        QCOMPARE(fixture.module->FileRegistry().DefaultDatabaseName(TWelcomeMode(mode)),
                 QDir(Documents()).filePath(expected));
    }

    void defaultDatabaseNameWithoutDocumentsFolder()
    {
        // With no documents folder the name falls back to the home folder itself.
        QDir(Documents()).removeRecursively();
        TFilesFixture fixture;
        QCOMPARE(fixture.module->FileRegistry().DefaultDatabaseName(TWelcomeMode::FirstRun),
                 m_home.filePath(QStringLiteral("quillpurse.qpdt")));
    }
};

QTEST_GUILESS_MAIN(TestBudgetFiles)
#include "tst_budgetfiles.moc"
