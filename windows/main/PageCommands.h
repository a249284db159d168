#pragma once

#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;
class TDataGrid;
class TfmMain;
class TSearchEdit;
struct TReport;

/// What the main window's pages build their tool bars from: commands and
/// search boxes that run as one user action of the window, and the printed
/// report and exports of a page's list.
namespace PageCommands {

/// A tool bar command with a theme icon, named `name` (tests and the
/// settings find it by that), that runs `handler` as one user action.
QAction* AddAction(TfmMain& main, QToolBar* toolbar, const QString& icon, const QString& text, const QString& name,
                   const std::function<void()>& handler);

/// The search box of a page's tool bar, enabled while a file is open;
/// `apply` filters the page's list by the text.
TSearchEdit* AddSearch(TfmMain& main, QToolBar* toolbar, const QString& name,
                       const std::function<void(const QString&)>& apply);

/// What a search box searches for; nothing while it shows its placeholder.
QString SearchText(const TSearchEdit& edit);

/// "Print", "Export PDF..." and "Export CSV..." on a page's tool bar, their
/// names ending in `page`: the report `build` makes, and what the grid
/// `grid` gives shows.
void AddReportActions(TfmMain& main, QToolBar* toolbar, const QString& page, const std::function<TReport()>& build,
                      const std::function<const TDataGrid&()>& grid);

/// The width of the widest tool bar of `page` at full length.
int ToolBarsWidth(const QWidget& page);

} // namespace PageCommands
