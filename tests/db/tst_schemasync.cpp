/*
 * Tests how TSQLiteDBSchema brings an SQLite budget file in line with TApplicationSchema. It
 * covers which statements synchronising runs, how a column change rebuilds its table while keeping
 * rows, indexes, triggers and the AUTOINCREMENT counter, how failures stop or skip work, how
 * declared types map to field kinds, and when a file counts as another program's. Each test gets a
 * newly created file in its own temporary directory from init and fills it with CREATE statements
 * through OpenWith. It then runs a TRecordingSchema and compares its statement log with the
 * expected list.
 */
#include "TApplicationSchema.h"
#include "TDbConnection.h"
#include "TSQLiteDBSchema.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Logs the statements synchronisation executes and can make one of them fail.
// A column change is logged as the one statement it stands for; the
// statements of the table rebuild behind it stay out of the log.
class TRecordingSchema : public TSQLiteDBSchema
{
public:
    using TSQLiteDBSchema::TSQLiteDBSchema;

    // The log, in execution order: each top-level statement, plus one made-up ALTER COLUMN line
    // per column change.
    QStringList Statements;
    QString FailOn; ///< a statement starting with this text fails before it runs

    // Every statement passes through here, including those of a table rebuild. Only the logging
    // depends on depth, so FailOn can also break a single rebuild step.
    int Execute(const QString& sql) override
    {
        if (m_alterDepth == 0)
            Statements << sql;
        // Throwing before the base call means the failing statement never reaches the file, so the
        // tests see what the schema code does with an error on the step itself.
        if (!FailOn.isEmpty() && sql.startsWith(FailOn))
            throw TDbError(1, QStringLiteral("failure made by the test"));
        return TSQLiteDBSchema::Execute(sql);
    }

    // Logs the column change as one statement in "ALTER TABLE t ALTER COLUMN definition" form,
    // then raises the depth so the rebuild's own statements are left out of the log.
    void AlterColumn(const QString& table, const TFieldDescription& field) override
    {
        Statements << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") +
                          FieldDefinition(field);
        ++m_alterDepth;
        // The guard lowers the depth even when the rebuild throws, so statements run after a
        // failed change are logged again.
        const auto leave = qScopeGuard([this] { --m_alterDepth; });
        TSQLiteDBSchema::AlterColumn(table, field);
    }

private:
    int m_alterDepth = 0;
};

// Kept as separate constants because the test data removes or expects these exact statements; they
// must match CurrentSchema character for character.
const QString TransactionsTable = QStringLiteral(
    "CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,tdate DATETIME,"
    "inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,atid INTEGER,notes TEXT(51),reference TEXT(63),"
    "account TEXT(24))");
const QString CatimleTable = QStringLiteral(
    "CREATE TABLE catimle (cilid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,patterntype TINYINT,"
    "pattern TEXT(51),catid INTEGER,vorder INTEGER)");
const QString ImportedTable = QStringLiteral(
    "CREATE TABLE imported (impid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,account TEXT(32),"
    "reference TEXT(63),amount MONEY,tid INTEGER)");

// The statements that make a file at the expected schema, in the order
// synchronising a new file runs them.
QStringList CurrentSchema()
{
    return {
        QStringLiteral("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                       "name TEXT(31),typeid TINYINT,color TEXT(15),backcolor TEXT(15))"),
        QStringLiteral("CREATE TABLE schedule (atid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                       "tnext DATETIME,tend DATETIME,stype TINYINT,inflow MONEY,outflow MONEY,catid INTEGER,"
                       "typeid TINYINT,notes TEXT(50),hold TINYINT,tstart DATETIME)"),
        TransactionsTable,
        QStringLiteral("CREATE INDEX tdate ON transactions (tdate)"),
        QStringLiteral("CREATE INDEX tdate_sums ON transactions (tdate,catid,inflow,outflow)"),
        QStringLiteral("CREATE INDEX catid ON transactions (catid)"),
        QStringLiteral("CREATE INDEX typeid ON transactions (typeid)"),
        QStringLiteral("CREATE INDEX atid ON transactions (atid)"),
        QStringLiteral("CREATE INDEX reference ON transactions (reference)"),
        CatimleTable,
        QStringLiteral("CREATE INDEX vorder ON catimle (vorder)"),
        ImportedTable,
        QStringLiteral("CREATE INDEX impreference ON imported (reference)"),
    };
}

