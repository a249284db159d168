/*
 * Tests TDbConnection and TDbTransaction against real database files, with a fresh temporary
 * directory for each test and data row. Files are made with CreateDatabase or SampleDatabase and
 * opened plain or with a password. They are checked through the connection (Execute, Prepare,
 * catalog reads, custom SQL functions, transactions) and by their raw bytes: a plain file must
 * start with the SQLite header, and a password-protected one must not. Failure paths must leave
 * the file byte-for-byte unchanged and no stray files in the directory. The static helpers for
 * password changes and compaction are covered too, and one test reads a file with the sqlcipher
 * command-line client.
 */
#include "StoredValues.h"
#include "TDbConnection.h"
#include "TDbTransaction.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {

// The 16 bytes every plain SQLite file starts with. The embedded NUL needs the explicit length.
const QByteArray PlainHeader("SQLite format 3\0", 16);

// Opens `path` and gives the thrown error, or a code of -1 when it opened.
TDbError OpenError(const QString& path, const QByteArray& password)
{
    try {
        TDbConnection connection;
        connection.Open(path, password);
    } catch (const TDbError& error) {
        return error;
    }
    // -1 marks success. It is distinct from the 0 a missing file gives and the positive codes of
    // other failures.
    return TDbError(-1, QString());
}

// Steps once. A query with no rows gives a null QVariant, and so does a NULL in the first column.
QVariant SingleValue(TDbConnection& connection, const QString& sql, const TDbParams& params = {})
{
    TDbStatement statement = connection.Prepare(sql, params);
    return statement.Next() ? statement.Value(0) : QVariant();
}

} // namespace

// Fixture with one temporary directory per test. Helpers build sample files in it and list what it
// holds.
class TestDbConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void createsAnEmptyDatabase();
    void openingAMissingFileFails();
    void executeGivesRowsChanged_data();
    void executeGivesRowsChanged();
    void bindsParametersWithoutSplicing();
    void rejectsUnboundAndStackedStatements_data();
    void rejectsUnboundAndStackedStatements();
    void sqlFunctions_data();
    void sqlFunctions();
    void lastAggregatesTheLastRow();
    void yearAndMonthReadStoredDates();
    void catalogReadsDeclaredTypesAndIndexes();
    void passwords_data();
    void passwords();
    void foreignFilesAreReportedDamaged_data();
    void foreignFilesAreReportedDamaged();
    void randomPagesMayBeAProtectedBudget();
    void creatingWhereTheFolderIsMissingOrReadOnly_data();
    void creatingWhereTheFolderIsMissingOrReadOnly();
    void takeOverMovesTheOpenDatabase();
    void compactionKeepsThePassword_data();
    void compactionKeepsThePassword();
    void compactionRefusesAnExistingDestination();
    void changePassword_data();
    void changePassword();
    void failedPasswordChangeLeavesTheFile_data();
    void failedPasswordChangeLeavesTheFile();
    void usesRollbackJournalAndFullSync();
    void transactionsCommitAndRollBack();
    void transactionGuardsNest();
    void compactionAfterACrash();
    void moneyIsStoredInTenThousandths();
    void commandLineClientReadsTheFile_data();
    void commandLineClientReadsTheFile();
    void exclusiveModeKeepsOthersOut();

private:
    QString FilePath(const QString& name) const { return m_dir->filePath(name); }
    /// A new plain database with table t(k, name, tdate) holding two rows,
    /// then given `password` when that is not empty.
    QString SampleDatabase(const QString& name, const QByteArray& password = {});
    // Includes hidden files, sorted by name, so leftover journals or hidden partial copies show up
    // in the comparisons.
    QStringList DirectoryEntries() const;

    // A new directory for each test function and data row, so each starts with no files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDbConnection::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDbConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestDbConnection::SampleDatabase(const QString& name, const QByteArray& password)
{
    const QString path = FilePath(name);
    // CreateDatabase throws if the file exists, so each name can be used once per test.
    TDbConnection::CreateDatabase(path);
    {
        // This block ends the connection's scope before ChangePassword works on the file.
        TDbConnection connection;
        connection.Open(path, {});
        connection.Execute("CREATE TABLE t (k INTEGER PRIMARY KEY, name TEXT(31), tdate DATETIME)");
        connection.Execute(
            "INSERT INTO t (k, name, tdate) VALUES (1, 'Rent', '2024-01-31'), (2, 'Bakery', '2024-02-01')");
    }
    // An empty password leaves the file plain.
    if (!password.isEmpty())
        TDbConnection::ChangePassword(path, {}, password);
    return path;
}

