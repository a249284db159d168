/*
 * Chooses a report's paper from the locale: US Letter where it measures in US units, A4 everywhere
 * else.
 */
#include "ReportPaper.h"

QPageSize::PageSizeId ReportPaper::UserPaper(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

QPageSize::PageSizeId ReportPaper::PageSizeFor(QPageSize::PageSizeId designed, const QLocale& locale)
{
    const QPageSize::PageSizeId user = UserPaper(locale);
    return designed == user ? designed : user;
}