// Works on a copy and replaces every occurrence in every statement. Calls are nested so one setup
// can apply several edits to CurrentSchema.
QStringList Replaced(QStringList statements, const QString& from, const QString& to)
{
    for (QString& statement : statements)
        statement.replace(from, to);
    return statements;
}

// Removes every statement equal to the given one from a copy; statements that do not match are
// left alone.
QStringList Without(QStringList statements, const QString& statement)
{
    statements.removeAll(statement);
    return statements;
}

// Runs a query and turns each row into its column values joined with "|", with SQL NULL written as
// "<null>". Two result sets can then be compared as plain string lists.
QStringList Rows(TDbConnection& db, const QString& sql)
{
    QStringList rows;
    TDbStatement statement = db.Prepare(sql);
    while (statement.Next()) {
        QStringList values;
        for (int c = 0; c < statement.ColumnCount(); ++c)
            values << (statement.IsNull(c) ? QStringLiteral("<null>") : statement.Value(c).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// Everything a failed change must leave as it was: the catalog, the rows of
// transactions and the counters.
QStringList Snapshot(TDbConnection& db)
{
    // The sqlite_master query covers tables, indexes and triggers with their SQL; sqlite_sequence
    // holds the AUTOINCREMENT counters, so a lost or reset counter shows up as well.
    return Rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name")) +
           Rows(db, QStringLiteral("SELECT * FROM transactions ORDER BY tid")) +
           Rows(db, QStringLiteral("SELECT * FROM sqlite_sequence ORDER BY name"));
}

// Returns an empty string when the table has no such column, which failureStopsSynchronisation
// uses to show a column was never added.
QString DeclaredType(TDbConnection& db, const QString& table, const QString& column)
{
    for (const TDbColumnInfo& info : db.Columns(table)) {
        if (info.name == column)
            return info.declaredType;
    }
    return {};
}

} // namespace

class TestSchemaSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void synchronizeExecutes_data();
    void synchronizeExecutes();
    void alterColumnKeepsRowsColumnsIndexesAndCounter();
    void alterColumnFailureLeavesTableAsItWas_data();
    void alterColumnFailureLeavesTableAsItWas();
    void alterColumnFailsOnRowsThatDoNotFit();
    void failureStopsSynchronisation();
    void createTableFailureIsSkipped();
    void dropIndexSparesPrimaryKeyAndMissingIndex();
    void fieldKindOf_data();
    void fieldKindOf();
    void olderProgramLeavesTheSeriesStart();
    void foreignReason_data();
    void foreignReason();

private:
    void OpenWith(const QStringList& statements);
    void InsertTransactions();
    void OpenWithShortNotes();

    // The file lives here. The directory is removed when this is reset, so it must outlive the
    // connection.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDbConnection> m_db;
};

// Turns on Qt's standard-path test mode, so any standard location the code under test asks for
// points at test directories.
void TestSchemaSync::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Each test function gets a new directory and a newly created, empty database file named
// budget.qpdt. No test sees another's tables.
void TestSchemaSync::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(QStringLiteral("budget.qpdt"));
    TDbConnection::CreateDatabase(path);
    m_db = std::make_unique<TDbConnection>();
    m_db->Open(path, {});
}

void TestSchemaSync::cleanup()
{
    // The connection is released before the directory, so the file is closed before its directory
    // is deleted.
    m_db.reset();
    m_dir.reset();
}

// Runs each statement in order; the first one that throws ends the setup.
void TestSchemaSync::OpenWith(const QStringList& statements)
{
    for (const QString& statement : statements)
        m_db->Execute(statement);
}

