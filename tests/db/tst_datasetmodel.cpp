/*
 * Tests TDataSetModel, the Qt item model that shows a TDataSet as a flat table, against a live
 * data set. Before every test function and every data row, init() builds a five-field, four-record
 * data set, wraps it in a model and attaches a QAbstractItemModelTester, which turns any
 * structural inconsistency into a failure while the data set is being changed. The tests then
 * drive the data set: sorting, filtering, appending, deleting, refilling, adding or clearing
 * fields, spans between DisableControls and EnableControls, and destruction. They check the
 * model's row and column counts, its reset and dataChanged signals, headers, roles and
 * column-to-field mapping. VerifyModelMatchesDataSet compares every cell's display text with the
 * data set's own DisplayText.
 */
#include "TDataSet.h"
#include "TDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// Test fixture whose three owned objects are rebuilt in init() and torn down in cleanup() around
// every test function and every data row.
class tst_DataSetModel : public QObject
{
    Q_OBJECT

public:
    // Each value names one change applied by a data row of changesKeepModelConsistent. Q_ENUM
    // registers the type with Qt's meta-type system, so QTest can use it as column data.
    enum class TAction {
        Sort,
        Filter,
        Refilter,
        Append,
        AppendFilteredOut,
        Delete,
        Refill,
        Clear,
        // Several changes made between nested DisableControls and EnableControls calls.
        DisabledSpan,
        AddField,
        ClearFields,
    };
    Q_ENUM(TAction)

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void changesKeepModelConsistent_data();
    void changesKeepModelConsistent();
    void valueChangeIsDataChanged();
    void headersRolesAndHiddenFields();
    void modelMadeDuringDisabledSpan();
    void dataSetDestroyed();
    void definedColumns();
    void definedColumnsSurviveFieldChanges();

private:
    void VerifyModelMatchesDataSet();

