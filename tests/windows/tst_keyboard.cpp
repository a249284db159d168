/*
 * Tests that main-window commands are reachable from the keyboard. Standard key sequences must
 * dispatch the right command for the current page, and no key sequence may belong to two actions
 * or shortcuts. Tabbing from a page's grid must reach every working toolbar button. Each dialog's
 * tab order must visit its widgets in reading order, top row first and then left to right. Every
 * test builds its own TWindowFixture, and any hook that observes a command is installed before the
 * key is sent.
 */
#include "ModalDriver.h"
#include "SupportSettings.h"
#include "TPrompt.h"
#include "TSearchEdit.h"
#include "TWindowFixture.h"
#include "TabOrder.h"
#include "TfmAbout.h"
#include "TfmApproveTransactions.h"
#include "TfmBackupSetup.h"
#include "TfmBudgetFileManager.h"
#include "TfmCategory.h"
#include "TfmDBPassword.h"
#include "TfmException.h"
#include "TfmImportPatterns.h"
#include "TfmImportTransactions.h"
#include "TfmRestoreBackup.h"
#include "TfmSchedule.h"
#include "TfmSetDBPassword.h"
#include "TfmTransaction.h"
#include "TfmTransactionView.h"
#include "TfmWelcome.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

// Registers the enum so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QKeySequence::StandardKey)

