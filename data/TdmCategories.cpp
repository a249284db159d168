// The categories store: the three in-memory category lists and their lookups,
// the month and year-to-date totals of `quCategories` with the transactions of
// the selected category in `quTransCat`, and every write on table `categories`.

#include "ColorText.h"
#include "FieldSetup.h"
#include "StoredValues.h"
#include "Tdm.h"

namespace {

using FieldSetup::AddHiddenField;
using FieldSetup::AddMoneyField;

// Tag put on the three year-to-date money fields of quCategories, setting them apart from the
// month columns `inflow` and `outflow`.
constexpr int YearToDateTag = 100;

/// The category totals of the month and the year to date. Amounts are added
/// with total(), which cannot overflow as sum() over integers can (TdmTotals.cpp).
QString CategoriesSql()
{
    // The inner select sums transactions from `from_date` up to, not including, `to_date`, but
    // counts a row in `tcount`, `inflow` and `outflow` only when its date is on or after the month
    // start passed as `from_date1`..`from_date3`. The `union all` adds a zero row for every
    // category, so the outer `group by` still lists categories without transactions. YTDNet keeps
    // in minus out for rows whose ctypeid is 2 and negates it for every other type: YTD in 100 and
    // out 30 give 70 for type 2 and -70 otherwise.
    return QStringLiteral(
        "select a.catid, last(a.ctypeid) as ctypeid, last(a.name) as name, sum(a.tcount) as tcount, "
        "total(a.inflow) as inflow, total(a.outflow) as outflow, total(a.inflowYTD) as inflowYTD, "
        "total(a.outflowYTD) as outflowYTD, total(iif(a.ctypeid=2, 1, -1)*(a.inflowYTD-a.outflowYTD)) as YTDNet "
        "from (\r\n"
        "SELECT t.catid, last(c.typeid) as ctypeid, last(c.name) as name, sum(iif(t.tdate>=:from_date1, 1, 0)) as "
        "tcount, total(iif(t.tdate>=:from_date2, t.inflow, 0.00)) AS inflow, total(iif(t.tdate>=:from_date3, "
        "t.outflow, 0.00)) as outflow,  total(t.inflow) AS inflowYTD, total(t.outflow) as outflowYTD FROM "
        "transactions t left join "
        "categories c on c.catid=t.catid where t.tdate >= :from_date and t.tdate < :to_date group by t.catid\r\n"
        "union all\r\n"
        "select catid, typeid as ctypeid, name, 0 as tcount, 0.0 as inflow, 0.0 as outflow, 0.0 as inflowYTD, 0.0 as "
        "outflowYTD from categories\r\n"
        ") as a\r\n"
        "group by a.catid");
}

// Builds a category the caller owns. It is used both for table rows and for the placeholder
// entries with catid 0 and -1.
std::unique_ptr<TCategory> MakeCategory(int catid, const QString& name, int typeId, TColor color, TColor backcolor)
{
    auto category = std::make_unique<TCategory>();
    category->catid = catid;
    category->name = name;
    category->typeId = typeId;
    category->color = color;
    category->backcolor = backcolor;
    return category;
}

} // namespace

