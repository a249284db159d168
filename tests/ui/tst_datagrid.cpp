/*
 * Drives a TDataGrid built over the month's transaction data set and checks it through its header,
 * mouse, keys, settings storage and painting. init builds a fresh fixture with two expense
 * categories and four March 2026 transactions, two on each of two dates, and loads that month.
 * Each test then calls MakeGrid with a sort mode, which attaches the grid to the transactions data
 * set, adds five columns and shows it. In ByProgram mode a title click emits SortRequested, and a
 * connected slot sorts the data set with tid added as a tiebreak. Settings are checked both
 * through the storage API and by reading the written file back as text.
 */
#include "ColorConvert.h"
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "Settings.h"
#include "Swatch.h"
#include "TBudgetFixture.h"
#include "TDataGrid.h"
#include "TDataGridDelegate.h"
#include "TPrompt.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOptionHeader>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Matches the section header that columnLayoutRoundTrip expects in the file, so
// restoreKeepsWhatIsNotStored can write keys straight into it.
const QString LayoutSection = QStringLiteral("fmMain\\TfmMaingrTransactions");
// The names the main window keeps this grid under.
const Settings::TGridNames GridNames{QStringLiteral("fmMain"), QStringLiteral("TfmMain"),
                                     QStringLiteral("grTransactions")};

