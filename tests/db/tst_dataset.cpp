/*
 * Qt Test suite for TDataSet, an in-memory table of typed fields whose records are shown through a
 * sortable, filterable view with a current-row cursor. init rebuilds the same five records before
 * every test function, so sort order, filter, cursor position and disabled-controls state never
 * carry over between tests. Data-driven tests pair a _data slot that supplies named rows with a
 * test that fetches them. The Tids helper reads the view back as ids, so most checks compare view
 * order against hand-traced id lists.
 */
#include "TDataSet.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>

// QTest runs initTestCase once, then init before each remaining slot, and feeds each xxx_data
// slot's rows to the slot named xxx.
class tst_DataSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void navigation();
    void locate_data();
    void locate();
    void sort_data();
    void sort();
    void sortKeptAfterChanges();
    void filter();
    void nestedDisableSendsOneReset();
    void deleteCurrent_data();
    void deleteCurrent();
    void fieldLookupIgnoresCase();
    void valuesTakeTheFieldType();
    void displayText();

private:
    /// The ids of the view's rows, in view order.
    QList<qint64> Tids() const;

    // Replaced in init, so the previous test's data set is destroyed before each new test starts.
    std::unique_ptr<TDataSet> m_ds;
};

void tst_DataSet::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so a run cannot touch the user's
    // real directories.
    QStandardPaths::setTestModeEnabled(true);
    // A fixed en_US default locale keeps locale-aware sorting of "food"/"Food" and the expected
    // display strings such as "1,234.50" and "12/31/2026" the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_DataSet::init()
{
    // Ties on name and amount, a null amount and a null date.
    m_ds = std::make_unique<TDataSet>();
    m_ds->AddField(QStringLiteral("tid"), TFieldType::Integer);
    m_ds->AddField(QStringLiteral("name"), TFieldType::Text);
    m_ds->AddField(QStringLiteral("amount"), TFieldType::Money);
    m_ds->AddField(QStringLiteral("tdate"), TFieldType::Date);
    m_ds->SetRecords({
        {1, QStringLiteral("Food"), 10.0, QDate(2026, 1, 5)},
        {2, QStringLiteral("food"), 9.0, QVariant()},
        {3, QStringLiteral("Car"), 100.0, QDate(2026, 1, 1)},
        {4, QStringLiteral("Food"), QVariant(), QDate(2026, 1, 3)},
        {5, QStringLiteral("Car"), 9.0, QDate(2026, 1, 2)},
    });
}

// View rows differ from storage indexes once sorting or filtering is on, so each row is mapped
// through RecordOfRow before reading field 0, which is tid.
QList<qint64> tst_DataSet::Tids() const
{
    QList<qint64> tids;
    for (int row = 0; row < m_ds->RecordCount(); ++row)
        tids.append(m_ds->RecordValue(m_ds->RecordOfRow(row), 0).toLongLong());
    return tids;
}

