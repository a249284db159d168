/*
 * Keeps the transactions of the shown period in the in-memory table tmTransactions, filled from
 * quTransactions, and writes single rows and batches to the transactions table with direct SQL.
 * Adding or updating writes the database row first, then brings a data set's row up to date in
 * memory. Each change marks the connection modified, and most also record the last changed tid and
 * catid. The helpers in the anonymous namespace read and write transactions and schedules alike,
 * choosing fields by whether the data set has a tid. A sort chosen through SortTransactions is
 * remembered, so a refill can restore it.
 */
#include "TTransactionStore.h"

#include "Amounts.h"
#include "BudgetColumns.h"
#include "CategoryLabels.h"
#include "FieldSetup.h"
#include "TBudgetConnection.h"
#include "TCategoryStore.h"
#include "TDbTransaction.h"
#include "TPeriod.h"
#include "TTransactionEditorDialog.h"

#include <QCoreApplication>

namespace {

/// Transactions and schedules share the base fields; a data set with a `tid`
/// holds transactions, any other one schedules.
bool HoldsTransactions(const TDataSet& dataSet)
{
    // A transaction data set must therefore include tid among its fields, or it is read and
    // written as a schedule.
    return dataSet.FieldIndex(TransactionColumns::tid) >= 0;
}

QString KeyFieldName(const TDataSet& dataSet)
{
    return HoldsTransactions(dataSet) ? TransactionColumns::tid : ScheduleColumns::atid;
}

QString DateFieldName(const TDataSet& dataSet)
{
    return HoldsTransactions(dataSet) ? TransactionColumns::tdate : ScheduleColumns::tnext;
}

/// Hands every base field of `record` to `put` (field name, value), the
/// category name too when `withName` is set. The one list of what a row gets.
template <typename Put>
void PutBaseValues(const TCategoryStore& categories, const TBaseTransaction& record, const QString& dateField,
                   bool withName, Put&& put)
{
    // The order of these calls is the order in which a row's values are handed on.
    put(dateField, record.date);
    put(TransactionColumns::inflow, record.inflow);
    put(TransactionColumns::outflow, record.outflow);
    put(TransactionColumns::catid, record.catid);
    put(TransactionColumns::notes, record.notes);
    put(TransactionColumns::typeId, record.typeId);
    // The name is looked up by catid, for targets that carry the joined category name column.
    if (withName)
        put(CategoryColumns::name, categories.CategoryName(0, record.catid));
}

template <typename Put>
void PutTransactionValues(const TCategoryStore& categories, const TTransaction& record, bool withName, Put&& put)
{
    PutBaseValues(categories, record, TransactionColumns::tdate, withName, put);
    put(TransactionColumns::atid, record.atid);
    put(TransactionColumns::reference, record.reference);
}

/// The bound values of a row of table `transactions`, money in its stored form.
TDbParams TransactionParams(const TTransaction& record)
{
    // Amounts go in their stored form, while data set rows hold them as amounts. tid is not bound:
    // the UPDATE puts it into its WHERE, and the INSERT leaves it to the database.
    return {{TransactionColumns::tdate, record.date},
            {TransactionColumns::inflow, Amounts::ToStored(record.inflow)},
            {TransactionColumns::outflow, Amounts::ToStored(record.outflow)},
            {TransactionColumns::catid, record.catid},
            {TransactionColumns::typeId, record.typeId},
            {TransactionColumns::atid, record.atid},
            {TransactionColumns::notes, record.notes},
            {TransactionColumns::reference, record.reference}};
}

} // namespace

