// The main window's File menu on budget files that cannot be opened: the
// user is told why once, the file that was open stays open, and the views
// never show the totals of a file that is not open.

#include "PromptChecks.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>

namespace {

// Each value picks what the second registered file is for one row; the switch in
// openingAnotherFileFromTheFileMenu builds that kind of file at the same path.
enum class TOther { Budget, Missing, Text, Foreign, ProtectedCancelled };

// Returns the File menu entry whose caption matches exactly, or nullptr when none does.
QAction* FileItem(TfmMain& window, const QString& caption)
{
    // The menu is built before its actions are read, so captions and check marks come from the
    // registry and connection as they are at this call, not from an earlier build.
    window.BuildFileMenu();
    const QList<QAction*> actions = window.FileMenu()->actions();
    for (QAction* action : actions) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

} // namespace

// Registers TOther with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(TOther)

class TestMainWindowFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Clears TPrompt before each test function, so checks such as Shown().size() == 1 count only
    // that test's prompts.
    void init() { TPrompt::Reset(); }

    void openingAnotherFileFromTheFileMenu_data()
    {
        QTest::addColumn<TOther>("other");
        QTest::addColumn<QString>("reason"); // in the one message shown; empty: the file opens
        QTest::newRow("a budget") << TOther::Budget << "";
        QTest::newRow("a missing file") << TOther::Missing << "does not exist";
        QTest::newRow("a text file") << TOther::Text << "damaged or is not a budget file";
        QTest::newRow("another program's database") << TOther::Foreign << "is not a budget file";
        QTest::newRow("password not given") << TOther::ProtectedCancelled << "none was given";
    }

