/*
 * Keeps recurring schedules in the table schedule and turns them into transactions. tbSchedule is
 * the plain table walked when due occurrences are expanded. quSchedule is the Recurring page's
 * list, joined with category names, and the constructor sets up its fields and display texts. Due
 * occurrences are handed to a sink. Approving one stores its transaction and moves the schedule on
 * in one database transaction, while skipping one only moves the schedule on. Edits write the row
 * by SQL and then run the list again, and ComputeExpectedTotals sums the period's occurrences from
 * the list's stored records.
 */
#include "TScheduleStore.h"

#include "Amounts.h"
#include "BudgetColumns.h"
#include "CategoryLabels.h"
#include "DisplayFormat.h"
#include "FieldSetup.h"
#include "ScheduleRules.h"
#include "StoredValues.h"
#include "TBudgetConnection.h"
#include "TDbTransaction.h"
#include "TPeriod.h"
#include "TTotals.h"
#include "TTransactionStore.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <utility>

namespace {

using namespace ScheduleRules;

/// The bound values of a row of table `schedule`, money in its stored form.
TDbParams ScheduleParams(const TSchedule& record)
{
    // The key atid is not among these values: an update puts it into the statement text, and an
    // insert lets the database assign it. Hold is stored as 1 or 0.
    return {{ScheduleColumns::tnext, StoredValues::DateToStored(record.date)},
            {ScheduleColumns::tend, StoredValues::DateToStored(record.tend)},
            {ScheduleColumns::stype, record.stype},
            {ScheduleColumns::inflow, Amounts::ToStored(record.inflow)},
            {ScheduleColumns::outflow, Amounts::ToStored(record.outflow)},
            {ScheduleColumns::catid, record.catid},
            {ScheduleColumns::typeId, record.typeId},
            {ScheduleColumns::notes, record.notes},
            {ScheduleColumns::hold, record.hold ? 1 : 0},
            {ScheduleColumns::tstart, StoredValues::DateToStored(record.start)}};
}

/// Holds the schedule table's display updates for the span of an expansion
/// run over the stored rows, and closes the table when the run ends, also by
/// an exception.
class TScheduleTableRun
{
public:
    // Closing and reopening makes the run read the table's rows as stored now, not a copy opened
    // earlier.
    explicit TScheduleTableRun(TQuery& table) : m_table(table)
    {
        m_table.Close();
        m_table.Open();
        m_table.DisableControls();
    }
    ~TScheduleTableRun()
    {
        m_table.EnableControls();
        m_table.Close();
    }
    TScheduleTableRun(const TScheduleTableRun&) = delete;
    TScheduleTableRun& operator=(const TScheduleTableRun&) = delete;

private:
    TQuery& m_table;
};

} // namespace