TTransactionStore::TTransactionStore(TBudgetConnection& connection, const TPeriod& period,
                                     const TCategoryStore& categories)
    : m_connection(connection), m_period(period), m_categories(categories)
{
    quTransactions.SetConnection(&connection.dbConnection);
    // Rows carry the joined category name and come in date order; the bounds give a start day
    // included and an end day excluded.
    quTransactions.SetSQL(
        QStringLiteral("select t.*, c.name from transactions t left join categories c on c.catid=t.catid "
                       "where tdate >= :from_date and tdate < :to_date\r\norder by tdate"));

    tmTransactions.AddField(TransactionColumns::tid, TFieldType::Integer).Visible = false;
    TField& tdate = tmTransactions.AddField(TransactionColumns::tdate, TFieldType::Date);
    tdate.DisplayLabel = QCoreApplication::translate("TTransactionStore", "Date");
    tdate.DisplayWidth = 10;
    TField& name = tmTransactions.AddField(CategoryColumns::name, TFieldType::Text);
    name.DisplayLabel = QCoreApplication::translate("TTransactionStore", "Category");
    name.Size = 31;
    name.DisplayWidth = 15;
    // The category name is shown through CategoryLabels::Shown, not as stored.
    name.OnGetText = [](const TDataSet& dataSet, int record) {
        return CategoryLabels::Shown(dataSet.RecordValue(record, CategoryColumns::name).toString());
    };
    TField& notes = tmTransactions.AddField(TransactionColumns::notes, TFieldType::Text);
    notes.DisplayLabel = QCoreApplication::translate("TTransactionStore", "Notes");
    notes.Size = 50;
    notes.DisplayWidth = 20;
    FieldSetup::AddMoneyField(tmTransactions, TransactionColumns::inflow,
                              QCoreApplication::translate("TTransactionStore", "In"))
        .DisplayWidth = 10;
    FieldSetup::AddMoneyField(tmTransactions, TransactionColumns::outflow,
                              QCoreApplication::translate("TTransactionStore", "Out"))
        .DisplayWidth = 10;
    FieldSetup::AddHiddenField(tmTransactions, TransactionColumns::atid, TFieldType::Integer);
    FieldSetup::AddHiddenField(tmTransactions, TransactionColumns::catid, TFieldType::Integer);
    TField& typeId = tmTransactions.AddField(TransactionColumns::typeId, TFieldType::Integer);
    typeId.Visible = false;
    typeId.OnGetText = [](const TDataSet& dataSet, int record) {
        return TransactionType::TypeText(dataSet.RecordValue(record, TransactionColumns::typeId));
    };
    TField& reference = tmTransactions.AddField(TransactionColumns::reference, TFieldType::Text);
    reference.Visible = false;
    reference.Size = 51;
    m_search.Attach(tmTransactions, CategoryColumns::name, TransactionColumns::notes);

    // The period query declares the month table's fields, in its order and
    // types, so that the month table can take its rows as they are.
    for (int f = 0; f < tmTransactions.FieldCount(); ++f)
        quTransactions.AddField(tmTransactions.Field(f).FieldName, tmTransactions.Field(f).DataType);

    // Closing leaves no rows of the file that was open shown or kept.
    connection.OnClosing([this] {
        quTransactions.Close();
        tmTransactions.ClearRecords();
    });
}

void TTransactionStore::LoadMonthTransactions(int tid)
{
    if (!m_connection.IsConnected())
        return;
    // PeriodEnd is already the day after the last day, matching `tdate < :to_date`.
    TPeriod::SetQueryPeriod(quTransactions, m_period.PeriodStart(), m_period.PeriodEnd());
    // The table is filled again even when the bounds did not change.
    FillMonthTable(tid);
}

void TTransactionStore::FillMonthTable(int tid)
{
    if (!m_connection.IsConnected())
        return;
    const TDataSet::TControlsDisabled queryDisabled(quTransactions);
    // Requery when the query is already open, Open when it is not.
    if (quTransactions.Active())
        quTransactions.Requery();
    else
        quTransactions.Open();

    const TDataSet::TControlsDisabled tableDisabled(tmTransactions);
    // With tid 0 the current row's tid is taken before its records are replaced: if the cursor was
    // on tid 42, it goes back to 42 afterwards.
    if (tid == 0 && !tmTransactions.IsEmpty())
        tid = static_cast<int>(tmTransactions.AsInteger(TransactionColumns::tid));

    // The query's fields begin with the month table's, in its order and types
    // (see SetupTransactionComponents), and it has no sort or filter: the month
    // table takes its records over as they are, in date order. The query stays
    // open without rows; nothing else reads it.
    tmTransactions.TakeRecords(quTransactions);

    // The data set keeps its sort when its records change; sort again only when another one was set on it meanwhile.
    if (!m_sortFields.isEmpty() &&
        (tmTransactions.SortFields() != m_sortFields || tmTransactions.SortDescending() != m_sortDescending))
        tmTransactions.Sort(m_sortFields, m_sortDescending);
    // A zero or negative tid leaves the cursor where the refill put it.
    if (tid > 0)
        tmTransactions.Locate(TransactionColumns::tid, tid);
}