// Wraps a Latin-1 literal in a QString; used for field names, captions and settings keys
// throughout.
QString Name(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

// Each slot runs between init and cleanup, so every test gets a new budget and, once it calls
// MakeGrid, a new grid.
class tst_DataGrid : public QObject
{
    Q_OBJECT

public:
    // Rows of swatchDecision: which colours Rent has and which cell the swatch question is asked
    // about. Q_ENUM registers it as a meta type so it can be a QTest data column.
    enum class TSwatchCase { DefaultColors, OwnColors, NoCategory, OtherColumn };
    Q_ENUM(TSwatchCase)

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void columnLayoutRoundTrip();
    void restoreKeepsWhatIsNotStored();
    void sortKeptInSettings_data();
    void sortKeptInSettings();
    void titleClickSortsByProgram();
    void shiftClickAddsSortColumn();
    void fitColumnAt_data();
    void fitColumnAt();
    void fitColumnMeasuresVisibleCellsAndTitle();
    void widenToFitFindsTheWidestOfManyRows_data();
    void widenToFitFindsTheWidestOfManyRows();
    void currentRowFollowsDataSet();
    void multiSelect();
    void changeBackground();
    void swatchDecision_data();
    void swatchDecision();
    void cellParamsPainted();
    void keysAndMouse();

private:
    /// The Transactions grid over the month table, shown and laid out.
    void MakeGrid(TDataGrid::TSortMode sortMode);
    // Point in the header viewport at the middle of a logical column's title, for simulated
    // clicks; sectionViewportPosition follows moved sections.
    QPoint TitleCenter(int column) const;
    // Display texts of one field down every model row, in the grid's current row order, so sort
    // results can be compared as whole lists.
    QStringList Column(const QString& fieldName) const;
    QString SettingsText() const;

    std::unique_ptr<TBudgetFixture> m_budget;
    std::unique_ptr<TDataGrid> m_grid;
    // Catids the fixture returned for the two expense categories added in init.
    int m_food = 0;
    int m_rent = 0;
    // Tids of the four transactions in the order init adds them; the entry at index 3 is the row
    // with catid 0, shown as (no category).
    QList<int> m_tids;
};

// Runs once: unscripted prompts fail the test, QStandardPaths uses its test locations for the
// settings file, and en_US is the default locale so dates read like 3/5/2026.
void tst_DataGrid::initTestCase()
{
    FailOnUnscriptedPrompts();
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_DataGrid::init()
{
    TPrompt::Reset();
    m_budget = std::make_unique<TBudgetFixture>();
    m_food = m_budget->AddCategoryRow(Name("Food and drinks"), TransactionType::Expense);
    m_rent = m_budget->AddCategoryRow(Name("Rent"), TransactionType::Expense);
    // Categories are reloaded after the rows are added so lookups by catid find Food and Rent.
    dm->Categories().LoadCategories();
    // Two rows share each date, so that sorting by date leaves ties to the tid.
    m_tids = {
        m_budget->AddTransactionRow(QDate(2026, 3, 5), TransactionType::Expense, 12.5, m_food, Name("bread")),
        m_budget->AddTransactionRow(QDate(2026, 3, 2), TransactionType::Expense, 800, m_rent, Name("March")),
        m_budget->AddTransactionRow(QDate(2026, 3, 5), TransactionType::Expense, 3, m_food, Name("milk")),
        m_budget->AddTransactionRow(QDate(2026, 3, 2), TransactionType::Expense, 40, 0, Name("cash")),
    };
    // The argument of LoadMonthTransactions is a tid to land on, as currentRowFollowsDataSet shows
    // when it passes one; 0 is used here and for the plain reloads in the tests.
    dm->Period().SetMonth(QDate(2026, 3, 1));
    dm->Transactions().LoadMonthTransactions(0);
}

void tst_DataGrid::cleanup()
{
    // The grid goes first, before the fixture that built the data set it was given.
    m_grid.reset();
    m_budget.reset();
}

// Columns get logical indexes in the order added: 0 tdate, 1 name, 2 inflow, 3 outflow, 4 notes,
// with their starting widths; the tests index the header and model by these numbers.
void tst_DataGrid::MakeGrid(TDataGrid::TSortMode sortMode)
{
    m_grid = std::make_unique<TDataGrid>();
    m_grid->setObjectName(Name("grTransactions"));
    m_grid->SetDataSet(&dm->Transactions().tmTransactions);
    // The lookup maps a row's catid to its category; SwatchCategory in swatchDecision is compared
    // against what it returns.
    m_grid->SetCategoryLookup([](int catid) { return dm->Categories().FindCategory(0, catid); });
    m_grid->AddColumn(Name("tdate"), Name("Date"), 71);
    m_grid->AddColumn(Name("name"), Name("Category"), 168);
    m_grid->AddColumn(Name("inflow"), Name("In"), 55);
    m_grid->AddColumn(Name("outflow"), Name("Out"), 56);
    m_grid->AddColumn(Name("notes"), Name("Notes"), 109);
    m_grid->SetSortMode(sortMode);
    // Only ByProgram leaves sorting to this slot; appending ;tid makes rows with equal keys keep
    // tid order, which titleClickSortsByProgram relies on.
    if (sortMode == TDataGrid::TSortMode::ByProgram)
        connect(m_grid.get(), &TDataGrid::SortRequested, m_grid.get(), [](const QString& field, bool descending) {
            dm->Transactions().SortTransactions(field + Name(";tid"), descending);
        });
    // A fixed 600x300 size keeps column positions and the number of visible rows stable; waiting
    // for exposure makes header geometry and visualRect real.
    m_grid->resize(600, 300);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

QPoint tst_DataGrid::TitleCenter(int column) const
{
    const QHeaderView* header = m_grid->horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
}

QStringList tst_DataGrid::Column(const QString& fieldName) const
{
    QStringList values;
    const int column = m_grid->ColumnOfField(fieldName);
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        values.append(m_grid->model()->index(row, column).data().toString());
    return values;
}

QString tst_DataGrid::SettingsText() const
{
    // What the action wrote goes out once control is back in the event loop.
    QCoreApplication::processEvents();
    // Reads the whole settings file as UTF-8; a file that cannot be opened gives an empty string,
    // so contains() checks fail rather than crash.
    QFile file(dm->Storage().FileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void tst_DataGrid::columnLayoutRoundTrip()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    // Plants an extra key in the layout section before saving.
    dm->Storage().WriteString(LayoutSection + Name("\\grTransactions.reference"), Name("9,9"));
    QHeaderView* header = m_grid->horizontalHeader();
    header->resizeSection(0, 80);
    header->hideSection(2);
    header->moveSection(1, 0); // Category first
    // The keys are those the window names, whatever the widget is called.
    m_grid->setObjectName(Name("renamedGrid"));
    // Each entry is written as visual position, width, with -1 as the width of a hidden column:
    // after the move tdate sits at position 1 with 80, and hidden inflow is stored as 2,-1.
    m_grid->SaveColumnLayout(dm->Storage(), GridNames);

    // The section is written anew: the stale key is gone.
    QVERIFY2(SettingsText().contains(Name("[fmMain\\TfmMaingrTransactions]\n"
                                          "grTransactions.tdate=1,80\n"
                                          "grTransactions.name=0,168\n"
                                          "grTransactions.inflow=2,-1\n"
                                          "grTransactions.outflow=3,56\n"
                                          "grTransactions.notes=4,109\n")),
             qPrintable(SettingsText()));
    QVERIFY(!SettingsText().contains(Name("reference")));

    MakeGrid(TDataGrid::TSortMode::ByProgram);
    header = m_grid->horizontalHeader();
    // A separate TIniStorage on the same file proves the layout comes from disk, not from the
    // storage object that wrote it.
    TIniStorage reread(dm->Storage().FileName());
    m_grid->RestoreColumnLayout(reread, GridNames);
    // visualIndex takes a logical index: name (1) is shown first, tdate (0) second, notes (4)
    // stays last.
    QCOMPARE(header->visualIndex(1), 0);
    QCOMPARE(header->visualIndex(0), 1);
    QCOMPARE(header->visualIndex(4), 4);
    QCOMPARE(header->sectionSize(0), 80);
    // The hidden column comes back hidden, and its neighbour keeps its stored 56.
    QVERIFY(header->isSectionHidden(2));
    QVERIFY(!header->isSectionHidden(3));
    QCOMPARE(header->sectionSize(3), 56);
}

void tst_DataGrid::restoreKeepsWhatIsNotStored()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    QHeaderView* header = m_grid->horizontalHeader();
    // Hidden before restoring, so the outflow entry has to show it again.
    header->hideSection(3);
    const QString key = LayoutSection + Name("\\grTransactions.");
    dm->Storage().WriteString(key + Name("notes"), Name("0"));       // position only
    dm->Storage().WriteString(key + Name("inflow"), Name("x,90"));   // a bad position
    dm->Storage().WriteString(key + Name("outflow"), Name("3, 60")); // shown again
    m_grid->RestoreColumnLayout(dm->Storage(), GridNames);

    // Notes moves to the front; the others, tdate and name without a key, follow in their order.
    QCOMPARE(header->logicalIndex(0), 4);
    QCOMPARE(header->logicalIndex(1), 0);
    QCOMPARE(header->logicalIndex(2), 1);
    // Without a stored width notes keeps its starting 109; inflow takes 90 though its position
    // part is unreadable; outflow's " 60" is read despite the blank.
    QCOMPARE(header->sectionSize(4), 109);
    QCOMPARE(header->sectionSize(2), 90);
    QVERIFY(!header->isSectionHidden(3));
    QCOMPARE(header->sectionSize(3), 60);
    // name had no key at all and keeps 168.
    QCOMPARE(header->sectionSize(1), 168);
}

void tst_DataGrid::sortKeptInSettings_data()
{
    QTest::addColumn<TDataGrid::TSortMode>("mode");
    QTest::newRow("by program") << TDataGrid::TSortMode::ByProgram;
    QTest::newRow("by grid") << TDataGrid::TSortMode::ByGrid;
}

void tst_DataGrid::sortKeptInSettings()
{
    QFETCH(TDataGrid::TSortMode, mode);
    // Each stored entry is a direction letter, D descending or A ascending, before the field name,
    // as the later Anotes and Dname/Dnotes show.
    dm->Storage().WriteStringList(Name("grTransactions_sort"), {QString(), Name("Dtdate"), Name("Aname")});
    MakeGrid(mode);
    // The spy starts after MakeGrid so only the restore's request is counted.
    QSignalSpy requested(m_grid.get(), &TDataGrid::SortRequested);
    m_grid->RestoreGridSort(dm->Storage(), GridNames);

    // A grid of one sort column takes the first entry; the empty one is skipped.
    const TDataGrid::TSortList expected{{Name("tdate"), true}};
    QCOMPARE(m_grid->SortList(), expected);
    // Only ByProgram answers by emitting SortRequested, and its slot adds the tid tiebreak; in
    // ByGrid no slot is connected and the data set's sort fields are just tdate.
    QCOMPARE(requested.count(), mode == TDataGrid::TSortMode::ByProgram ? 1 : 0);
    QCOMPARE(dm->Transactions().tmTransactions.SortFields(),
             mode == TDataGrid::TSortMode::ByProgram ? Name("tdate;tid") : Name("tdate"));
    QVERIFY(dm->Transactions().tmTransactions.SortDescending());
    // Descending by date puts a 3/5/2026 row first, in en_US short form.
    QCOMPARE(Column(Name("tdate")).first(), Name("3/5/2026"));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A plain click on Notes replaces the sort, so saving writes one ascending entry.
    QTest::mouseClick(m_grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, TitleCenter(4));
    m_grid->SaveGridSort(dm->Storage(), GridNames);
    QStringList stored;
    dm->Storage().ReadStringList(Name("grTransactions_sort"), stored);
    QCOMPARE(stored, QStringList{Name("Anotes")});
    // The list goes into a section of its own, numbered Item keys followed by Count.
    QVERIFY(SettingsText().contains(Name("[grTransactions_sort]\nItem0=Anotes\nCount=1\n")));
}

void tst_DataGrid::titleClickSortsByProgram()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    QSignalSpy requested(m_grid.get(), &TDataGrid::SortRequested);
    QWidget* titles = m_grid->horizontalHeader()->viewport();

    // A first click on a column sorts ascending.
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(0));
    QCOMPARE(requested.count(), 1);
    // SortRequested carries the field name and the descending flag.
    QCOMPARE(requested.last(), (QVariantList{Name("tdate"), false}));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Equal dates stay in tid order.
    QCOMPARE(Column(Name("notes")), (QStringList{Name("March"), Name("cash"), Name("bread"), Name("milk")}));

    // A second click on the same title turns to descending.
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(0));
    QCOMPARE(requested.last(), (QVariantList{Name("tdate"), true}));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Descending applies to the whole tdate;tid key, so within each date the higher tid now comes
    // first: milk before bread, cash before March.
    QCOMPARE(Column(Name("notes")), (QStringList{Name("milk"), Name("bread"), Name("cash"), Name("March")}));

    // Another column starts ascending; the order survives a reload of the month.
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(1));
    QCOMPARE(requested.last(), (QVariantList{Name("name"), false}));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 1);
    dm->Transactions().LoadMonthTransactions(0);
    // After the reload the name sort still holds: the (no category) row first, the two Food rows
    // together, Rent last.
    QCOMPARE(Column(Name("name")), (QStringList{QStringLiteral("(no category)"), Name("Food and drinks"),
                                                Name("Food and drinks"), Name("Rent")}));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 1);
}