// tbSchedule reads bare rows for expansion, and quSchedule adds each category's name for the list.
// Both use the budget's connection.
TScheduleStore::TScheduleStore(TBudgetConnection& connection, const TPeriod& period, TTransactionStore& transactions)
    : m_connection(connection), m_period(period), m_transactions(transactions)
{
    tbSchedule.SetConnection(&connection.dbConnection);
    tbSchedule.SetSQL(QStringLiteral("select * from schedule"));
    quSchedule.SetConnection(&connection.dbConnection);
    quSchedule.SetSQL(QStringLiteral("select s.*, c.name from schedule s left join categories c on c.catid=s.catid"));

    // The visible fields come in the order of the Recurring page's columns.
    TField& hold = quSchedule.AddField(ScheduleColumns::hold, TFieldType::Integer);
    hold.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Hold");
    // A hold value above zero shows as a check mark, and any other value shows as blank.
    hold.OnGetText = [](const TDataSet& dataSet, int record) {
        return dataSet.RecordValue(record, ScheduleColumns::hold).toLongLong() > 0 ? QStringLiteral("\u2713")
                                                                                   : QString();
    };
    TField& typeId = quSchedule.AddField(ScheduleColumns::typeId, TFieldType::Integer);
    typeId.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Type");
    typeId.OnGetText = [](const TDataSet& dataSet, int record) {
        return TransactionType::TypeText(dataSet.RecordValue(record, ScheduleColumns::typeId));
    };
    TField& name = quSchedule.AddField(CategoryColumns::name, TFieldType::Text);
    name.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Category");
    name.Size = 31;
    // A row with no positive atid shows no category.
    name.OnGetText = [](const TDataSet& dataSet, int record) {
        if (dataSet.RecordValue(record, ScheduleColumns::atid).toLongLong() <= 0)
            return QString();
        return CategoryLabels::Shown(dataSet.RecordValue(record, CategoryColumns::name).toString());
    };
    TField& stype = quSchedule.AddField(ScheduleColumns::stype, TFieldType::Integer);
    stype.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Schedule");
    // This captures this because the kind names are loaded when the connection opens. Until then
    // ScheduleKindName gives an empty text. A negative kind shows blank, and a stored kind outside
    // the list shows as "Type #n".
    stype.OnGetText = [this](const TDataSet& dataSet, int record) {
        const qint64 atid = dataSet.RecordValue(record, ScheduleColumns::atid).toLongLong();
        const int kind = static_cast<int>(dataSet.RecordValue(record, ScheduleColumns::stype).toLongLong());
        if (atid <= 0 || kind < 0)
            return QString();
        if (ScheduleKindIndex(kind) < 0)
            return QCoreApplication::translate("TScheduleStore", "Type #%1").arg(kind);
        return ScheduleKindName(kind);
    };
    TField& tnext = quSchedule.AddField(ScheduleColumns::tnext, TFieldType::Date);
    tnext.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Next Date");
    // No next date is shown for a "Random" schedule or for one whose end date is before its next
    // date.
    tnext.OnGetText = [](const TDataSet& dataSet, int record) {
        const QDate next = dataSet.RecordValue(record, ScheduleColumns::tnext).toDate();
        const QDate end = dataSet.RecordValue(record, ScheduleColumns::tend).toDate();
        const int kind = static_cast<int>(dataSet.RecordValue(record, ScheduleColumns::stype).toLongLong());
        if (kind == ScheduleKind::Random || HasEnded(next, end))
            return QString();
        return DisplayFormat::ShortDate(next);
    };
    TField& tend = quSchedule.AddField(ScheduleColumns::tend, TFieldType::Date);
    tend.DisplayLabel = QCoreApplication::translate("TScheduleStore", "End Date");
    tend.OnGetText = [](const TDataSet& dataSet, int record) {
        return DisplayFormat::ShortDate(dataSet.RecordValue(record, ScheduleColumns::tend).toDate());
    };
    FieldSetup::AddMoneyField(quSchedule, ScheduleColumns::inflow, QCoreApplication::translate("TScheduleStore", "In"));
    FieldSetup::AddMoneyField(quSchedule, ScheduleColumns::outflow,
                              QCoreApplication::translate("TScheduleStore", "Out"));
    TField& notes = quSchedule.AddField(ScheduleColumns::notes, TFieldType::Text);
    notes.DisplayLabel = QCoreApplication::translate("TScheduleStore", "Notes");
    notes.Size = 50;
    FieldSetup::AddHiddenField(quSchedule, ScheduleColumns::atid, TFieldType::Integer);
    FieldSetup::AddHiddenField(quSchedule, ScheduleColumns::catid, TFieldType::Integer);
    FieldSetup::AddHiddenField(quSchedule, ScheduleColumns::tstart, TFieldType::Date);
    // The search is attached to the category name and the notes.
    m_search.Attach(quSchedule, CategoryColumns::name, ScheduleColumns::notes);

    // The names are loaded again on every open of the connection.
    connection.OnOpened([this] { LoadScheduleKindNames(); });
    // Both queries are closed before the connection goes, so neither one holds rows of a closed
    // budget.
    connection.OnClosing([this] {
        tbSchedule.Close();
        quSchedule.Close();
    });
}

void TScheduleStore::LoadScheduleKindNames()
{
    ScheduleKindNames = ScheduleRules::ScheduleKindNames();
}

