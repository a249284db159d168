/*
 * Keeps the categories of the open budget file in three lists: all categories, expense categories
 * and income categories, loaded from the categories table. It also keeps a month query of category
 * totals, whose year-to-date columns come from the month sums, and a detail query of the month's
 * transactions of the current category. The constructor registers with the connection, so the
 * lists load each time a file opens and the datasets close before it closes. Edits write through
 * the connection's database and mark it modified; adding and merging reload the lists afterwards.
 * LoadCategoryTotals sets the month range, reopens the totals, fills year-to-date, moves back to
 * the category and then refreshes the detail.
 */
#include "TCategoryStore.h"

#include "BudgetColumns.h"
#include "CategoryLabels.h"
#include "ColorText.h"
#include "FieldSetup.h"
#include "StoredValues.h"
#include "TBudgetConnection.h"
#include "TCategoryEditorDialog.h"
#include "TDbTransaction.h"
#include "TMonthSums.h"
#include "TPeriod.h"

#include <algorithm>

namespace {

using FieldSetup::AddHiddenField;
using FieldSetup::AddMoneyField;

// Tag value given to the three year-to-date money fields, setting them apart from the month's own
// columns.
constexpr int YearToDateTag = 100;

/// The category totals of the month; the year-to-date columns are filled
/// from the month sums (FillYearToDate), so that only the month's rows are
/// read. Amounts are added with total(), which cannot overflow as sum() over
/// integers can (TTotals.cpp). "+catid" (here and in the category queries)
/// keeps the engine from walking the catid index through every year of the
/// file: the month's date range is what bounds the rows read.
QString CategoriesSql()
{
    // The second branch of the union gives every category a row with zero count and amounts, so a
    // category unused this month still shows. The outer group merges it with the month's row. For
    // example, category 5 with 3 transactions yields (5, …, 3, in, out) and (5, …, 0, 0, 0), which
    // group to a count of 3. The three 0.0 year-to-date columns are placeholders that
    // FillYearToDate overwrites.
    return QStringLiteral(
        "select a.catid, last(a.ctypeid) as ctypeid, last(a.name) as name, sum(a.tcount) as tcount, "
        "total(a.inflow) as inflow, total(a.outflow) as outflow, 0.0 as inflowYTD, 0.0 as outflowYTD, "
        "0.0 as YTDNet from (\r\n"
        "SELECT t.catid, last(c.typeid) as ctypeid, last(c.name) as name, count(*) as tcount, total(t.inflow) AS "
        "inflow, total(t.outflow) as outflow FROM transactions t left join categories c on c.catid=t.catid "
        "where t.tdate >= :from_date and t.tdate < :to_date group by +t.catid\r\n"
        "union all\r\n"
        "select catid, typeid as ctypeid, name, 0 as tcount, 0.0 as inflow, 0.0 as outflow from categories\r\n"
        ") as a\r\n"
        "group by a.catid");
}

// Callers pass catid 0 for the "(no category)" entry and -1 for "Add new...", so both can be told
// from stored categories by their id.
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

// Only sets up the datasets and handlers. Nothing is read until the connection's opened handlers
// run LoadCategories.
TCategoryStore::TCategoryStore(TBudgetConnection& connection, const TPeriod& period, TMonthSums& sums, QObject* parent)
    : QObject(parent), m_connection(connection), m_period(period), m_sums(sums)
{
    TDbConnection* dbConnection = &connection.dbConnection;
    tbCategories.SetConnection(dbConnection);
    tbCategories.SetSQL(QStringLiteral("select * from categories"));

    quCategories.SetConnection(dbConnection);
    quCategories.SetSQL(CategoriesSql());
    AddHiddenField(quCategories, CategoryColumns::catid, TFieldType::Integer);
    TField& ctypeid = quCategories.AddField(QueryColumns::ctypeid, TFieldType::Integer);
    // The type column is shown as text built from both the type id and the category name of that
    // record.
    ctypeid.OnGetText = [](const TDataSet& dataSet, int record) {
        return CategoryLabels::TypeText(dataSet.RecordValue(record, QueryColumns::ctypeid),
                                        dataSet.RecordValue(record, CategoryColumns::name));
    };
    TField& name = quCategories.AddField(CategoryColumns::name, TFieldType::Text);
    // The row of transactions without a category keeps its empty name, which
    // sorts it first (last when descending); it is shown by its label.
    name.OnGetText = [](const TDataSet& dataSet, int record) {
        return CategoryLabels::Shown(dataSet.RecordValue(record, CategoryColumns::name).toString());
    };
    name.DisplayLabel = tr("Category");
    name.Size = 255;
    name.DisplayWidth = 50;
    TField& tcount = quCategories.AddField(QueryColumns::tcount, TFieldType::Integer);
    tcount.DisplayLabel = tr("Count");
    // Sections are positive;negative;zero, so a zero count (a category unused this month) shows
    // blank.
    tcount.DisplayFormat = QStringLiteral("0;-0; ");
    AddMoneyField(quCategories, TransactionColumns::inflow, tr("In"));
    AddMoneyField(quCategories, TransactionColumns::outflow, tr("Out"));
    AddMoneyField(quCategories, QueryColumns::inflowYTD, tr("YTD In")).Tag = YearToDateTag;
    AddMoneyField(quCategories, QueryColumns::outflowYTD, tr("YTD Out")).Tag = YearToDateTag;
    AddMoneyField(quCategories, QueryColumns::YTDNet, tr("YTD Net")).Tag = YearToDateTag;
    m_search.Attach(quCategories, CategoryColumns::name, QString());

    quTransCat.SetConnection(dbConnection);
    // ":catid" is kept in step with the current row of quCategories by CategoriesCurrentChanged;
    // the date parameters are set by LoadCategoryTotals.
    quTransCat.SetSQL(
        QStringLiteral("select * from transactions where +catid= :catid and tdate >= :from_date and tdate "
                       "< :to_date\r\norder by tdate"));
    AddHiddenField(quTransCat, TransactionColumns::tid, TFieldType::Integer);
    TField& tdate = quTransCat.AddField(TransactionColumns::tdate, TFieldType::Date);
    tdate.DisplayLabel = tr("Date");
    TField& notes = quTransCat.AddField(TransactionColumns::notes, TFieldType::Text);
    notes.DisplayLabel = tr("Notes");
    notes.Size = 50;
    AddMoneyField(quTransCat, TransactionColumns::inflow, tr("In"));
    AddMoneyField(quTransCat, TransactionColumns::outflow, tr("Out"));
    AddHiddenField(quTransCat, TransactionColumns::atid, TFieldType::Integer);
    AddHiddenField(quTransCat, TransactionColumns::catid, TFieldType::Integer);
    AddHiddenField(quTransCat, TransactionColumns::typeId, TFieldType::Integer);
    AddHiddenField(quTransCat, TransactionColumns::reference, TFieldType::Text).Size = 51;

    // quTransCat follows the current row of quCategories, as a detail its master.
    connect(&quCategories, &TDataSet::CurrentChanged, this, &TCategoryStore::CategoriesCurrentChanged);
    // DataReset is handled as well, so a requery or SetRecords on the totals also moves the detail
    // to the new current row.
    connect(&quCategories, &TDataSet::DataReset, this, &TCategoryStore::CategoriesCurrentChanged);

    // LoadCategories runs among the other opened handlers in registration order. Close runs before
    // the database goes, so no dataset is left open on a closed connection.
    connection.OnOpened([this] { LoadCategories(); });
    connection.OnClosing([this] { Close(); });
}

void TCategoryStore::Close()
{
    quTransCat.Close();
    quCategories.Close();
    tbCategories.Close();
}

// Sets the detail's catid parameter to the totals' current catid, or to null when the totals are
// empty. It requeries only when the value really changed.
void TCategoryStore::CategoriesCurrentChanged()
{
    const QVariant catid = quCategories.IsEmpty() ? QVariant() : quCategories.Value(CategoryColumns::catid);
    const QVariant current = quTransCat.ParamValue(CategoryColumns::catid);
    // Nullness is compared as well, because a null QVariant gives 0 from toLongLong. Without it,
    // switching from a null catid to 0, or back, would look like no change.
    if (current.isNull() == catid.isNull() && current.toLongLong() == catid.toLongLong())
        return;
    quTransCat.SetParam(CategoryColumns::catid, catid);
    // Before the detail has opened, only the parameter is stored; Open later uses it.
    if (quTransCat.Active() && m_connection.IsConnected())
        quTransCat.Requery();
}

// Type 0 means all categories, and a refund uses the expense list. Any other type has no list,
// which is how LoadCategories skips categories of other kinds.
TUniStringList<TCategory>* TCategoryStore::CategoryList(int type)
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

const TUniStringList<TCategory>* TCategoryStore::CategoryList(int type) const
{
    // The non-const overload changes nothing, so casting away const here only picks which list
    // pointer to return.
    return const_cast<TCategoryStore*>(this)->CategoryList(type);
}

// Gives stored categories only (catid above zero), sorted by lowercased name with locale rules.
// The stable sort keeps names that compare equal in list order.
std::vector<const TCategory*> TCategoryStore::CategoriesByName() const
{
    std::vector<const TCategory*> categories;
    for (int i = 0; i < AllCategories.Count(); ++i) {
        if (AllCategories.Objects(i)->catid > 0)
            categories.push_back(AllCategories.Objects(i));
    }
    std::stable_sort(categories.begin(), categories.end(), [](const TCategory* a, const TCategory* b) {
        return QString::localeAwareCompare(a->name.toLower(), b->name.toLower()) < 0;
    });
    return categories;
}

// Refills the three lists from the categories table. When no file is connected, each type list
// ends up holding only its two special entries.
void TCategoryStore::LoadCategories()
{
    AllCategories.BeginUpdate();
    ExpenseCategories.BeginUpdate();
    IncomeCategories.BeginUpdate();
    // The type lists own only their "(no category)" and "Add new..." entries; the
    // others refer to the categories of the list of all categories.
    ExpenseCategories.Clear();
    IncomeCategories.Clear();
    AllCategories.Clear();

    // Ends each BeginUpdate and adds the special entries after sorting, so "(no category)" stays
    // first and "Add new..." stays last.
    auto finish = [this] {
        for (TUniStringList<TCategory>* list : {&ExpenseCategories, &IncomeCategories}) {
            list->Insert(0, CategoryLabels::NoCategory(), MakeCategory(0, CategoryLabels::NoCategory(), 0, 0, 0));
            list->Add(tr("Add new..."), MakeCategory(-1, tr("Add new..."), 0, 0, 0));
        }
        AllCategories.EndUpdate();
        ExpenseCategories.EndUpdate();
        IncomeCategories.EndUpdate();
    };

    // A database error still runs finish before it is rethrown, so the lists are never left
    // mid-update without their special entries.
    try {
        if (m_connection.IsConnected()) {
            const TDataSet::TControlsDisabled disabled(tbCategories);
            if (tbCategories.Active())
                tbCategories.Requery();
            else
                tbCategories.Open();
            for (tbCategories.First(); !tbCategories.Eof(); tbCategories.Next()) {
                const int typeId = static_cast<int>(tbCategories.AsInteger(CategoryColumns::typeId));
                // A stored typeid of 0 maps to AllCategories itself, so that category is added to
                // the list of all categories only, not to a type list.
                TUniStringList<TCategory>* list = CategoryList(typeId);
                if (!list)
                    continue;
                const QString name = tbCategories.AsString(CategoryColumns::name);
                auto category = MakeCategory(
                    static_cast<int>(tbCategories.AsInteger(CategoryColumns::catid)), name, typeId,
                    ColorText::TextToColor(tbCategories.AsString(CategoryColumns::color), Colors::clWindowText),
                    ColorText::TextToColor(tbCategories.AsString(CategoryColumns::backcolor), Colors::clWindow));
                // AllCategories owns each category; the matching type list only holds a reference
                // to it under the same name.
                TCategory* owned = AllCategories.Add(name, std::move(category));
                if (list != &AllCategories)
                    list->AddRef(name, owned);
            }
            // Sorted once, after every row has been added, rather than on each insert.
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

// Gives the new catid, or -1 for a non-positive type, no open file, or an editor that is cancelled
// or not registered. Only the name, type and back colour are inserted. The type is the one the
// editor left, which may differ from `typeId`.
int TCategoryStore::AddCategory(int typeId)
{
    auto category = MakeCategory(0, QString(), typeId, Colors::clWindowText, Colors::clWindow);
    if (typeId <= 0 || !m_connection.IsConnected())
        return -1;
    if (!EditCategoryDialog(*category, AllCategories))
        return -1;
    m_connection.dbConnection.Execute(
        QStringLiteral("INSERT INTO categories (name, typeid, backcolor) VALUES (:name, :typeid, :backcolor)"),
        {{CategoryColumns::name, category->name},
         {CategoryColumns::typeId, category->typeId},
         {CategoryColumns::backcolor, ColorText::ColorToText(category->backcolor)}});
    m_connection.SetModified(true);
    // Read right after the insert, before LoadCategories runs any other statement.
    const int catid = static_cast<int>(m_connection.dbConnection.LastInsertId());
    LoadCategories();
    return catid;
}

// Does not reload the lists. When no row matches the catid (it is gone), the modified flag is left
// as it was.
void TCategoryStore::UpdateCategory(const TCategory& category)
{
    if (!m_connection.IsConnected())
        return;
    // The editor lets the user switch a category between expense and income,
    // so the kind is stored with the name and the colour.
    const int rows = m_connection.dbConnection.Execute(
        QStringLiteral("UPDATE categories SET name=:name, typeid=:typeid, backcolor=:backcolor WHERE catid=:catid"),
        {{CategoryColumns::name, category.name},
         {CategoryColumns::typeId, category.typeId},
         {CategoryColumns::backcolor, ColorText::ColorToText(category.backcolor)},
         {CategoryColumns::catid, category.catid}});
    if (rows > 0)
        m_connection.SetModified(true);
}

// Throws TCategoryRefused, before commit, when transactions or schedules still use the category.
// Import patterns do not block it; they are deleted with it, both in the table and in
// ImportPatterns.
void TCategoryStore::DeleteCategory(int catid)
{
    if (!m_connection.IsConnected())
        return;
    const TDbParams key = {{CategoryColumns::catid, catid}};
    {
        // Checked again inside the transaction that deletes: a category goes
        // only while nothing uses it, and its patterns go with it.
        TDbTransaction transaction(m_connection.dbConnection);
        const QString refusal = DeleteRefusal(catid);
        if (!refusal.isEmpty())
            throw TCategoryRefused(refusal);
        m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM catimle WHERE catid=:catid"), key);
        m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM categories WHERE catid=:catid"), key);
        transaction.commit();
    }
    m_connection.SetModified(true);
    // Walks backwards, so deleting an entry does not shift the ones still to be visited.
    for (int i = ImportPatterns.Count() - 1; i >= 0; --i) {
        if (ImportPatterns.Items(i)->catid == catid)
            ImportPatterns.Delete(i);
    }
}

// `table` is put into the SQL text, while the catid is bound as a parameter.
int TCategoryStore::CountRows(const QString& table, int catid)
{
    // `table` is one of the program's own table names, never the user's text.
    return m_connection
        .QueryValue(QStringLiteral("SELECT count(*) as count1 from %1 where catid=:catid").arg(table),
                    QueryColumns::count1, {{CategoryColumns::catid, catid}})
        .toInt();
}

bool TCategoryStore::CategoryHasTransactions(int catid)
{
    return m_connection.IsConnected() && CountRows(TransactionColumns::Table, catid) > 0;
}

bool TCategoryStore::CategoryHasSchedules(int catid)
{
    return m_connection.IsConnected() && CountRows(ScheduleColumns::Table, catid) > 0;
}

// Empty when nothing blocks deletion; pattern counts are not part of that. For example, 1
// transaction and 3 schedules give "used by 1 transaction and 3 recurring transactions".
QString TCategoryStore::DeleteRefusal(int catid)
{
    const TCategoryUse use = CategoryUse(catid);
    if (use.transactions == 0 && use.schedules == 0)
        return {};
    const QString transactions =
        use.transactions == 1 ? tr("1 transaction") : tr("%L1 transactions").arg(use.transactions);
    const QString schedules =
        use.schedules == 1 ? tr("1 recurring transaction") : tr("%L1 recurring transactions").arg(use.schedules);
    QString rows = use.transactions > 0 ? transactions : schedules;
    if (use.transactions > 0 && use.schedules > 0)
        rows = tr("%1 and %2").arg(transactions, schedules);
    // The name as stored: a category of a kind the lists leave out has one too.
    const QString name = m_connection
                             .QueryValue(QStringLiteral("SELECT name from categories where catid=:catid"),
                                         CategoryColumns::name, {{CategoryColumns::catid, catid}})
                             .toString();
    return tr("The category \"%1\" is used by %2. Move them to another category with \"Merge Into\", which "
              "then deletes \"%1\", or delete them first.")
        .arg(name, rows);
}

// All counts are zero when no file is open, in the order transactions, schedules, import patterns.
TCategoryStore::TCategoryUse TCategoryStore::CategoryUse(int catid)
{
    if (!m_connection.IsConnected())
        return {};
    return {CountRows(TransactionColumns::Table, catid), CountRows(ScheduleColumns::Table, catid),
            CountRows(ImportPatternColumns::Table, catid)};
}

// Moves every transaction, schedule and import pattern from one category to the other, then
// deletes the source category, all in one transaction. Gives the rows moved per table. A source
// category that is already gone simply moves nothing.
TCategoryStore::TCategoryUse TCategoryStore::MergeCategory(int fromCatid, int intoCatid)
{
    if (!m_connection.IsConnected())
        return {};
    if (fromCatid <= 0 || intoCatid <= 0 || fromCatid == intoCatid)
        throw TCategoryRefused(tr("A category can only be merged into another one."));
    const TDbParams keys = {{QStringLiteral("fromcat"), fromCatid}, {QStringLiteral("intocat"), intoCatid}};
    TCategoryUse moved;
    {
        TDbTransaction transaction(m_connection.dbConnection);
        // Rows moved to a category that is gone would lose their category.
        if (m_connection
                .QueryValue(QStringLiteral("SELECT count(*) as count1 from categories where catid=:catid"),
                            QueryColumns::count1, {{CategoryColumns::catid, intoCatid}})
                .toInt() == 0)
            throw TCategoryRefused(tr("The category to merge into no longer exists."));
        TDbConnection& db = m_connection.dbConnection;
        moved.transactions =
            db.Execute(QStringLiteral("UPDATE transactions SET catid=:intocat WHERE catid=:fromcat"), keys);
        moved.schedules = db.Execute(QStringLiteral("UPDATE schedule SET catid=:intocat WHERE catid=:fromcat"), keys);
        moved.patterns = db.Execute(QStringLiteral("UPDATE catimle SET catid=:intocat WHERE catid=:fromcat"), keys);
        db.Execute(QStringLiteral("DELETE FROM categories WHERE catid=:fromcat"), keys);
        transaction.commit();
    }
    m_connection.SetModified(true);
    // The in-memory patterns are pointed at the target as well, matching the update of catimle.
    for (int i = 0; i < ImportPatterns.Count(); ++i) {
        if (ImportPatterns.Items(i)->catid == fromCatid)
            ImportPatterns.Items(i)->catid = intoCatid;
    }
    LoadCategories();
    return moved;
}

// Widens the period to whole months. For example, a period from Mar 10 to Apr 10 (end exclusive)
// gives lastDay Apr 9, so the query covers Mar 1 up to, but not including, May 1. Year-to-date
// runs from Jan 1 of the start year to that same day. A catid of -1 means staying on the category
// currently shown.
void TCategoryStore::LoadCategoryTotals(int catid)
{
    if (!m_connection.IsConnected() || !m_period.PeriodStart().isValid())
        return;
    const QDate monthStart(m_period.PeriodStart().year(), m_period.PeriodStart().month(), 1);
    const QDate lastDay = m_period.PeriodEnd().addDays(-1);
    const QDate dayAfterMonth = QDate(lastDay.year(), lastDay.month(), 1).addMonths(1);

    TPeriod::SetQueryPeriod(quCategories, monthStart, dayAfterMonth);

    {
        const TDataSet::TControlsDisabled disabled(quCategories);
        if (quCategories.Active()) {
            // The current catid is taken before Requery, which resets the current row.
            if (catid == -1 && !quCategories.IsEmpty() && !quCategories.IsNull(CategoryColumns::catid))
                catid = static_cast<int>(quCategories.AsInteger(CategoryColumns::catid));
            quCategories.Requery();
        } else {
            quCategories.Open();
        }
        FillYearToDate(QDate(m_period.PeriodStart().year(), 1, 1), dayAfterMonth);
        LocateCategory(catid);
    }

    TPeriod::SetQueryPeriod(quTransCat, monthStart, dayAfterMonth);
    // tid 0 refreshes the detail without moving to any transaction.
    RefreshCategoryTransactions(0);
}

// Rebuilds every record of the totals with year-to-date sums. Each sum that is matched is removed
// from the map; the ones left become extra rows.
void TCategoryStore::FillYearToDate(const QDate& from, const QDate& to)
{
    TMonthSums::TCategorySums yearToDate = m_sums.CategorySums(from, to);
    const int fields = quCategories.FieldCount();
    const int catidField = quCategories.FieldIndex(CategoryColumns::catid);
    const int ctypeidField = quCategories.FieldIndex(QueryColumns::ctypeid);
    const int inflowField = quCategories.FieldIndex(QueryColumns::inflowYTD);
    const int outflowField = quCategories.FieldIndex(QueryColumns::outflowYTD);
    const int netField = quCategories.FieldIndex(QueryColumns::YTDNet);
    const auto fill = [&](QVector<QVariant>& record, const TMonthSums::TSum& sum) {
        // An income category counts what came in, every other what went out.
        const double sign = record[ctypeidField].toInt() == TransactionType::Income ? 1 : -1;
        record[inflowField] = StoredValues::MoneyFromStored(sum.inflow);
        record[outflowField] = StoredValues::MoneyFromStored(sum.outflow);
        record[netField] = StoredValues::MoneyFromStored(sign * (sum.inflow - sum.outflow));
    };

    std::vector<QVector<QVariant>> records;
    records.reserve(static_cast<size_t>(quCategories.StoredRecordCount() + static_cast<int>(yearToDate.size())));
    for (int r = 0; r < quCategories.StoredRecordCount(); ++r) {
        QVector<QVariant> record(fields);
        for (int f = 0; f < fields; ++f)
            record[f] = quCategories.RecordValue(r, f);
        const QVariant catid = record[catidField];
        // The map's key is an optional catid, so the null-catid row of uncategorised transactions
        // matches the nullopt key.
        const auto sum = yearToDate.find(catid.isNull() ? std::nullopt : std::optional<qint64>(catid.toLongLong()));
        fill(record, sum == yearToDate.end() ? TMonthSums::TSum() : sum->second);
        if (sum != yearToDate.end())
            yearToDate.erase(sum);
        records.push_back(std::move(record));
    }
    // Transactions of a category that is gone, or of none, this year but not this month.
    for (const auto& [catid, sum] : yearToDate) {
        QVector<QVariant> record(fields);
        record[catidField] = catid ? QVariant(*catid) : QVariant();
        record[quCategories.FieldIndex(QueryColumns::tcount)] = 0;
        record[quCategories.FieldIndex(TransactionColumns::inflow)] = 0.0;
        record[quCategories.FieldIndex(TransactionColumns::outflow)] = 0.0;
        fill(record, sum);
        records.push_back(std::move(record));
    }
    // SetRecords replaces every row, so the row number is restored by position afterwards.
    const int row = quCategories.RecNo();
    quCategories.SetRecords(std::move(records));
    quCategories.SetRecNo(row);
}

void TCategoryStore::LocateCategory(int catid)
{
    // A negative catid, such as the -1 "keep current" value, leaves the current row where it is.
    if (m_connection.IsConnected() && catid >= 0)
        quCategories.Locate(CategoryColumns::catid, catid);
}

void TCategoryStore::RefreshCategoryTransactions(int tid)
{
    if (!m_connection.IsConnected())
        return;
    // Syncs the catid parameter first, so the requery reads the current category's rows.
    CategoriesCurrentChanged();
    if (quTransCat.Active())
        quTransCat.Requery();
    else
        quTransCat.Open();
    if (tid > 0)
        quTransCat.Locate(TransactionColumns::tid, tid);
}

bool TCategoryStore::EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& allCategories)
{
    auto* editor = m_connection.Dialogs().Find<TCategoryEditorDialog>();
    // A missing editor counts as cancelled.
    return editor && editor->EditCategory(category, allCategories);
}

// In a type list, catid 0 finds the "(no category)" entry at index 0. It gives -1 for a type
// without a list or a catid not in it.
int TCategoryStore::IndexOfCategory(int type, int catid) const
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

TCategory* TCategoryStore::CategoryAt(int type, int index) const
{
    const TUniStringList<TCategory>* list = CategoryList(type);
    if (!list || index < 0 || index >= list->Count())
        return nullptr;
    return list->Objects(index);
}

// Gives 0 both when there is no entry and for "(no category)" itself.
int TCategoryStore::CategoryIdAt(int type, int index) const
{
    const TCategory* category = CategoryAt(type, index);
    return category ? category->catid : 0;
}

TCategory* TCategoryStore::FindCategory(int type, int catid) const
{
    // Ids of zero or below are refused, so the special entries are never found here.
    if (catid <= 0)
        return nullptr;
    return CategoryAt(type, IndexOfCategory(type, catid));
}

QString TCategoryStore::CategoryName(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    return category ? category->name : QString();
}

int TCategoryStore::CategoryType(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    return category ? category->typeId : 0;
}

TColor TCategoryStore::CategoryBackColor(int type, int catid) const
{
    const TCategory* category = FindCategory(type, catid);
    return category ? category->backcolor : Colors::clWindow;
}
