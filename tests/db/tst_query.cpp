/*
 * Tests for TQuery run against a real database file that init creates for each test function in a
 * temporary directory and cleanup releases. The schema has categories and transactions, seeded
 * with five transactions spanning the end of November 2026 to the start of January 2027. The tests
 * cover named-parameter parsing and binding, field types taken from declared column types,
 * persistent fields added before Open, and Requery keeping sort, position and labels. They also
 * cover failures that must leave the query closed with its reset signals paired.
 */
#include "StoredValues.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TQuery.h"

#include <QDate>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class tst_Query : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void params_data();
    void params();
    void paramValues();
    void openPeriod();
    void autoFieldsTypedFromDeclaredTypes();
    void persistentFieldsConverted();
    void requerySeesChanges();
    void failureLeavesClosed_data();
    void failureLeavesClosed();

private:
    void AddTransaction(const QDate& date, QVariant catid, double inflow, double outflow, const QString& notes);
    QList<qint64> Tids(const TDataSet& ds) const;

    // The temporary directory lasts for the whole test case, and each test function gets its own
    // database file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<TDbConnection> m_db;
};

namespace {

// The period is half-open, from_date inclusive and to_date exclusive. The embedded CR LF lets the
// params test confirm that SQL() returns the text unchanged and that line breaks do not disturb
// parameter detection.
const QString MonthSql =
    QStringLiteral("select t.*, c.name from transactions t left join categories c on c.catid=t.catid "
                   "where tdate >= :from_date and tdate < :to_date\r\norder by tdate");

} // namespace

void tst_Query::initTestCase()
{
    // Test mode makes QStandardPaths use test locations, so the tests do not touch the user's real
    // standard directories.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_Query::init()
{
    // The file is named after the running test function and removed first, so rows left by an
    // earlier run cannot leak in.
    const QString path = m_dir.filePath(QStringLiteral("%1.qpdt").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    TDbConnection::CreateDatabase(path);
    m_db = std::make_unique<TDbConnection>();
    m_db->Open(path, {});
    // The schema and seed rows are written in one transaction, committed at the end of init.
    m_db->BeginTransaction();
    m_db->Execute(QStringLiteral("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY "
                                 "AUTOINCREMENT, name TEXT(31), typeid TINYINT, color TEXT(10), backcolor TEXT(10))"));
    m_db->Execute(QStringLiteral("CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY "
                                 "AUTOINCREMENT, tdate DATETIME, catid INTEGER, notes TEXT(50), inflow MONEY, "
                                 "outflow MONEY, atid INTEGER, typeid TINYINT, reference TEXT(51), rate FLOAT)"));
    m_db->Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1), ('Salary', 2)"));
    // Seed rows get tids 1 to 5. Tid 1 (30 Nov) and tid 5 (1 Jan) fall just outside December, and
    // tid 4 has no category, giving a null name and a null catid group.
    AddTransaction(QDate(2026, 11, 30), 1, 0, 5, QStringLiteral("before"));
    AddTransaction(QDate(2026, 12, 1), 1, 0, 12.5, QStringLiteral("first day"));
    AddTransaction(QDate(2026, 12, 15), 2, 1234.5678, 0, QStringLiteral("pay"));
    AddTransaction(QDate(2026, 12, 31), QVariant(), 0, 0.1, QStringLiteral("last day"));
    AddTransaction(QDate(2027, 1, 1), 1, 0, 7, QStringLiteral("after"));
    m_db->Commit();
}

void tst_Query::cleanup()
{
    m_db.reset();
}

void tst_Query::AddTransaction(const QDate& date, QVariant catid, double inflow, double outflow, const QString& notes)
{
    // Money is bound through StoredValues::MoneyToStored. typeid is 2 when there is inflow and 1
    // otherwise, and rate is always 1.5.
    m_db->Execute(QStringLiteral("INSERT INTO transactions (tdate, catid, notes, inflow, outflow, typeid, rate) "
                                 "VALUES (:tdate, :catid, :notes, :inflow, :outflow, :typeid, 1.5)"),
                  {{QStringLiteral("tdate"), date},
                   {QStringLiteral("catid"), catid},
                   {QStringLiteral("notes"), notes},
                   {QStringLiteral("inflow"), StoredValues::MoneyToStored(inflow)},
                   {QStringLiteral("outflow"), StoredValues::MoneyToStored(outflow)},
                   {QStringLiteral("typeid"), inflow > 0 ? 2 : 1}});
}

QList<qint64> tst_Query::Tids(const TDataSet& ds) const
{
    // Rows are mapped through RecordOfRow, so the list follows the data set's current sort rather
    // than storage order.
    QList<qint64> tids;
    for (int row = 0; row < ds.RecordCount(); ++row)
        tids.append(ds.RecordValue(ds.RecordOfRow(row), QStringLiteral("tid")).toLongLong());
    return tids;
}

void tst_Query::params_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("period") << MonthSql << QStringList{"from_date", "to_date"};
    QTest::newRow("repeated") << "select :a, :b, :a" << QStringList{"a", "b"};
    QTest::newRow("quoted text is no parameter") << "select ':x', 'it''s :y', :z" << QStringList{"z"};
    QTest::newRow("quoted identifier") << "select \":x\" from t where c=:c" << QStringList{"c"};
    QTest::newRow("double colon") << "select a::text, :b" << QStringList{"b"};
    QTest::newRow("comments") << "select 1 -- :x\n, :y /* :z */" << QStringList{"y"};
    QTest::newRow("spelling kept, at the end") << "where catid= :CatId" << QStringList{"CatId"};
    QTest::newRow("lone colon") << "select : , 'x'" << QStringList{};
}

