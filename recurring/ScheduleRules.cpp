#include "ScheduleRules.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

namespace ScheduleRules {

namespace {

/// The list position of each kind, indexed by `stype`; the user sees the
/// kinds in an order of their own, not in the order they are stored.
constexpr std::array<int, 12> KindPositions = {1, 2, 3, 4, 6, 7, 0, 8, 9, 10, 11, 5};

QDate LastDayOfMonth(int year, int month)
{
    return QDate(year, month, QDate(year, month, 1).daysInMonth());
}

/// The two days of the month of a "Semi-Monthly" series that started on day
/// `startDay`: that day and the day fifteen days from it, earlier one first.
std::array<int, 2> SemiMonthlyDays(int startDay)
{
    const int other = startDay <= 15 ? startDay + 15 : startDay - 15;
    return {std::min(startDay, other), std::max(startDay, other)};
}

/// Day `day` of the month of `month`, or its last day where the month is shorter.
QDate DayInMonth(const QDate& month, int day)
{
    return QDate(month.year(), month.month(), std::min(day, month.daysInMonth()));
}

bool OnSemiMonthlyDays(const QDate& date, int startDay)
{
    const std::array<int, 2> days = SemiMonthlyDays(startDay);
    return std::any_of(days.begin(), days.end(), [&date](int day) { return DayInMonth(date, day) == date; });
}

/// Twice a month on the same two days: each step goes to the next of them, so
/// a series never drifts (a shorter month gives its last day for a day it lacks).
QDate NextSemiMonthlyDate(const QDate& date, const QDate& start)
{
    const std::array<int, 2> days = SemiMonthlyDays(start.isValid() ? start.day() : date.day());
    for (const int day : days) {
        const QDate candidate = DayInMonth(date, day);
        if (candidate > date)
            return candidate;
    }
    return DayInMonth(QDate(date.year(), date.month(), 1).addMonths(1), days.front());
}

QDate NextYearlyDate(const QDate& date)
{
    const QDate sameDay(date.year() + 1, date.month(), date.day());
    // 29 February without a leap year to follow goes to the year's end.
    return sameDay.isValid() ? sameDay : QDate(date.year() + 1, 12, 31);
}

} // namespace

QStringList ScheduleKindNames()
{
    return {QCoreApplication::translate("ScheduleRules", "Random"),
            QCoreApplication::translate("ScheduleRules", "Daily"),
            QCoreApplication::translate("ScheduleRules", "Weekly"),
            QCoreApplication::translate("ScheduleRules", "Bi-Weekly"),
            QCoreApplication::translate("ScheduleRules", "Semi-Monthly"),
            QCoreApplication::translate("ScheduleRules", "Every four weeks"),
            QCoreApplication::translate("ScheduleRules", "Monthly"),
            QCoreApplication::translate("ScheduleRules", "Yearly"),
            QCoreApplication::translate("ScheduleRules", "Every two months"),
            QCoreApplication::translate("ScheduleRules", "Every three months"),
            QCoreApplication::translate("ScheduleRules", "Every four months"),
            QCoreApplication::translate("ScheduleRules", "Every half-year")};
}

QDate NextScheduleDate(int stype, const QDate& date, const QDate& start)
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
        return NextSemiMonthlyDate(date, start);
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

QDate ShiftMonths(int months, const QDate& date)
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

int ScheduleKindIndex(int stype)
{
    if (stype < 0 || stype >= static_cast<int>(KindPositions.size()))
        return -1;
    return KindPositions.at(stype);
}

int ScheduleKindAt(int position)
{
    if (position > 0) {
        for (int stype = 0; stype < static_cast<int>(KindPositions.size()); ++stype) {
            if (KindPositions.at(stype) == position)
                return stype;
        }
    }
    return ScheduleKind::Random;
}

QDate SeriesStart(int stype, const QDate& next, const QDate& stored)
{
    if (!stored.isValid() || !next.isValid())
        return next;
    if (stype == ScheduleKind::SemiMonthly && !OnSemiMonthlyDays(next, stored.day()))
        return next;
    return stored;
}

bool HasEnded(const QDate& tnext, const QDate& tend)
{
    return tend.isValid() && tnext.isValid() && tend < tnext;
}

} // namespace ScheduleRules