// Three rows of which the last is deleted again, so that the counter stands above the highest key.
void TestSchemaSync::InsertTransactions()
{
    // The key column tid is left out so the counter assigns 1, 2 and 3. The first row's notes are
    // 50 characters, the most the short-notes setup declares.
    const QString insert =
        QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes, reference) "
                       "VALUES (:tdate, :inflow, :outflow, :catid, :typeid, 0, :notes, :reference)");
    m_db->Execute(insert, {{"tdate", QDate(2024, 3, 1)},
                           {"inflow", 0},
                           {"outflow", 125000},
                           {"catid", 4},
                           {"typeid", 1},
                           {"notes", QString(50, u'n')},
                           {"reference", QVariant()}});
    m_db->Execute(insert, {{"tdate", QDate(2024, 3, 2)},
                           {"inflow", 990000},
                           {"outflow", 0},
                           {"catid", 2},
                           {"typeid", 2},
                           {"notes", QStringLiteral("salary, March")},
                           {"reference", "FIT-7"}});
    m_db->Execute(insert, {{"tdate", QDate(2024, 3, 3)},
                           {"inflow", 0},
                           {"outflow", 1},
                           {"catid", 0},
                           {"typeid", 1},
                           {"notes", QString()},
                           {"reference", QVariant()}});
    // Deleting the last row leaves sqlite_sequence at 3 with 2 as the highest key. The next insert
    // therefore gets 4 only if a rebuild kept the counter.
    m_db->Execute(QStringLiteral("DELETE FROM transactions WHERE tid = 3"));
}

// Each row gives the statements that build the file and the exact log expected from one
// synchronisation. Column changes appear as single ALTER COLUMN lines.
void TestSchemaSync::synchronizeExecutes_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("expected");

    const QStringList current = CurrentSchema();
    // An empty file gets the whole CurrentSchema, in the same order.
    QTest::newRow("new empty file") << QStringList() << current;
    // schedule.notes is TEXT(50) in CurrentSchema, so a file built from it needs no change.
    QTest::newRow("expected schema, schedule notes of 50") << current << QStringList();
    // Missing columns are added in schema order, and the index on the new column is made only
    // after them.
    QTest::newRow("transactions without reference and account")
        << Without(Replaced(current, QStringLiteral(",reference TEXT(63),account TEXT(24)"), QString()),
                   QStringLiteral("CREATE INDEX reference ON transactions (reference)"))
        << QStringList{QStringLiteral("ALTER TABLE transactions ADD COLUMN reference TEXT(63)"),
                       QStringLiteral("ALTER TABLE transactions ADD COLUMN account TEXT(24)"),
                       QStringLiteral("CREATE INDEX reference ON transactions (reference)")};
    QTest::newRow("schedule without its series start")
        << Replaced(current, QStringLiteral(",tstart DATETIME"), QString())
        << QStringList{QStringLiteral("ALTER TABLE schedule ADD COLUMN tstart DATETIME")};
    // A column whose size differs from the expected one is changed, not dropped and added.
    QTest::newRow("transactions notes of 50")
        << Replaced(current, QStringLiteral("notes TEXT(51)"), QStringLiteral("notes TEXT(50)"))
        << QStringList{QStringLiteral("ALTER TABLE transactions ALTER COLUMN notes TEXT(51)")};
    // INTEGER and TINYINT map to different kinds, so this counts as a different column and is
    // changed.
    QTest::newRow("column of another kind")
        << Replaced(current, QStringLiteral("hold TINYINT"), QStringLiteral("hold INTEGER"))
        << QStringList{QStringLiteral("ALTER TABLE schedule ALTER COLUMN hold TINYINT")};
    // An index with other fields is dropped and re-created with the expected ones.
    QTest::newRow("catid index over catid and tdate")
        << Replaced(current, QStringLiteral("catid ON transactions (catid)"),
                    QStringLiteral("catid ON transactions (catid, tdate)"))
        << QStringList{QStringLiteral("DROP INDEX catid"),
                       QStringLiteral("CREATE INDEX catid ON transactions (catid)")};
    // A missing table is created together with its indexes.
    QTest::newRow("missing table") << Without(Without(current, CatimleTable),
                                              QStringLiteral("CREATE INDEX vorder ON catimle (vorder)"))
                                   << QStringList{CatimleTable,
                                                  QStringLiteral("CREATE INDEX vorder ON catimle (vorder)")};
    // Tables, columns and indexes the schema does not know are left as they are, so nothing runs.
    QTest::newRow("hand-made tables, columns and indexes")
        << current + QStringList{QStringLiteral("CREATE TABLE budgetnotes (noteid INTEGER PRIMARY KEY, body TEXT)"),
                                 QStringLiteral("ALTER TABLE categories ADD COLUMN icon TEXT(20)"),
                                 QStringLiteral("ALTER TABLE transactions ADD COLUMN memo BLOB"),
                                 QStringLiteral("CREATE INDEX catname ON categories (name)"),
                                 QStringLiteral("CREATE INDEX datecat ON transactions (tdate, catid)")}
        << QStringList();
    // Names are compared without case, and varchar and date count as the same kinds as TEXT and
    // DATETIME, so this file needs no change either.
    QTest::newRow("other letter case and type synonyms")
        << Replaced(Replaced(Replaced(Replaced(current, QStringLiteral("CREATE INDEX tdate ON transactions (tdate)"),
                                               QStringLiteral("CREATE INDEX TDate ON Transactions (TDATE)")),
                                      QStringLiteral("CREATE TABLE catimle (cilid"),
                                      QStringLiteral("CREATE TABLE CatImLe (CilID")),
                             QStringLiteral("name TEXT(31)"), QStringLiteral("Name varchar(31)")),
                    QStringLiteral("tnext DATETIME"), QStringLiteral("tnext date"))
        << QStringList();
}