QStringList TestDbConnection::DirectoryEntries() const
{
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TestDbConnection::createsAnEmptyDatabase()
{
    const QString path = FilePath("empty.qpdt");
    TDbConnection::CreateDatabase(path);
    const QByteArray bytes = ReadAll(path);
    // A new database is a plain file with no tables.
    QVERIFY(bytes.startsWith(PlainHeader));

    TDbConnection connection;
    connection.Open(path, {});
    QVERIFY(connection.IsOpen());
    QCOMPARE(connection.TableNames(), QStringList());
    connection.Close();
    QVERIFY(!connection.IsOpen());

    // A second create on the same path throws and leaves the existing file untouched.
    QVERIFY_THROWS_EXCEPTION(TDbError, TDbConnection::CreateDatabase(path));
    QCOMPARE(ReadAll(path), bytes);
}

void TestDbConnection::openingAMissingFileFails()
{
    const QString path = FilePath("missing.qpdt");
    const TDbError error = OpenError(path, {});
    // A missing file gives code 0 and does not count as a wrong password.
    QCOMPARE(error.Code(), 0);
    QVERIFY(error.Message().contains("does not exist"));
    QVERIFY(!TDbConnection::IsWrongPasswordError(error, path));
    // Opening does not create the file.
    QVERIFY(!QFile::exists(path));
}

void TestDbConnection::executeGivesRowsChanged_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");

    // The fixture ends with a statement that deleted two rows, so a stale count shows as 2.
    QTest::newRow("update all") << "UPDATE t SET name = 'x'" << 2;
    QTest::newRow("update none") << "UPDATE t SET name = 'x' WHERE k = 99" << 0;
    QTest::newRow("delete one") << "DELETE FROM t WHERE k = 1" << 1;
    QTest::newRow("delete all") << "DELETE FROM t" << 2;
    QTest::newRow("insert one") << "INSERT INTO t (name) VALUES ('y')" << 1;
    // Copies the 2 rows present, so it inserts 2.
    QTest::newRow("insert select") << "INSERT INTO t (name, tdate) SELECT name, tdate FROM t" << 2;
    // Schema changes and queries change no rows and must report 0, not the stale 2.
    QTest::newRow("create table") << "CREATE TABLE u (x INTEGER)" << 0;
    QTest::newRow("create index") << "CREATE INDEX t_name ON t (name)" << 0;
    QTest::newRow("alter table") << "ALTER TABLE t ADD COLUMN extra INTEGER" << 0;
    QTest::newRow("drop table") << "DROP TABLE t" << 0;
    QTest::newRow("select") << "SELECT * FROM t" << 0;
}

void TestDbConnection::executeGivesRowsChanged()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);

    TDbConnection connection;
    connection.Open(SampleDatabase("rows.qpdt"), {});
    // Adds rows 3 and 4 and then removes them. The last statement changed 2 rows, and t is back to
    // its two sample rows.
    connection.Execute("INSERT INTO t (name) VALUES ('a'), ('b')");
    connection.Execute("DELETE FROM t WHERE k > 2");
    // The spy starts after the fixture, so only the tested statement is counted.
    QSignalSpy executed(&connection, &TDbConnection::Executed);

    // The return value and the Executed signal's argument both carry the row count.
    QCOMPARE(connection.Execute(sql), rows);
    QCOMPARE(executed.count(), 1);
    QCOMPARE(executed.first().first().toInt(), rows);
}

void TestDbConnection::bindsParametersWithoutSplicing()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("params.qpdt"), {});
    connection.Execute(
        "CREATE TABLE v (txt TEXT(50), d DATETIME, n INTEGER, r FLOAT, b TINYINT, blob BLOB, nul TEXT(5))");

    // Text that would end the statement and drop t if it were spliced into the SQL. Bound as a
    // parameter, it must be stored verbatim.
    const QString hostile = "x'); DROP TABLE t;--";
    const QByteArray bytes("\0\1\2", 3);
    // The extra "unused" entry has no placeholder and causes no error. 1 << 40 checks that 64-bit
    // integers survive, bool true is stored as 1, and the blob keeps its NUL bytes.
    const TDbParams params{{"txt", hostile}, {"d", QDate(2024, 2, 29)}, {"n", qint64(1) << 40}, {"r", 2.5},
                           {"b", true},      {"blob", bytes},           {"nul", QVariant()},    {"unused", 7}};
    QCOMPARE(connection.Execute("INSERT INTO v VALUES (:txt, :d, :n, :r, :b, :blob, :nul)", params), 1);

    TDbStatement statement = connection.Prepare("SELECT txt, d, n, r, b, blob, nul, typeof(d) FROM v");
    QVERIFY(statement.Next());
    QCOMPARE(statement.Value(0), QVariant(hostile));
    // Dates bind as ISO text, which typeof(d) confirms.
    QCOMPARE(statement.Value(1), QVariant(QString("2024-02-29")));
    QCOMPARE(statement.Value(2), QVariant(qint64(1) << 40));
    QCOMPARE(statement.Value(3), QVariant(2.5));
    QCOMPARE(statement.Value(4), QVariant(qint64(1)));
    QCOMPARE(statement.Value(5), QVariant(bytes));
    QVERIFY(statement.IsNull(6));
    QVERIFY(statement.Value(6).isNull());
    QCOMPARE(statement.Text(7), QString("text"));
    QVERIFY(!statement.Next());
    // t still exists, so the text in :txt never ran as SQL.
    QCOMPARE(connection.TableNames(), QStringList({"t", "v"}));

    // Dates bound as parameters compare as the stored text.
    const QVariant count =
        SingleValue(connection, "SELECT count(*) FROM t WHERE tdate >= :from_date AND tdate < :to_date",
                    {{"from_date", QDate(2024, 2, 1)}, {"to_date", QDate(2024, 3, 1)}});
    // Only Bakery (2024-02-01) falls in [2024-02-01, 2024-03-01). Rent, on 2024-01-31, does not.
    QCOMPARE(count, QVariant(qint64(1)));
}

