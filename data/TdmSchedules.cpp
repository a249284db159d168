// Schedules: the kinds and their date rules, the rows of table `schedule`,
// the Recurring page's data set and the expansion of due occurrences.

#include "DisplayFormat.h"
#include "FieldSetup.h"
#include "StoredValues.h"
#include "TDbTransaction.h"
#include "Tdm.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

/// The kinds (`stype`), as stored in the column.
namespace ScheduleKind {
constexpr int Daily = 0;
constexpr int Weekly = 1;
constexpr int BiWeekly = 2;
constexpr int SemiMonthly = 3;
constexpr int Monthly = 4;
constexpr int Yearly = 5;
constexpr int Random = 6;
constexpr int EveryTwoMonths = 7;
constexpr int EveryThreeMonths = 8;
constexpr int EveryFourMonths = 9;
constexpr int EveryHalfYear = 10;
constexpr int EveryFourWeeks = 11;
} // namespace ScheduleKind

/// The list position of each kind, indexed by `stype`; the user sees the
/// kinds in an order of their own, not in the order they are stored.
constexpr std::array<int, 12> KindPositions = {1, 2, 3, 4, 6, 7, 0, 8, 9, 10, 11, 5};

QDate LastDayOfMonth(int year, int month)
{
    return QDate(year, month, QDate(year, month, 1).daysInMonth());
}

/// Twice a month, half a month apart; each step starts from the date before
/// it, so a series may drift.
QDate NextSemiMonthlyDate(const QDate& date)
{
    const int day = date.day();
    const int monthDays = date.daysInMonth();
    const int half = monthDays / 2;
    if (day > half && day > 15) {
        const QDate nextMonth = QDate(date.year(), date.month(), 1).addMonths(1);
        return QDate(nextMonth.year(), nextMonth.month(), std::max(1, day + half - monthDays));
    }
    // Only 15 February outside leap years lands past the month's end; its
    // last day keeps two dates in February and the series moving on.
    if (day + half > monthDays)
        return LastDayOfMonth(date.year(), date.month());
    return QDate(date.year(), date.month(), day + half);
}

QDate NextYearlyDate(const QDate& date)
{
    const QDate sameDay(date.year() + 1, date.month(), date.day());
    // 29 February without a leap year to follow goes to the year's end.
    return sameDay.isValid() ? sameDay : QDate(date.year() + 1, 12, 31);
}

/// Whether a schedule with next date `tnext` has run past its end date `tend`.
bool HasEnded(const QDate& tnext, const QDate& tend)
{
    return tend.isValid() && tnext.isValid() && tend < tnext;
}

/// The bound values of a row of table `schedule`, money in its stored form.
TDbParams ScheduleParams(const TSchedule& record)
{
    return {{QStringLiteral("tnext"), StoredValues::DateToStored(record.date)},
            {QStringLiteral("tend"), StoredValues::DateToStored(record.tend)},
            {QStringLiteral("stype"), record.stype},
            {QStringLiteral("inflow"), StoredValues::MoneyToStored(record.inflow)},
            {QStringLiteral("outflow"), StoredValues::MoneyToStored(record.outflow)},
            {QStringLiteral("catid"), record.catid},
            {QStringLiteral("typeid"), record.typeId},
            {QStringLiteral("notes"), record.notes},
            {QStringLiteral("hold"), record.hold ? 1 : 0}};
}