// Checks the log of one synchronisation, then reads the file back and checks every expected table,
// column kind and size, and index field list. Finally it checks that a second run does nothing.
void TestSchemaSync::synchronizeExecutes()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, expected);
    OpenWith(setup);
    const TApplicationSchema schema;

    TRecordingSchema first(*m_db);
    first.Synchronize(schema);
    QCOMPARE(first.Statements, expected);

    TUniStringList<TTableStructure> present;
    // ReadSchema fills the list with what the file actually holds, independent of the recording
    // schema just used.
    TSQLiteDBSchema(*m_db).ReadSchema(present);
    for (int t = 0; t < schema.Tables.Count(); ++t) {
        const TTableStructure* table = schema.Tables.Objects(t);
        const TTableStructure* read = present.Find(table->Name);
        QVERIFY2(read, qPrintable(table->Name));
        for (int f = 0; f < table->Fields.Count(); ++f) {
            const TFieldDescription* field = table->Fields.Objects(f);
            const TFieldDescription* column = read->Fields.Find(field->Name);
            QVERIFY2(column, qPrintable(table->Name + u'.' + field->Name));
            QCOMPARE(column->Kind, field->Kind);
            QCOMPARE(column->Size, field->Size);
        }
        for (int i = 0; i < table->Indexes.Count(); ++i) {
            const TIndexDescription* index = table->Indexes.Objects(i);
            const TIndexDescription* found = read->Indexes.Find(index->Name);
            QVERIFY2(found, qPrintable(table->Name + u'.' + index->Name));
            QCOMPARE(found->Fields, index->Fields);
        }
    }

    // At the expected schema, synchronising runs no statement at all.
    QSignalSpy executed(m_db.get(), &TDbConnection::Executed);
    // The spy counts statements the connection reports through Executed, not only those the
    // override logs, so the zero below covers every kind of execution.
    TRecordingSchema second(*m_db);
    second.Synchronize(schema);
    QCOMPARE(second.Statements, QStringList());
    QCOMPARE(executed.count(), 0);
}