void tst_Query::params()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);

    TQuery query(m_db.get(), sql);
    QCOMPARE(query.ParamNames(), names);
    QCOMPARE(query.SQL(), sql);
}

void tst_Query::paramValues()
{
    TQuery query(m_db.get(), QStringLiteral("select :a as a, :CatId as c"));
    // Lookups ignore case: CatId is found as catid and set as CATID.
    QVERIFY(query.HasParam(QStringLiteral("catid")));
    QVERIFY(!query.HasParam(QStringLiteral("x")));
    QVERIFY(!query.ParamValue(QStringLiteral("a")).isValid());
    QVERIFY(query.SetParam(QStringLiteral("CATID"), 7));
    QVERIFY(!query.SetParam(QStringLiteral("x"), 1));
    QCOMPARE(query.ParamValue(QStringLiteral("catid")), QVariant(7));

    // Unset parameters bind NULL.
    query.Open();
    QCOMPARE(query.RecordCount(), 1);
    QVERIFY(query.IsNull(QStringLiteral("a")));
    QCOMPARE(query.AsInteger(QStringLiteral("c")), 7);

    // SetSQL closes the query and drops earlier parameter values, even for a name that appears
    // again.
    query.SetSQL(QStringLiteral("select :catid as c"));
    QVERIFY(!query.Active());
    QVERIFY(!query.ParamValue(QStringLiteral("catid")).isValid());
}

void tst_Query::openPeriod()
{
    TQuery query(m_db.get(), MonthSql);
    query.SetParam(QStringLiteral("from_date"), QDate(2026, 12, 1));
    query.SetParam(QStringLiteral("to_date"), QDate(2027, 1, 1));
    query.Open();
    QVERIFY(query.Active());
    // Dec 1 is included and Jan 1 excluded, leaving tids 2, 3 and 4 in date order.
    QCOMPARE(query.RecordCount(), 3);
    QCOMPARE(query.RecNo(), 0);
    QList<QString> notes;
    for (query.First(); !query.Eof(); query.Next())
        notes.append(query.AsString(QStringLiteral("notes")));
    QCOMPARE(notes, (QList<QString>{"first day", "pay", "last day"}));

    query.Last();
    QCOMPARE(query.AsDate(QStringLiteral("tdate")), QDate(2026, 12, 31));
    QVERIFY(query.IsNull(QStringLiteral("name"))); // no category
    // 0.1 survives the MoneyToStored round trip and compares equal to the double 0.1.
    QCOMPARE(query.AsFloat(QStringLiteral("outflow")), 0.1);

    // A single day, as the period of one day gives it.
    query.SetParam(QStringLiteral("from_date"), QDate(2026, 12, 15));
    query.SetParam(QStringLiteral("to_date"), QDate(2026, 12, 16));
    query.Requery();
    QCOMPARE(query.RecordCount(), 1);
    QCOMPARE(query.AsString(QStringLiteral("name")), QStringLiteral("Salary"));
    // The full four decimals of 1234.5678 come back.
    QCOMPARE(query.AsFloat(QStringLiteral("inflow")), 1234.5678);

    // Close clears records and fields and leaves Eof true.
    query.Close();
    QVERIFY(!query.Active());
    QCOMPARE(query.RecordCount(), 0);
    QCOMPARE(query.FieldCount(), 0);
    QVERIFY(query.Eof());
}

