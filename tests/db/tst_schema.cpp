/*
 * Unit tests, run by Qt Test without a GUI, for the application schema's table descriptions, for
 * the ownership rules of TUniStringList and for converting colours to and from text. The schema
 * tests walk TApplicationSchema's table, field and index lists. The list tests count creations and
 * destructions through TTracked, whose static counters init resets before every test function. The
 * colour tests are data-driven: each _data function supplies rows that the test of the same name
 * fetches.
 */
#include "ColorText.h"
#include "TApplicationSchema.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Records which instances were destroyed, so that a test can tell exactly
// which objects a list freed.
struct TTracked {
    // Incremented by each constructor and used as the new object's id, so ids run 1, 2, 3 in
    // creation order since the last reset.
    inline static int Created = 0;
    // Ids in the order their objects were destroyed. Tests compare it whole, so both which objects
    // were freed and in what order are checked.
    inline static QList<int> Destroyed;

    TTracked() : id(++Created) {}
    ~TTracked() { Destroyed << id; }
    // Copying is deleted so that each id belongs to exactly one object and each free is recorded
    // once.
    TTracked(const TTracked&) = delete;
    TTracked& operator=(const TTracked&) = delete;

    int id;
};

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void expectedSchemaHasItsTablesColumnsAndIndexes();
    void lookupsIgnoreCase();

    void deleteFreesExactlyThatObject();
    void clearWithoutFreeingFreesNoReferencedObject();
    void insertWithoutObjectOnlyAtExistingPositions();
    void assignRefersWithoutOwning();

    void colorToText_data();
    void colorToText();
    void textToColor_data();
    void textToColor();
};

// Turns on Qt's standard-path test mode, so any standard location the code under test asks for
// points at test directories rather than the user's own.
void TestSchema::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The counters are static and shared by every test function, so they start over before each one;
// otherwise ids and Destroyed would carry over between tests.
void TestSchema::init()
{
    TTracked::Created = 0;
    TTracked::Destroyed.clear();
}

// Checks the expected schema's table order, total column count and every index with its field
// list, flattened into "table.index(fields)" strings.
void TestSchema::expectedSchemaHasItsTablesColumnsAndIndexes()
{
    const TApplicationSchema schema;
    QStringList tables;
    int columns = 0;
    QStringList indexes;
    for (int t = 0; t < schema.Tables.Count(); ++t) {
        const TTableStructure* table = schema.Tables.Objects(t);
        // The list key is the table name in lower case, which is what makes the case-insensitive
        // lookups in lookupsIgnoreCase work.
        QCOMPARE(schema.Tables.Strings(t), table->Name.toLower());
        tables << table->Name;
        columns += table->Fields.Count();
        for (int i = 0; i < table->Indexes.Count(); ++i)
            indexes << table->Name + u'.' + table->Indexes.Objects(i)->Name + u'(' + table->Indexes.Objects(i)->Fields +
                           u')';
    }
    QCOMPARE(tables, QStringList({"categories", "schedule", "transactions", "catimle", "imported"}));
    // 5 columns in categories, 11 in schedule, 10 in transactions, 5 in catimle and 5 in imported
    // give 36.
    QCOMPARE(columns, 36);
    QCOMPARE(indexes, QStringList({"transactions.tdate(tdate)", "transactions.tdate_sums(tdate,catid,inflow,outflow)",
                                   "transactions.catid(catid)", "transactions.typeid(typeid)",
                                   "transactions.atid(atid)", "transactions.reference(reference)",
                                   "catimle.vorder(vorder)", "imported.impreference(reference)"}));
}

void TestSchema::lookupsIgnoreCase()
{
    const TApplicationSchema schema;
    const TTableStructure* transactions = schema.Tables.Find(QStringLiteral("Transactions"));
    QVERIFY(transactions);
    QCOMPARE(transactions->Name, QStringLiteral("transactions"));
    const TFieldDescription* tdate = transactions->Fields.Find(QStringLiteral("TDATE"));
    QVERIFY(tdate);
    QCOMPARE(tdate->Name, QStringLiteral("tdate"));
    QCOMPARE(tdate->Kind, fkDateTime);
    QVERIFY(transactions->Indexes.Find(QStringLiteral("Reference")));

    // A freshly built table shows that AddField stores its key in lower case and AddIndex
    // lower-cases the whole comma-separated field list.
    TTableStructure table;
    table.AddField(QStringLiteral("MixedCase"), fkText, 12);
    table.AddIndex(QStringLiteral("ByMixed"), QStringLiteral("MixedCase,Other"));
    QCOMPARE(table.Fields.Strings(0), QStringLiteral("mixedcase"));
    QCOMPARE(table.Indexes.Objects(0)->Fields, QStringLiteral("mixedcase,other"));
}