// Transactions with notes of 50 characters, a hand-made column, unique index and trigger, and rows.
void TestSchemaSync::OpenWithShortNotes()
{
    // Notes of 50 force one column change. The hand-made column, unique index and trigger must
    // survive the table rebuild that change causes.
    OpenWith(Replaced(CurrentSchema(), QStringLiteral("notes TEXT(51)"), QStringLiteral("notes TEXT(50)")) +
             QStringList{QStringLiteral("ALTER TABLE transactions ADD COLUMN memo TEXT(5)"),
                         QStringLiteral("CREATE UNIQUE INDEX memo ON transactions (memo)"),
                         QStringLiteral("CREATE TRIGGER stampmemo AFTER INSERT ON transactions BEGIN "
                                        "UPDATE transactions SET memo = 'new' || NEW.tid WHERE tid = NEW.tid; END")});
    InsertTransactions();
}

// Records rows, indexes and triggers, table names and column order before the change, then checks
// that the rebuild left all of them as they were.
void TestSchemaSync::alterColumnKeepsRowsColumnsIndexesAndCounter()
{
    OpenWithShortNotes();
    const QString selectRows = QStringLiteral("SELECT * FROM transactions ORDER BY tid");
    const QString selectDependents = QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'transactions' AND type <> 'table' ORDER BY name");
    const QStringList rows = Rows(*m_db, selectRows);
    const QStringList dependents = Rows(*m_db, selectDependents);
    QStringList tables = m_db->TableNames();
    tables.sort();
    QStringList columns;
    for (const TDbColumnInfo& column : m_db->Columns(QStringLiteral("transactions")))
        columns << column.name;
    QCOMPARE(rows.size(), 2);
    // Six schema indexes, the unique memo index and the stampmemo trigger make 8.
    QCOMPARE(dependents.size(), 8);

    TRecordingSchema schema(*m_db);
    schema.Synchronize(TApplicationSchema());

    // Only the one column change is logged; the rebuild's CREATE, INSERT, DROP and RENAME stay
    // hidden.
    QCOMPARE(schema.Statements, QStringList{QStringLiteral("ALTER TABLE transactions ALTER COLUMN notes TEXT(51)")});
    QCOMPARE(DeclaredType(*m_db, QStringLiteral("transactions"), QStringLiteral("notes")), QStringLiteral("TEXT(51)"));
    QCOMPARE(DeclaredType(*m_db, QStringLiteral("transactions"), QStringLiteral("memo")), QStringLiteral("TEXT(5)"));
    QStringList columnsAfter;
    for (const TDbColumnInfo& column : m_db->Columns(QStringLiteral("transactions")))
        columnsAfter << column.name;
    QCOMPARE(columnsAfter, columns);
    // Both rows survive the copy unchanged, including NULL references and the 50-character notes.
    QCOMPARE(Rows(*m_db, selectRows), rows);
    QCOMPARE(Rows(*m_db, selectDependents), dependents);
    QStringList tablesAfter = m_db->TableNames();
    tablesAfter.sort();
    QCOMPARE(tablesAfter, tables);

    // The counter goes on above the deleted row, and the trigger still fires.
    m_db->Execute(QStringLiteral("INSERT INTO transactions (notes) VALUES (:notes)"), {{"notes", QString(51, u'x')}});
    // 4, not 3: the counter kept its value of 3 from the deleted row through the rebuild.
    QCOMPARE(m_db->LastInsertId(), 4);
    // memo "new4" shows the re-created trigger fired, and 51 characters are stored under the new
    // declared size.
    QCOMPARE(Rows(*m_db, QStringLiteral("SELECT memo, length(notes) FROM transactions WHERE tid = 4")),
             QStringList{QStringLiteral("new4|51")});
}

// Each row names the start of one rebuild step to fail, from the new table through the re-created
// index and trigger.
void TestSchemaSync::alterColumnFailureLeavesTableAsItWas_data()
{
    QTest::addColumn<QString>("failOn");

    QTest::newRow("create the new table") << QStringLiteral("CREATE TABLE \"transactions_rebuild\"");
    QTest::newRow("copy the rows") << QStringLiteral("INSERT INTO \"transactions_rebuild\"");
    QTest::newRow("drop the old table") << QStringLiteral("DROP TABLE \"transactions\"");
    QTest::newRow("rename the new table") << QStringLiteral("ALTER TABLE \"transactions_rebuild\" RENAME");
    QTest::newRow("re-create an index") << QStringLiteral("CREATE UNIQUE INDEX memo");
    QTest::newRow("re-create a trigger") << QStringLiteral("CREATE TRIGGER stampmemo");
}

