/*
 * Lays a TReport out in pages and paints them. Paginate cuts the rows into pages by the page
 * height of the given device, and both Print and PaintPage paginate again before painting through
 * PaintOne, so the page numbers always match the device in use. PaintOne scales the painter from
 * report units to the device's resolution. It then draws the header, the captions, that page's
 * rows, the totals when the page carries them, and the footer, and finally restores the painter.
 */
#include "TReportPainter.h"

#include "DisplayFormat.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The bands' sizes in report units (1/96 inch).
constexpr double Units = 96.0;
// Margins and band heights. The bands above the first row add up to 38 + 12 + 28 + 20 + 22 = 120
// units, and 38 + 20 = 58 units are kept below the last row.
constexpr double LeftMargin = 24;
constexpr double TopMargin = 38;
constexpr double BottomMargin = 38;
constexpr double TitleBand = 12;
constexpr double HeadingHeight = 28;
constexpr double PeriodHeight = 20;
constexpr double ColumnHeaderHeight = 22;
constexpr double RowHeight = 18;
constexpr double TotalsHeight = 26;
constexpr double PageFooterHeight = 20;
constexpr double PageNumberWidth = 200;

// Every report text is Arial at a pixel size: 20 bold for the heading, 13 for all other text, and
// bold for the captions and totals.
QFont ReportFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The device's height in report units, whatever its resolution: A4 (11.69 inch) gives about 1122
// units.
double PageHeight(const QPaintDevice& device)
{
    return device.height() * Units / device.logicalDpiY();
}

/// Writes `text` into the box from `x` of `width` at `top`, cut with an ellipsis when it does not fit.
void DrawCell(QPainter& painter, double x, double top, double width, double height, const QString& text,
              Qt::Alignment alignment)
{
    // A blank (an amount of zero) prints nothing.
    if (text.trimmed().isEmpty())
        return;
    // The cut is measured with the painter's current font, so a caller sets the font before
    // drawing a cell.
    const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, width);
    // Column positions count from the left edge of the bands, so the left margin is added here.
    // Vertical centring is added to whatever alignment the column has.
    painter.drawText(QRectF(LeftMargin + x, top, width, height), int(alignment | Qt::AlignVCenter), shown);
}

} // namespace

TReportPainter::TReportPainter(TReport report) : m_report(std::move(report))
{
}

QList<TReportPainter::TPage> TReportPainter::Paginate(const QPaintDevice& device) const
{
    const double top = TopMargin + TitleBand + HeadingHeight + PeriodHeight + ColumnHeaderHeight;
    // On A4, bottom is about 1122 − 58 = 1064. That gives (1064 − 120) / 18 = 52 rows per page.
    const double bottom = PageHeight(device) - BottomMargin - PageFooterHeight;
    // However small the page, each holds at least one row, so the report ends.
    const int perPage = std::max(1, int((bottom - top) / RowHeight));
    QList<TPage> pages;
    const int rows = int(m_report.rows.size());
    int row = 0;
    // A do-while, so a report with no rows still gets one page, holding the header and the totals.
    do {
        TPage page;
        page.firstRow = row;
        page.rowCount = std::min(perPage, rows - row);
        row += page.rowCount;
        // Only the page with the last row is checked, and the totals need 26 units below it. With
        // 52 rows on A4, 120 + 936 + 26 = 1082 exceeds 1064, so this page gets no totals.
        if (row == rows)
            page.totals = top + page.rowCount * RowHeight + TotalsHeight <= bottom;
        pages.append(page);
    } while (row < rows);
    // The totals did not fit, so they get a page of their own that starts after the last row and
    // holds no rows.
    if (!pages.constLast().totals)
        pages.append(TPage{rows, 0, true});
    return pages;
}

int TReportPainter::PageCount(const QPaintDevice& device) const
{
    // Uses the same pagination as Print and PaintPage, so for the same device the count matches
    // the pages they paint.
    return int(Paginate(device).size());
}

bool TReportPainter::Print(QPaintDevice& device) const
{
    const QList<TPage> pages = Paginate(device);
    QPainter painter;
    // A device that cannot be painted on fails before any page is drawn.
    if (!painter.begin(&device))
        return false;
    // Only a paged device can start a further page. On any other device the loop stops after the
    // first page.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(&device);
    const int count = int(pages.size());
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            if (!paged)
                break;
            if (!paged->newPage())
                return false;
        }
        // Page numbers start at 1, and count is the total, for "Page N of M".
        PaintOne(painter, device, pages.at(index), index + 1, count);
    }
    return painter.end();
}