bool TTransactionStore::ReadTransaction(TTransaction& record, const TDataSet* dataSet) const
{
    // A null data set means the month table.
    const TDataSet& source = dataSet ? *dataSet : tmTransactions;
    if (!ReadBaseTransaction(record, &source))
        return false;
    record.atid = static_cast<int>(source.AsInteger(TransactionColumns::atid));
    record.reference = source.AsString(TransactionColumns::reference);
    return true;
}

bool TTransactionStore::ReadBaseTransaction(TBaseTransaction& record, const TDataSet* dataSet) const
{
    const TDataSet& source = dataSet ? *dataSet : tmTransactions;
    // Without a current row nothing is read, and `record` keeps its values.
    if (source.RecNo() < 0)
        return false;
    // The key is tid for transactions and atid for schedules, so the same reader serves both.
    record.id = static_cast<int>(source.AsInteger(KeyFieldName(source)));
    record.date = source.AsDate(DateFieldName(source));
    record.typeId = static_cast<int>(source.AsInteger(TransactionColumns::typeId));
    // Only the amount the kind uses is read; a null amount of an old file reads as 0.
    record.inflow = 0;
    record.outflow = 0;
    // An Expense row whose stored inflow is 5 reads inflow 0; a kind not listed reads both amounts
    // as 0.
    switch (record.typeId) {
    case TransactionType::Expense:
        record.outflow = source.AsFloat(TransactionColumns::outflow);
        break;
    case TransactionType::Income:
    case TransactionType::Refund:
        record.inflow = source.AsFloat(TransactionColumns::inflow);
        break;
    default:
        break;
    }
    record.catid = static_cast<int>(source.AsInteger(TransactionColumns::catid));
    record.notes = source.AsString(TransactionColumns::notes);
    return true;
}

bool TTransactionStore::WriteTransactionFields(const TTransaction& record, TDataSet* dataSet, bool withName) const
{
    // This base write returns false on a null data set, so the data set is dereferenced below only
    // when it is not null.
    if (!WriteBaseTransactionFields(record, dataSet, withName))
        return false;
    dataSet->SetValue(TransactionColumns::atid, record.atid);
    dataSet->SetValue(TransactionColumns::reference, record.reference);
    return true;
}

bool TTransactionStore::WriteBaseTransactionFields(const TBaseTransaction& record, TDataSet* dataSet,
                                                   bool withName) const
{
    if (!dataSet)
        return false;
    // The date goes to tdate for transactions and to tnext for schedules.
    PutBaseValues(m_categories, record, DateFieldName(*dataSet), withName,
                  [dataSet](const QString& field, const QVariant& value) { dataSet->SetValue(field, value); });
    return true;
}

void TTransactionStore::FillTransaction(TTransaction& record, int typeId, const QString& notes, double amount,
                                        int categoryIndex, const QDate& date) const
{
    record.date = date;
    record.typeId = typeId;
    // The category is picked by its index within the categories of `typeId`.
    record.catid = m_categories.CategoryIdAt(typeId, categoryIndex);
    record.inflow = 0;
    record.outflow = 0;
    // Income and Refund keep their amount in inflow, every other kind in outflow, the other side
    // 0: the same split ReadBaseTransaction reads back.
    if (typeId == TransactionType::Income || typeId == TransactionType::Refund)
        record.inflow = amount;
    else
        record.outflow = amount;
    record.notes = notes;
}

bool TTransactionStore::AddTransaction(TTransaction& record)
{
    if (!m_connection.IsConnected())
        return false;
    Amounts::CheckAmounts(record);
    // The row is inserted first, so that the id the database gave is in `record` (and seen by the
    // caller) before the month table gets the row.
    record.id = InsertTransactionRow(record);
    AppendMonthRow(record);
    return true;
}