void tst_DataGrid::shiftClickAddsSortColumn()
{
    MakeGrid(TDataGrid::TSortMode::ByGridMultiColumn);
    QWidget* titles = m_grid->horizontalHeader()->viewport();
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(1));
    // Shift adds notes as a second key behind name, both ascending.
    QTest::mouseClick(titles, Qt::LeftButton, Qt::ShiftModifier, TitleCenter(4));
    QCOMPARE(m_grid->SortList(), (TDataGrid::TSortList{{Name("name"), false}, {Name("notes"), false}}));
    QCOMPARE(dm->Transactions().tmTransactions.SortFields(), Name("name;notes"));
    // cash has no category and sorts first; within the two Food rows notes decides, bread before
    // milk; Rent's March comes last.
    QCOMPARE(Column(Name("notes")), (QStringList{Name("cash"), Name("bread"), Name("milk"), Name("March")}));
    // The header shows its indicator on the column clicked last.
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 4);

    // A shift+click on a column of the sort turns the whole sort round.
    QTest::mouseClick(titles, Qt::LeftButton, Qt::ShiftModifier, TitleCenter(1));
    QCOMPARE(m_grid->SortList(), (TDataGrid::TSortList{{Name("name"), true}, {Name("notes"), true}}));
    // The data set's descending flag follows the turned sort.
    QVERIFY(dm->Transactions().tmTransactions.SortDescending());
    m_grid->SaveGridSort(dm->Storage(), GridNames);
    QStringList stored;
    dm->Storage().ReadStringList(Name("grTransactions_sort"), stored);
    // Stored entries follow the order of the sort list.
    QCOMPARE(stored, (QStringList{Name("Dname"), Name("Dnotes")}));

    // A plain click sorts by that column alone.
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(0));
    QCOMPARE(m_grid->SortList(), (TDataGrid::TSortList{{Name("tdate"), false}}));
}