    // Members are destroyed in reverse order, so even without cleanup() the tester goes first,
    // then the model, then the data set the model reads.
    std::unique_ptr<TDataSet> m_ds;
    std::unique_ptr<TDataSetModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_DataSetModel::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations.
    QStandardPaths::setTestModeEnabled(true);
    // Fixes number and date formats for the expected strings: 1234.5 shows as "1,234.50" and
    // 2026-12-01 as "12/1/2026".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_DataSetModel::init()
{
    m_ds = std::make_unique<TDataSet>();
    // tid is hidden, so the default columns are name, amount, tdate and tcount, and column 0 maps
    // to field 1.
    m_ds->AddField(QStringLiteral("tid"), TFieldType::Integer).Visible = false;
    m_ds->AddField(QStringLiteral("name"), TFieldType::Text).DisplayLabel = QStringLiteral("Category");
    TField& amount = m_ds->AddField(QStringLiteral("amount"), TFieldType::Money);
    amount.DisplayLabel = QStringLiteral("Out");
    // Sections for positive, negative and zero values. The zero section is a single space, so the
    // 0.0 amount of record 2 displays as " ".
    amount.DisplayFormat = QStringLiteral(",0.00;-,0.00; ");
    m_ds->AddField(QStringLiteral("tdate"), TFieldType::Date);
    m_ds->AddField(QStringLiteral("tcount"), TFieldType::Integer);
    // Record 3 leaves tdate and tcount null.
    m_ds->SetRecords({
        {1, QStringLiteral("Food"), 1234.5, QDate(2026, 12, 1), 3},
        {2, QStringLiteral("Car"), 0.0, QDate(2026, 12, 2), 0},
        {3, QStringLiteral("Rent"), 800.0, QVariant(), QVariant()},
        {4, QStringLiteral("Car"), 9.99, QDate(2026, 12, 4), 1},
    });
    // The filter only takes effect after SetFiltered(true). Then records 1, 3 and 4 pass (1234.5,
    // 800 and 9.99 are above 5), record 2 (0.0) drops out, and 3 rows remain.
    m_ds->SetOnFilterRecord(
        [](const TDataSet& ds, int record) { return ds.RecordValue(record, QStringLiteral("amount")).toDouble() > 5; });
    m_model = std::make_unique<TDataSetModel>(m_ds.get());
    // In QtTest mode, any inconsistency the tester finds during a test fails that test.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_DataSetModel::cleanup()
{
    // Torn down in dependency order: the tester watches the model, and the model reads the data
    // set. m_ds is already null after dataSetDestroyed.
    m_tester.reset();
    m_model.reset();
    m_ds.reset();
}

void tst_DataSetModel::VerifyModelMatchesDataSet()
{
    // The filter rows pass this check with 3 rows, which shows that RecordCount counts only
    // records that pass the filter. Each cell is then compared through FieldOfColumn, so hidden
    // and defined columns are covered.
    QCOMPARE(m_model->rowCount(), m_ds->RecordCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 0; column < m_model->columnCount(); ++column)
            QCOMPARE(m_model->index(row, column).data().toString(),
                     m_ds->DisplayText(row, m_model->FieldOfColumn(column)));
}

void tst_DataSetModel::changesKeepModelConsistent_data()
{
    // Expected rows and columns after each action, starting from 4 records and 4 visible columns.
    QTest::addColumn<TAction>("action");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("sort") << TAction::Sort << 4 << 4;
    // The amount > 5 filter keeps 3 of the 4 records.
    QTest::newRow("filter") << TAction::Filter << 3 << 4;
    // The replacement filter, name == "Car", keeps records 2 and 4.
    QTest::newRow("refilter") << TAction::Refilter << 2 << 4;
    QTest::newRow("append") << TAction::Append << 5 << 4;
    // Bus has amount 2.0, below the filter's 5, so it is appended but not shown.
    QTest::newRow("append filtered out") << TAction::AppendFilteredOut << 3 << 4;
    QTest::newRow("delete") << TAction::Delete << 3 << 4;
    QTest::newRow("refill") << TAction::Refill << 2 << 4;
    QTest::newRow("clear") << TAction::Clear << 0 << 4;
    // The sort, filter, edit and append all happen while disabled. The 3 rows are those passing
    // the amount filter; the appended Bus is filtered out.
    QTest::newRow("disabled span") << TAction::DisabledSpan << 3 << 4;
    // notes is visible, so it adds a fifth column.
    QTest::newRow("add field") << TAction::AddField << 4 << 5;
    // With no fields left there are no columns and no rows.
    QTest::newRow("clear fields") << TAction::ClearFields << 0 << 0;
}

void tst_DataSetModel::changesKeepModelConsistent()
{
    QFETCH(TAction, action);
    QFETCH(int, rows);
    QFETCH(int, columns);

    // Every modelAboutToBeReset must be matched by a modelReset once the action is over.
    QSignalSpy aboutToReset(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    switch (action) {
    case TAction::Sort:
        m_ds->Sort(QStringLiteral("name;tid"), true);
        break;
    case TAction::Filter:
        m_ds->SetFiltered(true);
        break;
    case TAction::Refilter:
        m_ds->SetFiltered(true);
        m_ds->SetOnFilterRecord([](const TDataSet& ds, int record) {
            return ds.RecordValue(record, QStringLiteral("name")).toString() == QStringLiteral("Car");
        });
        break;
    case TAction::Append:
        // Appends to a data set sorted by name, descending. All 5 rows show because filtering is
        // off.
        m_ds->Sort(QStringLiteral("name"), false);
        m_ds->AppendRecord({5, QStringLiteral("Bus"), 2.0});
        break;
    case TAction::AppendFilteredOut:
        m_ds->SetFiltered(true);
        m_ds->AppendRecord({5, QStringLiteral("Bus"), 2.0});
        break;
    case TAction::Delete:
        // Deletes the record at position 1, leaving 3.
        m_ds->SetRecNo(1);
        m_ds->DeleteCurrent();
        break;
    case TAction::Refill:
        // Replaces all records. The short rows leave their trailing fields null.
        m_ds->SetRecords({{7, QStringLiteral("Gift")}, {8, QStringLiteral("Tax"), -3.0}});
        break;
    case TAction::Clear:
        m_ds->ClearRecords();
        break;
    case TAction::DisabledSpan:
        // Disabled twice to nest the span; the span ends only at the second EnableControls.
        m_ds->DisableControls();
        m_ds->DisableControls();
        m_ds->Sort(QStringLiteral("amount"), true);
        m_ds->SetFiltered(true);
        // Sets name on the current record.
        m_ds->SetValue(QStringLiteral("name"), QStringLiteral("Van"));
        m_ds->AppendRecord({5, QStringLiteral("Bus"), 2.0});
        m_ds->EnableControls();
        // After the inner EnableControls, one modelAboutToBeReset has been sent and no modelReset
        // yet. The reset finishes only when the outermost span ends.
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(reset.count(), 0);
        m_ds->EnableControls();
        break;
    case TAction::AddField:
        m_ds->AddField(QStringLiteral("notes"), TFieldType::Text);
        break;
    case TAction::ClearFields:
        m_ds->ClearFields();
        break;
    }
    QCOMPARE(m_model->rowCount(), rows);
    QCOMPARE(m_model->columnCount(), columns);
    // Resets come in matched pairs, and each action causes at least one.
    QCOMPARE(aboutToReset.count(), reset.count());
    QVERIFY(reset.count() >= 1);
    VerifyModelMatchesDataSet();
}

// Editing one value is reported as dataChanged over that row's columns, not as a reset.
void tst_DataSetModel::valueChangeIsDataChanged()
{
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    // Sorting by tid makes row 2 the record with tid 3 (Rent). This sort is the only reset.
    m_ds->Sort(QStringLiteral("tid"), true);
    m_ds->SetRecNo(2);
    // Changes amount on the current record, row 2.
    m_ds->SetValue(QStringLiteral("amount"), -12.0);
    QCOMPARE(reset.count(), 1); // the sort
    QCOMPARE(changed.count(), 1);
    const QModelIndex topLeft = changed.first().at(0).value<QModelIndex>();
    const QModelIndex bottomRight = changed.first().at(1).value<QModelIndex>();
    // The range spans columns 0 to 3, all four visible columns of row 2.
    QCOMPARE(topLeft, m_model->index(2, 0));
    QCOMPARE(bottomRight, m_model->index(2, 3));
    // amount is column 1, and -12.0 uses the negative section of its format.
    QCOMPARE(m_model->index(2, 1).data().toString(), QStringLiteral("-12.00"));
}

void tst_DataSetModel::headersRolesAndHiddenFields()
{
    QCOMPARE(m_model->columnCount(), 4);
    QCOMPARE(m_model->DataSet(), m_ds.get());
    // DisplayLabel where one is set, otherwise the field name.
    const QStringList headers{"Category", "Out", "tdate", "tcount"};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(m_model->headerData(column, Qt::Horizontal).toString(), headers.at(column));

    // Column 0 is field 1 because the hidden tid is field 0. An out-of-range column gives -1.
    QCOMPARE(m_model->FieldOfColumn(0), 1);
    QCOMPARE(m_model->FieldOfColumn(4), -1);
    // Name lookup ignores case. A hidden or unknown field has no column.
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("TDATE")), 2);
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("tid")), -1);
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("nothing")), -1);

    const QModelIndex name = m_model->index(0, 0);
    const QModelIndex amount = m_model->index(0, 1);
    const QModelIndex date = m_model->index(0, 2);
    const QModelIndex count = m_model->index(0, 3);
    QCOMPARE(amount.data().toString(), QStringLiteral("1,234.50"));
    // EditRole gives the raw value; DisplayRole gives the formatted text.
    QCOMPARE(amount.data(Qt::EditRole), QVariant(1234.5));
    // Row 1 has amount 0.0, shown with the zero section, a single space.
    QCOMPARE(m_model->index(1, 1).data().toString(), QStringLiteral(" "));
    QCOMPARE(date.data().toString(), QStringLiteral("12/1/2026"));
    QCOMPARE(date.data(Qt::EditRole), QVariant(QDate(2026, 12, 1)));
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    // Money and Integer columns are right-aligned. Text and Date columns give no alignment value
    // at all.
    QCOMPARE(amount.data(Qt::TextAlignmentRole).toInt(), right);
    QCOMPARE(count.data(Qt::TextAlignmentRole).toInt(), right);
    QVERIFY(!name.data(Qt::TextAlignmentRole).isValid());
    QVERIFY(!date.data(Qt::TextAlignmentRole).isValid());
    // The model is flat: no index has children.
    QVERIFY(!m_model->index(0, 0, name).isValid());
    QCOMPARE(m_model->rowCount(name), 0);
}

