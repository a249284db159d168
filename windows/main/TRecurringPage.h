#pragma once

#include "TDataGrid.h"

#include <QWidget>

class QAction;
class TfmMain;
class TSearchEdit;

/// The Recurring page of the main window: the schedules' grid with its
/// colours, search and commands.
class TRecurringPage : public QWidget
{
    Q_OBJECT

public:
    TRecurringPage(TfmMain& main, QWidget* parent);

    /// Reloads the schedules; they are always reloaded, visible or not, as
    /// the expected totals come from them.
    void Refresh();
    /// Edit and Delete are enabled only while there is a schedule to act on.
    void UpdateCommands();
    /// "New": the schedule editor on a new schedule.
    void NewSchedule();
    void FocusSearch();
    /// The grid when the mouse pointer is over its rows, else nullptr.
    TDataGrid* GridUnderPointer() const;
    /// The width that shows the tool bar and every column whole.
    int ContentWidth() const;
    TDataGrid& Grid() const { return *grSchedule; }

private:
    void SetupGrid();
    void EditCurrent();
    void DeleteSelected();
    void GetCellParams(TDataGrid::TCellParams& params) const;

    TfmMain& m_main;
    QAction* sbEditSchedule = nullptr;
    QAction* sbDeleteSchedule = nullptr;
    TSearchEdit* edSearchSchedule = nullptr;
    TDataGrid* grSchedule = nullptr;
};