// offset is measured from the left edge of the given column's section; fitted is the column
// FitColumnAt is expected to pick and return.
void tst_DataGrid::fitColumnAt_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("fitted");

    // 2 px right of Category's left divider fits the column left of it, Date.
    QTest::newRow("just right of a divider") << 1 << 2 << 0;
    // 165 px into the 168-wide Category is close to its right divider, so Category itself is
    // fitted.
    QTest::newRow("close left of a divider") << 1 << 165 << 1;
    QTest::newRow("middle of a column") << 1 << 80 << 1;
    // The first column has no divider on its left, so the point fits column 0 itself.
    QTest::newRow("first column") << 0 << 20 << 0;
    // With Category hidden, the visible column left of In's divider is Date.
    QTest::newRow("left neighbour hidden") << 2 << 2 << 0;
}

void tst_DataGrid::fitColumnAt()
{
    QFETCH(int, column);
    QFETCH(int, offset);
    QFETCH(int, fitted);
    MakeGrid(TDataGrid::TSortMode::None);
    if (column == 2)
        m_grid->horizontalHeader()->hideSection(1);
    // Adding sectionViewportPosition turns the row's offset into a header x coordinate.
    QCOMPARE(m_grid->FitColumnAt(m_grid->horizontalHeader()->sectionViewportPosition(column) + offset), fitted);
}