    void openingAnotherFileFromTheFileMenu()
    {
        QFETCH(TOther, other);
        QFETCH(QString, reason);
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        const QString path = f.budget.dir.filePath(QStringLiteral("other.qpdt"));
        // Each case leaves a different file at path; Missing writes nothing, so the open is tried
        // on a path that does not exist.
        switch (other) {
        case TOther::Budget:
            TDbConnection::CreateDatabase(path);
            break;
        case TOther::Missing:
            break;
        case TOther::Text:
            // The 18-byte line repeated 300 times gives 5400 bytes, cut to the first 4096, so the
            // file holds plain text with no database in it.
            WriteAll(path, QByteArray("Date,Payee,Amount\n").repeated(300).left(4096));
            break;
        case TOther::Foreign: {
            TDbConnection::CreateDatabase(path);
            TDbConnection connection;
            connection.Open(path, {});
            // Adds a payees table to the database made at path; this row expects the open to say
            // the file is not a budget file.
            connection.Execute(QStringLiteral("CREATE TABLE payees (id INTEGER PRIMARY KEY, name TEXT)"));
            break;
        }
        case TOther::ProtectedCancelled:
            TDbConnection::CreateDatabase(path);
            // The file now needs the password "pw", and the empty string queued next answers the
            // password prompt, so this row expects "none was given".
            TDbConnection::ChangePassword(path, {}, "pw");
            f.budget.dialogs.passwords.enqueue(QString()); // Cancel
            break;
        }
        // Registering the fixture's own file as "Test" gives the file already open a menu entry,
        // whose check mark is tested after a failed open.
        module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.budget.file));
        module.FileRegistry().BudgetFiles.Add(
            QStringLiteral("Other"), std::make_unique<TBudgetFile>(TBudgetFile{path, QStringLiteral("Other")}));
        TScriptedDialogs& dialogs = f.budget.dialogs;
        // Only failing rows expect a message; the Budget row instead requires that no message was
        // shown at all.
        if (!reason.isEmpty())
            dialogs.expectMessage(reason);

        QAction* item = FileItem(w, QStringLiteral("Open Other"));
        QVERIFY(item);
        item->trigger();

        // The new file was just created, so it has no transactions: expenses read 0.00 and the
        // notes list is empty.
        if (reason.isEmpty()) {
            QVERIFY(dialogs.messages.isEmpty());
            QCOMPARE(module.Connection().CurrentFileName(), path);
            QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse - Other"));
            QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("0.00"));
            QVERIFY(f.Notes().isEmpty());
            QVERIFY(FileItem(w, QStringLiteral("Open Other"))->isChecked());
            return;
        }
        // Told once, naming the file and the reason.
        QCOMPARE(dialogs.messages.size(), 1);
        const QString message = dialogs.messages.first();
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)) && message.contains(reason), qPrintable(message));
        // The file that was open stays open, and the views show it.
        QVERIFY(module.Connection().IsConnected());
        // After a failed open, the connection still points at the fixture's file, and its totals
        // and notes are unchanged.
        QCOMPARE(module.Connection().CurrentFileName(), f.budget.fileName);
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse - Test"));
        QCOMPARE(f.Notes(), QStringList({"bakery", "March pay", "market"}));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        QVERIFY(FileItem(w, QStringLiteral("Open Test"))->isChecked());
        QVERIFY(!FileItem(w, QStringLiteral("Open Other"))->isChecked());
    }

    void aFileHandedOverOpensAndIsRegistered()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.budget.file));
        const QString path = f.budget.dir.filePath(QStringLiteral("Holiday 2026.qpdt"));
        TDbConnection::CreateDatabase(path);

        // The menu caption is the file name without its .qpdt extension, so this path shows as
        // "Open Holiday 2026".
        w.OpenBudgetFileAt(path);
        QVERIFY(f.budget.dialogs.messages.isEmpty());
        QCOMPARE(module.Connection().CurrentFileName(), path);
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse - Holiday 2026"));
        QVERIFY(f.Notes().isEmpty());
        QVERIFY(FileItem(w, QStringLiteral("Open Holiday 2026"))->isChecked());

        // Handed over again, it is the same entry.
        w.OpenBudgetFileAt(f.budget.fileName);
        // Switching to the fixture's file and back again leaves two entries, "Test" and "Holiday
        // 2026"; reopening a path does not add a third.
        w.OpenBudgetFileAt(path);
        QCOMPARE(module.FileRegistry().BudgetFiles.Count(), 2);
        QCOMPARE(module.Connection().CurrentFileName(), path);
    }

    void aFileHandedOverWaitsForTheOpenDialog()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        const QString path = f.budget.dir.filePath(QStringLiteral("other.qpdt"));
        TDbConnection::CreateDatabase(path);
        QDialog editor(&w);
        editor.setWindowTitle(QStringLiteral("Edit Transaction"));
        // Showing the editor modally makes it the application's active modal widget, which is the
        // condition under which OpenBudgetFileAt is expected to refuse.
        editor.setModal(true);
        editor.show();
        QCOMPARE(QApplication::activeModalWidget(), &editor);

        // The dialog works on the open file: the file is not opened, and the user is told.
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        // Answered by the Ok queued just above; the single notice must name both the path and the
        // open dialog's title.
        w.OpenBudgetFileAt(path);
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY(TPrompt::Shown().first().contains(QDir::toNativeSeparators(path)));
        QVERIFY(TPrompt::Shown().first().contains(QStringLiteral("Edit Transaction")));
        QCOMPARE(module.Connection().CurrentFileName(), f.budget.fileName);
        // The refused path is not registered either, so FindFileByName finds nothing.
        QCOMPARE(module.FileRegistry().FindFileByName(path), nullptr);
        editor.close();
    }

    void aFileThatHasGoneShowsNoTotals()
    {
        TWindowFixture f;
        TfmMain& w = *f.window;
        Tdm& module = *f.budget.module;
        module.FileRegistry().BudgetFiles.Add(QStringLiteral("Test"), std::make_unique<TBudgetFile>(f.budget.file));
        // Nothing is ever written at x.qpdt.
        module.FileRegistry().BudgetFiles.Add(
            QStringLiteral("Other"),
            std::make_unique<TBudgetFile>(TBudgetFile{f.budget.dir.filePath(QStringLiteral("x.qpdt")), "Other"}));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("52.50"));
        // The connection is closed before the file is deleted, so "Open current" then has to
        // reopen a path that no longer exists.
        module.Connection().CloseDatabase();
        QVERIFY(QFile::remove(f.budget.fileName));

        // "Open current" tells why it cannot, and the views show no file's totals.
        f.budget.dialogs.expectMessage(QStringLiteral("does not exist"));
        auto* openCurrent = w.findChild<QAction*>(QStringLiteral("mnOpenCurrent"));
        QVERIFY(openCurrent);
        openCurrent->trigger();
        QCOMPARE(f.budget.dialogs.messages.size(), 1);
        QVERIFY(!module.Connection().IsConnected());
        // With no file open, the title is the program name alone, without " - " and a file name.
        QCOMPARE(w.windowTitle(), QStringLiteral("Quillpurse"));
        QCOMPARE(f.ui.laExpenses->text(), QStringLiteral("0.00"));
        QCOMPARE(f.ui.laIncome->text(), QStringLiteral("0.00"));
        QVERIFY(f.Notes().isEmpty());
        // No file is ticked as open.
        QVERIFY(!FileItem(w, QStringLiteral("Open Test"))->isChecked());
    }
};

// QTEST_MAIN supplies main() and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowFiles)
#include "tst_mainwindowfiles.moc"
