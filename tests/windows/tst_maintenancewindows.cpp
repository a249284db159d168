// The File menu's backup and maintenance commands on a real window, with
// their dialogs driven: the backup settings, "Set Password", the list of
// backup copies to restore from, and the progress window.

#include "ModalDriver.h"
#include "TFileNameEdit.h"
#include "TProgressWindow.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TestFiles.h"
#include "TfmBackupSetup.h"
#include "TfmRestoreBackup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Finds an action by object name; callers use the result at once, so every name passed must match
// an action in the window.
QAction* Command(TfmMain& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

/// Opens the File menu as the user does, which sets what it offers.
void OpenFileMenu(TfmMain& window)
{
    // Emitting the signal runs what is connected to it without showing a popup, so the enabled
    // states read next are current.
    Q_EMIT window.FileMenu()->aboutToShow();
}

// Compared with TPrompt::Shown after a backup that completes.
const QString Complete = QStringLiteral("The backup of your budget file is complete.");

} // namespace

class TestMaintenanceWindows : public QObject
{
    Q_OBJECT

private:
    // HOME points here from initTestCase, so what the program writes under the home folder goes to
    // a folder that QTemporaryDir removes when it is destroyed.
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before InitWindowTests so that setup already sees the temporary home.
        qputenv("HOME", m_home.path().toUtf8());
        InitWindowTests();
    }
    // Qt Test calls init before each test function, once per data row, so each row starts with
    // TPrompt freshly reset.
    void init() { TPrompt::Reset(); }

    void fileMenuOffersTheCommandsWithAnOpenDatabase()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        OpenFileMenu(w);
        for (const char* name : {"mnBackup", "mnCompact", "mnSaveAs", "mnSetPassword", "mnRestore"})
            QVERIFY2(Command(w, name)->isEnabled(), name);
        QVERIFY(Command(w, "mnBackupSettings")->isEnabled());

        // Closes the connection directly; the menu is then shown again so the enabled states are
        // recomputed for no open database.
        f.budget.module->Connection().CloseDatabase();
        OpenFileMenu(w);
        for (const char* name : {"mnBackup", "mnCompact", "mnSaveAs", "mnSetPassword"})
            QVERIFY2(!Command(w, name)->isEnabled(), name);
        // A backup can be put back with no database open.
        QVERIFY(Command(w, "mnRestore")->isEnabled());
        QVERIFY(Command(w, "mnOpenCurrent")->isVisible());
    }

    void backupAsksForTheSettingsFirst_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("settings saved") << true;
        QTest::newRow("settings cancelled") << false;
    }

    // With no backup settings saved, mnBackup must first open the settings dialog, which this
    // callback fills in and then saves or cancels.
    void backupAsksForTheSettingsFirst()
    {
        QFETCH(bool, save);
        TWindowFixture f;
        TfmMain& w = *f.window;
        const QString copies = f.budget.dir.filePath(QStringLiteral("copies"));
        QVERIFY(QDir().mkpath(copies));
        WhenModal([&](QDialog* dialog) {
            auto* setup = qobject_cast<TfmBackupSetup*>(dialog);
            QVERIFY(setup);
            QCOMPARE(setup->windowTitle(), QStringLiteral("Backup Settings"));
            // Nothing set yet: the folder of the open file, the usual suffix, no older copy.
            QCOMPARE(setup->edLocation->FileName(), f.budget.dir.path());
            QCOMPARE(setup->edSuffix->text(), QStringLiteral("_backup"));
            QCOMPARE(setup->edNumber->value(), 0);
            // The browse button asks for a folder.
            TPrompt::setNextFileName(copies);
            setup->edLocation->Button()->click();
            QCOMPARE(TPrompt::FileRequests().constLast().kind, TPrompt::TFileDialogKind::Folder);
            QCOMPARE(setup->edLocation->FileName(), copies);
            setup->edSuffix->setText(QStringLiteral("_copy"));
            setup->edNumber->setValue(2);
            Child<QPushButton>(dialog, save ? "btSave" : "btCancel")->click();
        });
        // One Ok answer is queued for the completion message, which only appears when the settings
        // are saved.
        if (save)
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Command(w, "mnBackup")->trigger();

        QCOMPARE(TPrompt::Shown(), save ? QStringList{Complete} : QStringList());
        // The suffix typed as _copy shows in the copy's name, so the pattern counts one file when
        // saved and none when cancelled.
        QCOMPARE(QDir(copies).entryList({QStringLiteral("budget_copy_*.qpdt")}).size(), save ? 1 : 0);
        QCOMPARE(f.budget.module->Backups().BackupConfigured(), save);
        // The window is back on the open file.
        QVERIFY(f.budget.module->Connection().IsConnected());
        // The fixture's totals and notes, showing the window reloaded the same file after the
        // backup.
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
        if (!save)
            return;
        // Configured now: the next backup asks nothing.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        // No modal callback is queued this time, and a second file in the folder shows this backup
        // ran without the dialog.
        Command(w, "mnBackup")->trigger();
        QCOMPARE(QDir(copies).entryList({QStringLiteral("budget_copy_*.qpdt")}).size(), 2);
    }

    void backupSettingsDialog_data()
    {
        QTest::addColumn<QString>("typed"); // into the number; "up 3" presses the up arrow three times
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("histories");
        // Each row gives the text typed into the spin box, whether it is saved, and the count
        // expected afterwards. Up 3 from 19 stops at 20 rather than 22, an empty entry is kept as
        // 1, and a cancelled dialog leaves the saved 19.
        QTest::newRow("a number up to 20") << "12" << true << 12;
        QTest::newRow("a number above 20 as typed") << "50" << true << 50;
        QTest::newRow("no number: one copy") << "" << true << 1;
        QTest::newRow("the arrows stop at 20") << "up 3" << true << 20;
        QTest::newRow("cancelled") << "12" << false << 19;
    }

    void backupSettingsDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(int, histories);
        TWindowFixture f;
        TBackups& backups = f.budget.module->Backups();
        backups.LoadBackupSettings(false);
        const QString copies = f.budget.dir.filePath(QStringLiteral("copies"));
        QVERIFY(QDir().mkpath(copies));
        // Saved first so the dialog opens on these values, which the callback checks before
        // editing.
        backups.BackupSettings = {copies, QStringLiteral("_b"), 19};
        backups.SaveBackupSettings();
        WhenModal([&](QDialog* dialog) {
            auto* setup = qobject_cast<TfmBackupSetup*>(dialog);
            QVERIFY(setup);
            QCOMPARE(setup->edLocation->FileName(), copies);
            QCOMPARE(setup->edNumber->value(), 19);
            if (typed.startsWith(QStringLiteral("up"))) {
                for (int i = 0; i < 3; ++i)
                    setup->edNumber->stepUp();
            } else {
                // The spin box's own line edit is cleared and typed into, so the exact text,
                // including an empty one, reaches the spin box.
                auto* edit = setup->edNumber->findChild<QLineEdit*>();
                edit->selectAll();
                edit->del();
                QTest::keyClicks(edit, typed);
                // The text must stand exactly as typed, so 50 is not clamped while typing.
                QCOMPARE(setup->edNumber->cleanText(), typed);
            }
            Child<QPushButton>(dialog, save ? "btSave" : "btCancel")->click();
        });
        Command(*f.window, "mnBackupSettings")->trigger();
        QCOMPARE(backups.BackupSettings.Histories, histories);
        // A second module on the same settings file reads the stored count; the default of -1
        // fails against every expected value if the key is missing.
        Tdm reread(f.budget.module->Storage().FileName());
        QCOMPARE(reread.Storage().ReadInteger(QStringLiteral("Backup\\Histories"), -1), histories);
    }

    void setPassword_data()
    {
        // Entries go in pairs, password and confirmation. With four entries the first pair differs
        // and Set leaves the dialog open with the mismatch message, then the second pair sets the
        // password. One Ok answer is queued for each expected message.
        QTest::addColumn<QStringList>("typed"); // pairs of entries, each followed by "Set" but the last by `finish`
        QTest::addColumn<QString>("finish");    // "Set", "Enter" (in the confirmation) or "Cancel"
        QTest::addColumn<QString>("before");    // the file's password before
        QTest::addColumn<QString>("password");  // the file's password afterwards
        QTest::addColumn<QStringList>("shown");
        const QString set = QStringLiteral("New password has been set for current budget file.");
        const QString mismatch = QStringLiteral("Passwords in both text boxes should match.");
        QTest::newRow("set") << QStringList{"correct horse battery", "correct horse battery"} << "Set"
                             << ""
                             << "correct horse battery" << QStringList{set};
        QTest::newRow("set with Enter") << QStringList{"correct horse battery", "correct horse battery"} << "Enter"
                                        << ""
                                        << "correct horse battery" << QStringList{set};
        QTest::newRow("confirmation differs, then matches")
            << QStringList{"correct horse battery", "Correct horse battery", "correct horse battery",
                           "correct horse battery"}
            << "Set"
            << ""
            << "correct horse battery" << QStringList{mismatch, set};
        QTest::newRow("Enter with a confirmation that differs, then matches")
            << QStringList{"correct horse battery", "Correct horse battery", "correct horse battery",
                           "correct horse battery"}
            << "Enter"
            << ""
            << "correct horse battery" << QStringList{mismatch, set};
        QTest::newRow("cancelled") << QStringList{"correct horse battery", "correct horse battery"} << "Cancel"
                                   << ""
                                   << "" << QStringList();
        QTest::newRow("empty on a file without password")
            << QStringList{"", ""} << "Set"
            << ""
            << "" << QStringList{"The budget file has no password, so there is none to remove."};
        QTest::newRow("removed") << QStringList{"", ""} << "Set"
                                 << "old"
                                 << ""
                                 << QStringList{"The password has been removed: the current budget file opens without "
                                                "one."};
    }

    void setPassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, finish);
        QFETCH(QString, before);
        QFETCH(QString, password);
        QFETCH(QStringList, shown);
        TWindowFixture f;
        TfmMain& w = *f.window;
        if (!before.isEmpty()) {
            // Setting the starting password asks one yes/no question of its own, which is counted
            // in the check of questions below.
            f.budget.dialogs.yesNo.enqueue(false); // the plain copy made first is kept
            // With a password before, the file is first given it and the window reloaded.
            QVERIFY(f.budget.module->Maintenance().ChangeDatabasePassword(before));
            w.ReloadAfterDatabaseChange();
        }
        // Kept so the case with no password before or after can prove the file was not rewritten
        // at all.
        const QByteArray bytesBefore = ReadAll(f.budget.fileName);
        // The copy made before a password is set does not open with it: the user may delete it.
        const bool offered = !password.isEmpty();
        if (offered)
            f.budget.dialogs.yesNo.enqueue(true);
        for (int i = 0; i < shown.size(); ++i)
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        bool stayedOpen = true;
        WhenModal([&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Password"));
            auto* edit1 = Child<QLineEdit>(dialog, "edPassword");
            auto* edit2 = Child<QLineEdit>(dialog, "edConfirmation");
            QCOMPARE(edit1->echoMode(), QLineEdit::Password);
            QCOMPARE(edit2->echoMode(), QLineEdit::Password);
            QVERIFY(Child<QPushButton>(dialog, "btSet")->isDefault());
            // Steps through the pairs at i = 0, 2, ...; a pair is last when i + 2 reaches the
            // size, so only the final pair can be finished with Cancel.
            for (int i = 0; i + 1 < typed.size(); i += 2) {
                edit1->setText(typed.at(i));
                edit2->setText(typed.at(i + 1));
                const bool last = i + 2 >= typed.size();
                // Return in the confirmation field goes to btSet, which is checked above to be the
                // default button.
                if (finish == "Enter")
                    QTest::keyClick(edit2, Qt::Key_Return);
                else
                    Child<QPushButton>(dialog, last && finish == "Cancel" ? "btCancel" : "btSet")->click();
                // Every pair before the last must leave the dialog open.
                if (!last)
                    stayedOpen = stayedOpen && dialog->isVisible();
            }
            // Closed, it keeps no password.
            QVERIFY(!dialog->isVisible());
            QVERIFY(edit1->text().isEmpty() && edit2->text().isEmpty());
        });
        Command(w, "mnSetPassword")->trigger();

        QVERIFY(stayedOpen);
        QCOMPARE(TPrompt::Shown(), shown);
        if (before.isEmpty() && password.isEmpty()) {
            QCOMPARE(ReadAll(f.budget.fileName), bytesBefore);
        } else {
            // The file must open with the new password, or with none when it was removed.
            TDbConnection::CheckDatabase(f.budget.fileName, password.toUtf8());
            if (!password.isEmpty())
                QCOMPARE(FilesHolding(f.budget.dir.path(), password.toUtf8()), QStringList());
        }
        // One question when a password is set (deleting the plain copy) plus one from the starting
        // password: the set row gives 1 + 0, and the removed row gives 0 + 1.
        QCOMPARE(f.budget.dialogs.questions.size(), (offered ? 1 : 0) + (before.isEmpty() ? 0 : 1));
        if (offered)
            QCOMPARE(QDir(f.budget.dir.path()).entryList({QStringLiteral("budget_backup_*")}), QStringList());
        // The views are reopened in every case.
        QVERIFY(f.budget.module->Connection().IsConnected());
        // Reopening with the new password must not prompt for it.
        QCOMPARE(f.budget.dialogs.passwordPrompts, 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse - Test"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
    }

    void compactAndSaveAs()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        // Ok for the compact message, which becomes the only entry in Shown.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Command(w, "mnCompact")->trigger();
        QCOMPARE(TPrompt::Shown(), QStringList{"The budget file is compacted."});
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));

        // Cancelled in the file dialog: nothing happens.
        TPrompt::setNextFileName(std::nullopt);
        Command(w, "mnSaveAs")->trigger();
        // Still only the compact message, and the open file is unchanged.
        QCOMPARE(TPrompt::Shown().size(), 1);
        QCOMPARE(f.budget.module->Connection().CurrentFileName(), f.budget.fileName);

        const QString copy = f.budget.dir.filePath(QStringLiteral("copy.qpdt"));
        TPrompt::setNextFileName(copy);
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Command(w, "mnSaveAs")->trigger();
        const TPrompt::TFileRequest request = TPrompt::FileRequests().constLast();
        QCOMPARE(request.kind, TPrompt::TFileDialogKind::Save);
        // The save dialog starts at the current file and adds the qpdt extension.
        QCOMPARE(request.start, f.budget.fileName);
        QCOMPARE(request.defaultExtension, QStringLiteral("qpdt"));
        // Where the budget is now, and which file the next start opens.
        QCOMPARE(TPrompt::Shown().constLast(),
                 QStringLiteral("The budget file was saved to the new location: \"%1\". Quillpurse goes on with this "
                                "copy; \"%2\" stays as it was and is no longer in the list of budget files.\n\n"
                                "The next start opens this copy.")
                     .arg(copy, f.budget.fileName));
        // After Save As, both the registry's default file and the open connection point to the
        // copy.
        QCOMPARE(f.budget.module->FileRegistry().DefaultFileName(), copy);
        QCOMPARE(f.budget.module->Connection().CurrentFileName(), copy);
        QVERIFY(f.budget.module->Connection().IsConnected());
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse - Test"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
    }

    void restoreFromTheListOfCopies()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        // Room for three copies, so both backups below stay in the list.
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), 3);
        QDateTime now(QDate(2026, 3, 18), QTime(9, 30));
        // The clock returns `now` itself, so moving `now` forward an hour gives the second backup
        // a later time.
        module.Backups().SetClock([&now] { return now; });
        QVERIFY(module.Backups().BackupDatabase(true)); // four transactions
        // Reopened before the fifth row is added to the live file.
        module.Connection().OpenBudgetDatabase();
        f.budget.AddTransactionRow(QDate(2026, 3, 20), TransactionType::Expense, 7, f.food, QStringLiteral("later"));
        now = now.addSecs(3600);
        QVERIFY(module.Backups().BackupDatabase(true)); // five
        w.ReloadAfterDatabaseChange();
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market", "later"}));

        WhenModal([&](QDialog* dialog) {
            auto* list = Child<QTreeWidget>(dialog, "lvCopies");
            // Row 0 is the later backup at `now`, row 1 an hour before. Rows carry transaction
            // counts 5 and 4 and last dates of March 20 and 18, each read from the copy itself.
            QCOMPARE(list->topLevelItemCount(), 2);
            const QLocale locale;
            // Newest first, each as read from the copy.
            const QStringList expectedCounts{"5", "4"};
            const QList<QDate> lastDates{QDate(2026, 3, 20), QDate(2026, 3, 18)};
            for (int row = 0; row < 2; ++row) {
                const QTreeWidgetItem* item = list->topLevelItem(row);
                QCOMPARE(item->text(0), locale.toString(row == 0 ? now : now.addSecs(-3600), QLocale::ShortFormat));
                QVERIFY(!item->text(1).isEmpty());
                QCOMPARE(item->text(2), expectedCounts.at(row));
                QCOMPARE(item->text(3), locale.toString(lastDates.at(row), QLocale::ShortFormat));
                QCOMPARE(item->text(4), QStringLiteral("passed"));
            }
            // The older copy is chosen, so after restoring, the later note is gone.
            list->setCurrentItem(list->topLevelItem(1));
            Child<QPushButton>(dialog, "btRestore")->click();
        });
        // Answers the question of replacing the open file.
        f.budget.dialogs.yesNo.enqueue(true); // replace the open file
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Command(w, "mnRestore")->trigger();

        QCOMPARE(TPrompt::Shown(),
                 QStringList{"The budget file was restored from selected source. Previous budget file is moved to the "
                             "trash."});
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
    }

    void restoreListTellsDamagedAndProtectedCopies()
    {
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        // Named so the guarded copy (March 2) is newer than the damaged one (March 1): guarded
        // lists first, damaged second.
        const QString damaged = f.budget.dir.filePath(QStringLiteral("budget_backup_20260301_080000.qpdt"));
        const QString guarded = f.budget.dir.filePath(QStringLiteral("budget_backup_20260302_080000.qpdt"));
        WriteAll(damaged, QByteArray("not a database at all\n").repeated(200));
        // A compacted copy of the budget is given its own password, so it can only be read with
        // that password.
        TDbConnection::CompactDatabase(f.budget.fileName, guarded, {});
        TDbConnection::ChangePassword(guarded, {}, "other");
        // Written straight into the history list, so BackupCopies offers these two files.
        module.Storage().WriteStringList(QStringLiteral("Backup\\HistoryList\\Test"), {damaged, guarded});

        // Consumed by the single password prompt that btCheck raises.
        f.budget.dialogs.passwords.enqueue(QStringLiteral("other"));
        TfmRestoreBackup dialog(module, module.Backups().BackupCopies(), f.window.get());
        QCOMPARE(dialog.lvCopies->topLevelItem(0)->text(4), QStringLiteral("needs its password"));
        QCOMPARE(dialog.lvCopies->topLevelItem(1)->text(4), QStringLiteral("damaged"));
        QVERIFY(!dialog.lvCopies->topLevelItem(1)->toolTip(4).isEmpty());
        // A damaged copy is never offered for restoring.
        dialog.lvCopies->setCurrentItem(dialog.lvCopies->topLevelItem(1));
        // Selecting the damaged copy disables both restoring and checking it.
        QVERIFY(!dialog.btRestore->isEnabled());
        QVERIFY(!dialog.btCheck->isEnabled());
        // A copy with another password is read once it is given.
        dialog.lvCopies->setCurrentItem(dialog.lvCopies->topLevelItem(0));
        QVERIFY(dialog.btRestore->isEnabled());
        dialog.btCheck->click();
        QCOMPARE(f.budget.dialogs.passwordPrompts, 1);
        QCOMPARE(dialog.lvCopies->topLevelItem(0)->text(4), QStringLiteral("passed"));
        // Once checked with its password, the copy reads as passed with the fixture's four
        // transactions.
        QCOMPARE(dialog.lvCopies->topLevelItem(0)->text(2), QStringLiteral("4"));
    }

    void restoreListShowsTheTimeOfEachCopy_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany);
    }
    void restoreListShowsTheTimeOfEachCopy()
    {
        QFETCH(QLocale, locale);
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        // Three copies of one day, told apart only by their time; the list shows the newest first.
        const QList<QTime> times{QTime(18, 45), QTime(13, 5), QTime(9, 30)};
        QStringList copies;
        // Copies are made oldest first, 09:30, 13:05 and 18:45, and each time goes into the name
        // as HHmmss, so 13:05 gives budget_backup_20261214_130500.qpdt.
        for (const QTime& time : QList<QTime>(times.crbegin(), times.crend())) {
            copies.append(f.budget.dir.filePath(
                QStringLiteral("budget_backup_20261214_%1.qpdt").arg(time.toString(QStringLiteral("HHmmss")))));
            TDbConnection::CompactDatabase(f.budget.fileName, copies.constLast(), {});
        }
        module.Storage().WriteStringList(QStringLiteral("Backup\\HistoryList\\Test"), copies);

        QLocale::setDefault(locale);
        // Restores the United States locale at the end of scope, whatever the row set.
        const auto usLocale =
            qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
        TfmRestoreBackup dialog(module, module.Backups().BackupCopies(), f.window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget& list = *dialog.lvCopies;
        const QAbstractItemView& view = list;
        QCOMPARE(list.topLevelItemCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const QString shown = list.topLevelItem(row)->text(0);
            // Row 0 must be 18:45, in the row's short date-time format, so only the time tells the
            // three copies apart.
            QCOMPARE(shown, locale.toString(QDateTime(QDate(2026, 12, 14), times.at(row)), QLocale::ShortFormat));
            QVERIFY2(shown.contains(locale.toString(times.at(row), QLocale::ShortFormat)), qPrintable(shown));
        }
        // Whole, not cut to "14/12/2026 ...": every column as wide as its texts.
        for (int column = 0; column < list.columnCount(); ++column)
            QVERIFY2(list.columnWidth(column) >= view.sizeHintForColumn(column),
                     qPrintable(list.headerItem()->text(column)));
    }

    void fileDialogsOfferBudgetFiles_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        // The kind is stored as an int and compared after casting the request's kind.
        QTest::newRow("Save As...") << "mnSaveAs" << int(TPrompt::TFileDialogKind::Save);
        QTest::newRow("Restore from backup..., no copies listed") << "mnRestore" << int(TPrompt::TFileDialogKind::Open);
    }

    void fileDialogsOfferBudgetFiles()
    {
        QFETCH(QString, command);
        QFETCH(int, kind);
        TWindowFixture f;
        TPrompt::setNextFileName(std::nullopt);
        // The command name is converted to Latin-1 to fit Command's char pointer.
        Command(*f.window, command.toLatin1().constData())->trigger();
        // Cancelling the first file request must stop the command there, leaving exactly one
        // request.
        QCOMPARE(TPrompt::FileRequests().size(), 1);
        const TPrompt::TFileRequest request = TPrompt::FileRequests().constFirst();
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.filterName, QStringLiteral("Quillpurse Files (*.qpdt)"));
        QCOMPARE(request.patterns, QStringList{"*.qpdt"});
        QCOMPARE(request.defaultExtension, QStringLiteral("qpdt"));
    }

    void restoreWithoutCopiesAsksForAFile_data()
    {
        QTest::addColumn<QString>("chosen"); // "-": cancelled
        QTest::addColumn<bool>("databaseThere");
        QTest::addColumn<QString>("shown");
        // Chosen files sit in the budget's folder. The expected message is a prefix: the no-budget
        // row matches a longer message that goes on after The file.
        QTest::newRow("cancelled") << "-" << true << "";
        QTest::newRow("a file that is not there") << "gone.qpdt" << true << "The budget file was not restored.";
        QTest::newRow("a file that is no budget")
            << "notes.qpdt" << true << "The budget file was not restored. The file";
        QTest::newRow("the database file missing")
            << "copy.qpdt" << false
            << "The budget file was restored from selected source. Previous budget file is moved to the trash.";
    }

    void restoreWithoutCopiesAsksForAFile()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, databaseThere);
        QFETCH(QString, shown);
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        const QString copy = f.budget.dir.filePath(QStringLiteral("copy.qpdt"));
        // A real copy of the budget for the missing-database row, and a plain text file under the
        // budget extension for the no-budget row.
        TDbConnection::CompactDatabase(f.budget.fileName, copy, {});
        WriteAll(f.budget.dir.filePath(QStringLiteral("notes.qpdt")), QByteArray("some notes\n").repeated(400));
        if (!databaseThere) {
            // Closed unchanged: no backup copy is listed.
            module.Connection().SetModified(false);
            // Marked unmodified before closing, then the file is deleted, so the command has no
            // open database to replace.
            module.Connection().CloseDatabase();
            QVERIFY(QFile::remove(f.budget.fileName));
        }
        // The dash row answers the file request as cancelled; the others choose a file in the
        // budget's folder.
        TPrompt::setNextFileName(chosen == "-" ? std::nullopt : std::optional<QString>(f.budget.dir.filePath(chosen)));
        // An Ok answer is queued only when a message is expected.
        if (!shown.isEmpty())
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        Command(w, "mnRestore")->trigger();

        QCOMPARE(TPrompt::FileRequests().size(), 1);
        // The file request starts in the budget's folder.
        QCOMPARE(TPrompt::FileRequests().constFirst().start, f.budget.dir.path());
        QCOMPARE(TPrompt::Shown().size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty())
            QVERIFY2(TPrompt::Shown().constFirst().startsWith(shown), qPrintable(TPrompt::Shown().constFirst()));
        // No yes/no question is asked in any of these rows.
        QVERIFY(f.budget.dialogs.questions.isEmpty());
        if (!databaseThere) {
            // The restored file is byte for byte the chosen copy, and it is open again with the
            // fixture's notes.
            QCOMPARE(ReadAll(f.budget.fileName), ReadAll(copy));
            QVERIFY(module.Connection().IsConnected());
            QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
        }
    }

    void progressWindow()
    {
        // Quick operations show nothing.
        {
            // With 60000 the window stays hidden after a step and an advance; with 0 below it is
            // visible after the first step.
            TProgressWindow quiet(nullptr, QStringLiteral("Backup"), 60000);
            quiet.Step(QStringLiteral("Writing..."), true);
            // Advance returns true while the operation has not been cancelled.
            QVERIFY(quiet.Advance(1, 2));
            QVERIFY(!quiet.Window()->isVisible());
        }
        TProgressWindow progress(nullptr, QStringLiteral("Compact"), 0);
        QDialog* window = progress.Window();
        progress.Step(QStringLiteral("Writing a compacted copy..."), true);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Compact"));
        auto* cancel = Child<QPushButton>(window, "btCancel");
        QVERIFY(cancel->isEnabled());
        // 250 of 1000 puts the bar at 250.
        QVERIFY(progress.Advance(250, 1000));
        QCOMPARE(Child<QProgressBar>(window, "pbProgress")->value(), 250);

        // Where stopping would leave a half-made file, nothing stops it.
        progress.Step(QStringLiteral("Putting the copy in place..."), false);
        QVERIFY(!cancel->isEnabled());
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        // Lets queued events run before Advance confirms the operation was not stopped.
        QTest::qWait(60);
        QVERIFY(progress.Advance(0, 0));

        progress.Step(QStringLiteral("Checking the copy..."), true);
        // Cancel pressed during a cancellable step makes the next Advance return false.
        cancel->click();
        QTest::qWait(60);
        QVERIFY(!progress.Advance(0, 0));
    }
};

QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenancewindows.moc"