QString TScheduleStore::ScheduleKindName(int stype) const
{
    return ScheduleKindNames.value(ScheduleKindIndex(stype));
}

// Due occurrences ------------------------------------------------------------

int TScheduleStore::CollectDueOccurrences(int atid, const TOccurrenceSink& sink)
{
    // A negative key names no schedule; taken as "one schedule" it would expand the first row.
    if (!m_connection.IsConnected() || atid < 0)
        return 0;
    // The run reopens tbSchedule for this walk and closes it on every return below.
    const TScheduleTableRun run(tbSchedule);
    tbSchedule.First();
    // atid 0 walks every schedule from the first row. A positive atid starts at that row and
    // returns 0 when it is not found.
    if (atid > 0 && !tbSchedule.Locate(ScheduleColumns::atid, atid))
        return 0;
    int count = 0;
    for (; !tbSchedule.Eof(); tbSchedule.Next()) {
        count += ProcessSchedule(tbSchedule, static_cast<int>(tbSchedule.AsInteger(ScheduleColumns::atid)), sink);
        // With a single schedule the walk stops after its row.
        if (atid != 0)
            break;
    }
    return count;
}

int TScheduleStore::ProcessSchedule(TDataSet& table, int atid, const TOccurrenceSink& sink)
{
    // The table may already stand on the row: a caller that has positioned it saves the Locate.
    // Returns 0 when no row has this atid.
    if ((table.RecNo() < 0 || table.AsInteger(ScheduleColumns::atid) != atid) &&
        !table.Locate(ScheduleColumns::atid, atid))
        return 0;
    TSchedule schedule;
    // Held and "Random" schedules produce nothing here. Held ones move on only through
    // StoreAndProcessOnce.
    if (!ReadSchedule(schedule, &table) || schedule.stype == ScheduleKind::Random || schedule.hold)
        return 0;

    const QDate today = m_period.Today();
    const QDate start = SeriesStart(schedule.stype, schedule.date, schedule.start);
    int count = 0;
    // A schedule without a next date has nothing due.
    QDate day = schedule.date;
    // Example: a monthly schedule on 31 January, with today 15 March, gives 31 January and then 28
    // February (a month end stays a month end). The next day, 31 March, is after today, so the
    // count is 2.
    while (day.isValid() && day <= today && (!schedule.tend.isValid() || day <= schedule.tend)) {
        const QDate next = NextScheduleDate(schedule.stype, day, start);
        // The next day is worked out before the occurrence is handed over. A kind that gives no
        // next day therefore yields no occurrence at all.
        if (!next.isValid())
            break;
        // Each occurrence is a new transaction, dated on its own day and carrying the series
        // start, and ownership passes to the sink.
        auto occurrence = std::make_unique<TTransaction>();
        ScheduleToTransaction(schedule, *occurrence);
        occurrence->date = day;
        occurrence->stype = schedule.stype;
        occurrence->seriesStart = start;
        sink(std::move(occurrence));
        ++count;
        // A rule that gives no later day yields one occurrence, not an endless run.
        if (next <= day)
            break;
        day = next;
    }
    return count;
}

void TScheduleStore::ApproveOccurrence(TTransaction& occurrence)
{
    if (!m_connection.IsConnected())
        return;
    Amounts::CheckAmounts(occurrence);
    // The transaction and the schedule's move are stored together or not at
    // all: a schedule moved without its transaction loses it, one left behind
    // offers it a second time.
    TDbTransaction transaction(m_connection.dbConnection);
    // The transaction row is inserted first. The schedule then moves on from the occurrence's day,
    // not from the stored next date.
    const int tid = m_transactions.InsertTransactionRow(occurrence);
    MoveScheduleOn(occurrence.atid, occurrence.stype, occurrence.date);
    transaction.commit();
    // The new id and the month's list are set only after the commit, so a failed store adds
    // nothing to the list.
    occurrence.id = tid;
    m_transactions.AppendMonthRow(occurrence);
}