void TestDbConnection::rejectsUnboundAndStackedStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<TDbParams>("params");

    // Every row must fail: an unbound placeholder, a key written with its colon, a positional ?
    // given a numbered key, two statements in one string, and bad syntax.
    QTest::newRow("missing parameter") << "INSERT INTO t (name, tdate) VALUES (:name, :tdate)"
                                       << TDbParams{{"name", "x"}};
    QTest::newRow("parameter key with colon") << "INSERT INTO t (name) VALUES (:name)" << TDbParams{{":name", "x"}};
    QTest::newRow("positional parameter") << "INSERT INTO t (name) VALUES (?)" << TDbParams{{"1", "x"}};
    QTest::newRow("two statements") << "INSERT INTO t (name) VALUES ('x'); DROP TABLE t" << TDbParams{};
    QTest::newRow("syntax error") << "INSERT INTO t (name) VALUE ('x')" << TDbParams{};
}

void TestDbConnection::rejectsUnboundAndStackedStatements()
{
    QFETCH(QString, sql);
    QFETCH(TDbParams, params);

    TDbConnection connection;
    connection.Open(SampleDatabase("reject.qpdt"), {});
    QSignalSpy executed(&connection, &TDbConnection::Executed);
    // Both Execute and Prepare refuse, no Executed signal fires, and t keeps its 2 rows, so the
    // DROP in the stacked case never ran.
    QVERIFY_THROWS_EXCEPTION(TDbError, connection.Execute(sql, params));
    QVERIFY_THROWS_EXCEPTION(TDbError, connection.Prepare(sql, params));
    QCOMPARE(executed.count(), 0);
    QCOMPARE(SingleValue(connection, "SELECT count(*) FROM t"), QVariant(qint64(2)));
}

void TestDbConnection::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("iif true") << "iif(2 > 1, 'a', 'b')" << QVariant("a");
    QTest::newRow("iif false") << "iif(0, 'a', 'b')" << QVariant("b");
    QTest::newRow("iif null condition") << "iif(NULL, 'a', 'b')" << QVariant("b");
    QTest::newRow("iif null result") << "iif(1, NULL, 'b')" << QVariant();
    // A real 0.5 counts as true, giving 10.
    QTest::newRow("iif real condition") << "iif(0.5, 10, 20)" << QVariant(qint64(10));
    // The text 'abc' counts as false, giving 20.
    QTest::newRow("iif text condition") << "iif('abc', 10, 20)" << QVariant(qint64(20));
    // year and month read a zero-padded YYYY-MM-DD prefix, with or without a time after a space or
    // a T.
    QTest::newRow("year") << "year('2024-03-05')" << QVariant(qint64(2024));
    QTest::newRow("month") << "month('2024-03-05')" << QVariant(qint64(3));
    QTest::newRow("year with time") << "year('1999-12-31 23:59:59')" << QVariant(qint64(1999));
    QTest::newRow("month with time") << "month('1999-12-31T23:59:59')" << QVariant(qint64(12));
    QTest::newRow("year of null") << "year(NULL)" << QVariant();
    QTest::newRow("month of null") << "month(NULL)" << QVariant();
    // Anything else yields NULL, as NULL itself does: unparsable text, month 13, unpadded parts or
    // a plain number.
    QTest::newRow("year of garbage") << "year('next week')" << QVariant();
    QTest::newRow("month of bad month") << "month('2024-13-01')" << QVariant();
    QTest::newRow("year of short text") << "year('2024-3-5')" << QVariant();
    QTest::newRow("year of a number") << "year(20240305)" << QVariant();
}

void TestDbConnection::sqlFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);

    // init gives each data row a new directory, so creating the same path again does not throw.
    const QString path = FilePath("functions.qpdt");
    TDbConnection::CreateDatabase(path);
    TDbConnection connection;
    connection.Open(path, {});
    QCOMPARE(SingleValue(connection, "SELECT " + expression), expected);
}

void TestDbConnection::lastAggregatesTheLastRow()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("last.qpdt"), {});
    connection.Execute("CREATE TABLE g (grp INTEGER, seq INTEGER, val TEXT(5))");
    connection.Execute("INSERT INTO g VALUES (1, 1, 'a'), (1, 2, 'b'), (1, 3, 'c'), (2, 1, 'x'), (2, 2, NULL)");

    // last() returns the value from the final row fed into each group, so the subquery's ORDER BY
    // decides which row that is: seq 3 for group 1 and seq 2 for group 2.
    TDbStatement statement = connection.Prepare(
        "SELECT grp, last(val), last(seq) FROM (SELECT * FROM g ORDER BY grp, seq) GROUP BY grp ORDER BY grp");
    QVERIFY(statement.Next());
    QCOMPARE(statement.Value(1), QVariant("c"));
    QCOMPARE(statement.Value(2), QVariant(qint64(3)));
    QVERIFY(statement.Next());
    QVERIFY(statement.IsNull(1)); // the last row's value, even when it is NULL
    QCOMPARE(statement.Value(2), QVariant(qint64(2)));
    QVERIFY(!statement.Next());

    // With no rows at all, last() gives NULL.
    QVERIFY(SingleValue(connection, "SELECT last(val) FROM g WHERE grp = 99").isNull());
}