void tst_DataSet::navigation()
{
    QList<qint64> visited;
    // Eof turns true only when Next is called on the last row, so the loop visits all five rows
    // and the cursor stays on row 4.
    for (m_ds->First(); !m_ds->Eof(); m_ds->Next())
        visited.append(m_ds->AsInteger(QStringLiteral("tid")));
    QCOMPARE(visited, (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(m_ds->RecNo(), 4); // Next past the end stays on the last row

    m_ds->First();
    QVERIFY(m_ds->Bof());
    QVERIFY(!m_ds->Eof());
    // Prior on row 0 only raises Bof; the cursor does not move below 0.
    m_ds->Prior();
    QVERIFY(m_ds->Bof());
    QCOMPARE(m_ds->RecNo(), 0);
    m_ds->Next();
    QVERIFY(!m_ds->Bof());
    QCOMPARE(m_ds->AsString(QStringLiteral("name")), QStringLiteral("food"));

    QList<qint64> backwards;
    for (m_ds->Last(); !m_ds->Bof(); m_ds->Prior())
        backwards.append(m_ds->AsInteger(QStringLiteral("tid")));
    QCOMPARE(backwards, (QList<qint64>{5, 4, 3, 2, 1}));

    m_ds->SetRecNo(2);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 3);
    // An out-of-range SetRecNo is ignored, leaving the cursor on row 2.
    m_ds->SetRecNo(9);
    QCOMPARE(m_ds->RecNo(), 2);

    // With no records the cursor is -1, both Bof and Eof hold, Value returns an invalid QVariant
    // instead of throwing, and Next does not move.
    m_ds->ClearRecords();
    QVERIFY(m_ds->IsEmpty());
    m_ds->First();
    QVERIFY(m_ds->Eof());
    QVERIFY(m_ds->Bof());
    QCOMPARE(m_ds->RecNo(), -1);
    QVERIFY(!m_ds->Value(QStringLiteral("tid")).isValid());
    m_ds->Next();
    QCOMPARE(m_ds->RecNo(), -1);
}

void tst_DataSet::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("row"); // -1: not found

    // The searched value is compared after conversion to the field's type, so int, qint64 and the
    // text "3" all match the integer tid, and the field name matches regardless of case.
    QTest::newRow("key as int") << "tid" << QVariant(4) << 3;
    QTest::newRow("key as qint64") << "TID" << QVariant(qint64(5)) << 4;
    QTest::newRow("key as text") << "tid" << QVariant(QStringLiteral("3")) << 2;
    QTest::newRow("missing key") << "tid" << QVariant(42) << -1;
    // Text is compared case-sensitively, so "food" finds only tid 2 (row 1) and "CAR" finds
    // nothing.
    QTest::newRow("text exact") << "name" << QVariant(QStringLiteral("food")) << 1;
    QTest::newRow("text case differs") << "name" << QVariant(QStringLiteral("CAR")) << -1;
    QTest::newRow("date") << "tdate" << QVariant(QDate(2026, 1, 3)) << 3;
    // The integer 9 matches the Money value 9.0. tid 2 and tid 5 both hold 9, and the first in row
    // order, row 1, is chosen.
    QTest::newRow("amount") << "amount" << QVariant(9) << 1;
    // An invalid QVariant matches the null amount of tid 4 at row 3.
    QTest::newRow("null") << "amount" << QVariant() << 3;
    QTest::newRow("text in a number field") << "tid" << QVariant(QStringLiteral("x")) << -1;
}

void tst_DataSet::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, row);

    // Starting on row 2 shows that a failed Locate leaves the cursor where it was.
    m_ds->SetRecNo(2);
    QCOMPARE(m_ds->Locate(field, value), row >= 0);
    QCOMPARE(m_ds->RecNo(), row >= 0 ? row : 2);
}

void tst_DataSet::sort_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<qint64>>("tids");

    // Letter case counts: "food" and "Food" differ, the lower case first by the locale.
    QTest::newRow("name, tid") << "name;tid" << false << QList<qint64>{3, 5, 2, 1, 4};
    // Descending reverses every key, so the Food ties come out as 4 before 1.
    QTest::newRow("name, tid descending") << "name;tid" << true << QList<qint64>{4, 1, 2, 5, 3};
    // With name as the only key, the tied Food records keep storage order 1, 4 even when
    // descending.
    QTest::newRow("name descending keeps storage order of ties") << "name" << true << QList<qint64>{1, 4, 2, 3, 5};
    // Null sorts lowest: null (4), then 9 (2, 5 by tid), then 10 (1), then 100 (3).
    QTest::newRow("amount as number, null first") << "amount;tid" << false << QList<qint64>{4, 2, 5, 1, 3};
    QTest::newRow("amount descending, null last") << "amount;tid" << true << QList<qint64>{3, 1, 5, 2, 4};
    // The null date of tid 2 comes first, then 1/1 (3), 1/2 (5), 1/3 (4) and 1/5 (1).
    QTest::newRow("date") << "tdate" << false << QList<qint64>{2, 3, 5, 4, 1};
    // Names are trimmed and matched ignoring case, and an unknown name is dropped, so this sorts
    // like "name;tid". SortFields still returns the string exactly as given.
    QTest::newRow("names ignore case, blanks and unknowns")
        << " NAME ; nothing ;Tid" << false << QList<qint64>{3, 5, 2, 1, 4};
    // No keys means storage order, and the descending flag has no effect.
    QTest::newRow("empty list is storage order") << "" << true << QList<qint64>{1, 2, 3, 4, 5};
}