void tst_DataGrid::fitColumnMeasuresVisibleCellsAndTitle()
{
    // Food gets a back colour of its own before the grid is built, so its Category cells carry a
    // swatch.
    dm->Categories().FindCategory(0, m_food)->backcolor = Colors::clRed;
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    QHeaderView* header = m_grid->horizontalHeader();
    QWidget* titles = header->viewport();
    const QFontMetricsF metrics(m_grid->font());
    // Widest text advance among the given strings, rounded up to whole pixels.
    auto widest = [&metrics](const QStringList& texts) {
        qreal width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return static_cast<int>(std::ceil(width));
    };

    // Just right of the divider between Date and Category: Date is fitted.
    const QStringList dates = Column(Name("tdate"));
    QTest::mouseDClick(titles, Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 2, 5));
    // Each fitted width is the widest content + 4 + the grid line.
    QCOMPARE(header->sectionSize(0), widest(dates) + 4 + 1);
    // Only the column left of the divider changes; Category keeps its 168.
    QCOMPARE(header->sectionSize(1), 168);

    // The Category cells of Food carry its swatch; their text is wider than the title.
    const int swatch = Swatch::Size(m_grid->visualRect(m_grid->model()->index(1, 1)));
    m_grid->FitColumn(1);
    // For example, names 110.2 px wide give 111 + swatch + 5.
    QCOMPARE(header->sectionSize(1), widest(Column(Name("name"))) + swatch + 4 + 1);

    // Every In cell is blank: the column takes its title's width, with the sort arrow.
    QTest::mouseClick(titles, Qt::LeftButton, {}, TitleCenter(2));
    QCOMPARE(header->sortIndicatorSection(), 2);
    m_grid->FitColumn(2);
    const int width = header->sectionSize(2);
    QVERIFY(width >= 10);
    // Width of the label area the current style leaves inside a header section of the given width
    // when it shows a sort arrow.
    auto labelWidth = [header](int sectionWidth) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.state |= QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.sortIndicator = QStyleOptionHeader::SortDown;
        option.rect = QRect(0, 0, sectionWidth, header->height());
        return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    };
    const int caption = static_cast<int>(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(Name("In"))));
    // The fitted width is the narrowest that fits: one pixel less and the style's label area is
    // narrower than the caption In.
    QVERIFY(labelWidth(width) >= caption);
    QVERIFY(labelWidth(width - 1) < caption);

    // Only the visible rows count.
    dm->Transactions().tmTransactions.SetRecNo(0);
    dm->Transactions().tmTransactions.SetValue(Name("notes"), QString(200, u'W'));
    // The viewport is sized to about two rows, so scrolling to the bottom leaves row 0 off screen.
    m_grid->resize(600, header->height() + m_grid->rowHeight(0) * 2);
    // The resize takes effect through the event loop, so the height is polled until it has shrunk.
    QTRY_VERIFY(m_grid->viewport()->height() < m_grid->rowHeight(0) * 3);
    m_grid->scrollToBottom();
    // rowAt(0) is the first visible row; above zero means row 0 is hidden.
    QVERIFY(m_grid->rowAt(0) > 0);
    m_grid->FitColumn(4);
    // The hidden 200-W note was not measured.
    QVERIFY(header->sectionSize(4) < metrics.horizontalAdvance(QString(200, u'W')));
}