void TestDbConnection::yearAndMonthReadStoredDates()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("dates.qpdt"), {});
    connection.Execute("INSERT INTO t (name, tdate) VALUES ('Fee', :d)", {{"d", QDate(2024, 2, 15)}});

    // Rent (2024-01-31) and Bakery (2024-02-01) from the sample, plus Fee bound as a QDate, make
    // group (2024, 1) with 1 row and group (2024, 2) with 2.
    TDbStatement statement = connection.Prepare(
        "SELECT year(tdate), month(tdate), count(*) FROM t GROUP BY year(tdate), month(tdate) ORDER BY 1, 2");
    QVERIFY(statement.Next());
    QCOMPARE(statement.Int64(0), 2024);
    QCOMPARE(statement.Int64(1), 1);
    QCOMPARE(statement.Int64(2), 1);
    QVERIFY(statement.Next());
    QCOMPARE(statement.Int64(1), 2);
    QCOMPARE(statement.Int64(2), 2);
    QVERIFY(!statement.Next());
}

void TestDbConnection::catalogReadsDeclaredTypesAndIndexes()
{
    const QString path = FilePath("catalog.qpdt");
    TDbConnection::CreateDatabase(path);
    TDbConnection connection;
    connection.Open(path, {});
    // AUTOINCREMENT and UNIQUE make the engine add its own sqlite_sequence table and an automatic
    // index. The catalog must list neither.
    connection.Execute("CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                       "name TEXT(31), outflow MONEY, tdate DATETIME, typeid TINYINT, code TEXT(10) UNIQUE)");
    connection.Execute("CREATE INDEX tdate_typeid ON transactions (tdate, typeid)");
    connection.Execute("CREATE INDEX name ON transactions (name)");
    // A table name holding a space and a double quote, escaped by doubling.
    connection.Execute("CREATE TABLE \"odd \"\"name\" (x INTEGER)");
    connection.Execute("INSERT INTO transactions (name) VALUES ('fills sqlite_sequence')");

    // Internal tables are left out, and names come back unquoted.
    QCOMPARE(connection.TableNames(), QStringList({"transactions", "odd \"name"}));

    const QList<TDbColumnInfo> columns = connection.Columns("transactions");
    QCOMPARE(columns.size(), 6);
    const QList<std::pair<QString, QString>> expected{{"tid", "INTEGER"},    {"name", "TEXT(31)"},
                                                      {"outflow", "MONEY"},  {"tdate", "DATETIME"},
                                                      {"typeid", "TINYINT"}, {"code", "TEXT(10)"}};
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(columns[i].name, expected[i].first);
        // Declared types come back exactly as written, including sizes and non-native names such
        // as MONEY. Only tid is flagged as primary key.
        QCOMPARE(columns[i].declaredType, expected[i].second);
        QCOMPARE(columns[i].primaryKey, i == 0);
    }

    const QList<TDbIndexInfo> indexes = connection.Indexes("transactions");
    // Only the two explicitly created indexes appear, with their fields joined by ';'.
    QCOMPARE(indexes.size(), 2);
    QCOMPARE(indexes[0].name, QString("tdate_typeid"));
    QCOMPARE(indexes[0].fields, QString("tdate;typeid"));
    QCOMPARE(indexes[1].name, QString("name"));
    QCOMPARE(indexes[1].fields, QString("name"));

    QCOMPARE(connection.Columns("odd \"name").first().name, QString("x"));
    QVERIFY(connection.Indexes("odd \"name").isEmpty());
    // An unknown table throws instead of giving an empty list.
    QVERIFY_THROWS_EXCEPTION(TDbError, connection.Columns("nosuchtable"));

    TDbStatement statement = connection.Prepare("SELECT outflow, tdate, outflow + 1 AS more FROM transactions");
    QCOMPARE(statement.ColumnDeclType(0), QString("MONEY"));
    QCOMPARE(statement.ColumnDeclType(1), QString("DATETIME"));
    // An expression column has no declared type, and its alias serves as its name.
    QCOMPARE(statement.ColumnDeclType(2), QString());
    QCOMPARE(statement.ColumnName(2), QString("more"));
}

void TestDbConnection::passwords_data()
{
    QTest::addColumn<QByteArray>("filePassword");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");

    // Contains non-ASCII bytes and both quote characters, so the password must pass through
    // intact.
    const QByteArray secret("s3cr\xc3\xa9t 'x\"");
    QTest::newRow("right password") << secret << secret << true << QString();
    // Each failing row gives a phrase its error message must contain.
    QTest::newRow("no password") << secret << QByteArray() << false << "is protected by a password";
    QTest::newRow("wrong password") << secret << QByteArray("s3cret") << false << "password for";
    QTest::newRow("plain file, no password") << QByteArray() << QByteArray() << true << QString();
    QTest::newRow("plain file, password given") << QByteArray() << QByteArray("s3cret") << false << "has no password";
}