void tst_DataSet::sort()
{
    QFETCH(QString, fields);
    QFETCH(bool, descending);
    QFETCH(QList<qint64>, tids);

    m_ds->SetRecNo(2);
    m_ds->Sort(fields, descending);
    QCOMPARE(Tids(), tids);
    QCOMPARE(m_ds->SortFields(), fields);
    QCOMPARE(m_ds->SortDescending(), descending);
    // SetRecNo(2) made tid 3 current, and it stays current whichever row the sort moves it to.
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 3); // the current record stays current
}

void tst_DataSet::sortKeptAfterChanges()
{
    m_ds->Sort(QStringLiteral("name;tid"), true);

    // An appended record takes its sorted place and becomes current.
    const int record = m_ds->AppendRecord({6, QStringLiteral("Dog"), 1.0});
    QCOMPARE(record, 5);
    // In the descending order Food (4, 1), food (2), Dog (6), Car (5, 3), the new record lands on
    // view row 3, which becomes current.
    QCOMPARE(Tids(), (QList<qint64>{4, 1, 2, 6, 5, 3}));
    QCOMPARE(m_ds->RecNo(), 3);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 6);

    // A tie goes after its equals, as the stable sort would put it.
    m_ds->Sort(QStringLiteral("name"), false);
    m_ds->AppendRecord({7, QStringLiteral("Car")});
    // Ascending by name: Car 3 and 5, the new Car 7 after them, then Dog, food, and Food 1, 4.
    QCOMPARE(Tids(), (QList<qint64>{3, 5, 7, 6, 2, 1, 4}));

    // A value set on the current row leaves the row in place until the next sort.
    QSignalSpy rowChanged(m_ds.get(), &TDataSet::RowChanged);
    m_ds->Locate(QStringLiteral("tid"), 3);
    // tid 3 is on view row 0. Renaming it to "Zoo" emits RowChanged with that view row and does
    // not re-sort.
    m_ds->SetValue(QStringLiteral("name"), QStringLiteral("Zoo"));
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(rowChanged.first().first().toInt(), 0);
    QCOMPARE(Tids().first(), 3);

    m_ds->Sort(QStringLiteral("name;tid"), false);
    // SetRecords applies the active sort to the new records: a (9), then b (8, 10) by tid. The
    // cursor resets to row 0.
    m_ds->SetRecords({{8, QStringLiteral("b")}, {9, QStringLiteral("a")}, {10, QStringLiteral("b")}});
    QCOMPARE(Tids(), (QList<qint64>{9, 8, 10}));
    QCOMPARE(m_ds->RecNo(), 0);
    QVERIFY(m_ds->Bof());
}