void TScheduleStore::SkipOccurrence(const TTransaction& occurrence)
{
    if (!m_connection.IsConnected())
        return;
    // One conditional statement: the schedule moves or stays as it was.
    MoveScheduleOn(occurrence.atid, occurrence.stype, occurrence.date);
}

void TScheduleStore::MoveScheduleOn(int atid, int stype, const QDate& date)
{
    // A row that is no longer there leaves nothing to move.
    const std::unique_ptr<TQuery> row = m_connection.OpenRowByKey(ScheduleColumns::Table, ScheduleColumns::atid, atid);
    if (row->IsEmpty())
        return;
    // The start comes from the stored next date and start, so a "Semi-Monthly" schedule keeps its
    // two days. Example of the tnext guard below: approve 28 February first and the next date
    // becomes 31 March; then approve 31 January and the computed 28 February is not later, so the
    // row stays.
    const QDate start = SeriesStart(stype, row->AsDate(ScheduleColumns::tnext), row->AsDate(ScheduleColumns::tstart));
    const QDate next = NextScheduleDate(stype, date, start);
    if (!next.isValid())
        return;
    // "tnext<" keeps a schedule's next date from ever moving back. The start
    // is kept with it, so that an older schedule keeps the days it has now.
    m_connection.dbConnection.Execute(
        QStringLiteral("UPDATE schedule set tnext=:tnext, tstart=:tstart where atid=%1 and tnext<:tnext").arg(atid),
        {{ScheduleColumns::tnext, next}, {ScheduleColumns::tstart, StoredValues::DateToStored(start)}});
}

// Schedule rows --------------------------------------------------------------

bool TScheduleStore::ReadSchedule(TSchedule& record, const TDataSet* dataSet) const
{
    // With no data set given, the list's current row is read.
    const TDataSet& source = dataSet ? *dataSet : quSchedule;
    if (!m_transactions.ReadBaseTransaction(record, &source))
        return false;
    record.stype = static_cast<int>(source.AsInteger(ScheduleColumns::stype));
    record.hold = source.AsInteger(ScheduleColumns::hold) > 0;
    record.tend = source.AsDate(ScheduleColumns::tend);
    record.start = source.AsDate(ScheduleColumns::tstart);
    return true;
}

bool TScheduleStore::WriteScheduleFields(const TSchedule& record, TDataSet& dataSet) const
{
    if (!m_transactions.WriteBaseTransactionFields(record, &dataSet, false))
        return false;
    dataSet.SetValue(ScheduleColumns::stype, record.stype);
    dataSet.SetValue(ScheduleColumns::hold, record.hold ? 1 : 0);
    // An invalid date is written as a null value, not as an invalid date.
    dataSet.SetValue(ScheduleColumns::tend, record.tend.isValid() ? QVariant(record.tend) : QVariant());
    dataSet.SetValue(ScheduleColumns::tstart, record.start.isValid() ? QVariant(record.start) : QVariant());
    return true;
}

bool TScheduleStore::InsertSchedule(TSchedule& record)
{
    if (!m_connection.IsConnected())
        return false;
    // A zero id sends WriteScheduleRow down the insert path, which then sets id to the new key.
    record.id = 0;
    WriteScheduleRow(record);
    m_connection.SetModified(true);
    // The list is run again rather than patched, so the row gets its category
    // name, its place in the sort and the search filter's verdict as stored.
    if (quSchedule.Active())
        ReloadSchedules(record.id);
    return true;
}

bool TScheduleStore::UpdateSchedule(const TSchedule& record)
{
    if (!m_connection.IsConnected() || record.id <= 0)
        return false;
    // WriteScheduleRow takes a record it may change, so it gets a copy and the caller's record
    // stays as passed.
    TSchedule stored = record;
    WriteScheduleRow(stored);
    m_connection.SetModified(true);
    if (quSchedule.Active())
        ReloadSchedules(record.id);
    return true;
}

