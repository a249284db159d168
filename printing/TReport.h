#pragma once

#include <QDateTime>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

/// One column of a report: its caption and where its texts stand, in report
/// units (1/96 inch) from the left edge of the bands.
struct TReportColumn {
    QString caption;
    int x = 0;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

/// A banded list report as it is printed: a page header with the heading,
/// the time it was made and the period line, the column captions with a line
/// under them, one row per data row, a footer with the totals after the last
/// row and "Page N of M" at the foot of every page. Every text is given as
/// it prints; the painter only places it.
struct TReport {
    /// The name of the document (the preview's caption, the PDF's title).
    QString title;
    /// The large text at the top of every page.
    QString heading;
    QString period;
    QDateTime printedAt;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QList<TReportColumn> columns;
    /// The rows, one text per column.
    QList<QStringList> rows;
    /// The footer after the data: its caption and one text per column (empty for none).
    TReportColumn totalsCaption;
    QStringList totals;
    /// Where the line under the captions and the one over the totals run.
    int headerLineFrom = 20;
    int headerLineTo = 732;
    int totalsLineFrom = 20;
    int totalsLineTo = 732;
    /// Where the time it was made and the page number start.
    int printedAtX = 532;
    int pageNumberX = 532;
};
