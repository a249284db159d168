/*
 * Runs the data module's start-up, DataModuleCreate, against the program's real dialogs, whose
 * modal windows are driven by WhenModal handlers that read their captions and click their buttons.
 * The cases cover a first run through the welcome dialog, adding a file from the budget file
 * manager, a file that is not a budget file, and a missing default file. Each case registers its
 * budget files through FileRegistry and saves them before start-up, so that start-up reads them
 * back. The messages shown are answered from TPrompt's scripted answers and then checked. A
 * temporary home with QStandardPaths test mode gives each run a fresh Documents folder, where the
 * first-run file is proposed.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TPrompt.h"
#include "TWindowDialogs.h"
#include "Tdm.h"
#include "TestFiles.h"
#include "TfmBudgetFileManager.h"
#include "TfmMain.h"
#include "TfmWelcome.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Click(QDialog* dialog, const char* name)
{
    // Clicks the dialog's push button that has the given object name.
    dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

} // namespace

/// The start-up of the data module through the program's real windows.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // The fake home directory lasts for the whole test case and is removed when the object is
    // destroyed.
    QTemporaryDir m_home;

    QString Documents() const { return m_home.filePath(QStringLiteral("Documents")); }

private Q_SLOTS:
    void initTestCase()
    {
        FailOnUnscriptedPrompts();
        QVERIFY(m_home.isValid());
        // HOME is set before anything asks for standard paths, so the Documents path the program
        // proposes lies inside the temporary home, which is what firstRunCreatesTheProposedFile
        // expects.
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(Documents()));
    }

    // No budget files are registered, so start-up shows the welcome dialog; Proceed creates the
    // proposed file in Documents under the alias "My Finances" and makes it the default.
    void firstRunCreatesTheProposedFile()
    {
        QTemporaryDir dir;
        Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
        const TWindowDialogs dialogs(module);
        QString caption;
        // The handler must be set before DataModuleCreate, because the dialog runs modally inside
        // that call.
        WhenModal([&](QDialog* dialog) {
            caption = dialog->windowTitle();
            Click(dialog, "btProceed");
        });

        QVERIFY(module.DataModuleCreate());
        QCOMPARE(caption, QStringLiteral("Welcome to Quillpurse!"));
        const QString proposed = QDir(Documents()).filePath(QStringLiteral("quillpurse.qpdt"));
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), proposed);
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("My Finances"));
        QCOMPARE(module.FileRegistry().DefaultFileName(), proposed);
    }

    // The only registered file does not exist on disk, so start-up shows the file manager; Add
    // opens the welcome dialog, which then creates a second file, and Open Selected connects to
    // it.
    void managerAddsThroughTheWelcomeDialog()
    {
        QTemporaryDir dir;
        Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
        const TWindowDialogs dialogs(module);
        TBudgetFile* gone = module.FileRegistry().BudgetFiles.Add(QStringLiteral("Gone"));
        gone->Alias = QStringLiteral("Gone");
        gone->FileName = dir.filePath(QStringLiteral("gone.qpdt"));
        module.FileRegistry().SaveBudgetFiles();

        QString managerCaption;
        QString welcomeCaption;
        WhenModal([&](QDialog* manager) {
            managerCaption = manager->windowTitle();
            // The welcome dialog opens while the manager is still modal, so its handler is set up
            // inside the manager's handler, before Add is clicked.
            WhenModal([&](QDialog* welcome) {
                welcomeCaption = welcome->windowTitle();
                Click(welcome, "btProceed");
            });
            Click(manager, "btAdd");
            Click(manager, "btOpenSelected");
        });

        QVERIFY(module.DataModuleCreate());
        QCOMPARE(managerCaption, QStringLiteral("Budget File Manager"));
        QCOMPARE(welcomeCaption, QStringLiteral("Add New Quillpurse File"));
        // Gone plus the file just added.
        QCOMPARE(module.FileRegistry().BudgetFiles.Count(), 2);
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFile()->Alias, QStringLiteral("My Finances"));
        QVERIFY(QFile::exists(module.Connection().CurrentFileName()));
    }

    void aFileThatCannotBeOpenedLeadsToTheManager()
    {
        // Another program's SQLite file whose own "transactions" table cannot
        // take the budget's columns.
        QTemporaryDir dir;
        const QString foreign = dir.filePath(QStringLiteral("foreign.qpdt"));
        MakeForeignDatabase(foreign, QStringLiteral("CREATE TABLE transactions (x INTEGER)"));
        Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
        // The global dm points at this local module while the main window below is built, and it
        // is cleared at the end so that nothing uses it after the module is destroyed.
        dm = &module;
        const TWindowDialogs dialogs(module);
        TBudgetFile* entry = module.FileRegistry().BudgetFiles.Add(QStringLiteral("Foreign"));
        entry->Alias = QStringLiteral("Foreign");
        entry->FileName = foreign;
        module.FileRegistry().SaveBudgetFiles();
        module.FileRegistry().SetDefaultFile(entry);

        TPrompt::Reset();
        // Answers the one message saying that the file is not a budget file.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        QString managerCaption;
        WhenModal([&](QDialog* manager) {
            managerCaption = manager->windowTitle();
            manager->reject();
        });
        QVERIFY(module.DataModuleCreate());
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().first().contains(QStringLiteral("is not a budget file")),
                 qPrintable(TPrompt::Shown().first()));
        // Never written: the table stays as the other program made it.
        {
            // A separate connection confirms that the file still has just the one table with its
            // one column.
            TDbConnection check;
            check.Open(foreign, {});
            QCOMPARE(check.TableNames(), QStringList{QStringLiteral("transactions")});
            QCOMPARE(check.Columns(QStringLiteral("transactions")).size(), 1);
        }
        QCOMPARE(managerCaption, QStringLiteral("Budget File Manager"));
        QVERIFY(!module.Connection().IsConnected());

        // The main window then opens without a database, not on a half-open file.
        {
            TfmMain window;
            window.show();
            // The caption shows only the program name and no file.
            QCOMPARE(window.windowTitle(), QStringLiteral("Quillpurse"));
        }
        dm = nullptr;
    }

    // Two files are registered and the missing one is made the default, so start-up first reports
    // the missing default and shows the manager. Opening the missing file from there fails with a
    // second message, and the manager is shown again. Opening the other file then succeeds.
    void aMissingDefaultIsExplainedAndTheManagerOpensTheChosenFile()
    {
        QTemporaryDir dir;
        Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
        const TWindowDialogs dialogs(module);
        const QString gone = dir.filePath(QStringLiteral("gone.qpdt"));
        const QString home = dir.filePath(QStringLiteral("home.qpdt"));
        TDbConnection::CreateDatabase(home);
        for (const QString& fileName : {gone, home}) {
            TBudgetFile* file = module.FileRegistry().BudgetFiles.Add(QFileInfo(fileName).baseName());
            file->Alias = QFileInfo(fileName).baseName();
            file->FileName = fileName;
        }
        module.FileRegistry().SaveBudgetFiles();
        module.FileRegistry().SetDefaultFile(module.FileRegistry().BudgetFiles.Objects(0));

        TPrompt::Reset();
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok); // the default has gone
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok); // the file opened has gone
        int managers = 0;
        // "Open selected" on the missing file, then, in the manager shown again, on the other.
        const std::function<void(QDialog*)> openRow = [&](QDialog* manager) {
            ++managers;
            QCOMPARE(manager->windowTitle(), QStringLiteral("Budget File Manager"));
            // The first manager selects row 0, the missing file; the second selects row 1, home.
            Child<QTableWidget>(manager, "lvFiles")->selectRow(managers == 1 ? 0 : 1);
            if (managers == 1)
                QObject::connect(manager, &QDialog::finished, manager, [&] { WhenModal(openRow); });
            Click(manager, "btOpenSelected");
        };
        WhenModal(openRow);

        QVERIFY(module.DataModuleCreate());
        QCOMPARE(managers, 2);
        QCOMPARE(TPrompt::Shown().size(), 2);
        QVERIFY2(TPrompt::Shown().at(0).contains(gone) && TPrompt::Shown().at(0).contains(QStringLiteral("default")),
                 qPrintable(TPrompt::Shown().at(0)));
        QVERIFY2(TPrompt::Shown().at(1).contains(gone) &&
                     TPrompt::Shown().at(1).contains(QStringLiteral("does not exist")),
                 qPrintable(TPrompt::Shown().at(1)));
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), home);
        // Nothing was made the default on the way.
        QCOMPARE(module.FileRegistry().DefaultFileName(), gone);
    }
};

// QTEST_MAIN supplies main(), and the moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
