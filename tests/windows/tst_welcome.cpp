/*
 * Tests the welcome dialog TfmWelcome in its first-run, add and edit modes: the file and alias it
 * proposes, how Proceed checks names and files, what choice and names it hands back, and how its
 * browse buttons ask for files. HOME points at a temporary folder for the whole run. Before every
 * test, and before every data row, the Documents folder under it is emptied and a new Tdm is built
 * on a settings file in a new temporary folder. Modal dialogs are driven by callbacks passed to
 * WhenModal before the call that opens them. Prompt answers and file picks are queued on TPrompt
 * beforehand and read back afterwards through TPrompt::Shown and TPrompt::FileRequests.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TFileNameEdit.h"
#include "TPrompt.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"
#include "TfmWelcome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Creates an empty file, or truncates one that exists, so the dialog finds it on disk. On failure
// QVERIFY returns only from this helper: the calling test goes on running but is already marked
// failed.
void Touch(const QString& fileName)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestWelcome : public QObject
{
    Q_OBJECT

private:
    // The fake home folder, shared by all tests and kept for the life of the test object; HOME
    // points at it from initTestCase on.
    QTemporaryDir m_home;
    // A new folder for each test, holding the settings file and the files a test creates; "$DIR"
    // in test data is replaced by its path.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Rebuilt in init, so the file registry starts empty in every test and every data row.
    std::unique_ptr<Tdm> m_module;
    TScriptedDialogs m_dialogs;

    QString Documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    // Adds a registry entry directly, without the dialog, so that its alias and file name count as
    // taken. It returns the entry so a test can check it after the dialog has edited it.
    TBudgetFile* Register(const QString& alias, const QString& fileName)
    {
        TBudgetFile* file = m_module->FileRegistry().BudgetFiles.Add(alias);
        file->Alias = alias;
        file->FileName = fileName;
        return file;
    }

private Q_SLOTS:
    // Runs once, before any dialog is built. HOME must be set first so that Documents() lies
    // inside m_home. QStandardPaths test mode keeps standard locations away from the user's real
    // ones.
    void initTestCase()
    {
        FailOnUnscriptedPrompts();
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs before each test function and each of its data rows, so files and registrations from
    // one row never reach the next.
    void init()
    {
        TPrompt::Reset();
        // Removing and recreating Documents drops files touched by an earlier row; otherwise a
        // leftover quillpurse.qpdt would shift the numbers later rows expect.
        QDir(Documents()).removeRecursively();
        QVERIFY(QDir().mkpath(Documents()));
        // Assigning a new QTemporaryDir deletes the previous one together with its files.
        m_dir = std::make_unique<QTemporaryDir>();
        m_module = std::make_unique<Tdm>(m_dir->filePath(QStringLiteral("quillpurse.ini")));
        // Must come after the module is rebuilt, since it registers with the new instance.
        m_dialogs.RegisterWith(*m_module);
    }

    // Worked example, row "add": Documents holds quillpurse.qpdt and quillpurse2.mdb and "My
    // Finances" is registered, so the proposal is quillpurse3.qpdt and "My Finances 2". The .mdb
    // file also uses up the number 2.
    void startsAsDescribed_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("existing"); // in the documents folder
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("exitText");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("database"); // below the documents folder, or absolute
        QTest::addColumn<QString>("alias");
        QTest::newRow("first run, no file") << int(TWelcomeMode::FirstRun) << QStringList() << "Welcome to Quillpurse!"
                                            << "Exit"
                                            << "rbCreate"
                                            << "quillpurse.qpdt"
                                            << "My Finances";
        // Once the default file exists, a first run proposes Use on that same name rather than a
        // numbered new file.
        QTest::newRow("first run, file there")
            << int(TWelcomeMode::FirstRun) << QStringList{"quillpurse.qpdt", "quillpurse2.qpdt"}
            << "Welcome to Quillpurse!"
            << "Exit"
            << "rbUse"
            << "quillpurse.qpdt"
            << "My Finances";
        QTest::newRow("add") << int(TWelcomeMode::Add) << QStringList{"quillpurse.qpdt", "quillpurse2.mdb"}
                             << "Add New Quillpurse File"
                             << "Cancel"
                             << "rbCreate"
                             << "quillpurse3.qpdt"
                             << "My Finances 2";
        // The path is absolute, so QDir::filePath in the check returns it unchanged and the
        // expectation stays "/data/home.qpdt".
        QTest::newRow("edit") << int(TWelcomeMode::Edit) << QStringList() << "Edit Existing Quillpurse File"
                              << "Cancel"
                              << "rbUse"
                              << "/data/home.qpdt"
                              << "My Finances";
    }

    void startsAsDescribed()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, existing);
        QFETCH(QString, caption);
        QFETCH(QString, exitText);
        QFETCH(QString, radio);
        QFETCH(QString, database);
        QFETCH(QString, alias);
        // Files must exist before the dialog is built, because the proposals are read right after
        // construction.
        for (const QString& name : existing)
            Touch(QDir(Documents()).filePath(name));
        // A first run finds the registry empty.
        TBudgetFile scratch;
        // Add and Edit register "My Finances"; a first run registers nothing.
        TBudgetFile* entry = mode == int(TWelcomeMode::FirstRun)
                                 ? &scratch
                                 : Register(QStringLiteral("My Finances"), QStringLiteral("/data/home.qpdt"));

        // Only Edit passes the registered entry; Add passes the empty scratch entry even though
        // the registry holds one.
        TfmWelcome dialog(*m_module, mode == int(TWelcomeMode::Edit) ? *entry : scratch, TWelcomeMode(mode));
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(Child<QPushButton>(&dialog, "btExit")->text(), exitText);
        QVERIFY(Child<QPushButton>(&dialog, "btProceed")->isDefault());
        QVERIFY(Child<QRadioButton>(&dialog, radio)->isChecked());
        QCOMPARE(dialog.Choice(), radio == "rbCreate" ? TWelcomeChoice::Create : TWelcomeChoice::Use);
        QCOMPARE(Child<TFileNameEdit>(&dialog, "edDatabase")->FileName(), QDir(Documents()).filePath(database));
        QCOMPARE(Child<QLineEdit>(&dialog, "edAlias")->text(), alias);
        // The backup row stays hidden until Restore is chosen, in every mode.
        QVERIFY(Child<QLabel>(&dialog, "laBackup")->isHidden());
        QVERIFY(Child<TFileNameEdit>(&dialog, "edBackup")->isHidden());
        QVERIFY(Child<QLabel>(&dialog, "laChoose")->font().bold());
    }

    // Home and Work are registered, and Home is the entry being edited. Surrounding blanks do not
    // help: " Work " still clashes. The "both taken" row shows that the alias is checked first.
    // The "letter case differs" row gives an existing file in m_dir and is accepted.
    void proceedChecksTakenNames_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message"); // empty: the dialog closes
        QTest::newRow("own names kept") << "Home"
                                        << "/data/home.qpdt"
                                        << "";
        QTest::newRow("alias of another") << " Work "
                                          << "/data/new.qpdt"
                                          << "This alias is already used for another budget file.";
        QTest::newRow("file of another") << "New"
                                         << " /data/work.qpdt "
                                         << "This file name is already used for another budget file.";
        QTest::newRow("both taken, alias first") << "Work"
                                                 << "/data/work.qpdt"
                                                 << "This alias is already used for another budget file.";
        QTest::newRow("letter case differs") << "work"
                                             << "$DIR/Work.qpdt"
                                             << "";
        QTest::newRow("empty alias") << " "
                                     << "/data/home.qpdt"
                                     << "Please enter an alias for the budget file.";
        QTest::newRow("empty file name") << "New"
                                         << " "
                                         << "Please enter the name of the budget file.";
    }

    void proceedChecksTakenNames()
    {
        QFETCH(QString, alias);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        // The file is created so that the case-differing name points at a real file.
        if (fileName.startsWith(QStringLiteral("$DIR"))) {
            fileName.replace(QStringLiteral("$DIR"), m_dir->path());
            Touch(fileName);
        }
        TBudgetFile* home = Register(QStringLiteral("Home"), QStringLiteral("/data/home.qpdt"));
        Register(QStringLiteral("Work"), QStringLiteral("/data/work.qpdt"));
        // Queues an OK for the single message box a refused Proceed is expected to show.
        if (!message.isEmpty())
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        bool stayedOpen = false;
        // Runs while the dialog is modal. If Proceed left it visible, the check refused the input,
        // and reject ends the modal loop so that ShowWelcomeDialog returns.
        WhenModal([&](QDialog* dialog) {
            Child<QLineEdit>(dialog, "edAlias")->setText(alias);
            Child<TFileNameEdit>(dialog, "edDatabase")->SetFileName(fileName);
            Child<QPushButton>(dialog, "btProceed")->click();
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                dialog->reject();
        });

        QString backup;
        const TWelcomeChoice choice = TfmWelcome::ShowWelcomeDialog(*m_module, *home, backup, TWelcomeMode::Edit);
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(TPrompt::Shown(), message.isEmpty() ? QStringList() : QStringList{message});
        // A valid Edit returns Use; a rejected dialog returns None.
        QCOMPARE(choice, message.isEmpty() ? TWelcomeChoice::Use : TWelcomeChoice::None);
        // Proceeding writes the trimmed names; staying and cancelling leave the entry alone.
        QCOMPARE(home->Alias, message.isEmpty() ? alias.trimmed() : QStringLiteral("Home"));
        QCOMPARE(home->FileName, message.isEmpty() ? fileName.trimmed() : QStringLiteral("/data/home.qpdt"));
    }

    // The database exists only where the choice allows it: Create is refused over an existing file
    // and Use needs one.
    void proceedHandsBackTheChoice_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("backupShown");
        QTest::addColumn<bool>("databaseExists");
        QTest::newRow("create") << "rbCreate" << int(TWelcomeChoice::Create) << false << false;
        QTest::newRow("use") << "rbUse" << int(TWelcomeChoice::Use) << false << true;
        QTest::newRow("restore") << "rbRestore" << int(TWelcomeChoice::Restore) << true << true;
    }

    // The padded database name ("  " and a tab) and the padded alias " Home " check that the
    // dialog hands back trimmed text.
    void proceedHandsBackTheChoice()
    {
        QFETCH(QString, radio);
        QFETCH(int, choice);
        QFETCH(bool, backupShown);
        QFETCH(bool, databaseExists);
        const QString database = m_dir->filePath(QStringLiteral("home.qpdt"));
        const QString backup = m_dir->filePath(QStringLiteral("home_backup.qpdt"));
        if (databaseExists)
            Touch(database);
        Touch(backup);
        bool shown = false;
        WhenModal([&](QDialog* dialog) {
            Child<QRadioButton>(dialog, radio)->click();
            // Read right after the radio click and before any edit changes, so it shows what the
            // choice alone does to the backup row.
            shown = Child<TFileNameEdit>(dialog, "edBackup")->isVisible();
            Child<TFileNameEdit>(dialog, "edBackup")->SetFileName(backup);
            Child<TFileNameEdit>(dialog, "edDatabase")
                ->SetFileName(QStringLiteral("  ") + database + QStringLiteral("\t"));
            Child<QLineEdit>(dialog, "edAlias")->setText(QStringLiteral(" Home "));
            Child<QPushButton>(dialog, "btProceed")->click();
        });

        TBudgetFile file;
        // Starts as "given" so the check can see it overwritten. The backup name comes back even
        // for Create and Use.
        QString backupFileName = QStringLiteral("given");
        QCOMPARE(TfmWelcome::ShowWelcomeDialog(*m_module, file, backupFileName, TWelcomeMode::Add),
                 TWelcomeChoice(choice));
        QCOMPARE(shown, backupShown);
        QCOMPARE(file.FileName, database);
        QCOMPARE(file.Alias, QStringLiteral("Home"));
        QCOMPARE(backupFileName, backup);
    }

    // there.qpdt is created for every row. A backup of blanks counts as empty. A relative database
    // name is accepted and later compared against its absolute form.
    void proceedChecksTheChosenFiles_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("database"); // "$DIR" stands for the temporary folder
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("message"); // empty: the dialog closes
        QTest::newRow("create over a file")
            << "rbCreate"
            << "$DIR/there.qpdt"
            << ""
            << "The file \"$DIR/there.qpdt\" already exists. Choose \"Use Existing Budget File\" to use it as "
               "it is.";
        QTest::newRow("create in a missing folder") << "rbCreate"
                                                    << "$DIR/missing/new.qpdt"
                                                    << ""
                                                    << "The folder \"$DIR/missing\" does not exist.";
        QTest::newRow("create with a relative name") << "rbCreate"
                                                     << "fresh-budget.qpdt"
                                                     << ""
                                                     << "";
        QTest::newRow("use a missing file") << "rbUse"
                                            << "$DIR/gone.qpdt"
                                            << ""
                                            << "The file \"$DIR/gone.qpdt\" does not exist.";
        QTest::newRow("restore without a backup copy") << "rbRestore"
                                                       << "$DIR/new.qpdt"
                                                       << "  "
                                                       << "Please choose the backup copy to restore from.";
        QTest::newRow("restore from a missing copy") << "rbRestore"
                                                     << "$DIR/new.qpdt"
                                                     << "$DIR/gone_backup.qpdt"
                                                     << "The backup copy \"$DIR/gone_backup.qpdt\" does not exist.";
        QTest::newRow("restore from a copy") << "rbRestore"
                                             << "$DIR/new.qpdt"
                                             << "$DIR/there.qpdt"
                                             << "";
    }

    void proceedChecksTheChosenFiles()
    {
        QFETCH(QString, radio);
        QFETCH(QString, database);
        QFETCH(QString, backup);
        QFETCH(QString, message);
        // The expected message is rewritten too, so that it quotes the same real path the dialog
        // shows.
        for (QString* text : {&database, &backup, &message})
            text->replace(QStringLiteral("$DIR"), m_dir->path());
        Touch(m_dir->filePath(QStringLiteral("there.qpdt")));
        if (!message.isEmpty())
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        bool stayedOpen = false;
        WhenModal([&](QDialog* dialog) {
            Child<QRadioButton>(dialog, radio)->click();
            Child<TFileNameEdit>(dialog, "edBackup")->SetFileName(backup);
            Child<TFileNameEdit>(dialog, "edDatabase")->SetFileName(database);
            Child<QPushButton>(dialog, "btProceed")->click();
            stayedOpen = dialog->isVisible();
            // Refused input must survive the message box, so the database edit still holds what
            // was typed.
            if (stayedOpen) {
                // The user's input is still there.
                QCOMPARE(Child<TFileNameEdit>(dialog, "edDatabase")->FileName(), database);
                dialog->reject();
            }
        });

        TBudgetFile file;
        QString backupFileName;
        const TWelcomeChoice choice = TfmWelcome::ShowWelcomeDialog(*m_module, file, backupFileName, TWelcomeMode::Add);
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(TPrompt::Shown(), message.isEmpty() ? QStringList() : QStringList{message});
        // Only success or failure is checked here; the choice per radio is covered in
        // proceedHandsBackTheChoice.
        QCOMPARE(choice == TWelcomeChoice::None, !message.isEmpty());
        // The registry keeps full names.
        if (message.isEmpty())
            QCOMPARE(file.FileName, QFileInfo(database).absoluteFilePath());
    }

    // Worked example: Documents is empty, yet "My Finances" and "My Finances 2" are taken and so
    // are quillpurse.qpdt and quillpurse2.mdb, so both proposals move on to 3.
    void namesProposedForAnAddAreFree()
    {
        // Registered names count, whether or not their files are there.
        Register(QStringLiteral("My Finances 2"), QDir(Documents()).filePath(QStringLiteral("quillpurse.qpdt")));
        Register(QStringLiteral("My Finances"), QDir(Documents()).filePath(QStringLiteral("quillpurse2.mdb")));
        TBudgetFile file;
        TfmWelcome dialog(*m_module, file, TWelcomeMode::Add);
        QCOMPARE(Child<TFileNameEdit>(&dialog, "edDatabase")->FileName(),
                 QDir(Documents()).filePath(QStringLiteral("quillpurse3.qpdt")));
        QCOMPARE(Child<QLineEdit>(&dialog, "edAlias")->text(), QStringLiteral("My Finances 3"));
    }

    void firstRunShownAgainStartsWithTheUsersInput()
    {
        // Brace order is file name, then alias, as the two checks below show. The folder does not
        // exist; the dialog still shows the name as given.
        TBudgetFile file{m_dir->filePath(QStringLiteral("missing/mine.qpdt")), QStringLiteral("Mine")};
        TfmWelcome dialog(*m_module, file, TWelcomeMode::FirstRun);
        QCOMPARE(Child<TFileNameEdit>(&dialog, "edDatabase")->FileName(), file.FileName);
        QCOMPARE(Child<QLineEdit>(&dialog, "edAlias")->text(), QStringLiteral("Mine"));
    }

    // Escape closes the Add dialog but not a first-run one.
    void escape_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("closes");
        QTest::newRow("first run") << int(TWelcomeMode::FirstRun) << false;
        QTest::newRow("add") << int(TWelcomeMode::Add) << true;
    }

    void escape()
    {
        QFETCH(int, mode);
        QFETCH(bool, closes);
        bool open = false;
        // Exit is clicked in both rows so that the modal loop ends either way; the dialog must
        // then return None and leave the entry empty.
        WhenModal([&](QDialog* dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            open = dialog->isVisible();
            Child<QPushButton>(dialog, "btExit")->click();
        });
        TBudgetFile file;
        QString backup;
        QCOMPARE(TfmWelcome::ShowWelcomeDialog(*m_module, file, backup, TWelcomeMode(mode)), TWelcomeChoice::None);
        QCOMPARE(open, !closes);
        QVERIFY(file.FileName.isEmpty() && file.Alias.isEmpty());
    }

    // Only the backup edit requires an existing file and gives no default extension; Create asks
    // for a save dialog and the others for an open dialog.
    void browse_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<QString>("extension");
        QTest::newRow("create") << "rbCreate"
                                << "edDatabase" << int(TPrompt::TFileDialogKind::Save) << false << "qpdt";
        QTest::newRow("use") << "rbUse"
                             << "edDatabase" << int(TPrompt::TFileDialogKind::Open) << false << "qpdt";
        QTest::newRow("restore") << "rbRestore"
                                 << "edDatabase" << int(TPrompt::TFileDialogKind::Open) << false << "qpdt";
        QTest::newRow("backup") << "rbRestore"
                                << "edBackup" << int(TPrompt::TFileDialogKind::Open) << true << "";
    }

    void browse()
    {
        QFETCH(QString, radio);
        QFETCH(QString, edit);
        QFETCH(int, kind);
        QFETCH(bool, mustExist);
        QFETCH(QString, extension);
        TBudgetFile file;
        TfmWelcome dialog(*m_module, file, TWelcomeMode::FirstRun);
        Child<QRadioButton>(&dialog, radio)->click();
        auto* fileEdit = Child<TFileNameEdit>(&dialog, edit);
        fileEdit->SetFileName(QStringLiteral("/start/here.qpdt"));
        TPrompt::setNextFileName(QStringLiteral("/picked/budget.qpdt"));
        // The second request gets no file, and the edit keeps the first pick. Both requests are
        // logged, and only the first one's settings are checked.
        fileEdit->Button()->click();
        TPrompt::setNextFileName(std::nullopt);
        fileEdit->Button()->click();

        QCOMPARE(fileEdit->FileName(), QStringLiteral("/picked/budget.qpdt"));
        QCOMPARE(TPrompt::FileRequests().size(), 2);
        const TPrompt::TFileRequest request = TPrompt::FileRequests().constFirst();
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.mustExist, mustExist);
        QCOMPARE(request.defaultExtension, extension);
        QCOMPARE(request.start, QStringLiteral("/start/here.qpdt"));
        QCOMPARE(request.filterName, QStringLiteral("Quillpurse Files (*.qpdt)"));
        QCOMPARE(request.patterns, QStringList{"*.qpdt"});
    }

    // Unlike browse, this uses the real QFileDialog, caught by WhenModal, to check the filter it
    // shows and the extension it adds.
    void fileDialogShowsTheFilterAndAddsTheExtension()
    {
        TBudgetFile file;
        TfmWelcome dialog(*m_module, file, TWelcomeMode::Add);
        auto* edDatabase = Child<TFileNameEdit>(&dialog, "edDatabase");
        edDatabase->SetFileName(m_dir->filePath(QStringLiteral("x.qpdt")));
        QString shownFilter;
        QStringList patterns;
        WhenModal([&](QDialog* modal) {
            // On failure QVERIFY leaves only the callback.
            auto* fileDialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(fileDialog);
            shownFilter = Child<QComboBox>(fileDialog, "fileTypeCombo")->currentText();
            patterns = fileDialog->findChild<QFileSystemModel*>()->nameFilters();
            Child<QLineEdit>(fileDialog, "fileNameEdit")->setText(QStringLiteral("fresh"));
            // The dialog opens in the folder of x.qpdt, so typing "fresh" gives m_dir/fresh.qpdt.
            modal->accept(); // QFileDialog::accept, which adds the default extension
        });
        edDatabase->Button()->click();

        // Budget files are .qpdt files, whatever the user types.
        QCOMPARE(shownFilter, QStringLiteral("Quillpurse Files (*.qpdt)"));
        QCOMPARE(patterns, QStringList{"*.qpdt"});
        QCOMPARE(edDatabase->FileName(), m_dir->filePath(QStringLiteral("fresh.qpdt")));
    }
};

// Creates the QApplication and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