// In each row set the last value, after 300 others, is meant to be the widest, so the width must
// come from scanning all rows.
void tst_DataGrid::widenToFitFindsTheWidestOfManyRows_data()
{
    QTest::addColumn<QVariantList>("values"); // many rows, then the one whose text is widest
    QTest::addColumn<bool>("money");

    QVariantList narrow;
    for (int i = 0; i < 300; ++i)
        narrow.append(QStringLiteral("iiiiiiiiiiiiiiii"));
    // Sixteen narrow i's against twelve W's: the shorter string is the wider one.
    QTest::newRow("short text of wide letters") << (narrow << QStringLiteral("WWWWWWWWWWWW")) << false;
    QVariantList amounts;
    for (int i = 0; i < 300; ++i)
        amounts.append(1000.0 + i);
    // amounts is copied for each row so both rows start from the same 300 values.
    QTest::newRow("the largest amount") << (QVariantList(amounts) << 123456.78) << true;
    // Here the widest value is the negative one, whose minus sign must be counted.
    QTest::newRow("a minus sign") << (QVariantList(amounts) << -1299.99) << true;
    // If the cells show no text the widest is 0, and 0 + 8 is under the starting 10, so the width
    // is kept.
    QTest::newRow("no amount at all") << QVariantList{QVariant(), QVariant()} << true;
}

void tst_DataGrid::widenToFitFindsTheWidestOfManyRows()
{
    QFETCH(QVariantList, values);
    QFETCH(bool, money);
    // A data set of its own, tied to no fixture, with one field of the chosen type.
    TDataSet rows;
    rows.AddField(Name("value"), money ? TFieldType::Money : TFieldType::Text);
    for (const QVariant& value : std::as_const(values))
        rows.AppendRecord({value});
    TDataGrid grid;
    grid.SetDataSet(&rows);
    grid.AddColumn(Name("value"), Name("V"), 10);
    const int before = grid.columnWidth(0);
    grid.WidenToFit(0);

    // Recomputes the expected width from the displayed text: widest advance rounded up plus 8, so
    // 95.4 px gives 104.
    int widest = 0;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        widest = std::max(
            widest, static_cast<int>(std::ceil(
                        QFontMetricsF(grid.font()).horizontalAdvance(grid.model()->index(row, 0).data().toString()))));
    QCOMPARE(grid.columnWidth(0), std::max(before, widest + 8)); // widened, never narrowed
}

void tst_DataGrid::currentRowFollowsDataSet()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    TDataSet& month = dm->Transactions().tmTransactions;
    // Moving the data set's record moves the grid's current row.
    month.SetRecNo(2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    // SelectedRecords reports record numbers, so the expected value goes through RecordOfRow.
    QCOMPARE(m_grid->SelectedRecords(), QList<int>{month.RecordOfRow(2)});

    const QRect cell = m_grid->visualRect(m_grid->model()->index(3, 1));
    // A click on a cell moves the data set's record the other way.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(month.RecNo(), 3);
    QCOMPARE(m_grid->SelectedRecords(), QList<int>{month.RecordOfRow(3)});

    // A reload puts the grid on the data set's row again.
    dm->Transactions().LoadMonthTransactions(m_tids.at(1));
    QCOMPARE(month.AsInteger(Name("tid")), m_tids.at(1));
    QCOMPARE(m_grid->currentIndex().row(), month.RecNo());
    QVERIFY(m_grid->selectionModel()->isRowSelected(month.RecNo(), {}));

    // An emptied data set leaves no current index and no selection.
    month.ClearRecords();
    QVERIFY(!m_grid->currentIndex().isValid());
    QVERIFY(m_grid->SelectedRecords().isEmpty());
}

void tst_DataGrid::multiSelect()
{
    MakeGrid(TDataGrid::TSortMode::ByGridMultiColumn);
    m_grid->SetMultiSelect(true);
    auto rowCenter = [this](int row) { return m_grid->visualRect(m_grid->model()->index(row, 0)).center(); };
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, rowCenter(3));
    // Ctrl+click adds row 1 to the selection and makes it the data set's current record.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(1));
    const TDataSet& month = dm->Transactions().tmTransactions;
    QCOMPARE(month.RecNo(), 1);
    // Expected in row order, row 1 before row 3, not in the order clicked.
    QCOMPARE(m_grid->SelectedRecords(), (QList<int>{month.RecordOfRow(1), month.RecordOfRow(3)}));

    // Clearing keeps the current record selected.
    m_grid->ClearSelection();
    QCOMPARE(m_grid->SelectedRecords(), QList<int>{month.RecordOfRow(1)});
}