void tst_DataSet::filter()
{
    QList<int> seen;
    // The callback receives a storage index, not a view row, and is recorded so the test can see
    // exactly when it is asked.
    m_ds->SetOnFilterRecord([&seen](const TDataSet& ds, int record) {
        seen.append(record);
        return ds.RecordValue(record, QStringLiteral("amount")).toDouble() > 9;
    });
    QVERIFY(seen.isEmpty()); // the callback is asked only while filtering is on

    m_ds->SetRecNo(2);
    m_ds->SetFiltered(true);
    QVERIFY(m_ds->Filtered());
    // Turning the filter on asks once per stored record, in storage order. The null amount of tid
    // 4 converts to 0 and fails, leaving only 10 (tid 1) and 100 (tid 3).
    QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(Tids(), (QList<qint64>{1, 3}));
    QCOMPARE(m_ds->StoredRecordCount(), 5);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 3);

    // A record that fails the filter is stored but neither shown nor made current.
    m_ds->AppendRecord({6, QStringLiteral("Toy"), 1.0});
    QCOMPARE(Tids(), (QList<qint64>{1, 3}));
    QCOMPARE(m_ds->StoredRecordCount(), 6);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 3);

    // The criteria change behind the data set's back: Refilter applies them.
    m_ds->SetOnFilterRecord([](const TDataSet& ds, int record) {
        return ds.RecordValue(record, QStringLiteral("name")).toString() == QStringLiteral("Food");
    });
    // The view is rebuilt right after SetOnFilterRecord, with no other call. tid 3 no longer
    // passes, so the cursor falls back to row 0.
    QCOMPARE(Tids(), (QList<qint64>{1, 4}));
    QCOMPARE(m_ds->RecNo(), 0); // the current record was filtered out

    m_ds->Sort(QStringLiteral("tid"), true);
    // The descending tid sort set while filtered still holds once the filter is off, and tid 1
    // remains current.
    m_ds->SetFiltered(false);
    QCOMPARE(Tids(), (QList<qint64>{6, 5, 4, 3, 2, 1}));
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 1);
}

void tst_DataSet::nestedDisableSendsOneReset()
{
    QSignalSpy aboutToReset(m_ds.get(), &TDataSet::AboutToReset);
    QSignalSpy reset(m_ds.get(), &TDataSet::DataReset);
    QSignalSpy current(m_ds.get(), &TDataSet::CurrentChanged);

    // Moving only reports the current row, once.
    m_ds->DisableControls();
    // While controls are disabled, moving emits nothing. EnableControls then reports only the
    // final row, 2.
    m_ds->Next();
    m_ds->Next();
    QCOMPARE(current.count(), 0);
    m_ds->EnableControls();
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.takeFirst().first().toInt(), 2);
    QCOMPARE(reset.count(), 0);

    // Disabling nests like a counter: two calls need two EnableControls before anything is sent.
    m_ds->DisableControls();
    m_ds->DisableControls();
    QVERIFY(m_ds->ControlsDisabled());
    m_ds->Sort(QStringLiteral("name"), false);
    m_ds->AppendRecord({6, QStringLiteral("Bus")});
    m_ds->SetValue(QStringLiteral("name"), QStringLiteral("Van"));
    m_ds->SetFiltered(true);
    // AboutToReset is sent once, at the first structural change; the following changes add no
    // signals.
    QCOMPARE(aboutToReset.count(), 1);
    m_ds->EnableControls();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(current.count(), 0);
    // Only the outermost EnableControls sends the single DataReset and one CurrentChanged. The
    // appended Bus became current and was then renamed Van.
    m_ds->EnableControls();
    QVERIFY(!m_ds->ControlsDisabled());
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(m_ds->AsString(QStringLiteral("name")), QStringLiteral("Van"));

    // Enabled, each change is its own reset; an extra EnableControls does no harm.
    m_ds->EnableControls();
    m_ds->Sort(QString(), false);
    QCOMPARE(aboutToReset.count(), 2);
    QCOMPARE(reset.count(), 2);
    // A Disable/Enable pair with no change in between sends no reset, which shows the unmatched
    // EnableControls above left the nesting balanced.
    m_ds->DisableControls();
    m_ds->EnableControls();
    QCOMPARE(reset.count(), 2);
}

void tst_DataSet::deleteCurrent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<qint64>>("tids");
    QTest::addColumn<qint64>("current");

    // Sorted by name descending: 4 1 2 5 3.
    QTest::newRow("first") << 0 << QList<qint64>{1, 2, 5, 3} << qint64(1);
    // tid 2 goes from row 2, and tid 5 moves up into that row as the current record.
    QTest::newRow("middle") << 2 << QList<qint64>{4, 1, 5, 3} << qint64(5);
    // Deleting the last row moves the cursor back to the new last row, tid 5.
    QTest::newRow("last") << 4 << QList<qint64>{4, 1, 2, 5} << qint64(5);
}