void tst_Query::autoFieldsTypedFromDeclaredTypes()
{
    TQuery query(m_db.get(), QStringLiteral("select t.*, c.name, (select count(*) from transactions) as n, "
                                            "iif(t.tid = 1, 1, 0.5) as mixed, "
                                            "iif(t.catid is null, null, 'x') as label from transactions t "
                                            "left join categories c on c.catid=t.catid order by tid"));
    query.Open();
    struct TExpected {
        const char* name;
        TFieldType type;
        int size;
    };
    // Types come from declared column types: TEXT(50) gives Text with size 50, MONEY gives Money,
    // TINYINT gives Integer and FLOAT gives Float. Expression columns are typed by their values,
    // so count is Integer, 1 mixed with 0.5 is Float, and text mixed with null is Text of size 0.
    const TExpected expected[] = {
        {"tid", TFieldType::Integer, 0},  {"tdate", TFieldType::Date, 0},     {"catid", TFieldType::Integer, 0},
        {"notes", TFieldType::Text, 50},  {"inflow", TFieldType::Money, 0},   {"outflow", TFieldType::Money, 0},
        {"atid", TFieldType::Integer, 0}, {"typeid", TFieldType::Integer, 0}, {"reference", TFieldType::Text, 51},
        {"rate", TFieldType::Float, 0},   {"name", TFieldType::Text, 31},     {"n", TFieldType::Integer, 0},
        {"mixed", TFieldType::Float, 0},  {"label", TFieldType::Text, 0},
    };
    QCOMPARE(query.FieldCount(), int(std::size(expected)));
    for (int f = 0; f < query.FieldCount(); ++f) {
        QCOMPARE(query.Field(f).FieldName, QLatin1String(expected[f].name));
        QCOMPARE(query.Field(f).DataType, expected[f].type);
        QCOMPARE(query.Field(f).Size, expected[f].size);
    }
    QCOMPARE(query.Value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    QCOMPARE(query.Value(QStringLiteral("mixed")), QVariant(1.0)); // an integer among reals reads as a number
    QCOMPARE(query.Value(QStringLiteral("rate")), QVariant(1.5));
    // Tid 1's stored outflow reads back as the double 5.0.
    QCOMPARE(query.Value(QStringLiteral("outflow")), QVariant(5.0));
}

void tst_Query::persistentFieldsConverted()
{
    TQuery query(m_db.get(), QStringLiteral("select catid, sum(outflow) as outflow, max(tdate) as last_date, "
                                            "sum(iif(tdate >= :from_date, outflow, 0.00)) as recent, "
                                            "count(*) as tcount from transactions group by catid order by catid"));
    query.SetParam(QStringLiteral("from_date"), QDate(2026, 12, 1));
    // Fields added before Open are persistent. CATID matches column catid without regard to case
    // yet keeps its spelling. tcount, a column with no persistent field, is appended automatically
    // as Integer, while "missing", a field with no column, reads as null.
    query.AddField(QStringLiteral("CATID"), TFieldType::Integer);
    query.AddField(QStringLiteral("outflow"), TFieldType::Money).DisplayLabel = QStringLiteral("Out");
    query.AddField(QStringLiteral("last_date"), TFieldType::Date);
    query.AddField(QStringLiteral("recent"), TFieldType::Money);
    query.AddField(QStringLiteral("missing"), TFieldType::Text);
    query.Open();

    QCOMPARE(query.FieldCount(), 6); // tcount added
    QCOMPARE(query.Field(0).FieldName, QStringLiteral("CATID"));
    QCOMPARE(query.Field(1).Label(), QStringLiteral("Out"));
    QCOMPARE(query.Field(5).DataType, TFieldType::Integer);
    QVERIFY(query.Locate(QStringLiteral("catid"), 1));
    // Category 1 holds tids 1, 2 and 5. Outflow sums to 5 + 12.5 + 7 = 24.5, the latest date is 1
    // Jan 2027, recent counts only from Dec 1 to give 12.5 + 7 = 19.5, and the count is 3.
    QCOMPARE(query.Value(QStringLiteral("outflow")), QVariant(24.5));
    QCOMPARE(query.Value(QStringLiteral("last_date")), QVariant(QDate(2027, 1, 1)));
    QCOMPARE(query.Value(QStringLiteral("recent")), QVariant(19.5)); // a real sum of ten-thousandths
    QVERIFY(query.IsNull(QStringLiteral("missing")));
    QCOMPARE(query.AsInteger(QStringLiteral("tcount")), 3);
    // The null catid group sorts first under order by catid, so Locate with a null value lands on
    // record 0.
    QVERIFY(query.Locate(QStringLiteral("catid"), QVariant())); // the null group comes first
    QCOMPARE(query.RecNo(), 0);

    query.Close();
    // Close drops the automatic tcount field but keeps the five persistent ones and their labels,
    // and the next Open adds tcount again.
    QCOMPARE(query.FieldCount(), 5);
    QCOMPARE(query.Field(1).Label(), QStringLiteral("Out"));
    query.Open();
    QCOMPARE(query.FieldCount(), 6);
    QCOMPARE(query.RecordCount(), 3);
}

void tst_Query::requerySeesChanges()
{
    TQuery query(m_db.get(), QStringLiteral("select tid, notes from transactions where tdate < :to_date"));
    query.SetParam(QStringLiteral("to_date"), QDate(2027, 1, 1));
    query.Open();
    // A label set on an automatic field after Open must survive Requery.
    query.Field(1).DisplayLabel = QStringLiteral("Notes");
    // A true second argument sorts descending, as the expected 4, 3, 2, 1 shows.
    query.Sort(QStringLiteral("tid"), true);
    query.SetRecNo(1);
    QCOMPARE(Tids(query), (QList<qint64>{4, 3, 2, 1}));

    QSignalSpy aboutToReset(&query, &TDataSet::AboutToReset);
    QSignalSpy reset(&query, &TDataSet::DataReset);
    // The new row gets tid 6 and an October date, so it falls inside the to_date filter.
    AddTransaction(QDate(2026, 10, 1), 1, 0, 1, QStringLiteral("new"));
    query.Requery();
    // Requery emits exactly one AboutToReset and DataReset pair, keeps the descending sort and
    // keeps record number 1.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(Tids(query), (QList<qint64>{6, 4, 3, 2, 1})); // still sorted
    QCOMPARE(query.RecNo(), 1);
    QCOMPARE(query.Field(1).Label(), QStringLiteral("Notes"));

    // Fewer rows than the position: the last row.
    query.SetRecNo(4);
    m_db->Execute(QStringLiteral("DELETE FROM transactions WHERE tid <= 3"));
    query.Requery();
    // After the delete only tids 6 and 4 remain, so position 4 is clamped to the last row, 1.
    QCOMPARE(Tids(query), (QList<qint64>{6, 4}));
    QCOMPARE(query.RecNo(), 1);

    // Requery of a closed query opens it.
    query.Close();
    query.Requery();
    QVERIFY(query.Active());
    QCOMPARE(query.RecNo(), 0);
}

void tst_Query::failureLeavesClosed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("openFirst");

    // Rows cover bad SQL, a null connection, and the table dropped between Open and Requery. Each
    // must throw TDbError, from Requery when the query was opened first and from Open otherwise.
    QTest::newRow("bad sql") << "select nonsense from nowhere" << true << false;
    QTest::newRow("no connection") << "select 1" << false << false;
    QTest::newRow("table gone before requery") << "select tid, tdate from transactions" << true << true;
}

void tst_Query::failureLeavesClosed()
{
    QFETCH(QString, sql);
    QFETCH(bool, connected);
    QFETCH(bool, openFirst);

    TQuery query(connected ? m_db.get() : nullptr, sql);
    // The single persistent field is what must remain after each failure.
    query.AddField(QStringLiteral("tdate"), TFieldType::Date);
    QSignalSpy aboutToReset(&query, &TDataSet::AboutToReset);
    QSignalSpy reset(&query, &TDataSet::DataReset);
    if (openFirst) {
        query.Open();
        QCOMPARE(query.FieldCount(), 2);
        m_db->Execute(QStringLiteral("DROP TABLE transactions"));
    }

    QVERIFY_THROWS_EXCEPTION(TDbError, openFirst ? query.Requery() : query.Open());
    QVERIFY(!query.Active());
    QCOMPARE(query.RecordCount(), 0);
    QCOMPARE(query.FieldCount(), 1);               // the persistent field only
    QCOMPARE(aboutToReset.count(), reset.count()); // views are not left in the middle of a reset
}

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