// Whichever rebuild step fails, the error reaches the caller and catalog, rows and counters all
// match the snapshot taken before.
void TestSchemaSync::alterColumnFailureLeavesTableAsItWas()
{
    QFETCH(QString, failOn);
    OpenWithShortNotes();
    const QStringList before = Snapshot(*m_db);

    TRecordingSchema schema(*m_db);
    schema.FailOn = failOn;
    QVERIFY_THROWS_EXCEPTION(TDbError, schema.Synchronize(TApplicationSchema()));
    QCOMPARE(Snapshot(*m_db), before);

    // The failed change left no transaction open: the next attempt goes through.
    TSQLiteDBSchema(*m_db).Synchronize(TApplicationSchema());
    QCOMPARE(DeclaredType(*m_db, QStringLiteral("transactions"), QStringLiteral("notes")), QStringLiteral("TEXT(51)"));
}

// The file's tid is TEXT(10) instead of the counter column, and the row keeps a text key.
void TestSchemaSync::alterColumnFailsOnRowsThatDoNotFit()
{
    // A key column that is text in the file cannot become the counter while it holds text keys.
    OpenWith(Replaced(CurrentSchema(), QStringLiteral("(tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT"),
                      QStringLiteral("(tid TEXT(10)")));
    m_db->Execute(QStringLiteral("INSERT INTO transactions (tid, notes) VALUES (:tid, :notes)"),
                  {{"tid", QStringLiteral("T-1")}, {"notes", QStringLiteral("kept")}});
    const QStringList before = Snapshot(*m_db);

    TRecordingSchema schema(*m_db);
    // The rebuild's copy step cannot put "T-1" into an INTEGER PRIMARY KEY column, so SQLite
    // rejects it and synchronising throws.
    QVERIFY_THROWS_EXCEPTION(TDbError, schema.Synchronize(TApplicationSchema()));
    QCOMPARE(schema.Statements,
             QStringList{QStringLiteral("ALTER TABLE transactions ALTER COLUMN tid INTEGER CONSTRAINT PrimaryKey "
                                        "PRIMARY KEY AUTOINCREMENT")});
    // The failed copy leaves the file exactly as it was, text key included.
    QCOMPARE(Snapshot(*m_db), before);
}

// Both columns are missing, and adding the second one fails.
void TestSchemaSync::failureStopsSynchronisation()
{
    OpenWith(Without(Replaced(CurrentSchema(), QStringLiteral(",reference TEXT(63),account TEXT(24)"), QString()),
                     QStringLiteral("CREATE INDEX reference ON transactions (reference)")));

    TRecordingSchema schema(*m_db);
    schema.FailOn = QStringLiteral("ALTER TABLE transactions ADD COLUMN account");
    // The error is not caught inside Synchronize; it ends the run.
    QVERIFY_THROWS_EXCEPTION(TDbError, schema.Synchronize(TApplicationSchema()));

    // Nothing runs after the failure: the reference index that would follow is never attempted.
    QCOMPARE(schema.Statements, QStringList({QStringLiteral("ALTER TABLE transactions ADD COLUMN reference TEXT(63)"),
                                             QStringLiteral("ALTER TABLE transactions ADD COLUMN account TEXT(24)")}));
    QCOMPARE(DeclaredType(*m_db, QStringLiteral("transactions"), QStringLiteral("reference")),
             QStringLiteral("TEXT(63)"));
    // The column added before the failure stays, while the failed one is absent.
    QCOMPARE(DeclaredType(*m_db, QStringLiteral("transactions"), QStringLiteral("account")), QString());
}