// Every command of the main window by keyboard: the desktop's standard keys,
// toolbar buttons the Tab key reaches, and each dialog's tab order.
class TestKeyboard : public QObject
{
    Q_OBJECT

private:
    // Maps a data-row name to a new dialog, handing some of them the fixture's module, window or
    // data; an unknown name gives nullptr, which the caller rejects with QVERIFY.
    std::unique_ptr<QDialog> MakeDialog(const QString& name, TWindowFixture& f)
    {
        if (name == QStringLiteral("fmTransaction"))
            return std::make_unique<TfmTransaction>();
        if (name == QStringLiteral("fmCategory"))
            return std::make_unique<TfmCategory>();
        if (name == QStringLiteral("fmSchedule"))
            return std::make_unique<TfmSchedule>();
        if (name == QStringLiteral("fmBackupSetup"))
            return std::make_unique<TfmBackupSetup>();
        if (name == QStringLiteral("fmBudgetFileManager"))
            return std::make_unique<TfmBudgetFileManager>(*f.budget.module);
        if (name == QStringLiteral("fmDBPassword"))
            return std::make_unique<TfmDBPassword>();
        if (name == QStringLiteral("fmSetDBPassword"))
            return std::make_unique<TfmSetDBPassword>();
        if (name == QStringLiteral("fmWelcome"))
            return std::make_unique<TfmWelcome>(*f.budget.module, m_file, TWelcomeMode::Add);
        if (name == QStringLiteral("fmImportPatterns"))
            return std::make_unique<TfmImportPatterns>();
        if (name == QStringLiteral("fmImportTransactions")) {
            // An empty name makes the file request it makes on construction come back as
            // cancelled.
            TPrompt::setNextFileName(std::nullopt); // the statement it asks for at once
            return std::make_unique<TfmImportTransactions>();
        }
        if (name == QStringLiteral("fmApproveTransactions"))
            return std::make_unique<TfmApproveTransactions>();
        if (name == QStringLiteral("fmRestoreBackup"))
            return std::make_unique<TfmRestoreBackup>(*f.budget.module, QList<TBackupCopy>());
        if (name == QStringLiteral("fmAbout"))
            return std::make_unique<TfmAbout>(TSupportSettings::Defaults());
        if (name == QStringLiteral("fmException"))
            return std::make_unique<TfmException>(TReportKind::Suggestion, QString(), QStringLiteral("Linux"),
                                                  TSupportSettings::Defaults());
        if (name == QStringLiteral("fmTransactionView"))
            return std::make_unique<TfmTransactionView>(*f.window, f.budget.module->Transactions().OpenTransactionList(
                                                                       f.food, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        return nullptr;
    }

    // Handed to fmWelcome; it lives on the test object, so it outlasts each dialog, and it is
    // reset to a default TBudgetFile before each dialog is made.
    TBudgetFile m_file;

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }

    void standardKeysRunTheirCommands_data()
    {
        QTest::addColumn<QKeySequence::StandardKey>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("command");
        // Columns are the key, the page index (0 Transactions, 1 Recurring, 2 Categories) and a
        // label that selects how the command is detected; New and Print are listed per page
        // because the page changes what they do.
        QTest::newRow("New on the Transactions page") << QKeySequence::New << 0 << "transaction editor";
        QTest::newRow("New on the Recurring page") << QKeySequence::New << 1 << "fmSchedule";
        QTest::newRow("New on the Categories page") << QKeySequence::New << 2 << "New menu";
        QTest::newRow("Print on the Transactions page") << QKeySequence::Print << 0 << "fmPrintPreview";
        QTest::newRow("Print on the Categories page") << QKeySequence::Print << 2 << "fmPrintPreview";
        QTest::newRow("Open") << QKeySequence::Open << 0 << "file manager";
        QTest::newRow("Save As") << QKeySequence::SaveAs << 0 << "save file dialog";
        QTest::newRow("Find on the Recurring page") << QKeySequence::Find << 1 << "edSearchSchedule";
        QTest::newRow("Help") << QKeySequence::HelpContents << 0 << "fmHelp";
        QTest::newRow("Quit") << QKeySequence::Quit << 0 << "closed";
    }
    void standardKeysRunTheirCommands()
    {
        QFETCH(QKeySequence::StandardKey, key);
        QFETCH(int, page);
        QFETCH(QString, command);
        TWindowFixture f;
        TfmMain& window = *f.window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Set before the key press, because the page decides which command New or Print runs.
        f.ui.pcMain->setCurrentIndex(page);

        bool ran = false;
        if (command == QStringLiteral("transaction editor")) {
            // The comma expression records the call and returns false to the caller, so no editor
            // is opened.
            f.budget.dialogs.editTransaction = [&ran](TTransaction&) { return ran = true, false; };
        } else if (command.startsWith(QStringLiteral("fm")) && command != QStringLiteral("fmHelp")) {
            // Dialogs are recognised by object name; rejecting one ends its modal loop so the key
            // press can return. fmHelp is excluded because it is looked for among top-level
            // windows afterwards.
            WhenModalNamed(command, [&ran](QDialog* dialog) {
                ran = true;
                dialog->reject();
            });
        } else if (command == QStringLiteral("New menu")) {
            // The zero timer fires once events run again, which happens while the popup is up; it
            // records whether the active popup is a QMenu and closes it.
            QTimer::singleShot(0, [&ran] {
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    ran = qobject_cast<QMenu*>(menu) != nullptr;
                    menu->close();
                }
            });
        } else if (command == QStringLiteral("file manager")) {
            f.budget.dialogs.showFileManager = [&ran](Tdm&, const TBudgetFile*) { return ran = true, nullptr; };
        } else if (command == QStringLiteral("save file dialog")) {
            // The next save dialog comes back cancelled, and the request log is cleared so that
            // exactly one request afterwards proves Save As ran.
            TPrompt::setNextFileName(std::nullopt);
            TPrompt::FileRequests().clear();
        }

        // Where the desktop binds no key to a command, the usual one stands in.
        const QList<QKeySequence> keys = TfmMain::StandardKeys(key);
        QVERIFY(!keys.isEmpty());
        // Only the first binding is sent; the list must be non-empty or there is no key to press.
        QTest::keySequence(&window, keys.constFirst());
        // Lets queued work, such as a close posted by Quit, run before the outcome is read.
        QCoreApplication::processEvents();

        if (command == QStringLiteral("save file dialog")) {
            ran = TPrompt::FileRequests().size() == 1 &&
                  TPrompt::FileRequests().constFirst().kind == TPrompt::TFileDialogKind::Save;
        } else if (command == QStringLiteral("edSearchSchedule")) {
            // Find on the Recurring page must move focus into the schedule search box.
            ran = QApplication::focusWidget() == f.ui.edSearchSchedule;
        } else if (command == QStringLiteral("fmHelp")) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == command && top->isVisible()) {
                    ran = true;
                    // Closed here so the help window does not stay open into later rows.
                    top->close();
                }
            }
        } else if (command == QStringLiteral("closed")) {
            // Quit is judged by the main window being hidden afterwards.
            ran = !window.isVisible();
        }
        QVERIFY2(ran, qPrintable(command));
    }

    void noStandardKeyStandsForTwoCommands()
    {
        TWindowFixture f;
        // Collects, for each key sequence, the text of every action bound to it plus one entry per
        // QShortcut; any key with more than one owner fails, and the message names them all.
        QHash<QKeySequence, QStringList> owners;
        for (QAction* action : f.window->findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts())
                owners[key].append(action->text());
        }
        for (QShortcut* shortcut : f.window->findChildren<QShortcut*>())
            owners[shortcut->key()].append(QStringLiteral("shortcut"));
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key().toString() + QLatin1Char(' ') + it.value().join(',')));
    }

    void tabReachesEveryToolbarCommand_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Transactions") << 0;
        QTest::newRow("Recurring") << 1;
        QTest::newRow("Categories") << 2;
    }
    void tabReachesEveryToolbarCommand()
    {
        QFETCH(int, page);
        TWindowFixture f;
        TfmMain& window = *f.window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f.ui.pcMain->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // The walk starts at the page's data grid; a toolbar button missing from it cannot be
        // reached with Tab from there.
        const QList<QWidget*> walk = TabOrder::Walk(window, f.ui.pcMain->currentWidget()->findChild<TDataGrid*>(), 200);
        for (QToolBar* toolbar : f.ui.pcMain->currentWidget()->findChildren<QToolBar*>()) {
            // Only buttons placed directly on the toolbar are checked.
            for (QToolButton* button : toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
                // Hidden or disabled buttons, and buttons with neither an action nor a menu, run
                // no command and are skipped.
                if (!button->isVisible() || !button->isEnabled() ||
                    (button->defaultAction() == nullptr && button->menu() == nullptr))
                    continue;
                QVERIFY2(walk.contains(button),
                         qPrintable(button->text() + QStringLiteral(": ") + TabOrder::Names(walk)));
            }
        }
    }

    void dialogTabOrderFollowsTheForm_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"fmTransaction", "fmCategory", "fmSchedule", "fmBackupSetup", "fmBudgetFileManager", "fmDBPassword",
              "fmSetDBPassword", "fmWelcome", "fmImportPatterns", "fmImportTransactions", "fmApproveTransactions",
              "fmRestoreBackup", "fmAbout", "fmException", "fmTransactionView"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dialogTabOrderFollowsTheForm()
    {
        QFETCH(QString, name);
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Reset so each dialog row starts from a default file rather than whatever fmWelcome left
        // in it.
        m_file = TBudgetFile();
        std::unique_ptr<QDialog> dialog = MakeDialog(name, f);
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // Activating the layout settles geometries before the positions compared below are read.
        if (dialog->layout() != nullptr)
            dialog->layout()->activate();
        QCoreApplication::processEvents();
        const QList<QWidget*> reachable = TabOrder::Reachable(*dialog);
        QVERIFY(!reachable.isEmpty());
        QList<QWidget*> walk = TabOrder::Walk(*dialog, reachable.constFirst());
        // Tab goes round: the round read from the widget that reads first.
        QWidget* first = *std::min_element(reachable.cbegin(), reachable.cend(), [&](QWidget* a, QWidget* b) {
            // Orders by top, then left, in dialog coordinates: a widget at top 10, left 200 comes
            // before one at top 20, left 5.
            const QRect ra = TabOrder::PlaceIn(*dialog, a);
            const QRect rb = TabOrder::PlaceIn(*dialog, b);
            return std::pair(ra.top(), ra.left()) < std::pair(rb.top(), rb.left());
        });
        // Rotates the cycle to start at the first-reading widget: walk [B, C, A] with A at index 2
        // becomes [A] + [B, C]. At index 0, or when not found (-1), the walk is left as it is.
        if (const qsizetype start = walk.indexOf(first); start > 0)
            walk = walk.mid(start) + walk.first(start);
        // Every widget the dialog lets Tab stop on must appear in one round.
        for (QWidget* widget : reachable)
            QVERIFY2(
                walk.contains(widget),
                qPrintable(QStringLiteral("%1 not reached: %2").arg(TabOrder::Names({widget}), TabOrder::Names(walk))));
        // Each consecutive pair must read in order, so one jump back breaks the row.
        for (int i = 1; i < walk.size(); ++i)
            QVERIFY2(TabOrder::ReadsAfter(*dialog, walk.at(i - 1), walk.at(i)),
                     qPrintable(QStringLiteral("%1 before %2: %3")
                                    .arg(TabOrder::Names({walk.at(i - 1)}), TabOrder::Names({walk.at(i)}),
                                         TabOrder::Names(walk))));
        dialog->reject();
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