// Binds the three category datasets to the connection and declares their fields; nothing is opened
// here, LoadCategories and LoadCategoryTotals do that.
void Tdm::SetupCategoryComponents()
{
    tbCategories.SetConnection(&dbConnection);
    tbCategories.SetSQL(QStringLiteral("select * from categories"));

    quCategories.SetConnection(&dbConnection);
    quCategories.SetSQL(CategoriesSql());
    AddHiddenField(quCategories, QStringLiteral("catid"), TFieldType::Integer);
    TField& ctypeid = quCategories.AddField(QStringLiteral("ctypeid"), TFieldType::Integer);
    // Shows the type through TypeText instead of as its raw number.
    ctypeid.OnGetText = [](const TDataSet& dataSet, int record) {
        return TypeText(dataSet.RecordValue(record, QStringLiteral("ctypeid")));
    };
    TField& name = quCategories.AddField(QStringLiteral("name"), TFieldType::Text);
    name.DisplayLabel = QStringLiteral("Category");
    name.Size = 255;
    name.DisplayWidth = 50;
    TField& tcount = quCategories.AddField(QStringLiteral("tcount"), TFieldType::Integer);
    tcount.DisplayLabel = QStringLiteral("Count");
    // Sections for positive, negative and zero values: a count of zero is shown as a blank.
    tcount.DisplayFormat = QStringLiteral("0;-0; ");
    AddMoneyField(quCategories, QStringLiteral("inflow"), QStringLiteral("In"));
    AddMoneyField(quCategories, QStringLiteral("outflow"), QStringLiteral("Out"));
    AddMoneyField(quCategories, QStringLiteral("inflowYTD"), QStringLiteral("YTD In")).Tag = YearToDateTag;
    AddMoneyField(quCategories, QStringLiteral("outflowYTD"), QStringLiteral("YTD Out")).Tag = YearToDateTag;
    AddMoneyField(quCategories, QStringLiteral("YTDNet"), QStringLiteral("YTD Net")).Tag = YearToDateTag;
    // The search fields are resolved once here and captured by value, so each filtered record only
    // reads values; the filter takes effect only while ApplySearchFilter has switched filtering
    // on.
    quCategories.SetOnFilterRecord([this, fields = TSearchFields(quCategories)](const TDataSet& dataSet, int record) {
        return CategoriesFilterRecord(dataSet, record, fields);
    });

    quTransCat.SetConnection(&dbConnection);
    // `catid` is set by CategoriesCurrentChanged and the two dates by SetQueryPeriod in
    // LoadCategoryTotals.
    quTransCat.SetSQL(QStringLiteral("select * from transactions where catid= :catid and tdate >= :from_date and tdate "
                                     "< :to_date\r\norder by tdate"));
    AddHiddenField(quTransCat, QStringLiteral("tid"), TFieldType::Integer);
    TField& tdate = quTransCat.AddField(QStringLiteral("tdate"), TFieldType::Date);
    tdate.DisplayLabel = QStringLiteral("Date");
    TField& notes = quTransCat.AddField(QStringLiteral("notes"), TFieldType::Text);
    notes.DisplayLabel = QStringLiteral("Notes");
    notes.Size = 50;
    AddMoneyField(quTransCat, QStringLiteral("inflow"), QStringLiteral("In"));
    AddMoneyField(quTransCat, QStringLiteral("outflow"), QStringLiteral("Out"));
    AddHiddenField(quTransCat, QStringLiteral("atid"), TFieldType::Integer);
    AddHiddenField(quTransCat, QStringLiteral("catid"), TFieldType::Integer);
    AddHiddenField(quTransCat, QStringLiteral("typeid"), TFieldType::Integer);
    AddHiddenField(quTransCat, QStringLiteral("reference"), TFieldType::Text).Size = 51;

    // quTransCat follows the current row of quCategories, as a detail its master.
    connect(&quCategories, &TDataSet::CurrentChanged, this, &Tdm::CategoriesCurrentChanged);
    // A reset of the rows also re-syncs the detail, because the current row may then hold another
    // category.
    connect(&quCategories, &TDataSet::DataReset, this, &Tdm::CategoriesCurrentChanged);
}

// Takes the catid of the current category row, or a null value when quCategories is empty. It
// touches quTransCat only when that value differs from the bound parameter, and requeries only
// while quTransCat is open and the database connected; otherwise the new parameter waits for the
// next Open.
void Tdm::CategoriesCurrentChanged()
{
    const QVariant catid = quCategories.IsEmpty() ? QVariant() : quCategories.Value(QStringLiteral("catid"));
    const QVariant current = quTransCat.ParamValue(QStringLiteral("catid"));
    // The null comparison matters because a null QVariant converts to 0, so without it "no
    // category" would equal catid 0.
    if (current.isNull() == catid.isNull() && current.toLongLong() == catid.toLongLong())
        return;
    quTransCat.SetParam(QStringLiteral("catid"), catid);
    if (quTransCat.Active() && IsConnected())
        quTransCat.Requery();
}

// Type 0 gives the list of all categories, and expense and refund share one list. Any other type
// gives nullptr, which LoadCategories uses to skip rows of an unknown type.
TUniStringList<TCategory>* Tdm::CategoryList(int type)
{
    switch (type) {
    case 0:
        return &AllCategories;
    case TransactionType::Expense:
    case TransactionType::Refund:
        return &ExpenseCategories;
    case TransactionType::Income:
        return &IncomeCategories;
    default:
        return nullptr;
    }
}

const TUniStringList<TCategory>* Tdm::CategoryList(int type) const
{
    // Reuses the non-const mapping; the pointer returned is to const, so the lists cannot be
    // changed through it.
    return const_cast<Tdm*>(this)->CategoryList(type);
}