// A view named catimle makes CREATE TABLE catimle fail. Synchronize does not throw; it logs the
// attempt and goes on without the table's index.
void TestSchemaSync::createTableFailureIsSkipped()
{
    // A view of that name stands in the way of the missing table.
    OpenWith(
        Without(Without(CurrentSchema(), CatimleTable), QStringLiteral("CREATE INDEX vorder ON catimle (vorder)")) +
        QStringList{QStringLiteral("CREATE VIEW catimle AS SELECT 1 AS cilid")});
    const TApplicationSchema expected;

    TRecordingSchema schema(*m_db);
    schema.Synchronize(expected);
    QCOMPARE(schema.Statements, QStringList{CatimleTable});
    QVERIFY(!m_db->TableNames().contains(QStringLiteral("catimle")));

    // CreateTable reports failure by returning false, both when the statement fails and when the
    // table has no fields.
    QVERIFY(!schema.CreateTable(*expected.Tables.Find(QStringLiteral("catimle"))));
    schema.Statements.clear();
    TTableStructure empty;
    empty.Name = QStringLiteral("empty");
    QVERIFY(!schema.CreateTable(empty));
    // A table with no fields produces no statement at all.
    QCOMPARE(schema.Statements, QStringList());
}

// Starts from a file missing the catid index, so there is no catid index to drop.
void TestSchemaSync::dropIndexSparesPrimaryKeyAndMissingIndex()
{
    OpenWith(Without(CurrentSchema(), QStringLiteral("CREATE INDEX catid ON transactions (catid)")));
    TRecordingSchema schema(*m_db);

    // An index named PrimaryKey is never dropped; no statement is run for it.
    schema.DropIndex(QStringLiteral("transactions"), QStringLiteral("PrimaryKey"));
    QCOMPARE(schema.Statements, QStringList());

    TIndexDescription catid{QStringLiteral("catid"), QStringLiteral("catid")};
    // With the third argument true, CreateIndex first issues DROP INDEX for the name. Here the
    // index is missing, yet the call goes on and creates it.
    schema.CreateIndex(QStringLiteral("transactions"), catid, true);
    QCOMPARE(schema.Statements, QStringList({QStringLiteral("DROP INDEX catid"),
                                             QStringLiteral("CREATE INDEX catid ON transactions (catid)")}));
    // The five remaining indexes plus the new catid make six again.
    QCOMPARE(m_db->Indexes(QStringLiteral("transactions")).size(), 6);
}

// A file of this version opened by the version before it, which did not
// know schedule.tstart: nothing to change, nothing foreign.
void TestSchemaSync::olderProgramLeavesTheSeriesStart()
{
    // The expected schema is altered by deleting tstart from schedule, which turns the file's
    // tstart into a column the schema does not know.
    OpenWith(CurrentSchema());
    TApplicationSchema older;
    TTableStructure* schedule = older.Tables.Find(QStringLiteral("schedule"));
    QVERIFY(schedule);
    schedule->Fields.Delete(schedule->Fields.IndexOf(QStringLiteral("tstart")));

    TRecordingSchema sync(*m_db);
    sync.Synchronize(older);
    // An extra column is left alone, so nothing runs.
    QCOMPARE(sync.Statements, QStringList());
    TUniStringList<TTableStructure> present;
    TSQLiteDBSchema(*m_db).ReadSchema(present);
    // An empty reason means the file is accepted as a budget.
    QCOMPARE(older.ForeignReason(present), QString());
}

