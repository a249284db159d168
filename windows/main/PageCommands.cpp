// The tool bar commands of the main window's pages, and the printed reports
// of the Transactions and Categories pages, their PDF export and the CSV
// export of what a page's grid shows. The reports read the rows the grids
// show by record, so neither the grid's current row, selection nor
// scrolling moves.

#include "PageCommands.h"

#include "BudgetReports.h"
#include "CsvExport.h"
#include "TDataGrid.h"
#include "TPrompt.h"
#include "TReportPainter.h"
#include "TSearchEdit.h"
#include "Tdm.h"
#include "TfmMain.h"
#include "ToolIcons.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>
#include <stdexcept>

namespace {

/// The save dialog's request for a file of `pattern` named after `name` in the user's documents.
TPrompt::TFileRequest SaveRequest(const QString& name, const QString& filterName, const QString& extension)
{
    TPrompt::TFileRequest request;
    request.kind = TPrompt::TFileDialogKind::Save;
    // For example, name "Transactions" with extension "csv" starts the dialog at Transactions.csv
    // in the user's documents folder.
    request.start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + name +
                    QLatin1Char('.') + extension;
    request.filterName = filterName;
    request.patterns = {QStringLiteral("*.") + extension};
    request.defaultExtension = extension;
    return request;
}

void PrintReport(TfmMain& main, const TReport& report)
{
    // Built once and captured by reference below. This holds because preview.exec blocks until the
    // preview closes, while the painter is still in scope.
    const TReportPainter painter(report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(report.pageSize));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The report keeps its own margins.
    printer.setFullPage(true);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, &main);
    preview.setObjectName(QStringLiteral("fmPrintPreview"));
    preview.setWindowTitle(report.title);
    // The preview can ask for pages again, for example on a zoom or a page setup change; each
    // request repaints the whole report into the printer it is given.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &main, main.Action([&painter](QPrinter* target) {
        // A failed print is thrown, so the wrapper from main.Action receives it as an exception
        // instead of a silent blank preview.
        if (!painter.Print(*target))
            throw std::runtime_error(
                QCoreApplication::translate("PageCommands", "The report could not be sent to the printer.")
                    .toStdString());
    }));
    preview.exec();
}

void ExportPdf(QWidget* parent, const TReport& report)
{
    QString fileName;
    if (!TPrompt::ChooseFileName(parent,
                                 SaveRequest(report.title,
                                             QCoreApplication::translate("PageCommands", "PDF files (*.pdf)"),
                                             QStringLiteral("pdf")),
                                 fileName))
        return;
    // The file is replaced only once the whole document is written.
    QSaveFile file(fileName);
    // If the open fails, written stays false and the error message below uses the file's own
    // errorString.
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(report.pageSize));
        // The report draws its own margins, so the PDF page adds none.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Quillpurse"));
        written = TReportPainter(report).Print(writer);
    }
    // Without commit the temporary file is thrown away, so a failed paint or open leaves any old
    // file untouched.
    if (!written || !file.commit())
        TPrompt::Error(
            parent,
            QCoreApplication::translate("PageCommands", "Could not write %1: %2").arg(fileName, file.errorString()));
}

void ExportCsv(QWidget* parent, const TDataGrid& grid, const QString& name)
{
    // The columns as the grid shows them: in their order on screen, hidden ones left out.
    QList<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Maps each on-screen position to a model column, so a column the user dragged to the
        // front is also first in the file.
        const int logical = header->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            columns.append(logical);
    }
    // The CSV is built before the name is asked for, from the grid's model with only the columns
    // collected above.
    const QString csv = CsvExport::ToCsv(*grid.model(), columns);
    QString fileName;
    if (!TPrompt::ChooseFileName(
            parent,
            SaveRequest(name, QCoreApplication::translate("PageCommands", "CSV files (*.csv)"), QStringLiteral("csv")),
            fileName))
        return;
    QString error;
    if (!CsvExport::WriteFile(fileName, csv, error))
        TPrompt::Error(parent,
                       QCoreApplication::translate("PageCommands", "Could not write %1: %2").arg(fileName, error));
}

} // namespace

namespace PageCommands {

QAction* AddAction(TfmMain& main, QToolBar* toolbar, const QString& icon, const QString& text, const QString& name,
                   const std::function<void()>& handler)
{
    QAction* action = toolbar->addAction(ToolIcons::Icon(icon), text);
    action->setObjectName(name);
    // The handler only runs through main.Action, the same wrapper used by the report and search
    // actions.
    QObject::connect(action, &QAction::triggered, &main, main.Action(handler));
    return action;
}

TSearchEdit* AddSearch(TfmMain& main, QToolBar* toolbar, const QString& name,
                       const std::function<void(const QString&)>& apply)
{
    auto* search = new TSearchEdit(toolbar);
    search->setObjectName(name);
    // Never narrower than its placeholder, however full the tool bar.
    search->setMaximumWidth(std::max(180, search->minimumSizeHint().width()));
    // The search box is only enabled while the database connection is open.
    search->SetEnabledCheck([] { return dm->Connection().IsConnected(); });
    QObject::connect(search, &TSearchEdit::SearchChanged, &main, main.Action(apply));
    toolbar->addWidget(search);
    // Called after the widget joins the tool bar, so an empty search starts out showing its
    // placeholder.
    search->ShowPlaceholderIfEmpty();
    return search;
}

QString SearchText(const TSearchEdit& edit)
{
    // The placeholder lives in the edit's own text, so it is mapped to an empty search here.
    return edit.ShowsPlaceholder() ? QString() : edit.text();
}

void AddReportActions(TfmMain& main, QToolBar* toolbar, const QString& page, const std::function<TReport()>& build,
                      const std::function<const TDataGrid&()>& grid)
{
    AddAction(main, toolbar, QStringLiteral("document-print"), QCoreApplication::translate("PageCommands", "Print"),
              QStringLiteral("sbPrint") + page, [&main, build] {
                  // Each action does nothing without a connection. The report is built at click
                  // time, so it matches what the grid shows then.
                  if (dm->Connection().IsConnected())
                      PrintReport(main, build());
              });
    AddAction(main, toolbar, QStringLiteral("application-pdf"),
              QCoreApplication::translate("PageCommands", "Export PDF..."), QStringLiteral("sbExportPdf") + page,
              [&main, build] {
                  if (dm->Connection().IsConnected())
                      ExportPdf(&main, build());
              });
    AddAction(main, toolbar, QStringLiteral("text-csv"), QCoreApplication::translate("PageCommands", "Export CSV..."),
              QStringLiteral("sbExportCsv") + page, [&main, grid, page] {
                  if (dm->Connection().IsConnected())
                      ExportCsv(&main, grid(), page);
              });
}

int ToolBarsWidth(const QWidget& page)
{
    int widest = 0;
    // Searches every descendant tool bar of the page and keeps the widest preferred width; a page
    // without tool bars gives 0.
    for (const QToolBar* toolbar : page.findChildren<QToolBar*>())
        widest = std::max(widest, toolbar->sizeHint().width());
    return widest;
}

} // namespace PageCommands