/// Holds the schedule table's display updates for the span of an expansion
/// run over the stored rows, and closes the table when the run ends, also by
/// an exception.
class TScheduleTableRun
{
public:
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

void Tdm::SetupScheduleComponents()
{
    tbSchedule.SetConnection(&dbConnection);
    tbSchedule.SetSQL(QStringLiteral("select * from schedule"));
    quSchedule.SetConnection(&dbConnection);
    quSchedule.SetSQL(QStringLiteral("select s.*, c.name from schedule s left join categories c on c.catid=s.catid"));

    // The visible fields come in the order of the Recurring page's columns.
    TField& hold = quSchedule.AddField(QStringLiteral("hold"), TFieldType::Integer);
    hold.DisplayLabel = QStringLiteral("Hold");
    hold.OnGetText = [](const TDataSet& dataSet, int record) {
        return dataSet.RecordValue(record, QStringLiteral("hold")).toLongLong() > 0 ? QStringLiteral("\u2713")
                                                                                    : QString();
    };
    TField& typeId = quSchedule.AddField(QStringLiteral("typeid"), TFieldType::Integer);
    typeId.DisplayLabel = QStringLiteral("Type");
    typeId.OnGetText = [](const TDataSet& dataSet, int record) {
        return TypeText(dataSet.RecordValue(record, QStringLiteral("typeid")));
    };
    TField& name = quSchedule.AddField(QStringLiteral("name"), TFieldType::Text);
    name.DisplayLabel = QStringLiteral("Category");
    name.Size = 31;
    TField& stype = quSchedule.AddField(QStringLiteral("stype"), TFieldType::Integer);
    stype.DisplayLabel = QStringLiteral("Schedule");
    stype.OnGetText = [this](const TDataSet& dataSet, int record) {
        const qint64 atid = dataSet.RecordValue(record, QStringLiteral("atid")).toLongLong();
        const int kind = static_cast<int>(dataSet.RecordValue(record, QStringLiteral("stype")).toLongLong());
        if (atid <= 0 || kind < 0)
            return QString();
        if (ScheduleKindIndex(kind) < 0)
            return QStringLiteral("Type #%1").arg(kind);
        return ScheduleKindName(kind);
    };
    TField& tnext = quSchedule.AddField(QStringLiteral("tnext"), TFieldType::Date);
    tnext.DisplayLabel = QStringLiteral("Next Date");
    tnext.OnGetText = [](const TDataSet& dataSet, int record) {
        const QDate next = dataSet.RecordValue(record, QStringLiteral("tnext")).toDate();
        const QDate end = dataSet.RecordValue(record, QStringLiteral("tend")).toDate();
        const int kind = static_cast<int>(dataSet.RecordValue(record, QStringLiteral("stype")).toLongLong());
        if (kind == ScheduleKind::Random || HasEnded(next, end))
            return QString();
        return DisplayFormat::ShortDate(next);
    };
    TField& tend = quSchedule.AddField(QStringLiteral("tend"), TFieldType::Date);
    tend.DisplayLabel = QStringLiteral("End Date");
    tend.OnGetText = [](const TDataSet& dataSet, int record) {
        return DisplayFormat::ShortDate(dataSet.RecordValue(record, QStringLiteral("tend")).toDate());
    };
    FieldSetup::AddMoneyField(quSchedule, QStringLiteral("inflow"), QStringLiteral("In"));
    FieldSetup::AddMoneyField(quSchedule, QStringLiteral("outflow"), QStringLiteral("Out"));
    TField& notes = quSchedule.AddField(QStringLiteral("notes"), TFieldType::Text);
    notes.DisplayLabel = QStringLiteral("Notes");
    notes.Size = 50;
    FieldSetup::AddHiddenField(quSchedule, QStringLiteral("atid"), TFieldType::Integer);
    FieldSetup::AddHiddenField(quSchedule, QStringLiteral("catid"), TFieldType::Integer);
    quSchedule.SetOnFilterRecord([this, fields = TSearchFields(quSchedule)](const TDataSet& dataSet, int record) {
        return ScheduleFilterRecord(dataSet, record, fields);
    });
}

// Schedule kinds and date rules ----------------------------------------------

void Tdm::LoadScheduleKindNames()
{
    ScheduleKindNames = {QStringLiteral("Random"),
                         QStringLiteral("Daily"),
                         QStringLiteral("Weekly"),
                         QStringLiteral("Bi-Weekly"),
                         QStringLiteral("Semi-Monthly"),
                         QStringLiteral("Every four weeks"),
                         QStringLiteral("Monthly"),
                         QStringLiteral("Yearly"),
                         QStringLiteral("Every two months"),
                         QStringLiteral("Every three months"),
                         QStringLiteral("Every four months"),
                         QStringLiteral("Every half-year")};
}

QDate Tdm::NextScheduleDate(int stype, const QDate& date)
{
    if (!date.isValid())
        return {};
    switch (stype) {
    case ScheduleKind::Daily:
        return date.addDays(1);
    case ScheduleKind::Weekly:
        return date.addDays(7);
    case ScheduleKind::BiWeekly:
        return date.addDays(14);
    case ScheduleKind::SemiMonthly:
        return NextSemiMonthlyDate(date);
    case ScheduleKind::Monthly:
        return ShiftMonths(1, date);
    case ScheduleKind::Yearly:
        return NextYearlyDate(date);
    case ScheduleKind::EveryTwoMonths:
        return ShiftMonths(2, date);
    case ScheduleKind::EveryThreeMonths:
        return ShiftMonths(3, date);
    case ScheduleKind::EveryFourMonths:
        return ShiftMonths(4, date);
    case ScheduleKind::EveryHalfYear:
        return ShiftMonths(6, date);
    case ScheduleKind::EveryFourWeeks:
        return date.addDays(28);
    default:
        return {};
    }
}

QDate Tdm::ShiftMonths(int months, const QDate& date)
{
    if (!date.isValid())
        return {};
    const int target = date.year() * 12 + date.month() - 1 + months;
    const QDate targetEnd = LastDayOfMonth(target / 12, target % 12 + 1);
    // A month end stays a month end; a day the target month lacks becomes its last day.
    if (date.day() == date.daysInMonth() || date.day() > targetEnd.day())
        return targetEnd;
    return QDate(targetEnd.year(), targetEnd.month(), date.day());
}

int Tdm::ScheduleKindIndex(int stype)
{
    if (stype < 0 || stype >= static_cast<int>(KindPositions.size()))
        return -1;
    return KindPositions.at(stype);
}

int Tdm::ScheduleKindAt(int position)
{
    if (position > 0) {
        for (int stype = 0; stype < static_cast<int>(KindPositions.size()); ++stype) {
            if (KindPositions.at(stype) == position)
                return stype;
        }
    }
    return ScheduleKind::Random;
}

QString Tdm::ScheduleKindName(int stype) const
{
    return ScheduleKindNames.value(ScheduleKindIndex(stype));
}

bool Tdm::ScheduleFilterRecord(const TDataSet& dataSet, int record, const TSearchFields& fields) const
{
    return PreparedSearch(slSchedules)
        .Matches(
            {dataSet.RecordValue(record, fields.name).toString(), dataSet.RecordValue(record, fields.notes).toString()},
            dataSet.RecordValue(record, fields.inflow), dataSet.RecordValue(record, fields.outflow));
}

// Due occurrences ------------------------------------------------------------

int Tdm::CollectDueOccurrences(int atid, const TOccurrenceSink& sink)
{
    // A negative key names no schedule; taken as "one schedule" it would expand the first row.
    if (!IsConnected() || atid < 0)
        return 0;
    const TScheduleTableRun run(tbSchedule);
    tbSchedule.First();
    if (atid > 0 && !tbSchedule.Locate(QStringLiteral("atid"), atid))
        return 0;
    int count = 0;
    for (; !tbSchedule.Eof(); tbSchedule.Next()) {
        count += ProcessSchedule(tbSchedule, static_cast<int>(tbSchedule.AsInteger(QStringLiteral("atid"))), sink);
        if (atid != 0)
            break;
    }
    return count;
}

int Tdm::ProcessSchedule(TDataSet& table, int atid, const TOccurrenceSink& sink)
{
    if ((table.RecNo() < 0 || table.AsInteger(QStringLiteral("atid")) != atid) &&
        !table.Locate(QStringLiteral("atid"), atid))
        return 0;
    TSchedule schedule;
    if (!ReadSchedule(schedule, &table) || schedule.stype == ScheduleKind::Random || schedule.hold)
        return 0;

    const QDate today = Today();
    int count = 0;
    // A schedule without a next date has nothing due.
    QDate day = schedule.date;
    while (day.isValid() && day <= today && (!schedule.tend.isValid() || day <= schedule.tend)) {
        const QDate next = NextScheduleDate(schedule.stype, day);
        if (!next.isValid())
            break;
        auto occurrence = std::make_unique<TTransaction>();
        ScheduleToTransaction(schedule, *occurrence);
        occurrence->date = day;
        occurrence->stype = schedule.stype;
        sink(std::move(occurrence));
        ++count;
        // A rule that gives no later day yields one occurrence, not an endless run.
        if (next <= day)
            break;
        day = next;
    }
    return count;
}

void Tdm::ApproveOccurrence(TTransaction& occurrence)
{
    if (!IsConnected())
        return;
    CheckAmounts(occurrence);
    // The transaction and the schedule's move are stored together or not at
    // all: a schedule moved without its transaction loses it, one left behind
    // offers it a second time.
    TDbTransaction transaction(dbConnection);
    const int tid = InsertTransactionRow(occurrence);
    const QDate next = NextScheduleDate(occurrence.stype, occurrence.date);
    if (next.isValid()) {
        // "tnext<" keeps a schedule's next date from ever moving back.
        dbConnection.Execute(
            QStringLiteral("UPDATE schedule set tnext=:tnext where atid=%1 and tnext<:tnext").arg(occurrence.atid),
            {{QStringLiteral("tnext"), next}});
    }
    transaction.commit();
    occurrence.id = tid;
    AppendMonthRow(occurrence);
}

// Schedule rows --------------------------------------------------------------

bool Tdm::ReadSchedule(TSchedule& record, const TDataSet* dataSet) const
{
    const TDataSet& source = dataSet ? *dataSet : quSchedule;
    if (!ReadBaseTransaction(record, &source))
        return false;
    record.stype = static_cast<int>(source.AsInteger(QStringLiteral("stype")));
    record.hold = source.AsInteger(QStringLiteral("hold")) > 0;
    record.tend = source.AsDate(QStringLiteral("tend"));
    return true;
}

bool Tdm::WriteScheduleFields(const TSchedule& record, TDataSet& dataSet) const
{
    if (!WriteBaseTransactionFields(record, &dataSet, false))
        return false;
    dataSet.SetValue(QStringLiteral("stype"), record.stype);
    dataSet.SetValue(QStringLiteral("hold"), record.hold ? 1 : 0);
    dataSet.SetValue(QStringLiteral("tend"), record.tend.isValid() ? QVariant(record.tend) : QVariant());
    return true;
}

bool Tdm::InsertSchedule(TSchedule& record)
{
    if (!IsConnected())
        return false;
    CheckAmounts(record);
    dbConnection.Execute(
        QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES (:tnext, :tend, :stype, :inflow, :outflow, :catid, :typeid, :notes, :hold)"),
        ScheduleParams(record));
    record.id = static_cast<int>(dbConnection.LastInsertId());
    m_modified = true;
    // The list is run again rather than patched, so the row gets its category
    // name, its place in the sort and the search filter's verdict as stored.
    if (quSchedule.Active())
        ReloadSchedules(record.id);
    return true;
}

bool Tdm::UpdateSchedule(const TSchedule& record)
{
    if (!IsConnected() || record.id <= 0)
        return false;
    CheckAmounts(record);
    dbConnection.Execute(QStringLiteral("UPDATE schedule SET tnext=:tnext, tend=:tend, stype=:stype, inflow=:inflow, "
                                        "outflow=:outflow, catid=:catid, typeid=:typeid, notes=:notes, hold=:hold "
                                        "WHERE atid=%1")
                             .arg(record.id),
                         ScheduleParams(record));
    m_modified = true;
    if (quSchedule.Active())
        ReloadSchedules(record.id);
    return true;
}

void Tdm::ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction)
{
    transaction.date = schedule.date;
    transaction.atid = schedule.id;
    transaction.typeId = schedule.typeId;
    transaction.inflow = schedule.inflow;
    transaction.outflow = schedule.outflow;
    transaction.catid = schedule.catid;
    transaction.notes = schedule.notes;
}

void Tdm::ReloadSchedules(int atid)
{
    if (!IsConnected())
        return;
    const TDataSet::TControlsDisabled disabled(quSchedule);
    if (!quSchedule.Active()) {
        quSchedule.Open();
        return;
    }
    if (atid == 0 && !quSchedule.IsEmpty())
        atid = static_cast<int>(quSchedule.AsInteger(QStringLiteral("atid")));
    quSchedule.Requery();
    if (atid >= 0)
        quSchedule.Locate(QStringLiteral("atid"), atid);
}

void Tdm::DeleteSchedule(int atid)
{
    if (!IsConnected())
        return;
    dbConnection.Execute(QStringLiteral("DELETE FROM schedule where atid=%1").arg(atid));
    m_modified = true;
}