bool TReportPainter::PaintPage(QPaintDevice& device, int index) const
{
    const QList<TPage> pages = Paginate(device);
    // The index is checked against the pages this device gives, since the count depends on its
    // page height.
    if (index < 0 || index >= pages.size())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PaintOne(painter, device, pages.at(index), index + 1, int(pages.size()));
    return painter.end();
}

void TReportPainter::PaintOne(QPainter& painter, const QPaintDevice& device, const TPage& page, int number,
                              int count) const
{
    // One painter paints every page in Print. Without this save and the restore below, each page's
    // scale would multiply the previous one.
    painter.save();
    painter.scale(device.logicalDpiX() / Units, device.logicalDpiY() / Units);
    painter.setPen(QPen(Qt::black, 1));
    const QFont plain = ReportFont(13);
    const QFont bold = ReportFont(13, true);
    // The default locale formats the time the report was made.
    const QLocale locale;

    // Page header: the heading, the time it was made and the period.
    double y = TopMargin + TitleBand;
    painter.setFont(ReportFont(20, true));
    DrawCell(painter, 20, y, 500, HeadingHeight, m_report.heading, Qt::AlignLeft);
    painter.setFont(plain);
    const QString printedAt = DisplayFormat::ShortDate(m_report.printedAt.date(), locale) + QLatin1Char(' ') +
                              locale.toString(m_report.printedAt.time(), QLocale::ShortFormat);
    DrawCell(painter, m_report.printedAtX, y, PageNumberWidth, HeadingHeight, printedAt, Qt::AlignRight);
    y += HeadingHeight;
    // The period line runs from the heading's left edge to where the line under the captions ends.
    DrawCell(painter, 20, y, m_report.headerLineTo - 20, PeriodHeight, m_report.period, Qt::AlignLeft);
    y += PeriodHeight;

    // Column header with the line under it.
    painter.setFont(bold);
    for (const TReportColumn& column : m_report.columns)
        DrawCell(painter, column.x, y, column.width, ColumnHeaderHeight, column.caption, column.alignment);
    y += ColumnHeaderHeight;
    // The line sits 2 units above the top of the first row.
    painter.drawLine(QPointF(LeftMargin + m_report.headerLineFrom, y - 2),
                     QPointF(LeftMargin + m_report.headerLineTo, y - 2));

    // The rows of this page.
    painter.setFont(plain);
    for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        const QStringList& cells = m_report.rows.at(row);
        // Cells are paired with columns by position. Extra cells are not drawn, and missing cells
        // leave their column blank.
        for (int column = 0; column < m_report.columns.size() && column < cells.size(); ++column) {
            const TReportColumn& place = m_report.columns.at(column);
            DrawCell(painter, place.x, y, place.width, RowHeight, cells.at(column), place.alignment);
        }
        y += RowHeight;
    }

    // The totals after the last row.
    if (page.totals) {
        // The line runs 2 units below the last row, and the totals texts start 4 units below it.
        painter.drawLine(QPointF(LeftMargin + m_report.totalsLineFrom, y + 2),
                         QPointF(LeftMargin + m_report.totalsLineTo, y + 2));
        painter.setFont(bold);
        const TReportColumn& caption = m_report.totalsCaption;
        DrawCell(painter, caption.x, y + 4, caption.width, RowHeight, caption.caption, caption.alignment);
        for (int column = 0; column < m_report.columns.size() && column < m_report.totals.size(); ++column) {
            const TReportColumn& place = m_report.columns.at(column);
            DrawCell(painter, place.x, y + 4, place.width, RowHeight, m_report.totals.at(column), place.alignment);
        }
        painter.setFont(plain);
    }

    // Page footer.
    const double footer = PageHeight(device) - BottomMargin - PageFooterHeight;
    DrawCell(painter, m_report.pageNumberX, footer, PageNumberWidth, PageFooterHeight,
             QCoreApplication::translate("TReportPainter", "Page %1 of %2").arg(number).arg(count), Qt::AlignRight);
    painter.restore();
}
