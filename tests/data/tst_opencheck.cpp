// Files the data module is pointed at that are not budget files, or cannot be
// used as one: each is refused with its name and the reason, is never
// written, and leaves the file that was open open.

#include "TBudgetFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

namespace {

// One value per way the other file is set up; each data row of switchingToAFileThatCannotBeUsed
// makes its file by one of them.
enum class TKind {
    Missing,
    Folder,
    TextPages,
    RandomPages,
    ForeignTables,
    ForeignTransactions,
    EmptyDeclined,
    ReadOnlyFile,
    ReadOnlyFolder
};

// Owner read, write and execute, given back to the file or folder after the read-only cases.
constexpr auto WritableFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

Q_DECLARE_METATYPE(TKind)

class TestOpenCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode makes QStandardPaths point at test locations, keeping the user's own settings out
    // of the checks.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void switchingToAFileThatCannotBeUsed_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("reason"); // in the message, with the file's name; empty: none
        QTest::addColumn<bool>("failure");   // shown as a failure, not as a plain message
        // reason is matched as a part of the message. The cancelled password and the declined
        // empty file are not shown as failures.
        QTest::newRow("missing") << TKind::Missing << "does not exist" << true;
        QTest::newRow("a folder") << TKind::Folder << "is not a budget file" << true;
        QTest::newRow("text of whole pages") << TKind::TextPages << "damaged or is not a budget file" << true;
        QTest::newRow("random pages, password cancelled")
            << TKind::RandomPages << "protected by a password, and none was given" << false;
        QTest::newRow("another program's tables") << TKind::ForeignTables << "is not a budget file" << true;
        QTest::newRow("another program's transactions")
            << TKind::ForeignTransactions << "has no column \"tid\"" << true;
        QTest::newRow("empty file, not to become a budget") << TKind::EmptyDeclined << "" << false;
        QTest::newRow("read-only file") << TKind::ReadOnlyFile << "is read-only" << true;
        QTest::newRow("read-only folder") << TKind::ReadOnlyFolder << "is read-only" << true;
    }

    void switchingToAFileThatCannotBeUsed()
    {
        QFETCH(TKind, kind);
        QFETCH(QString, reason);
        QFETCH(bool, failure);
        const bool readOnly = kind == TKind::ReadOnlyFile || kind == TKind::ReadOnlyFolder;
        if (readOnly && ::geteuid() == 0)
            QSKIP("Running as root, whom permission bits do not stop from writing: no file is read-only.");

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        fixture.AddCategoryRow(QStringLiteral("Food"), 1);
        module.Categories().LoadCategories();
        // The other file gets a folder of its own, so its entries can be compared before and after
        // without the fixture's own file among them.
        const QString folder = fixture.dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("other.qpdt"));
        switch (kind) {
        // Nothing is made, so path does not exist at the switch.
        case TKind::Missing:
            break;
        case TKind::Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case TKind::TextPages:
            // A CSV line repeated and cut to exactly 4096 bytes.
            WriteAll(path, QByteArray("Date,Payee,Amount\n2024-01-02,Bakery,-4.50\n").repeated(100).left(4096));
            break;
        case TKind::RandomPages:
            // 8192 random bytes; the queued empty password answers the prompt with Cancel.
            WriteAll(path, RandomBytes(8192));
            fixture.dialogs.passwords.enqueue(QString()); // Cancel
            break;
        case TKind::ForeignTables:
            MakeForeignDatabase(path, QStringLiteral("CREATE TABLE payees (id INTEGER PRIMARY KEY, name TEXT)"));
            break;
        case TKind::ForeignTransactions:
            MakeForeignDatabase(path, QStringLiteral("CREATE TABLE transactions (x INTEGER)"));
            break;
        case TKind::EmptyDeclined:
            WriteAll(path, {});
            // Answers No when asked whether the empty file should become a budget.
            fixture.dialogs.yesNo.enqueue(false);
            break;
        case TKind::ReadOnlyFile:
            TDbConnection::CreateDatabase(path);
            // Owner read only, so the file can be read but not written.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            break;
        case TKind::ReadOnlyFolder:
            TDbConnection::CreateDatabase(path);
            // Read and execute without write: the file inside stays readable, but nothing can be
            // created beside it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        }
        // Snapshots taken after the setup, so the checks below show that the switch changed
        // neither the file nor the folder.
        const QByteArray before = ReadAll(path);
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // expectMessage is set only when a reason is given; with none, no message may appear at
        // all.
        if (!reason.isEmpty())
            fixture.dialogs.expectMessage(reason);

        const TBudgetFile other{path, QStringLiteral("Other")};
        QVERIFY(!module.Files().SwitchBudgetFile(&other));

        // Write access comes back right after the switch, before any check that could end the test
        // and leave the file or folder unwritable.
        if (readOnly)
            QFile::setPermissions(kind == TKind::ReadOnlyFile ? path : folder, WritableFolder);
        // Told why, naming the file.
        QCOMPARE(fixture.dialogs.messages.size(), reason.isEmpty() ? 0 : 1);
        // The message must name the file with native separators, and the whole message is printed
        // when it does not.
        if (!reason.isEmpty())
            QVERIFY2(fixture.dialogs.messages.first().contains(QDir::toNativeSeparators(path)),
                     qPrintable(fixture.dialogs.messages.first()));
        // A failure row must show exactly one error; the other rows none.
        QCOMPARE(fixture.dialogs.errors.size(), failure ? 1 : 0);
        // The file is not touched, nor anything put beside it.
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        // The budget that was open stays open and current, and nothing is registered.
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), fixture.fileName);
        QVERIFY(module.Connection()
                    .QueryValue(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Food'"), QString())
                    .toInt() == 1);
        QVERIFY(!QFile::exists(fixture.dir.filePath(QStringLiteral("quillpurse.ini"))));
    }

    void anEmptyFileBecomesABudgetWhenTheUserAgrees()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const QString path = fixture.dir.filePath(QStringLiteral("empty.qpdt"));
        WriteAll(path, {});
        // Answers Yes to turning the empty file into a budget.
        fixture.dialogs.yesNo.enqueue(true);

        const TBudgetFile empty{path, QStringLiteral("Empty")};
        QVERIFY(module.Files().SwitchBudgetFile(&empty));
        // Exactly one question is asked, and it names the file by the path as given, without
        // converting separators.
        QCOMPARE(fixture.dialogs.questions.size(), 1);
        QVERIFY(fixture.dialogs.questions.first().contains(path));
        QCOMPARE(module.Connection().CurrentFileName(), path);
        // The exact tables of a new budget file, in this order.
        QCOMPARE(module.Connection().dbConnection.TableNames(),
                 QStringList({"categories", "schedule", "transactions", "catimle", "imported"}));
        // The file starts with the plain SQLite header, so the new budget is not encrypted.
        QVERIFY(ReadAll(path).startsWith(QByteArray("SQLite format 3\0", 16)));
    }

    void switchingAsksTheNewFilesPasswordBeforeLettingGo()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const QString path = fixture.dir.filePath(QStringLiteral("locked.qpdt"));
        TDbConnection::CreateDatabase(path);
        // Sets the password "pw" on a file that had none.
        TDbConnection::ChangePassword(path, {}, "pw");
        const TBudgetFile locked{path, QStringLiteral("Locked")};

        // Cancelled: the reason is told and the open budget stays.
        fixture.dialogs.passwords.enqueue(QString());
        // Pairs with the empty password queued above, which cancels the prompt.
        fixture.dialogs.expectMessage(QStringLiteral("none was given"));
        QVERIFY(!module.Files().SwitchBudgetFile(&locked));
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), fixture.fileName);

        // Given: the new file is open, with its password remembered.
        fixture.dialogs.passwords.enqueue(QStringLiteral("pw"));
        // The password queued above is the right one, so this switch succeeds.
        QVERIFY(module.Files().SwitchBudgetFile(&locked));
        QCOMPARE(module.Connection().CurrentFileName(), path);
        QCOMPARE(module.Connection().DatabasePassword(), QStringLiteral("pw"));
        QVERIFY(module.Connection().dbConnection.TableNames().contains(QStringLiteral("transactions")));
        // One prompt per switch attempt: the cancelled one and the given one.
        QCOMPARE(fixture.dialogs.passwordPrompts, 2);
    }
};

QTEST_GUILESS_MAIN(TestOpenCheck)
#include "tst_opencheck.moc"
