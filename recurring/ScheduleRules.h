#pragma once

#include <QDate>
#include <QStringList>

/// The kinds of schedule and their date rules.
namespace ScheduleRules {

/// The kinds (`stype`), as stored in the column.
namespace ScheduleKind {
enum Value : int {
    Daily = 0,
    Weekly = 1,
    BiWeekly = 2,
    SemiMonthly = 3,
    Monthly = 4,
    Yearly = 5,
    Random = 6,
    EveryTwoMonths = 7,
    EveryThreeMonths = 8,
    EveryFourMonths = 9,
    EveryHalfYear = 10,
    EveryFourWeeks = 11,
};
} // namespace ScheduleKind

/// The twelve kind names in the order the user sees them.
QStringList ScheduleKindNames();
/// The day of the occurrence after `date` for kind `stype`; a null date for
/// "Random" and unlisted kinds. A "Semi-Monthly" series keeps the two days of
/// the month that its `start` gives (without one, those of `date`).
QDate NextScheduleDate(int stype, const QDate& date, const QDate& start = {});
/// The start a schedule's series goes on from: `stored` while `next` falls on
/// its days, otherwise (an older schedule, or one changed elsewhere) `next`.
QDate SeriesStart(int stype, const QDate& next, const QDate& stored);
/// `date` moved on by `months` months, keeping month ends at month ends.
QDate ShiftMonths(int months, const QDate& date);
/// Position of a kind in the list of kind names, or -1 for an unlisted kind.
int ScheduleKindIndex(int stype);
/// The kind at a position; "Random" (6) for position 0 and any position outside 1..11.
int ScheduleKindAt(int position);
/// Whether a schedule with next date `tnext` has run past its end date `tend`.
bool HasEnded(const QDate& tnext, const QDate& tend);

} // namespace ScheduleRules
