/*
 * Drives the budget file manager window against a fresh settings file and registry in a temporary
 * folder for each test. Most tests register three entries with real database files, build the
 * window over the module, call RefreshList with the entry to select, then click its controls and
 * read back the list rows, the selection, the default-file check box and the registry. SavedCount
 * rereads the registry through a second module over the same settings file, so it checks what was
 * written rather than what is held in memory. Dialogs the window opens are answered by the
 * scripted dialogs or by TPrompt. The closing tests run the window modally and act on it through
 * WhenModal.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TPrompt.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"
#include "TfmBudgetFileManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestFileManager : public QObject
{
    Q_OBJECT

private:
    // Recreated by init for every test, so each test gets its own empty folder; the settings file
    // and all database files live in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The module under test, built over the settings file in m_dir; init replaces it together with
    // the folder.
    std::unique_ptr<Tdm> m_module;
    // Reset and registered with the new module in init, so callbacks and recorded welcome modes
    // never carry over from an earlier test.
    TScriptedDialogs m_dialogs;

    QString Path(const QString& name) const { return m_dir->filePath(name); }
    /// Registers Home, Work and Old, each with a database file; Work is the default.
    void RegisterThree()
    {
        // Order matters: Home, Work and Old become registry indexes 0, 1 and 2, which the tests
        // also use as list row numbers.
        for (const QString& alias : {QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Old")}) {
            TBudgetFile* file = m_module->FileRegistry().BudgetFiles.Add(alias);
            file->Alias = alias;
            file->FileName = Path(alias + QStringLiteral(".qpdt"));
            // Each entry gets a real database file, so selecting or editing it points at a file
            // that exists.
            TDbConnection::CreateDatabase(file->FileName);
        }
        // Index 1 is Work, so row 1 carries the default mark in the tests that follow.
        m_module->FileRegistry().SetDefaultFile(m_module->FileRegistry().BudgetFiles.Objects(1));
    }
    QStringList Rows(QTableWidget* list) const
    {
        QStringList rows;
        // Each row becomes alias and file name joined by '|', so the whole list can be compared at
        // once.
        for (int row = 0; row < list->rowCount(); ++row)
            rows.append(list->item(row, 0)->text() + QLatin1Char('|') + list->item(row, 1)->text());
        return rows;
    }
    int SavedCount() const
    {
        // A second module over the same settings file sees only what was saved, so this counts
        // persisted entries, not those m_module holds in memory.
        Tdm reread(m_module->Storage().FileName());
        reread.FileRegistry().LoadBudgetFiles();
        return reread.FileRegistry().BudgetFiles.Count();
    }
    static int SelectedRow(TfmBudgetFileManager& manager)
    {
        const QList<QTableWidgetItem*> items = Child<QTableWidget>(&manager, "lvFiles")->selectedItems();
        // Gives -1 when nothing is selected, otherwise the row of the first selected cell.
        return items.isEmpty() ? -1 : items.constFirst()->row();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Standard paths point at Qt's test locations, keeping the user's real settings out of the
        // run.
        QStandardPaths::setTestModeEnabled(true);
        FailOnUnscriptedPrompts();
    }

    void init()
    {
        // Made first, because the module's settings path is taken from this folder.
        m_dir = std::make_unique<QTemporaryDir>();
        m_module = std::make_unique<Tdm>(Path(QStringLiteral("quillpurse.ini")));
        // Assigning a fresh object drops the previous test's callbacks and records before it is
        // bound to the new module.
        m_dialogs = TScriptedDialogs();
        m_dialogs.RegisterWith(*m_module);
    }

    void looksAsDescribed()
    {
        RegisterThree();
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(nullptr);
        QCOMPARE(manager.windowTitle(), QStringLiteral("Budget File Manager"));
        auto* list = Child<QTableWidget>(&manager, "lvFiles");
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Alias"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("File Name"));
        QCOMPARE(list->horizontalHeader()->sectionSize(0), 150);
        QVERIFY(!list->horizontalHeader()->sectionsClickable());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Rows follow registry order: Home, Work, Old.
        QCOMPARE(Rows(list),
                 QStringList({"Home|" + Path("Home.qpdt"), "Work|" + Path("Work.qpdt"), "Old|" + Path("Old.qpdt")}));
        QVERIFY(Child<QPushButton>(&manager, "btOpenSelected")->isDefault());
        QCOMPARE(Child<QPushButton>(&manager, "btDelete")->text(), QStringLiteral("Remove"));
        QCOMPARE(Child<QCheckBox>(&manager, "cbMarkDefault")->text(), QStringLiteral("Mark selected as default"));
    }

    void selectsTheGivenEntry_data()
    {
        QTest::addColumn<int>("given"); // -1 none, 0..2 a registry entry, 3 a copy of entry 1, 4 unlisted
        QTest::addColumn<int>("row");
        QTest::newRow("none") << -1 << 0;
        QTest::newRow("entry") << 2 << 2;
        // Given 3 passes a separate copy of Work rather than the registry's object; it still
        // selects row 1, so the lookup does not depend on the pointer.
        QTest::newRow("copy of the default entry, as the current file is") << 3 << 1;
        // An entry that is not in the registry falls back to row 0, just as nullptr does.
        QTest::newRow("not listed") << 4 << 0;
    }

    void selectsTheGivenEntry()
    {
        QFETCH(int, given);
        QFETCH(int, row);
        RegisterThree();
        // A value copy with its own address, taken before the window is built.
        TBudgetFile copy = *m_module->FileRegistry().BudgetFiles.Objects(1);
        TBudgetFile unlisted{Path(QStringLiteral("elsewhere.qpdt")), QStringLiteral("Elsewhere")};
        const TBudgetFile* select = given < 0    ? nullptr
                                    : given < 3  ? m_module->FileRegistry().BudgetFiles.Objects(given)
                                    : given == 3 ? &copy
                                                 : &unlisted;
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(select);
        QCOMPARE(SelectedRow(manager), row);
        // SelectedFile gives back the registry's own object for the row, even when a copy was
        // passed in.
        QCOMPARE(manager.SelectedFile(), m_module->FileRegistry().BudgetFiles.Objects(row));
        // The box shows whether the selected entry is the default (Work).
        QCOMPARE(Child<QCheckBox>(&manager, "cbMarkDefault")->isChecked(), row == 1);
    }

    void defaultMark()
    {
        RegisterThree();
        TfmBudgetFileManager manager(*m_module);
        // Old, row 2, is selected, so the box starts unchecked while Work is the default.
        manager.RefreshList(m_module->FileRegistry().BudgetFiles.Objects(2));
        auto* box = Child<QCheckBox>(&manager, "cbMarkDefault");
        QVERIFY(!box->isChecked());
        // Checking the box makes the selected entry the default.
        box->click();
        QCOMPARE(m_module->FileRegistry().DefaultFileName(), Path(QStringLiteral("Old.qpdt")));
        box->click();
        // Unchecking it again leaves no default at all: the DB value is gone from storage rather
        // than moved back to Work.
        QVERIFY(!m_module->Storage().ValueStored(QStringLiteral("DB")));
        // The box acts on whichever row is selected, so with row 0 selected the next click makes
        // Home the default.
        Child<QTableWidget>(&manager, "lvFiles")->selectRow(0);
        box->click();
        QCOMPARE(m_module->FileRegistry().DefaultFileName(), Path(QStringLiteral("Home.qpdt")));
        Child<QTableWidget>(&manager, "lvFiles")->selectRow(1);
        // Selecting another row only updates the box to that row's state; Home stays the default.
        QVERIFY(!box->isChecked());
        QVERIFY(m_module->FileRegistry().IsDefaultFile(m_module->FileRegistry().BudgetFiles.Objects(0)));
    }

    void add_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // why it was not added; empty: added
        // Use points the new entry at a file that already exists; Create asks for a new one.
        QTest::newRow("existing file used") << int(TWelcomeChoice::Use) << "Home.qpdt"
                                            << "";
        QTest::newRow("new file created") << int(TWelcomeChoice::Create) << "new.qpdt"
                                          << "";
        QTest::newRow("missing file named") << int(TWelcomeChoice::Use) << "missing.qpdt"
                                            << "does not exist";
        QTest::newRow("text file named") << int(TWelcomeChoice::Use) << "notes.txt"
                                         << "damaged or is not a budget file";
        QTest::newRow("another program's database named") << int(TWelcomeChoice::Use) << "payees.db"
                                                          << "is not a budget file";
        // Creating in a folder that does not exist reports the same text as naming a missing file.
        QTest::newRow("creation failed") << int(TWelcomeChoice::Create) << "no/such/folder.qpdt"
                                         << "does not exist";
        // The message stays empty, yet nothing is added, which is why add() checks the choice as
        // well.
        QTest::newRow("cancelled") << int(TWelcomeChoice::None) << "Home.qpdt"
                                   << "";
    }

    void add()
    {
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // An entry is added only when no message is expected and the welcome choice is not None.
        const bool added = message.isEmpty() && choice != int(TWelcomeChoice::None);
        RegisterThree();
        // Saved now so SavedCount reads 3 before the click and an added entry shows as 4.
        m_module->FileRegistry().SaveBudgetFiles();
        {
            QFile notes(Path(QStringLiteral("notes.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            // Exactly 4096 bytes of plain text: "shopping list\n" is 14 bytes, 512 repeats give
            // 7168, and left keeps the first 4096.
            notes.write(QByteArray("shopping list\n").repeated(512).left(4096));
        }
        // A real database that holds only a payees table, which the window refuses as not a budget
        // file.
        TDbConnection::CreateDatabase(Path(QStringLiteral("payees.db")));
        {
            TDbConnection other;
            other.Open(Path(QStringLiteral("payees.db")), {});
            other.Execute(QStringLiteral("CREATE TABLE payees (id INTEGER PRIMARY KEY, name TEXT)"));
        }
        const QString fileName = Path(name);
        // Answers the welcome dialog by filling in the entry it is given and returning the data
        // row's choice; the alias Added is set even when the choice is None.
        m_dialogs.showWelcome = [&](TBudgetFile& file, QString&, TWelcomeMode) {
            file.FileName = fileName;
            file.Alias = QStringLiteral("Added");
            return TWelcomeChoice(choice);
        };
        if (!message.isEmpty())
            m_dialogs.expectMessage(message);
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(m_module->FileRegistry().BudgetFiles.Objects(1));
        Child<QPushButton>(&manager, "btAdd")->click();

        // Exactly one welcome call, in Add mode, whatever the outcome.
        QCOMPARE(m_dialogs.welcomeModes, QList<TWelcomeMode>{TWelcomeMode::Add});
        QCOMPARE(m_module->FileRegistry().BudgetFiles.Count(), added ? 4 : 3);
        QCOMPARE(SavedCount(), added ? 4 : 3);
        QCOMPARE(Child<QTableWidget>(&manager, "lvFiles")->rowCount(), added ? 4 : 3);
        // A new entry is appended as row 3 and selected; otherwise the selection stays on Work,
        // row 1.
        QCOMPARE(SelectedRow(manager), added ? 3 : 1);
        if (added)
            QCOMPARE(manager.SelectedFile()->FileName, fileName);
    }

    void editChangesTheEntryInPlace()
    {
        RegisterThree();
        // Kept to show that the entry is changed in place: the same object at the same index.
        TBudgetFile* work = m_module->FileRegistry().BudgetFiles.Objects(1);
        const TBudgetFile* edited = nullptr;
        const QString office = Path(QStringLiteral("Office.qpdt"));
        TDbConnection::CreateDatabase(office);
        // Records which object the dialog was given; it must be the registry's own Work entry, not
        // a copy.
        m_dialogs.showWelcome = [&](TBudgetFile& file, QString&, TWelcomeMode) {
            edited = &file;
            file.Alias = QStringLiteral("Office");
            file.FileName = office;
            return TWelcomeChoice::Use;
        };
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(work);
        Child<QPushButton>(&manager, "btEdit")->click();

        QCOMPARE(m_dialogs.welcomeModes, QList<TWelcomeMode>{TWelcomeMode::Edit});
        QCOMPARE(edited, work);
        QCOMPARE(m_module->FileRegistry().BudgetFiles.Objects(1), work);
        QCOMPARE(Child<QTableWidget>(&manager, "lvFiles")->item(1, 0)->text(), QStringLiteral("Office"));
        QCOMPARE(SelectedRow(manager), 1);
        // The edit is saved at once, and the count stays at 3.
        QCOMPARE(SavedCount(), 3);
        // The default mark stays with the entry, whose file the edit changed.
        QVERIFY(Child<QCheckBox>(&manager, "cbMarkDefault")->isChecked());
        QCOMPARE(m_module->FileRegistry().DefaultFileName(), office);
    }

    void remove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("defaultKept");
        // defaultKept says whether the DB value is still stored afterwards; it goes only when the
        // default entry is actually removed.
        QTest::newRow("the default") << 1 << true << false;
        QTest::newRow("another") << 2 << true << true;
        QTest::newRow("the default, declined") << 1 << false << true;
    }

    void remove()
    {
        QFETCH(int, row);
        QFETCH(bool, confirmed);
        QFETCH(bool, defaultKept);
        RegisterThree();
        // Saved first so SavedCount starts from 3.
        m_module->FileRegistry().SaveBudgetFiles();
        // The file name is read before the click so the checks after it can look it up.
        const QString fileName = m_module->FileRegistry().BudgetFiles.Objects(row)->FileName;
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(m_module->FileRegistry().BudgetFiles.Objects(row));
        // Clears earlier prompts so Shown holds only the question from this click.
        TPrompt::Reset();
        TPrompt::setNextAnswer(confirmed ? TPrompt::TAnswer::Yes : TPrompt::TAnswer::No);
        Child<QPushButton>(&manager, "btDelete")->click();

        // Asked first, naming the entry.
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().first().contains(fileName), qPrintable(TPrompt::Shown().first()));
        QCOMPARE(m_module->FileRegistry().BudgetFiles.Count(), confirmed ? 2 : 3);
        QCOMPARE(m_module->FileRegistry().FileNameUsed(fileName), !confirmed);
        // Removing an entry only drops it from the registry; its database file stays on disk.
        QVERIFY(QFile::exists(fileName));
        QCOMPARE(m_module->Storage().ValueStored(QStringLiteral("DB")), defaultKept);
        QCOMPARE(SavedCount(), confirmed ? 2 : 3);
        // After a removal row 0 is selected; a declined prompt keeps the old selection.
        QCOMPARE(SelectedRow(manager), confirmed ? 0 : row);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("opened"); // registry index, -1 none
        // opened is the registry index the window returns; row 2 is selected before each way of
        // closing.
        QTest::newRow("open selected") << "button" << 2;
        QTest::newRow("double click") << "double click" << 1;
        QTest::newRow("closed") << "close" << -1;
        QTest::newRow("close button") << "close button" << -1;
    }

    void closing()
    {
        QFETCH(QString, how);
        QFETCH(int, opened);
        RegisterThree();
        WhenModal([&](QDialog* dialog) {
            auto* list = Child<QTableWidget>(dialog, "lvFiles");
            // Row 2 is selected first, so the double-click case shows that the clicked row, 1,
            // wins over the current selection.
            list->selectRow(2);
            if (how == "button") {
                Child<QPushButton>(dialog, "btOpenSelected")->click();
            } else if (how == "double click") {
                const QRect cell = list->visualItemRect(list->item(1, 0));
                // An item view takes a double click as the second click of a pair.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            } else if (how == "close button") {
                QCOMPARE(Child<QPushButton>(dialog, "btClose")->text(), QStringLiteral("Close"));
                Child<QPushButton>(dialog, "btClose")->click();
            } else {
                // Closing the window itself, without any button, returns no entry.
                dialog->close();
            }
        });
        // Runs the window modally; the WhenModal callback above acts on it while it is shown.
        TBudgetFile* result = TfmBudgetFileManager::ShowFileManager(*m_module, nullptr);
        QCOMPARE(result, opened < 0 ? nullptr : m_module->FileRegistry().BudgetFiles.Objects(opened));
    }

    void emptyRegistry()
    {
        // No RegisterThree, so the registry is empty.
        TfmBudgetFileManager manager(*m_module);
        manager.RefreshList(nullptr);
        // With nothing to select, the box is disabled and SelectedFile is null.
        QVERIFY(!Child<QCheckBox>(&manager, "cbMarkDefault")->isEnabled());
        QVERIFY(!manager.SelectedFile());
    }
};

QTEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