void TTransactionStore::AppendMonthRow(const TTransaction& record)
{
    // The month-table row gets all its values at once: a blank row appended
    // first would be sorted to the top, or hidden by an active search.
    QVector<QVariant> values(tmTransactions.FieldCount());
    // Fields the month table lacks are skipped; values sit at the table's field positions.
    auto put = [this, &values](const QString& field, const QVariant& value) {
        const int index = tmTransactions.FieldIndex(field);
        if (index >= 0)
            values[index] = value;
    };
    // tid is not among the values PutTransactionValues hands on, so it is put first on its own.
    put(TransactionColumns::tid, record.id);
    PutTransactionValues(m_categories, record, true, put);
    tmTransactions.AppendRecord(values);
    m_connection.SetModified(true);
    SetLastChange(record.id, record.catid);
}

int TTransactionStore::InsertTransactionRow(const TTransaction& record)
{
    if (!m_connection.IsConnected())
        return 0;
    Amounts::CheckAmounts(record);
    m_connection.dbConnection.Execute(
        QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes, "
                       "reference) VALUES (:tdate, :inflow, :outflow, :catid, :typeid, :atid, :notes, "
                       ":reference)"),
        TransactionParams(record));
    // The new row's key, narrowed to int.
    return static_cast<int>(m_connection.dbConnection.LastInsertId());
}

bool TTransactionStore::UpdateTransaction(TTransaction& record, TDataSet* dataSet)
{
    if (!m_connection.IsConnected() || !dataSet)
        return false;
    Amounts::CheckAmounts(record);
    // No data set writes back by itself, so the database row is written for
    // every one of them; the data set's row is then brought up to date in memory.
    UpdateTransactionRow(record);
    // Only the month table gets the category name, as it carries the joined name column.
    WriteTransactionFields(record, dataSet, dataSet == &tmTransactions);
    m_connection.SetModified(true);
    SetLastChange(record.id, record.catid);
    return true;
}

void TTransactionStore::UpdateTransactionRow(const TTransaction& record)
{
    // A record with no positive id is not yet a database row; nothing is written.
    if (!m_connection.IsConnected() || record.id <= 0)
        return;
    Amounts::CheckAmounts(record);
    // The id is put into the statement as a number; all other values are bound.
    m_connection.dbConnection.Execute(
        QStringLiteral("UPDATE transactions SET tdate=:tdate, inflow=:inflow, outflow=:outflow, "
                       "catid=:catid, typeid=:typeid, atid=:atid, notes=:notes, reference=:reference "
                       "WHERE tid=%1")
            .arg(record.id),
        TransactionParams(record));
}

void TTransactionStore::DeleteTransaction(int tid)
{
    if (!m_connection.IsConnected())
        return;
    // The month table is not changed here; it shows the row until it is filled again.
    m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM transactions where tid=%1").arg(tid));
    // After a delete the last change names no transaction (0) and catid -1.
    SetLastChange(0, -1);
    m_connection.SetModified(true);
}

void TTransactionStore::DeleteTransactions(const QList<int>& tids)
{
    if (!m_connection.IsConnected() || tids.isEmpty())
        return;
    // One action: all of the rows go, or none of them.
    TDbTransaction transaction(m_connection.dbConnection);
    for (int tid : tids)
        m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM transactions where tid=%1").arg(tid));
    // Commit is reached only after every delete has run; the last change and the modified flag are
    // set only after it.
    transaction.commit();
    SetLastChange(0, -1);
    m_connection.SetModified(true);
}

void TTransactionStore::SetTransactionCategory(int tid, int catid)
{
    if (!m_connection.IsConnected())
        return;
    // Only catid changes; the last change is not recorded here.
    m_connection.dbConnection.Execute(QStringLiteral("UPDATE transactions SET catid=:catid where tid=:tid"),
                                      {{TransactionColumns::catid, catid}, {TransactionColumns::tid, tid}});
    m_connection.SetModified(true);
}