void tst_DataSet::deleteCurrent()
{
    QFETCH(int, row);
    QFETCH(QList<qint64>, tids);
    QFETCH(qint64, current);

    m_ds->Sort(QStringLiteral("name;tid"), true);
    m_ds->SetRecNo(row);
    m_ds->DeleteCurrent();
    QCOMPARE(Tids(), tids);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), current);
    QCOMPARE(m_ds->StoredRecordCount(), 4);

    // Record indexes stay consistent with storage after the removal.
    m_ds->Sort(QString(), false);
    QList<qint64> stored = tids;
    std::sort(stored.begin(), stored.end());
    QCOMPARE(Tids(), stored);

    while (!m_ds->IsEmpty())
        m_ds->DeleteCurrent();
    QVERIFY(m_ds->Eof());
    QCOMPARE(m_ds->RecNo(), -1);
    // DeleteCurrent on an empty data set does nothing.
    m_ds->DeleteCurrent();
    QCOMPARE(m_ds->StoredRecordCount(), 0);
}

void tst_DataSet::fieldLookupIgnoresCase()
{
    QCOMPARE(m_ds->FieldCount(), 4);
    QCOMPARE(m_ds->FieldIndex(QStringLiteral("NAME")), 1);
    // FindField returns the address of the same TField that Field(3) refers to, not a copy.
    QCOMPARE(m_ds->FindField(QStringLiteral("TDate")), &m_ds->Field(3));
    QCOMPARE(m_ds->FieldIndex(QStringLiteral("nothing")), -1);
    QVERIFY(m_ds->FindField(QStringLiteral("nothing")) == nullptr);
    QCOMPARE(m_ds->Value(QStringLiteral("Name")).toString(), QStringLiteral("Food"));
    // Reading, writing or locating by a field the data set does not have is a
    // programming error and says which field it was.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, m_ds->Value(QStringLiteral("nothing")));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, m_ds->SetValue(QStringLiteral("nothing"), 1));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, m_ds->Locate(QStringLiteral("nothing"), 1));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, m_ds->RecordValue(0, QStringLiteral("nothing")));
    try {
        m_ds->AsInteger(QStringLiteral("amuont"));
        QFAIL("no exception");
    } catch (const std::logic_error& error) {
        // The thrown message quotes the misspelt name, so the check looks for it inside the
        // quotes.
        QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("\"amuont\"")));
    }

    // A field given by AddField stays valid while more are added.
    TField& first = m_ds->AddField(QStringLiteral("extra"), TFieldType::Text);
    for (int i = 0; i < 100; ++i)
        m_ds->AddField(QStringLiteral("f%1").arg(i), TFieldType::Integer);
    // Writing through the reference after 100 more AddField calls and reading it back through
    // FindField requires field addresses to stay stable as fields are added.
    first.DisplayLabel = QStringLiteral("Extra");
    QCOMPARE(m_ds->FindField(QStringLiteral("EXTRA"))->Label(), QStringLiteral("Extra"));

    m_ds->ClearFields();
    QCOMPARE(m_ds->FieldCount(), 0);
    // ClearFields removes the stored records as well as the fields.
    QCOMPARE(m_ds->StoredRecordCount(), 0);
}