// Add without an object creates one, so "a", "b" and "c" hold ids 1, 2 and 3.
void TestSchema::deleteFreesExactlyThatObject()
{
    {
        TUniStringList<TTracked> list;
        list.Add(QStringLiteral("a"));
        list.Add(QStringLiteral("b"), std::make_unique<TTracked>());
        list.Add(QStringLiteral("c"));
        // Only id 2 is freed, and "c" moves down to position 1.
        list.Delete(1);
        QCOMPARE(TTracked::Destroyed, QList<int>({2}));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Objects(1)->id, 3);
        // With two entries, position 2 is out of range; the assertion shows nothing is freed.
        list.Delete(2);
        QCOMPARE(TTracked::Destroyed, QList<int>({2}));
    }
    // Destroying the list clears it from the front.
    QCOMPARE(TTracked::Destroyed, QList<int>({2, 1, 3}));
}

// The view only refers to the owner's objects, so emptying it must leave both alive, and only the
// owner's Clear frees them, in list order.
void TestSchema::clearWithoutFreeingFreesNoReferencedObject()
{
    TUniStringList<TTracked> owner;
    owner.Add(QStringLiteral("a"));
    owner.Add(QStringLiteral("b"));
    TUniStringList<TTracked> view;
    view.AddRef(QStringLiteral("b"), owner.Objects(1));
    view.InsertRef(0, QStringLiteral("a"), owner.Objects(0));

    view.ClearWithoutFreeing();
    QVERIFY(view.IsEmpty());
    QVERIFY(TTracked::Destroyed.isEmpty());
    QCOMPARE(owner.Objects(0)->id, 1);

    owner.Clear();
    QCOMPARE(TTracked::Destroyed, QList<int>({1, 2}));
}

void TestSchema::insertWithoutObjectOnlyAtExistingPositions()
{
    TUniStringList<TTracked> list;
    // Insert without an object creates one only at an occupied position. On an empty list, at the
    // end (2) or before the start (-1), it returns nullptr and changes nothing.
    QCOMPARE(list.Insert(0, QStringLiteral("x")), nullptr);
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b"));

    QCOMPARE(list.Insert(2, QStringLiteral("end")), nullptr);
    QCOMPARE(list.Insert(-1, QStringLiteral("before")), nullptr);
    QCOMPARE(list.Count(), 2);
    // Still 2, so the refused inserts did not even construct an object.
    QCOMPARE(TTracked::Created, 2);

    // At an existing position a new object is made and owned by the list, and the call returns it.
    const TTracked* inserted = list.Insert(1, QStringLiteral("middle"));
    QVERIFY(inserted);
    QCOMPARE(list.Strings(1), QStringLiteral("middle"));
    QCOMPARE(list.Objects(1), inserted);
    QVERIFY(list.OwnsObject(1));

    // With an object, the end is a valid position.
    list.Insert(3, QStringLiteral("last"), std::make_unique<TTracked>());
    QCOMPARE(list.Strings(3), QStringLiteral("last"));
}

// Source objects are ids 1 and 2; the copy's own "own" entry gets id 3.
void TestSchema::assignRefersWithoutOwning()
{
    TUniStringList<TTracked> source;
    source.Add(QStringLiteral("a"));
    source.Add(QStringLiteral("b"));
    {
        TUniStringList<TTracked> copy;
        copy.Add(QStringLiteral("own"));
        copy.Assign(source);
        // Assigning freed the copy's own object and nothing else.
        QCOMPARE(TTracked::Destroyed, QList<int>({3}));
        QCOMPARE(copy.Count(), 2);
        // After Assign, the copy points at the same objects as the source, not at copies of them.
        QCOMPARE(copy.Objects(0), source.Objects(0));
        // Lookup by string ignores case, so "B" finds "b" at position 1.
        QCOMPARE(copy.IndexOf(QStringLiteral("B")), 1);
        // Deleting a referenced entry, and later destroying the copy, frees nothing, because the
        // copy owns none of its objects.
        copy.Delete(0);
        QCOMPARE(TTracked::Destroyed, QList<int>({3}));
    }
    QCOMPARE(TTracked::Destroyed, QList<int>({3}));
    QCOMPARE(source.Objects(1)->id, 2);
}