void TestDbConnection::passwords()
{
    QFETCH(QByteArray, filePassword);
    QFETCH(QByteArray, password);
    QFETCH(bool, opens);
    QFETCH(QString, message);

    const QString path = SampleDatabase("locked.qpdt", filePassword);
    const QByteArray before = ReadAll(path);
    // The sample is enciphered exactly when it has a password.
    QCOMPARE(before.startsWith(PlainHeader), filePassword.isEmpty());

    const TDbError error = OpenError(path, password);
    if (opens) {
        // Open succeeded, so OpenError returned its -1 marker.
        QCOMPARE(error.Code(), -1);
        TDbConnection connection;
        connection.Open(path, password);
        QCOMPARE(SingleValue(connection, "SELECT name FROM t WHERE k = 2"), QVariant("Bakery"));
        return;
    }
    QCOMPARE(error.Code(), 26);
    QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    // Neither password may appear in the message; both begin with s3cr.
    QVERIFY(!error.Message().contains("s3cr"));
    // Only a file that has a password reports a wrong-password error. A plain file opened with a
    // password does not.
    QCOMPARE(TDbConnection::IsWrongPasswordError(error, path), !filePassword.isEmpty());
    // A failed open leaves the file unchanged.
    QCOMPARE(ReadAll(path), before);
}

void TestDbConnection::foreignFilesAreReportedDamaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("password");

    // A valid header followed by random bytes, filling 4096 bytes in all.
    const QByteArray damaged = PlainHeader + RandomBytes(4096 - PlainHeader.size());
    // Unlike the 8192 random bytes in randomPagesMayBeAProtectedBudget, 3000 bytes do not make
    // whole pages, so they count as damaged.
    const QByteArray random = RandomBytes(3000);
    const QByteArray text = QByteArray("Date,Payee,Amount\n2024-01-02,Bakery,-4.50\n").repeated(40);
    QTest::newRow("damaged plain file") << damaged << QByteArray();
    QTest::newRow("damaged plain file, password given") << damaged << QByteArray("pw");
    QTest::newRow("random bytes") << random << QByteArray();
    QTest::newRow("random bytes, password given") << random << QByteArray("pw");
    QTest::newRow("text file") << text << QByteArray();
    QTest::newRow("text file, password given") << text << QByteArray("pw");
    // Whole pages of bytes that do not look enciphered are not taken for a protected budget.
    const QByteArray textPages = text.repeated(4).left(4096);
    QTest::newRow("text of whole pages") << textPages << QByteArray();
    QTest::newRow("text of whole pages, password given") << textPages << QByteArray("pw");
    QTest::newRow("zeros of whole pages") << QByteArray(8192, '\0') << QByteArray();
}

void TestDbConnection::foreignFilesAreReportedDamaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, password);

    const QString path = FilePath("foreign.qpdt");
    WriteAll(path, bytes);
    const TDbError error = OpenError(path, password);
    // Every foreign file gets a positive code and the damaged message, never a wrong-password
    // error. The failed open changes nothing on disk and creates no file beside it.
    QVERIFY(error.Code() > 0);
    QVERIFY2(error.Message().contains("damaged or is not a budget file"), qPrintable(error.Message()));
    QVERIFY(!TDbConnection::IsWrongPasswordError(error, path));
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(DirectoryEntries(), QStringList({"foreign.qpdt"}));
}

void TestDbConnection::randomPagesMayBeAProtectedBudget()
{
    // Whole pages of random bytes cannot be told from an enciphered file
    // without its key: they count as one whose password is wrong.
    const QString path = FilePath("random.qpdt");
    WriteAll(path, RandomBytes(8192));
    const TDbError error = OpenError(path, {});
    QVERIFY2(error.Message().contains("protected by a password"), qPrintable(error.Message()));
    QVERIFY(TDbConnection::IsWrongPasswordError(error, path));

    // A real protected file opened with the wrong password gives the same kind of error.
    const QString protectedFile = SampleDatabase("protected.qpdt", "pw");
    QVERIFY(TDbConnection::IsWrongPasswordError(OpenError(protectedFile, "wrong"), protectedFile));
}

void TestDbConnection::creatingWhereTheFolderIsMissingOrReadOnly_data()
{
    QTest::addColumn<bool>("readOnly"); // else missing
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << false << "does not exist";
    QTest::newRow("folder read-only") << true << "is read-only";
}