// Maps declared SQL types to field kinds. Matching ignores case and any size in brackets, and the
// primary-key flag decides only between counter and integer.
void TestSchemaSync::fieldKindOf_data()
{
    QTest::addColumn<QString>("declaredType");
    QTest::addColumn<bool>("primaryKey");
    QTest::addColumn<int>("kind");

    // Only INTEGER declared as the primary key is a counter.
    QTest::newRow("counter") << "INTEGER" << true << int(fkCounter);
    QTest::newRow("integer") << "INTEGER" << false << int(fkInteger);
    // INT as the primary key still maps to fkInteger, not fkCounter.
    QTest::newRow("int key is no counter") << "INT" << true << int(fkInteger);
    QTest::newRow("tinyint") << "TINYINT" << false << int(fkTinyInt);
    QTest::newRow("smallint") << "smallint" << false << int(fkTinyInt);
    QTest::newRow("float") << "FLOAT" << false << int(fkFloat);
    QTest::newRow("double") << "Double" << false << int(fkFloat);
    QTest::newRow("money") << "MONEY" << false << int(fkMoney);
    QTest::newRow("decimal") << "DECIMAL(19,4)" << false << int(fkMoney);
    QTest::newRow("text with size") << "TEXT(51)" << false << int(fkText);
    QTest::newRow("varchar") << "varchar (20)" << false << int(fkText);
    QTest::newRow("datetime") << "DATETIME" << false << int(fkDateTime);
    QTest::newRow("time") << "time" << false << int(fkDateTime);
    // Types the schema has no kind for, and an empty type, map to fkUnknown.
    QTest::newRow("blob") << "BLOB" << false << int(fkUnknown);
    QTest::newRow("no type") << "" << false << int(fkUnknown);
}

void TestSchemaSync::fieldKindOf()
{
    QFETCH(QString, declaredType);
    QFETCH(bool, primaryKey);
    QFETCH(int, kind);
    QCOMPARE(int(TSQLiteDBSchema::FieldKindOf(declaredType, primaryKey)), kind);
}

// Each row gives a file's statements and the reason ForeignReason should return for it. Missing
// tables or columns of an older budget, extra tables and a different letter case are all accepted.
void TestSchemaSync::foreignReason_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("reason"); // empty: a budget that synchronisation may bring up to date

    const QStringList current = CurrentSchema();
    QTest::newRow("no tables yet") << QStringList() << QString();
    QTest::newRow("current budget") << current << QString();
    QTest::newRow("older budget")
        << Without(Without(Without(Replaced(current, QStringLiteral(",reference TEXT(63),account TEXT(24)"), QString()),
                                   QStringLiteral("CREATE INDEX reference ON transactions (reference)")),
                           CatimleTable),
                   QStringLiteral("CREATE INDEX vorder ON catimle (vorder)"))
        << QString();
    QTest::newRow("budget with hand-made tables")
        << current + QStringList{QStringLiteral("CREATE TABLE budgetnotes (noteid INTEGER PRIMARY KEY, body TEXT)")}
        << QString();
    QTest::newRow("other letter case")
        << QStringList{QStringLiteral("CREATE TABLE Transactions (TID INTEGER PRIMARY KEY, TDate DATETIME, InFlow "
                                      "MONEY, OutFlow MONEY, CatID INTEGER, TypeID TINYINT)")}
        << QString();
    // Tables unknown to the schema, with none of its tables present, make the file foreign; the
    // reason lists them in creation order.
    QTest::newRow("another program's tables")
        << QStringList{QStringLiteral("CREATE TABLE payees (id INTEGER PRIMARY KEY, name TEXT)"),
                       QStringLiteral("CREATE TABLE accounts (id INTEGER PRIMARY KEY, iban TEXT)")}
        << QStringLiteral("it holds another program's tables (\"payees\", \"accounts\").");
    // A transactions table without tid is rejected, naming the first missing column.
    QTest::newRow("transactions without the budget's columns")
        << QStringList{QStringLiteral("CREATE TABLE transactions (x INTEGER)")}
        << QStringLiteral("its table \"transactions\" has no column \"tid\".");
    // A missing name column in categories is rejected too, even though every other table matches.
    QTest::newRow("categories without names") << Replaced(current, QStringLiteral("name TEXT(31),"), QString())
                                              << QStringLiteral("its table \"categories\" has no column \"name\".");
}

void TestSchemaSync::foreignReason()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, reason);
    OpenWith(setup);
    TUniStringList<TTableStructure> present;
    TSQLiteDBSchema(*m_db).ReadSchema(present);
    // The reason comes only from what ReadSchema found in the file.
    QCOMPARE(TApplicationSchema().ForeignReason(present), reason);
}

QTEST_GUILESS_MAIN(TestSchemaSync)
#include "tst_schemasync.moc"