// Each row gives a colour, its display text and the text written to settings. Named colours use
// their name in both forms; others use "$" plus eight hex digits for display and signed decimal
// for settings.
void TestSchema::colorToText_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settingText");

    QTest::newRow("system colour") << Colors::clWindow << "clWindow"
                                   << "clWindow";
    QTest::newRow("window text") << Colors::clWindowText << "clWindowText"
                                 << "clWindowText";
    QTest::newRow("named plain colour") << Colors::clRed << "clRed"
                                        << "clRed";
    QTest::newRow("black") << Colors::clBlack << "clBlack"
                           << "clBlack";
    QTest::newRow("extra named colour") << Colors::clMoneyGreen << "clMoneyGreen"
                                        << "clMoneyGreen";
    QTest::newRow("none") << Colors::clNone << "clNone"
                          << "clNone";
    // 0x00CCFFCC is 13434828 in decimal.
    QTest::newRow("plain colour") << TColor(0x00CCFFCC) << "$00CCFFCC"
                                  << "13434828";
    // 0x04A0B0C0 is 67108864 + 10531008 = 77639872.
    QTest::newRow("palette colour") << TColor(0x04A0B0C0) << "$04A0B0C0"
                                    << "77639872";
    // With the top bit set, the settings text is the value read as a signed 32-bit number:
    // 0xFF000019 is 4278190105, minus 2^32 gives -16777191.
    QTest::newRow("system colour without a name") << TColor(0xFF000019) << "$FF000019"
                                                  << "-16777191";
}

void TestSchema::colorToText()
{
    QFETCH(TColor, color);
    QFETCH(QString, text);
    QFETCH(QString, settingText);

    QCOMPARE(ColorText::ColorToText(color), text);
    QCOMPARE(ColorText::ColorToSettingText(color), settingText);
    // Both text forms must read back to the original colour, so the two writers and the reader are
    // checked against each other.
    QCOMPARE(ColorText::TextToColor(text, 0), color);
    QCOMPARE(ColorText::TextToColor(settingText, 0), color);
}

// Covers the forms the reader accepts: names in any case, "$" hex of one to eight digits, and
// decimal from -2147483648 up to 4294967295, with blanks trimmed. Anything else returns the
// fallback and reports failure.
void TestSchema::textToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TColor>("expected");
    QTest::addColumn<bool>("ok");

    const TColor fallback = Colors::clWindow;
    QTest::newRow("identifier in any case") << "CLWINDOWTEXT" << Colors::clWindowText << true;
    QTest::newRow("hex") << "$00CCFFCC" << TColor(0x00CCFFCC) << true;
    QTest::newRow("short lower-case hex") << "$ff" << TColor(0xFF) << true;
    QTest::newRow("decimal") << "13434828" << TColor(0x00CCFFCC) << true;
    QTest::newRow("negative decimal") << "-16777208" << Colors::clWindowText << true;
    // 4294967295 is the largest value that still fits 32 bits unsigned; one more (4294967296,
    // below) is rejected.
    QTest::newRow("largest unsigned") << "4294967295" << TColor(0xFFFFFFFF) << true;
    QTest::newRow("surrounding blanks") << " $10 " << TColor(0x10) << true;
    QTest::newRow("empty") << "" << fallback << false;
    QTest::newRow("unknown identifier") << "clPink" << fallback << false;
    QTest::newRow("bare dollar") << "$" << fallback << false;
    QTest::newRow("nine hex digits") << "$100000000" << fallback << false;
    QTest::newRow("bad hex digit") << "$00CCFFCG" << fallback << false;
    QTest::newRow("decimal too large") << "4294967296" << fallback << false;
    QTest::newRow("decimal too small") << "-2147483649" << fallback << false;
    QTest::newRow("decimal with trailing text") << "12px" << fallback << false;
    QTest::newRow("lone minus") << "-" << fallback << false;
}

void TestSchema::textToColor()
{
    QFETCH(QString, text);
    QFETCH(TColor, expected);
    QFETCH(bool, ok);

    // Starts as the opposite of the expected flag, so the test fails if TextToColor never writes
    // it.
    bool read = !ok;
    QCOMPARE(ColorText::TextToColor(text, Colors::clWindow, &read), expected);
    QCOMPARE(read, ok);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