void TScheduleStore::WriteScheduleRow(TSchedule& record)
{
    Amounts::CheckAmounts(record);
    // A record with no positive id is inserted and takes the key the database gave it. Any other
    // record updates its row by that key.
    if (record.id <= 0) {
        m_connection.dbConnection.Execute(
            QStringLiteral(
                "INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold, tstart) "
                "VALUES (:tnext, :tend, :stype, :inflow, :outflow, :catid, :typeid, :notes, :hold, "
                ":tstart)"),
            ScheduleParams(record));
        record.id = static_cast<int>(m_connection.dbConnection.LastInsertId());
        return;
    }
    m_connection.dbConnection.Execute(
        QStringLiteral("UPDATE schedule SET tnext=:tnext, tend=:tend, stype=:stype, inflow=:inflow, "
                       "outflow=:outflow, catid=:catid, typeid=:typeid, notes=:notes, hold=:hold, tstart=:tstart "
                       "WHERE atid=%1")
            .arg(record.id),
        ScheduleParams(record));
}

TTransaction TScheduleStore::StoreAndProcessOnce(TSchedule& schedule)
{
    TTransaction occurrence;
    if (!m_connection.IsConnected())
        return occurrence;
    // The occurrence is taken before the schedule moves on, so it is dated on the schedule's
    // current day.
    ScheduleToTransaction(schedule, occurrence);
    Amounts::CheckAmounts(occurrence);
    TSchedule stored = schedule;
    // A held schedule moves on by exactly this one occurrence; a "Random" one
    // keeps the day it was processed on.
    if (stored.hold && stored.stype != ScheduleKind::Random && (!stored.tend.isValid() || stored.date <= stored.tend)) {
        stored.start = SeriesStart(stored.stype, stored.date, stored.start);
        const QDate next = NextScheduleDate(stored.stype, stored.date, stored.start);
        if (next.isValid() && next > stored.date)
            stored.date = next;
    }
    // The schedule and its transaction are one change: a schedule moved on
    // without its transaction would lose that occurrence.
    TDbTransaction transaction(m_connection.dbConnection);
    WriteScheduleRow(stored);
    // The schedule's id is only known once it is written, since a new schedule gets its key on
    // insert.
    occurrence.atid = stored.id;
    occurrence.stype = stored.stype;
    const int tid = m_transactions.InsertTransactionRow(occurrence);
    transaction.commit();
    // The caller's schedule takes the stored state only after the commit succeeds.
    schedule = stored;
    occurrence.id = tid;
    m_transactions.AppendMonthRow(occurrence);
    if (quSchedule.Active())
        ReloadSchedules(schedule.id);
    return occurrence;
}

void TScheduleStore::ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction)
{
    // Only the schedule's own fields are copied. The kind and series start are set by each caller.
    transaction.date = schedule.date;
    transaction.atid = schedule.id;
    transaction.typeId = schedule.typeId;
    transaction.inflow = schedule.inflow;
    transaction.outflow = schedule.outflow;
    transaction.catid = schedule.catid;
    transaction.notes = schedule.notes;
}

void TScheduleStore::NewScheduleFrom(const TTransaction& source, TSchedule& schedule)
{
    // A new schedule starts as "Random", not held and with no end date. Its id and start are left
    // as they were.
    schedule.date = source.date;
    schedule.tend = QDate();
    schedule.typeId = source.typeId;
    schedule.inflow = source.inflow;
    schedule.outflow = source.outflow;
    schedule.catid = source.catid;
    schedule.notes = source.notes;
    schedule.hold = false;
    schedule.stype = ScheduleKind::Random;
}

void TScheduleStore::FillSchedule(TSchedule& schedule, int typeId, bool hold, const QString& notes, double amount,
                                  int catid, int stype, const QDate& tend, const QDate& date)
{
    // The id and series start are left as they were.
    schedule.date = date;
    schedule.tend = tend;
    schedule.typeId = typeId;
    schedule.stype = stype;
    schedule.catid = catid;
    schedule.SetAmount(amount);
    schedule.notes = notes;
    schedule.hold = hold;
}

