// The printed reports of the Transactions and Categories pages, their PDF
// export and the CSV export of what a page's grid shows. The reports read the
// rows the grids show by record, so neither the grid's current row,
// selection nor scrolling moves.

#include "BudgetReports.h"
#include "CsvExport.h"
#include "TPrompt.h"
#include "TReportPainter.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QHeaderView>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <stdexcept>

namespace {

/// What a search box searches for; nothing while it shows its placeholder.
QString SearchOf(const TSearchEdit& edit)
{
    return edit.ShowsPlaceholder() ? QString() : edit.text();
}

/// The save dialog's request for a file of `pattern` named after `name` in the user's documents.
TPrompt::TFileRequest SaveRequest(const QString& name, const QString& filterName, const QString& extension)
{
    TPrompt::TFileRequest request;
    request.kind = TPrompt::TFileDialogKind::Save;
    request.start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + name +
                    QLatin1Char('.') + extension;
    request.filterName = filterName;
    request.patterns = {QStringLiteral("*.") + extension};
    request.defaultExtension = extension;
    return request;
}

} // namespace

void TfmMain::AddReportActions(QToolBar* toolbar, const QString& page, TReport (TfmMain::*build)() const,
                               TDataGrid* TfmMain::*grid)
{
    AddPageAction(toolbar, QStringLiteral("document-print"), tr("Print"), QStringLiteral("sbPrint") + page,
                  [this, build] {
                      if (dm->Connection().IsConnected())
                          PrintReport((this->*build)());
                  });
    AddPageAction(toolbar, QStringLiteral("application-pdf"), tr("Export PDF..."), QStringLiteral("sbExportPdf") + page,
                  [this, build] {
                      if (dm->Connection().IsConnected())
                          ExportPdf((this->*build)());
                  });
    AddPageAction(toolbar, QStringLiteral("text-csv"), tr("Export CSV..."), QStringLiteral("sbExportCsv") + page,
                  [this, grid, page] {
                      if (dm->Connection().IsConnected())
                          ExportCsv(*(this->*grid), page);
                  });
}

TReport TfmMain::TransactionsReport() const
{
    const QString period =
        BudgetReports::PeriodText(ShownDate(), m_dayMode ? m_selectedDay : QDate(), SearchOf(*edSearch));
    return BudgetReports::TransactionsReport(dm->Transactions().tmTransactions, period, QDateTime::currentDateTime());
}

TReport TfmMain::CategorySummaryReport() const
{
    // The summary adds up whole months and the Categories page's rows: its
    // period line names the month and that page's search, never a day.
    const QString period = BudgetReports::PeriodText(ShownDate(), QDate(), SearchOf(*edSearchCategories));
    return BudgetReports::CategorySummaryReport(dm->Categories().quCategories, period, QDateTime::currentDateTime());
}

void TfmMain::PrintReport(const TReport& report)
{
    const TReportPainter painter(report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(report.pageSize));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The report keeps its own margins.
    printer.setFullPage(true);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("fmPrintPreview"));
    preview.setWindowTitle(report.title);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, Action([&painter](QPrinter* target) {
        if (!painter.Print(*target))
            throw std::runtime_error("The report could not be sent to the printer.");
    }));
    preview.exec();
}

void TfmMain::ExportPdf(const TReport& report)
{
    QString fileName;
    if (!TPrompt::ChooseFileName(this, SaveRequest(report.title, tr("PDF files (*.pdf)"), QStringLiteral("pdf")),
                                 fileName))
        return;
    // The file is replaced only once the whole document is written.
    QSaveFile file(fileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(report.pageSize));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Quillpurse"));
        written = TReportPainter(report).Print(writer);
    }
    if (!written || !file.commit())
        TPrompt::Error(this, tr("Could not write %1: %2").arg(fileName, file.errorString()));
}

void TfmMain::ExportCsv(TDataGrid& grid, const QString& name)
{
    // The columns as the grid shows them: in their order on screen, hidden ones left out.
    QList<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            columns.append(logical);
    }
    const QString csv = CsvExport::ToCsv(*grid.model(), columns);
    QString fileName;
    if (!TPrompt::ChooseFileName(this, SaveRequest(name, tr("CSV files (*.csv)"), QStringLiteral("csv")), fileName))
        return;
    QString error;
    if (!CsvExport::WriteFile(fileName, csv, error))
        TPrompt::Error(this, tr("Could not write %1: %2").arg(fileName, error));
}