void TTransactionStore::SetTransactionsCategory(const QList<int>& tids, int catid)
{
    if (!m_connection.IsConnected() || tids.isEmpty())
        return;
    // One action: every transaction moves, or none does.
    TDbTransaction transaction(m_connection.dbConnection);
    for (int tid : tids)
        m_connection.dbConnection.Execute(QStringLiteral("UPDATE transactions SET catid=:catid where tid=:tid"),
                                          {{TransactionColumns::catid, catid}, {TransactionColumns::tid, tid}});
    // Commit is reached only after every update has run.
    transaction.commit();
    m_connection.SetModified(true);
}

bool TTransactionStore::EditTransactionDialog(TTransaction& record)
{
    // Without an editor among the dialogs this gives false, as if the user had not confirmed.
    auto* editor = m_connection.Dialogs().Find<TTransactionEditorDialog>();
    return editor && editor->EditTransaction(record);
}

// The caller owns the query; nullptr without a connection. catid 0 lists rows with catid 0 or
// null, a positive catid that category only, and a negative one every category.
std::unique_ptr<TQuery> TTransactionStore::OpenTransactionList(int catid, const QDate& from, const QDate& to)
{
    if (!m_connection.IsConnected())
        return nullptr;
    QString sql = QStringLiteral("select t.*, c.name from transactions t left join categories c on c.catid=t.catid "
                                 "where tdate>=:from_date and tdate<:to_date");
    if (catid == 0)
        sql += QStringLiteral(" and (t.catid=0 or t.catid is null)");
    else if (catid > 0)
        sql += QStringLiteral(" and t.catid=:catid");
    sql += QStringLiteral(" order by t.tdate");

    auto query = std::make_unique<TQuery>(&m_connection.dbConnection, sql);
    if (catid > 0)
        query->SetParam(TransactionColumns::catid, catid);
    query->SetParam(QStringLiteral("from_date"), from);
    // `to` is included: the bound is the day after it, so a range ending on the 31st takes rows
    // dated before the 1st of the next month.
    query->SetParam(QStringLiteral("to_date"), to.addDays(1));
    query->Open();
    // Fields are looked up after Open, as this query declares none of its own; any one that is
    // missing is skipped.
    for (const QString& name : {TransactionColumns::inflow, TransactionColumns::outflow}) {
        if (TField* field = query->FindField(name))
            field->DisplayFormat = DisplayFormat::MoneyFormat;
    }
    if (TField* name = query->FindField(CategoryColumns::name)) {
        name->OnGetText = [](const TDataSet& dataSet, int record) {
            return CategoryLabels::Shown(dataSet.RecordValue(record, CategoryColumns::name).toString());
        };
    }
    return query;
}

void TTransactionStore::LocateTransactionDate(const QDate& date)
{
    if (!m_connection.IsConnected())
        return;
    // Locate compares dates as days and stays put when no row matches.
    const TDataSet::TControlsDisabled disabled(tmTransactions);
    // Controls stay disabled only while the cursor moves; the guard ends with the method.
    tmTransactions.Locate(TransactionColumns::tdate, date);
}

void TTransactionStore::SortTransactions(const QString& fieldNames, bool descending)
{
    // Remembered so that FillMonthTable can sort again if another sort is set on the table
    // meanwhile.
    m_sortFields = fieldNames;
    m_sortDescending = descending;
    tmTransactions.Sort(fieldNames, descending);
}

void TTransactionStore::ResetSort()
{
    // Only forgets the sort; the table keeps the order it has.
    m_sortFields.clear();
    m_sortDescending = false;
}

// Moves the cursor of `dataSet` to the next row, or to the previous one on the last row, and gives
// that row's key. With three rows and the cursor on the last (index 2) it moves to index 1. With
// one row the cursor stays and its own key comes back; an empty set or no current row gives 0.
int TTransactionStore::NeighbourKey(TDataSet& dataSet, const QString& fieldName)
{
    if (dataSet.IsEmpty() || dataSet.RecNo() < 0)
        return 0;
    const int row = dataSet.RecNo();
    if (row + 1 < dataSet.RecordCount())
        dataSet.SetRecNo(row + 1);
    else if (row > 0)
        dataSet.SetRecNo(row - 1);
    return static_cast<int>(dataSet.AsInteger(fieldName));
}

void TTransactionStore::SetLastChange(int tid, int catid)
{
    m_lastChangedTid = tid;
    m_lastChangedCatid = catid;
}