void TestDbConnection::creatingWhereTheFolderIsMissingOrReadOnly()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    // Root ignores permission bits, so the read-only row could not fail as expected.
    if (readOnly && ::geteuid() == 0)
        QSKIP("Permission bits do not stop root from writing.");
    const QString folder = FilePath("sub");
    if (readOnly) {
        QVERIFY(QDir().mkpath(folder));
        // Read and search but no write, so no file can be created inside.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // In the missing case sub is never created, so this path's folder does not exist.
    const QString path = folder + "/new.qpdt";
    try {
        TDbConnection::CreateDatabase(path);
        QFAIL("created");
    } catch (const TDbError& error) {
        // The file and the reason in words, not only the engine's "unable to open database file".
        QVERIFY2(error.Message().contains(path) && error.Message().contains(folder) && error.Message().contains(reason),
                 qPrintable(error.Message()));
    }
    // The failure must not leave a partial file.
    QVERIFY(!QFile::exists(path));
    // Restores write permission so the temporary directory and its contents can be removed
    // afterwards.
    if (readOnly)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestDbConnection::takeOverMovesTheOpenDatabase()
{
    const QString path = SampleDatabase("a.qpdt");
    const QString other = SampleDatabase("b.qpdt");
    TDbConnection target;
    target.Open(other, {});
    TDbConnection source;
    source.Open(path, {});

    // target already has b.qpdt open. Taking over replaces it with source's database and leaves
    // source closed.
    target.TakeOver(source);
    QVERIFY(!source.IsOpen());
    QVERIFY(target.IsOpen());
    QCOMPARE(target.Path(), path);
    QCOMPARE(SingleValue(target, "SELECT name FROM t WHERE k = 2").toString(), QStringLiteral("Bakery"));
    // The functions registered on the connection come along.
    QCOMPARE(SingleValue(target, "SELECT year(tdate) FROM t WHERE k = 1").toLongLong(), 2024);
}

void TestDbConnection::compactionKeepsThePassword_data()
{
    QTest::addColumn<QByteArray>("password");

    QTest::newRow("plain") << QByteArray();
    QTest::newRow("with password") << QByteArray("s3cret");
}

void TestDbConnection::compactionKeepsThePassword()
{
    QFETCH(QByteArray, password);

    const QString source = SampleDatabase("home.qpdt", password);
    {
        TDbConnection connection;
        connection.Open(source, password);
        // The index, the deleted row and user_version must all carry over to the copy.
        connection.Execute("CREATE INDEX t_name ON t (name)");
        connection.Execute("DELETE FROM t WHERE k = 1");
        connection.Execute("PRAGMA user_version = 7");
    }
    const QByteArray sourceBytes = ReadAll(source);
    const QString copy = FilePath("home.~qpdt");
    // Copies to a new path; the source is only read.
    TDbConnection::CompactDatabase(source, copy, password);

    QCOMPARE(ReadAll(source), sourceBytes);
    // The copy is enciphered exactly when the source had a password, and with the same one.
    QCOMPARE(ReadAll(copy).startsWith(PlainHeader), password.isEmpty());
    if (!password.isEmpty()) {
        const TDbError error = OpenError(copy, {});
        // Opened without its password, the copy gives a wrong-password error.
        QVERIFY(TDbConnection::IsWrongPasswordError(error, copy));
    }
    TDbConnection connection;
    connection.Open(copy, password);
    QCOMPARE(SingleValue(connection, "SELECT group_concat(name) FROM t"), QVariant("Bakery"));
    QCOMPARE(SingleValue(connection, "PRAGMA user_version"), QVariant(qint64(7)));
    QCOMPARE(connection.Indexes("t").size(), 1);
    connection.Close();
    // No temporary or journal files are left behind.
    QCOMPARE(DirectoryEntries(), QStringList({"home.qpdt", "home.~qpdt"}));
}

void TestDbConnection::compactionRefusesAnExistingDestination()
{
    const QString source = SampleDatabase("home.qpdt", "pw");
    const QString copy = FilePath("copy.qpdt");
    WriteAll(copy, "keep me");
    // The destination exists, so compaction throws and leaves it as it was.
    QVERIFY_THROWS_EXCEPTION(TDbError, TDbConnection::CompactDatabase(source, copy, "pw"));
    QCOMPARE(ReadAll(copy), QByteArray("keep me"));

    // A wrong password fails before anything is written.
    const QString other = FilePath("other.qpdt");
    QVERIFY_THROWS_EXCEPTION(TDbError, TDbConnection::CompactDatabase(source, other, "nope"));
    QVERIFY(!QFile::exists(other));
}

void TestDbConnection::changePassword_data()
{
    QTest::addColumn<QByteArray>("oldPassword");
    QTest::addColumn<QByteArray>("newPassword");

    QTest::newRow("set") << QByteArray() << QByteArray("first");
    QTest::newRow("change") << QByteArray("first") << QByteArray("second");
    QTest::newRow("remove") << QByteArray("first") << QByteArray();
}

void TestDbConnection::changePassword()
{
    QFETCH(QByteArray, oldPassword);
    QFETCH(QByteArray, newPassword);

    const QString path = SampleDatabase("home.qpdt", oldPassword);
    // Unusual permissions that the change must keep on the file.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(path);

    TDbConnection::ChangePassword(path, oldPassword, newPassword);

    QCOMPARE(ReadAll(path).startsWith(PlainHeader), newPassword.isEmpty());
    QCOMPARE(QFile::permissions(path), permissions);
    // The old password no longer opens the file. For "set", opening with no password now fails;
    // for "remove", giving a password fails because the file is plain.
    QVERIFY(OpenError(path, oldPassword).Code() > 0);
    TDbConnection connection;
    connection.Open(path, newPassword);
    QCOMPARE(SingleValue(connection, "SELECT group_concat(name) FROM t"), QVariant("Rent,Bakery"));
    connection.Close();
    // No leftover copies or journals remain.
    QCOMPARE(DirectoryEntries(), QStringList({"home.qpdt"}));
}

void TestDbConnection::failedPasswordChangeLeavesTheFile_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("givenOldPassword");

    QTest::newRow("wrong old password") << QByteArray("first") << QByteArray("wrong");
    QTest::newRow("old password missing") << QByteArray("first") << QByteArray();
    // A plain file given an old password also fails.
    QTest::newRow("plain file, old password given") << QByteArray() << QByteArray("first");
}