// A model built while the data set's controls are disabled still gets exactly one reset when the
// span ends, and then matches the data set.
void tst_DataSetModel::modelMadeDuringDisabledSpan()
{
    // The tester goes before the model it watches.
    m_tester.reset();
    m_model.reset();
    m_ds->DisableControls();
    m_ds->Sort(QStringLiteral("name"), false);
    // Built mid-span, after the sort.
    m_model = std::make_unique<TDataSetModel>(m_ds.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    m_ds->AppendRecord({5, QStringLiteral("Bus")});
    m_ds->EnableControls();
    QCOMPARE(reset.count(), 1);
    VerifyModelMatchesDataSet();
}

// Destroying the data set resets the model to empty. Afterwards it has no data set and no column
// lookups.
void tst_DataSetModel::dataSetDestroyed()
{
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    m_ds.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->columnCount(), 0);
    QVERIFY(m_model->DataSet() == nullptr);
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("name")), -1);
}

void tst_DataSetModel::definedColumns()
{
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    // Each defined column gives a field name, a header label and an alignment. An empty label or
    // alignment falls back to the field's own.
    m_model->SetColumns({{QStringLiteral("TDATE"), QStringLiteral("Date"), {}},
                         {QStringLiteral("amount"), {}, Qt::AlignLeft | Qt::AlignVCenter},
                         {QStringLiteral("tid"), QStringLiteral("Id"), {}},
                         {QStringLiteral("nothing"), QStringLiteral("Missing"), {}}});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_model->columnCount(), 4);
    // "Out" comes from amount's DisplayLabel because its column gives no label.
    const QStringList headers{"Date", "Out", "Id", "Missing"};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(m_model->headerData(column, Qt::Horizontal).toString(), headers.at(column));

    // A defined column shows its field even when the field is hidden from the default columns.
    QCOMPARE(m_model->FieldOfColumn(2), 0);
    // Row 3 is the record with tid 4.
    QCOMPARE(m_model->index(3, 2).data().toString(), QStringLiteral("4"));
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("tid")), 2);
    // With defined columns, only the listed fields have columns, and name is not listed.
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("name")), -1);
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("12/1/2026"));
    QCOMPARE(m_model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Integer tid keeps the default right alignment because its column gives none.
    QCOMPARE(m_model->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // A column whose field is missing is there, and empty.
    QCOMPARE(m_model->FieldOfColumn(3), -1);
    // The missing-field column is still found by its defined name, ignoring case.
    QCOMPARE(m_model->ColumnOfField(QStringLiteral("NOTHING")), 3);
    QVERIFY(!m_model->index(0, 3).data().isValid());

    // An empty list goes back to the default columns built from the visible fields.
    m_model->SetColumns({});
    QCOMPARE(m_model->columnCount(), 4);
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Category"));
    VerifyModelMatchesDataSet();
}

// Defined columns persist while the fields under them are cleared and rebuilt, and after the data
// set is destroyed.
void tst_DataSetModel::definedColumnsSurviveFieldChanges()
{
    // notes does not exist yet.
    m_model->SetColumns({{QStringLiteral("name"), {}, {}}, {QStringLiteral("notes"), QStringLiteral("Notes"), {}}});
    m_ds->ClearFields();
    QCOMPARE(m_model->columnCount(), 2);
    QCOMPARE(m_model->rowCount(), 0);
    // With no field to supply a label, the header shows the column's field name.
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("name"));

    // Columns set while the data set is changing take effect when it is done.
    m_ds->DisableControls();
    // notes becomes field 0 and name field 1, the reverse of the column order.
    m_ds->AddField(QStringLiteral("notes"), TFieldType::Text);
    m_ds->AddField(QStringLiteral("name"), TFieldType::Text).DisplayLabel = QStringLiteral("Category");
    // Values go by field position: notes = "rent" and name = "Home".
    m_ds->AppendRecord({QStringLiteral("rent"), QStringLiteral("Home")});
    // Set mid-span, and includes tid, which the new fields do not have.
    m_model->SetColumns({{QStringLiteral("name"), {}, {}},
                         {QStringLiteral("notes"), QStringLiteral("Notes"), {}},
                         {QStringLiteral("tid"), {}, {}}});
    m_ds->EnableControls();
    QCOMPARE(m_model->columnCount(), 3);
    QCOMPARE(m_model->FieldOfColumn(0), 1);
    QCOMPARE(m_model->FieldOfColumn(1), 0);
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Category"));
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("Home"));
    QCOMPARE(m_model->index(0, 1).data().toString(), QStringLiteral("rent"));

    // Only the rows and the field mapping go; the defined columns stay.
    m_ds.reset();
    QCOMPARE(m_model->columnCount(), 3);
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->FieldOfColumn(0), -1);
}

QTEST_GUILESS_MAIN(tst_DataSetModel)
#include "tst_datasetmodel.moc"