void tst_DataGrid::changeBackground()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    QCOMPARE(m_grid->AlternateRowColor(), TColor(13434828));
    // The context action is found by its object name.
    auto* action = m_grid->findChild<QAction*>(Name("mnChangeBackground"));
    QVERIFY(action);
    QCOMPARE(action->text(), Name("Change Background"));

    // A cancelled colour prompt (nullopt) leaves the colour as it was.
    TPrompt::setNextColor(std::nullopt);
    action->trigger();
    QCOMPARE(m_grid->AlternateRowColor(), TColor(13434828));

    TPrompt::setNextColor(Colors::clYellow);
    action->trigger();
    // Both prompts started from the same colour, the first having been cancelled.
    QCOMPARE(TPrompt::ColorsShown(), (QList<TColor>{13434828, 13434828}));
    QCOMPARE(m_grid->AlternateRowColor(), Colors::clYellow);
    // The new colour also goes into the palette's AlternateBase, the role a view paints alternate
    // rows with.
    QCOMPARE(m_grid->palette().color(QPalette::AlternateBase), QColor(255, 255, 0));

    // The real dialog starts at the grid's colour and gives back the chosen one.
    WhenModal([](QDialog* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->currentColor(), QColor(255, 255, 0));
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    // WhenModal is set up before the trigger so its handler is ready when the dialog opens.
    action->trigger();
    // The colour accepted in the dialog comes back as the TColor the grid keeps.
    QCOMPARE(m_grid->AlternateRowColor(), TColor(0x1E140A));
}

// drawn says whether SwatchCategory should return Rent for the cell: only when Rent has colours of
// its own and the cell is the Category cell of a Rent row.
void tst_DataGrid::swatchDecision_data()
{
    QTest::addColumn<TSwatchCase>("which");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("default colours") << TSwatchCase::DefaultColors << false;
    QTest::newRow("own colours") << TSwatchCase::OwnColors << true;
    QTest::newRow("no category") << TSwatchCase::NoCategory << false;
    QTest::newRow("not the name column") << TSwatchCase::OtherColumn << false;
}

void tst_DataGrid::swatchDecision()
{
    QFETCH(TSwatchCase, which);
    QFETCH(bool, drawn);
    TCategory* rent = dm->Categories().FindCategory(0, m_rent);
    // Rent starts with default colours, which want no swatch.
    QVERIFY(!Swatch::Wanted(rent->color, rent->backcolor));
    if (which != TSwatchCase::DefaultColors)
        rent->color = Colors::clBlue;
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    // NoCategory looks at the cash row, catid 0; the other cases at the Rent row.
    QVERIFY(dm->Transactions().tmTransactions.Locate(Name("tid"),
                                                     which == TSwatchCase::NoCategory ? m_tids.at(3) : m_tids.at(1)));
    // OtherColumn asks about Notes instead of Category.
    const int column = which == TSwatchCase::OtherColumn ? 4 : 1;
    // The data set's RecNo after Locate is the grid row of that transaction.
    const QModelIndex index = m_grid->model()->index(dm->Transactions().tmTransactions.RecNo(), column);
    QCOMPARE(m_grid->SwatchCategory(index) == rent, drawn);
}