void TestDbConnection::failedPasswordChangeLeavesTheFile()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, givenOldPassword);

    const QString path = SampleDatabase("home.qpdt", password);
    const QByteArray before = ReadAll(path);
    // Each failure throws and leaves the bytes and the directory as they were.
    QVERIFY_THROWS_EXCEPTION(TDbError, TDbConnection::ChangePassword(path, givenOldPassword, "second"));
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(DirectoryEntries(), QStringList({"home.qpdt"}));
}

void TestDbConnection::usesRollbackJournalAndFullSync()
{
    const QString path = SampleDatabase("journal.qpdt");
    TDbConnection connection;
    connection.Open(path, {});
    // Rollback journal in delete mode, and synchronous 2, which is FULL.
    QCOMPARE(SingleValue(connection, "PRAGMA journal_mode"), QVariant("delete"));
    QCOMPARE(SingleValue(connection, "PRAGMA synchronous"), QVariant(qint64(2)));

    connection.BeginTransaction();
    connection.Execute("INSERT INTO t (name) VALUES ('pending')");
    // The journal file exists only while a write transaction is open, and no write-ahead log is
    // used.
    QVERIFY(QFile::exists(path + "-journal"));
    QVERIFY(!QFile::exists(path + "-wal"));
    connection.Commit();
    QVERIFY(!QFile::exists(path + "-journal"));
}

void TestDbConnection::transactionsCommitAndRollBack()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("tx.qpdt"), {});
    connection.BeginTransaction();
    connection.Execute("DELETE FROM t");
    connection.Rollback();
    QCOMPARE(SingleValue(connection, "SELECT count(*) FROM t"), QVariant(qint64(2)));

    connection.BeginTransaction();
    connection.Execute("INSERT INTO t (name) VALUES ('kept')");
    // Read before Commit. The new row gets key 3, after the sample's 1 and 2.
    const qint64 key = connection.LastInsertId();
    connection.Commit();
    QCOMPARE(key, 3);
    QCOMPARE(SingleValue(connection, "SELECT name FROM t WHERE k = :k", {{"k", key}}), QVariant("kept"));
    // No transaction is open now, so Commit throws.
    QVERIFY_THROWS_EXCEPTION(TDbError, connection.Commit());
}

void TestDbConnection::transactionGuardsNest()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("guard.qpdt"), {});
    // Names in key order, or '' for an empty table, so each state compares as one string.
    const auto names = [&connection] {
        return SingleValue(connection, "SELECT coalesce(group_concat(name), '') FROM (SELECT name FROM t ORDER BY k)");
    };
    {
        TDbTransaction outer(connection);
        connection.Execute("DELETE FROM t WHERE name = 'Rent'");
        {
            TDbTransaction inner(connection); // left uncommitted: only its own work is undone
            connection.Execute("DELETE FROM t");
        }
        // Only Rent's deletion by the outer guard remains.
        QCOMPARE(names(), QVariant("Bakery"));
        {
            TDbTransaction inner(connection);
            connection.Execute("INSERT INTO t (name) VALUES ('Gym')");
            inner.commit();
        }
        // Gym is kept because the outer guard commits as well.
        outer.commit();
    }
    QCOMPARE(names(), QVariant("Bakery,Gym"));
    // Every guard has closed.
    QCOMPARE(connection.TransactionDepth(), 0);

    // An error between two writes undoes the first one as well.
    try {
        TDbTransaction action(connection);
        connection.Execute("DELETE FROM t WHERE name = 'Gym'");
        // nowhere does not exist, so this throws before commit, and the guard's destruction undoes
        // the Gym deletion.
        connection.Execute("INSERT INTO nowhere VALUES (1)");
        action.commit();
    } catch (const TDbError&) {
    }
    QCOMPARE(names(), QVariant("Bakery,Gym"));
    QCOMPARE(connection.TransactionDepth(), 0);

    // The outer transaction's commit stores the inner ones; its rollback drops them.
    {
        TDbTransaction outer(connection);
        TDbTransaction inner(connection);
        connection.Execute("DELETE FROM t");
        // The committed inner work is dropped anyway, because outer ends without committing.
        inner.commit();
    }
    QCOMPARE(names(), QVariant("Bakery,Gym"));

    // Another program holding the file: the action cannot begin, and nothing is written.
    TDbConnection other;
    other.Open(FilePath("guard.qpdt"), {});
    // holding stays alive to the end of the test, keeping other's uncommitted delete on the file.
    TDbTransaction holding(other);
    other.Execute("DELETE FROM t");
    // Beginning a guard on connection then throws, and the depth stays 0.
    QVERIFY_THROWS_EXCEPTION(TDbError, TDbTransaction{connection});
    QCOMPARE(connection.TransactionDepth(), 0);
}