void Tdm::LoadCategories()
{
    // All three lists stay in update mode until finish() runs, on success and on failure alike.
    AllCategories.BeginUpdate();
    ExpenseCategories.BeginUpdate();
    IncomeCategories.BeginUpdate();
    // The type lists own only their "Unknown" and "Add new..." entries; the
    // others refer to the categories of the list of all categories.
    ExpenseCategories.Clear();
    IncomeCategories.Clear();
    AllCategories.Clear();

    auto finish = [this] {
        for (TUniStringList<TCategory>* list : {&ExpenseCategories, &IncomeCategories}) {
            // Runs after the sort, so "Unknown" (catid 0) stays first and "Add new..." (catid -1)
            // stays last. Expense categories A and B give Unknown, A, B, Add new.... AllCategories
            // gets neither entry.
            list->Insert(0, QStringLiteral("Unknown"), MakeCategory(0, QStringLiteral("Unknown"), 0, 0, 0));
            list->Add(QStringLiteral("Add new..."), MakeCategory(-1, QStringLiteral("Add new..."), 0, 0, 0));
        }
        AllCategories.EndUpdate();
        ExpenseCategories.EndUpdate();
        IncomeCategories.EndUpdate();
    };

    try {
        if (IsConnected()) {
            const TDataSet::TControlsDisabled disabled(tbCategories);
            if (tbCategories.Active())
                tbCategories.Requery();
            else
                tbCategories.Open();
            for (tbCategories.First(); !tbCategories.Eof(); tbCategories.Next()) {
                // A row with typeid 0 goes only into AllCategories; a row of any unmapped type is
                // left out of every list.
                const int typeId = static_cast<int>(tbCategories.AsInteger(QStringLiteral("typeid")));
                TUniStringList<TCategory>* list = CategoryList(typeId);
                if (!list)
                    continue;
                const QString name = tbCategories.AsString(QStringLiteral("name"));
                auto category = MakeCategory(
                    static_cast<int>(tbCategories.AsInteger(QStringLiteral("catid"))), name, typeId,
                    ColorText::TextToColor(tbCategories.AsString(QStringLiteral("color")), Colors::clWindowText),
                    ColorText::TextToColor(tbCategories.AsString(QStringLiteral("backcolor")), Colors::clWindow));
                // AllCategories takes ownership, and the type list only refers to the same object
                // under the same name.
                TCategory* owned = AllCategories.Add(name, std::move(category));
                if (list != &AllCategories)
                    list->AddRef(name, owned);
            }
            ExpenseCategories.Sort();
            IncomeCategories.Sort();
            AllCategories.Sort();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Returns the new catid, or -1 when the type is not positive, the database is closed, or the
// dialog is cancelled. The draft starts with catid 0, an empty name and the default colours.
int Tdm::AddCategory(int typeId)
{
    auto category = MakeCategory(0, QString(), typeId, Colors::clWindowText, Colors::clWindow);
    if (typeId <= 0 || !IsConnected())
        return -1;
    if (!EditCategoryDialog(*category, AllCategories))
        return -1;
    dbConnection.Execute(
        QStringLiteral("INSERT INTO categories (name, typeid, backcolor) VALUES (:name, :typeid, :backcolor)"),
        {{QStringLiteral("name"), category->name},
         {QStringLiteral("typeid"), category->typeId},
         {QStringLiteral("backcolor"), ColorText::ColorToText(category->backcolor)}});
    m_modified = true;
    const int catid = static_cast<int>(dbConnection.LastInsertId());
    // The lists are rebuilt from the table so the new category appears, sorted, in AllCategories
    // and in its type list.
    LoadCategories();
    return catid;
}

void Tdm::UpdateCategory(const TCategory& category)
{
    if (!IsConnected())
        return;
    // The editor lets the user switch a category between expense and income,
    // so the kind is stored with the name and the colour.
    const int rows = dbConnection.Execute(
        QStringLiteral("UPDATE categories SET name=:name, typeid=:typeid, backcolor=:backcolor WHERE catid=%1")
            .arg(category.catid),
        {{QStringLiteral("name"), category.name},
         {QStringLiteral("typeid"), category.typeId},
         {QStringLiteral("backcolor"), ColorText::ColorToText(category.backcolor)}});
    // A catid that matches no row leaves the data unmarked as modified.
    if (rows > 0)
        m_modified = true;
}

void Tdm::DeleteCategory(int catid)
{
    if (!IsConnected())
        return;
    dbConnection.Execute(QStringLiteral("DELETE FROM categories where catid=%1").arg(catid));
    // Marked as modified whether or not a row was deleted; transactions still using the catid are
    // not checked here.
    m_modified = true;
}

bool Tdm::CategoryHasTransactions(int catid)
{
    if (!IsConnected())
        return false;
    // Returns false when the database is closed, the same result as a category without
    // transactions.
    return QueryValue(QStringLiteral("SELECT count(*) as count1 from transactions where catid=%1").arg(catid),
                      QStringLiteral("count1"))
               .toLongLong() > 0;
}

void Tdm::LoadCategoryTotals(int catid)
{
    // The period end is exclusive. A period from day 10 to day 20 of a month gives monthStart as
    // day 1 of that month, lastDay as day 19, and dayAfterMonth as day 1 of the next month. A
    // period that reaches into the next month ends on day 1 of the month after that.
    if (!IsConnected() || !m_periodStart.isValid())
        return;
    const QDate monthStart(m_periodStart.year(), m_periodStart.month(), 1);
    const QDate lastDay = m_periodEnd.addDays(-1);
    const QDate dayAfterMonth = QDate(lastDay.year(), lastDay.month(), 1).addMonths(1);

    // The year-to-date columns start on 1 January of the period's year and share to_date with the
    // month columns.
    SetParamValue(quCategories, QStringLiteral("from_date"), QDate(m_periodStart.year(), 1, 1));
    SetParamValue(quCategories, QStringLiteral("from_date1"), monthStart);
    SetParamValue(quCategories, QStringLiteral("from_date2"), monthStart);
    SetParamValue(quCategories, QStringLiteral("from_date3"), monthStart);
    SetParamValue(quCategories, QStringLiteral("to_date"), dayAfterMonth);

    {
        const TDataSet::TControlsDisabled disabled(quCategories);
        if (quCategories.Active()) {
            // A catid of -1 means "stay on the current category": its catid is read before the
            // requery moves the cursor.
            if (catid == -1 && !quCategories.IsEmpty() && !quCategories.IsNull(QStringLiteral("catid")))
                catid = static_cast<int>(quCategories.AsInteger(QStringLiteral("catid")));
            quCategories.Requery();
        } else {
            quCategories.Open();
        }
        // A catid still at -1 here, for example on the first open, is not located, and the cursor
        // stays where the open put it.
        LocateCategory(catid);
    }

    // The transaction list covers only the month, not the year to date.
    SetQueryPeriod(quTransCat, monthStart, dayAfterMonth);
    // A tid of 0 only refreshes and moves to no transaction.
    RefreshCategoryTransactions(0);
}

// Catid 0 is located too; only negative ids are ignored.
void Tdm::LocateCategory(int catid)
{
    if (IsConnected() && catid >= 0)
        quCategories.Locate(QStringLiteral("catid"), catid);
}

void Tdm::RefreshCategoryTransactions(int tid)
{
    if (!IsConnected())
        return;
    // Binds the current category first, so the Open or Requery below uses it.
    CategoriesCurrentChanged();
    if (quTransCat.Active())
        quTransCat.Requery();
    else
        quTransCat.Open();
    // Returns to the given transaction after the refresh when tid is positive.
    if (tid > 0)
        quTransCat.Locate(QStringLiteral("tid"), tid);
}

bool Tdm::EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& allCategories)
{
    // Without a dialogs object this counts as cancelled.
    return m_dialogs && m_dialogs->EditCategory(category, allCategories);
}

bool Tdm::CategoriesFilterRecord(const TDataSet& dataSet, int record, const TSearchFields& fields) const
{
    // Matches the search text stored for the category list against the category name and the
    // record's in and out amounts.
    return PreparedSearch(slCategories)
        .Matches({dataSet.RecordValue(record, fields.name).toString()}, dataSet.RecordValue(record, fields.inflow),
                 dataSet.RecordValue(record, fields.outflow));
}

// Scans the list linearly, placeholders included, and returns the first match. In a type list
// catid 0 thus gives index 0, and -1 the last index.
int Tdm::IndexOfCategory(int type, int catid) const
{
    const TUniStringList<TCategory>* list = CategoryList(type);
    if (!list)
        return -1;
    for (int i = 0; i < list->Count(); ++i) {
        if (list->Objects(i)->catid == catid)
            return i;
    }
    return -1;
}

TCategory* Tdm::CategoryAt(int type, int index) const
{
    const TUniStringList<TCategory>* list = CategoryList(type);
    // Also catches the -1 that IndexOfCategory returns for an unknown catid.
    if (!list || index < 0 || index >= list->Count())
        return nullptr;
    return list->Objects(index);
}

int Tdm::CategoryIdAt(int type, int index) const
{
    const TCategory* category = CategoryAt(type, index);
    // Gives 0 when there is no entry, the same id the "Unknown" entry carries.
    return category ? category->catid : 0;
}

TCategory* Tdm::FindCategory(int type, int catid) const
{
    // Ids of 0 or below are refused, so the placeholders are never returned from here.
    if (catid <= 0)
        return nullptr;
    return CategoryAt(type, IndexOfCategory(type, catid));
}

QString Tdm::CategoryName(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    return category ? category->name : QString();
}

int Tdm::CategoryType(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    return category ? category->typeId : 0;
}

TColor Tdm::CategoryBackColor(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    // Falls back to the plain window colour for an unknown category.
    return category ? category->backcolor : Colors::clWindow;
}