void tst_DataSet::valuesTakeTheFieldType()
{
    m_ds->AddField(QStringLiteral("flag"), TFieldType::Boolean);
    // Each value is converted to its field's type: "7" to LongLong, 12 to the text "12", "12.5" to
    // double, an ISO date string to QDate and 1 to true.
    m_ds->AppendRecord({QStringLiteral("7"), 12, QStringLiteral("12.5"), QStringLiteral("2026-02-03"), 1});
    QCOMPARE(m_ds->Value(QStringLiteral("tid")).typeId(), QMetaType::LongLong);
    QCOMPARE(m_ds->AsInteger(QStringLiteral("tid")), 7);
    QCOMPARE(m_ds->Value(QStringLiteral("name")).toString(), QStringLiteral("12"));
    QCOMPARE(m_ds->Value(QStringLiteral("amount")).typeId(), QMetaType::Double);
    QCOMPARE(m_ds->AsFloat(QStringLiteral("amount")), 12.5);
    QCOMPARE(m_ds->Value(QStringLiteral("tdate")).typeId(), QMetaType::QDate);
    QCOMPARE(m_ds->AsDate(QStringLiteral("tdate")), QDate(2026, 2, 3));
    QCOMPARE(m_ds->Value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    QVERIFY(m_ds->AsBoolean(QStringLiteral("flag")));

    // Values a field cannot hold, and missing ones, are null.
    m_ds->SetValue(QStringLiteral("tdate"), QStringLiteral("someday"));
    QVERIFY(m_ds->IsNull(QStringLiteral("tdate")));
    m_ds->SetValue(QStringLiteral("tdate"), QDateTime(QDate(2026, 2, 4), QTime(13, 0)));
    QCOMPARE(m_ds->Value(QStringLiteral("tdate")), QVariant(QDate(2026, 2, 4)));
    m_ds->First();
    // The first record existed before flag was added, so it has no value for that field and reads
    // as null.
    QVERIFY(m_ds->IsNull(QStringLiteral("flag")));
}

void tst_DataSet::displayText()
{
    // Sections apply to positive;negative;zero values: 1234.5 shows "1,234.50", -20 shows "-20.00"
    // and 0 shows the single space.
    m_ds->Field(2).DisplayFormat = QStringLiteral(",0.00;-,0.00; ");
    TField& count = m_ds->AddField(QStringLiteral("tcount"), TFieldType::Integer);
    count.DisplayFormat = QStringLiteral("0;-0; ");
    TField& month = m_ds->AddField(QStringLiteral("month"), TFieldType::Date);
    // "mmm,yy" turns 2026-12-01 into "Dec,26". A null date shows empty text.
    month.DisplayFormat = QStringLiteral("mmm,yy");
    // OnGetText replaces the stored value: typeid 2 shows "Income", and any other value, including
    // null, shows empty text.
    m_ds->AddField(QStringLiteral("typeid"), TFieldType::Integer).OnGetText = [](const TDataSet& ds, int record) {
        return ds.RecordValue(record, QStringLiteral("typeid")).toInt() == 2 ? QStringLiteral("Income")
                                                                             : QStringLiteral("");
    };
    m_ds->SetRecords({
        {1, QStringLiteral("Pay"), 1234.5, QDate(2026, 12, 31), 0, QDate(2026, 12, 1), 2},
        {2, QStringLiteral("Rent"), 0.0, QVariant(), 3, QVariant(), 1},
        {3, QString(), -20.0, QDate(2026, 1, 2), QVariant(), QDate(2026, 1, 1), QVariant()},
    });
    // With tid descending, view row 0 is tid 3, which is why expected[0] holds that record's
    // texts.
    m_ds->Sort(QStringLiteral("tid"), true); // display text follows the view's rows

    const QStringList expected[] = {
        {"3", "", "-20.00", "1/2/2026", "", "Jan,26", ""},
        {"2", "Rent", " ", "", "3", "", ""},
        {"1", "Pay", "1,234.50", "12/31/2026", " ", "Dec,26", "Income"},
    };
    for (int row = 0; row < 3; ++row)
        for (int f = 0; f < m_ds->FieldCount(); ++f)
            QCOMPARE(m_ds->DisplayText(row, f), expected[row].at(f));
    // A row or field index out of range gives an empty QString instead of failing.
    QCOMPARE(m_ds->DisplayText(3, 0), QString());
    QCOMPARE(m_ds->DisplayText(0, 9), QString());
}

// Runs the tests under a QCoreApplication without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_DataSet)
#include "tst_dataset.moc"