void TestDbConnection::compactionAfterACrash()
{
    // A compaction killed while writing leaves its copy under a hidden name,
    // never under the destination's name; the next one to that name goes
    // ahead and clears it away.
    const QString source = SampleDatabase("home.qpdt", "pw");
    const QString copy = FilePath("home.~qpdt");
    // A leftover from an interrupted compaction, under a hidden name.
    WriteAll(FilePath(".home.~qpdt.AbC123.new"), "half a copy");
    TDbConnection::CompactDatabase(source, copy, "pw");
    // The stale copy is gone, and only the source and the new copy remain.
    QCOMPARE(DirectoryEntries(), QStringList({"home.qpdt", "home.~qpdt"}));
    TDbConnection connection;
    connection.Open(copy, "pw");
    QCOMPARE(SingleValue(connection, "SELECT count(*) FROM t"), QVariant(qint64(2)));
}

void TestDbConnection::moneyIsStoredInTenThousandths()
{
    TDbConnection connection;
    connection.Open(SampleDatabase("money.qpdt"), {});
    connection.Execute("CREATE TABLE m (amount MONEY)");
    // Each amount is stored as an integer count of ten-thousandths: 12.50 as 125000, 0.1 as 1000
    // and 0.2 as 2000.
    for (const double amount : {12.50, 0.1, 0.2})
        connection.Execute("INSERT INTO m VALUES (:amount)", {{"amount", StoredValues::MoneyToStored(amount)}});

    TDbStatement statement = connection.Prepare("SELECT amount FROM m");
    QVERIFY(statement.Next());
    const QVariant stored = statement.Value(0);
    // The stored value comes back as a 64-bit integer, not a double.
    QCOMPARE(stored.typeId(), QMetaType::LongLong);
    QCOMPARE(stored, QVariant(qint64(125000)));
    QCOMPARE(StoredValues::MoneyFromStored(stored), 12.5);

    // amount < 10000 drops 125000. The integer sum is 1000 + 2000 = 3000, which reads back as 0.3.
    const QVariant sum = SingleValue(connection, "SELECT sum(amount) FROM m WHERE amount < 10000");
    QCOMPARE(sum, QVariant(qint64(3000)));
    QCOMPARE(StoredValues::MoneyFromStored(sum), 0.3);
}

void TestDbConnection::commandLineClientReadsTheFile_data()
{
    QTest::addColumn<QByteArray>("password");

    QTest::newRow("plain") << QByteArray();
    QTest::newRow("with password") << QByteArray("cli-pass");
}

void TestDbConnection::commandLineClientReadsTheFile()
{
    QFETCH(QByteArray, password);

    const QString path = SampleDatabase("cli.qpdt", password);
    {
        TDbConnection connection;
        connection.Open(path, password);
        connection.Execute("CREATE TABLE m (name TEXT(31), tdate DATETIME, amount MONEY)");
        // A name with an apostrophe, a date and a money value, checked below as the client prints
        // them.
        connection.Execute(
            "INSERT INTO m VALUES (:name, :tdate, :amount)",
            {{"name", "Grocer's"}, {"tdate", QDate(2024, 3, 5)}, {"amount", StoredValues::MoneyToStored(12.50)}});
    }

    QProcess client;
    // The client reads the file on its own, without TDbConnection.
    client.start("/usr/bin/sqlcipher", {path});
    QVERIFY(client.waitForStarted());
    if (!password.isEmpty())
        client.write("PRAGMA key = '" + password + "';\n");
    client.write("PRAGMA integrity_check;\nSELECT name, tdate, amount FROM m;\n");
    // Closing stdin lets the client finish.
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished());
    const QString output = QString::fromUtf8(client.readAllStandardOutput());
    // integrity_check prints ok. The row shows the date as stored text and the money as the stored
    // integer.
    QVERIFY2(output.contains("ok\n"), qPrintable(output));
    QVERIFY2(output.contains("Grocer's|2024-03-05|125000"), qPrintable(output));
}

void TestDbConnection::exclusiveModeKeepsOthersOut()
{
    const QString path = SampleDatabase("exclusive.qpdt", "pw");

    // Shared connections may both write.
    TDbConnection first;
    first.Open(path, "pw");
    TDbConnection second;
    second.Open(path, "pw");
    // Two shared connections on the same file can both write.
    QCOMPARE(first.Execute("INSERT INTO t (name) VALUES ('one')"), 1);
    QCOMPARE(second.Execute("INSERT INTO t (name) VALUES ('two')"), 1);
    second.Close();

    // Reopens first in exclusive mode.
    first.Open(path, "pw", TDbConnection::TOpenMode::Exclusive);
    TDbConnection other;
    bool otherWrote = false;
    // other may fail at Open or at the insert. Either way it must not write, and the error code
    // must be 5.
    try {
        other.Open(path, "pw");
        other.Execute("INSERT INTO t (name) VALUES ('three')");
        otherWrote = true;
    } catch (const TDbError& error) {
        QCOMPARE(error.Code(), 5); // busy
    }
    QVERIFY(!otherWrote);
    // The exclusive holder can still write.
    QCOMPARE(first.Execute("INSERT INTO t (name) VALUES ('four')"), 1);

    first.Close();
    other.Open(path, "pw");
    // 'three' never reached the file.
    QCOMPARE(SingleValue(other, "SELECT group_concat(name) FROM t"), QVariant("Rent,Bakery,one,two,four"));
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
