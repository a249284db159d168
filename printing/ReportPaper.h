#pragma once

#include <QLocale>
#include <QPageSize>

namespace ReportPaper {

/// The paper the user has: US Letter where the locale measures in US units,
/// A4 elsewhere.
QPageSize::PageSizeId UserPaper(const QLocale& locale = QLocale());

/// The page size a report drawn for `designed` paper prints on: that size
/// when it is the user's paper, else the user's paper (the layouts fit both),
/// so that nobody is sent a page their printer does not hold.
QPageSize::PageSizeId PageSizeFor(QPageSize::PageSizeId designed, const QLocale& locale = QLocale());

} // namespace ReportPaper
