#pragma once

#include "TReport.h"

#include <QList>

class QPaintDevice;
class QPainter;

/// Lays a report out in pages and paints them on any paint device. Positions
/// are in report units (1/96 inch) and scaled to the device's resolution, so
/// the print preview, a printer, a PDF and an image show the same pages. The
/// rows are cut into pages by the height of the device's page; the totals
/// footer follows the last row, on a page of its own when that is full.
class TReportPainter
{
public:
    explicit TReportPainter(TReport report);

    /// The pages the report takes on `device`; at least one, also without rows.
    int PageCount(const QPaintDevice& device) const;
    /// Paints every page on `device`, starting a new page of a paged device
    /// (printer, PDF) for each after the first; another device gets the first
    /// page only. False when the device cannot be painted on.
    bool Print(QPaintDevice& device) const;
    /// Paints page `index` (0 for the first) on `device`; false when the device
    /// cannot be painted on or there is no such page.
    bool PaintPage(QPaintDevice& device, int index) const;

    const TReport& Report() const { return m_report; }

private:
    struct TPage {
        int firstRow = 0;
        int rowCount = 0;
        bool totals = false;
    };
    QList<TPage> Paginate(const QPaintDevice& device) const;
    void PaintOne(QPainter& painter, const QPaintDevice& device, const TPage& page, int number, int count) const;

    TReport m_report;
};