void tst_DataGrid::cellParamsPainted()
{
    // The Transactions page's rules: schedule rows in italic, the chosen category in yellow.
    dm->Connection().dbConnection.Execute(Name("UPDATE transactions SET atid=7 WHERE tid=%1").arg(m_tids.at(2)));
    dm->Transactions().LoadMonthTransactions(0);
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    m_grid->SetOnGetCellParams([](TDataGrid::TCellParams& params) {
        const int record = dm->Transactions().tmTransactions.RecordOfRow(params.Row);
        params.Italic = dm->Transactions().tmTransactions.RecordValue(record, Name("atid")).toInt() > 0;
        if (params.FieldName == Name("name") &&
            dm->Transactions().tmTransactions.RecordValue(record, Name("name")).toString() == Name("Food and drinks")) {
            // Highlighted Food cells get yellow text, others a yellow background.
            if (params.Highlighted)
                params.FontColor = Colors::clYellow;
            else
                params.Background = Colors::clYellow;
        }
    });
    // The month comes in date order: March (Rent), cash (none), bread (Food), milk (Food, italic).
    QCOMPARE(Column(Name("notes")), (QStringList{Name("March"), Name("cash"), Name("bread"), Name("milk")}));
    // Row 2, bread, becomes current and so is the highlighted row.
    dm->Transactions().tmTransactions.SetRecNo(2);
    const QAbstractItemModel* model = m_grid->model();
    // Only milk has atid set, so only its row is italic.
    QVERIFY(m_grid->CellParams(model->index(3, 0)).Italic);
    QVERIFY(!m_grid->CellParams(model->index(2, 0)).Italic);
    // bread's Category cell is highlighted, so it gets yellow text and keeps the default
    // background; milk's Food cell is not highlighted and gets the yellow background; Rent's row
    // gets neither.
    QCOMPARE(m_grid->CellParams(model->index(2, 1)).FontColor, Colors::clYellow);
    QCOMPARE(m_grid->CellParams(model->index(2, 1)).Background, Colors::clDefault);
    QCOMPARE(m_grid->CellParams(model->index(3, 1)).Background, Colors::clYellow);
    QCOMPARE(m_grid->CellParams(model->index(0, 1)).Background, Colors::clDefault);

    // The grid is rendered into an image to check the colours actually painted.
    QImage image(m_grid->size(), QImage::Format_RGB32);
    m_grid->render(&image);
    auto pixel = [this, &image](int row, int column) {
        const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
        // Right of the text, clear of the grid lines.
        return image.pixelColor(m_grid->viewport()->mapTo(m_grid.get(), QPoint(cell.right() - 4, cell.center().y())));
    };
    // Row 1 has no colour of its own and shows the default alternate colour; row 2 shows the
    // palette's highlight, not yellow.
    QCOMPARE(pixel(3, 1), QColor(255, 255, 0));
    QCOMPARE(pixel(1, 1), ColorConvert::ToQColor(TDataGrid::DefaultAlternateRowColor));
    QCOMPARE(pixel(2, 1), m_grid->palette().color(QPalette::Highlight));
}

void tst_DataGrid::keysAndMouse()
{
    MakeGrid(TDataGrid::TSortMode::ByProgram);
    QSignalSpy doubleClicked(m_grid.get(), &TDataGrid::RowDoubleClicked);
    QSignalSpy deleteReleased(m_grid.get(), &TDataGrid::DeleteKeyReleased);

    // A double click comes after a click.
    const QPoint cell = m_grid->visualRect(m_grid->model()->index(2, 1)).center();
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cell);
    // Double-clicking a title must not emit RowDoubleClicked, so the count stays 1.
    QTest::mouseClick(m_grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, TitleCenter(1));
    QTest::mouseDClick(m_grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, TitleCenter(1));
    QCOMPARE(doubleClicked.count(), 1);
    // The signal carries the row that was double-clicked, 2.
    QCOMPARE(doubleClicked.first().first().toInt(), 2);

    QTest::keyRelease(m_grid.get(), Qt::Key_Delete);
    QTest::keyRelease(m_grid.get(), Qt::Key_Backspace);
    // Only Delete's release counts; Backspace's does not.
    QCOMPARE(deleteReleased.count(), 1);

    // Typing does not move the current row; the wheel's line scroll does, within the list.
    dm->Transactions().tmTransactions.SetRecNo(2);
    // Typing F, which an item view can use for a keyboard search, must leave the record where it
    // is.
    QTest::keyClicks(m_grid.get(), Name("F"));
    QCOMPARE(dm->Transactions().tmTransactions.RecNo(), 2);
    // ScrollLine(1) moves the record one row down, to the last row, 3.
    m_grid->ScrollLine(1);
    QCOMPARE(dm->Transactions().tmTransactions.RecNo(), 3);
    QCOMPARE(m_grid->currentIndex().row(), 3);
    // At the last row a further step down stays put.
    m_grid->ScrollLine(1);
    QCOMPARE(dm->Transactions().tmTransactions.RecNo(), 3);
    m_grid->ScrollLine(-1);
    QCOMPARE(dm->Transactions().tmTransactions.RecNo(), 2);
}

QTEST_MAIN(tst_DataGrid)
#include "tst_datagrid.moc"
