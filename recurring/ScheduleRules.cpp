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

} // namespace

QStringList ScheduleKindNames()
{
    return {QCoreApplication::translate("ScheduleRules", "Random"),
            QCoreApplication::translate("ScheduleRules", "Daily"),
            QCoreApplication::translate("ScheduleRules", "Weekly"),
            QStringLiteral("Bi-Weekly"),
            QStringLiteral("Semi-Monthly"),
            QCoreApplication::translate("ScheduleRules", "Every four weeks"),
            QCoreApplication::translate("ScheduleRules", "Monthly"),
            QCoreApplication::translate("ScheduleRules", "Yearly"),
            QCoreApplication::translate("ScheduleRules", "Every two months"),
            QCoreApplication::translate("ScheduleRules", "Every three months"),
            QCoreApplication::translate("ScheduleRules", "Every four months"),
            QCoreApplication::translate("ScheduleRules", "Every half-year")};
}

QDate NextScheduleDate(int stype, const QDate& date)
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

bool HasEnded(const QDate& tnext, const QDate& tend)
{
    return tend.isValid() && tnext.isValid() && tend < tnext;
}

} // namespace ScheduleRules