void TScheduleStore::ReloadSchedules(int atid)
{
    if (!m_connection.IsConnected())
        return;
    // Display updates stay off for the whole reload, so bound controls see only its result.
    const TDataSet::TControlsDisabled disabled(quSchedule);
    // A list that was closed is just opened, with no row to return to.
    if (!quSchedule.Active()) {
        quSchedule.Open();
        return;
    }
    // atid 0 means "stay on the current row", so the key is taken before the requery.
    if (atid == 0 && !quSchedule.IsEmpty())
        atid = static_cast<int>(quSchedule.AsInteger(ScheduleColumns::atid));
    quSchedule.Requery();
    // A negative atid skips the Locate, and the requery leaves its own current row.
    if (atid >= 0)
        quSchedule.Locate(ScheduleColumns::atid, atid);
}

void TScheduleStore::DeleteSchedule(int atid)
{
    if (!m_connection.IsConnected())
        return;
    // The key is put into the statement as an integer.
    m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM schedule where atid=%1").arg(atid));
    m_connection.SetModified(true);
}

void TScheduleStore::DeleteSchedules(const QList<int>& atids)
{
    if (!m_connection.IsConnected() || atids.isEmpty())
        return;
    // One action: all of the rows go, or none of them.
    TDbTransaction transaction(m_connection.dbConnection);
    for (int atid : atids)
        m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM schedule where atid=%1").arg(atid));
    transaction.commit();
    m_connection.SetModified(true);
}

// Expected totals --------------------------------------------------------------

void TScheduleStore::ComputeExpectedTotals()
{
    // The totals are zeroed first, so any early return leaves them at zero.
    m_expectedIncome = 0;
    m_expectedExpense = 0;
    if (!m_connection.IsConnected())
        return;
    if (!quSchedule.Active())
        quSchedule.Open();
    if (!m_period.PeriodStart().isValid() || !m_period.PeriodEnd().isValid())
        return;
    // Occurrences are counted from the first through the last day of this span.
    const TTotals::TMonthSpan month = TTotals::MonthSpan(m_period.PeriodStart(), m_period.PeriodEnd());

    // Every schedule counts, whatever the Recurring page's search hides: the
    // walk reads the stored records, so the page's filter, sort and current row
    // stay as they are, also when it fails.
    const int tnextField = quSchedule.FieldIndex(ScheduleColumns::tnext);
    const int tendField = quSchedule.FieldIndex(ScheduleColumns::tend);
    const int stypeField = quSchedule.FieldIndex(ScheduleColumns::stype);
    const int tstartField = quSchedule.FieldIndex(ScheduleColumns::tstart);
    const int inflowField = quSchedule.FieldIndex(ScheduleColumns::inflow);
    const int outflowField = quSchedule.FieldIndex(ScheduleColumns::outflow);
    // Hold is not read here, so held schedules count too.
    const int schedules = quSchedule.StoredRecordCount();
    for (int record = 0; record < schedules; ++record) {
        const int stype = quSchedule.RecordValue(record, stypeField).toInt();
        QDate occurrence = quSchedule.RecordValue(record, tnextField).toDate();
        if (stype == ScheduleKind::Random || !occurrence.isValid())
            continue;
        const QDate end = quSchedule.RecordValue(record, tendField).toDate();
        const bool hasEnd = end.isValid();
        const double inflow = quSchedule.RecordValue(record, inflowField).toDouble();
        const double outflow = quSchedule.RecordValue(record, outflowField).toDouble();
        // Example: a weekly schedule with next date 3 March and the span 1 to 31 March counts 3,
        // 10, 17, 24 and 31 March, which is five times its amounts.
        const QDate start = SeriesStart(stype, occurrence, quSchedule.RecordValue(record, tstartField).toDate());
        for (;;) {
            if (occurrence > month.last || (hasEnd && occurrence > end))
                break;
            // Occurrences before the span are stepped over without being counted.
            if (occurrence >= month.first) {
                m_expectedIncome += inflow;
                m_expectedExpense += outflow;
            }
            const QDate next = NextScheduleDate(stype, occurrence, start);
            // The walk stops after the end day itself has been counted, and also when a rule gives
            // no later day.
            if (!next.isValid() || next <= occurrence || (hasEnd && occurrence >= end))
                break;
            occurrence = next;
        }
    }
}
