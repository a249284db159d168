/*
 * Looks up, by object name, the main window's widgets that the tests drive and read, and keeps
 * them as typed pointers. The default constructor leaves every pointer null. The window
 * constructor fills all of them from one built window, and it ends the whole run at the first name
 * it cannot find.
 */
#pragma once

#include "TCalcEdit.h"
#include "TCategoryChart.h"
#include "TCategoryCombo.h"
#include "TDataGrid.h"
#include "TDateEdit.h"
#include "TOverviewChart.h"
#include "TRoundedShape.h"
#include "TSearchEdit.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtGlobal>
#include <type_traits>

/// The main window's widgets the tests drive and read, looked up by object
/// name once the window is built.
struct TMainWidgets {
    QCalendarWidget* mcActivityCalendar = nullptr;
    QTabWidget* pcMain = nullptr;
    TDataGrid* grTransactions = nullptr;
    TSearchEdit* edSearch = nullptr;
    TDataGrid* grSchedule = nullptr;
    TSearchEdit* edSearchSchedule = nullptr;
    QRadioButton* rbOutFlow = nullptr;
    QRadioButton* rbInFlow = nullptr;
    QRadioButton* rbRefund = nullptr;
    TDateEdit* edDate = nullptr;
    TCategoryCombo* cbCategory = nullptr;
    QPlainTextEdit* meNotes = nullptr;
    TCalcEdit* edAmount = nullptr;
    QPushButton* btAddTransaction = nullptr;
    QLabel* laIncome = nullptr;
    QLabel* laExpenses = nullptr;
    TRoundedShape* ShapeNetIncome = nullptr;
    QLabel* laExpectedIncome = nullptr;
    QLabel* laExpectedExpenses = nullptr;
    TRoundedShape* ShapeExpectedTotal = nullptr;
    TRoundedShape* ShapeRunningTotal = nullptr;
    QLabel* laDay = nullptr;
    QLabel* laDayTotals = nullptr;
    TDataGrid* grCategories = nullptr;
    TDataGrid* grTransCat = nullptr;
    TSearchEdit* edSearchCategories = nullptr;
    TCategoryChart* chCategory = nullptr;
    TOverviewChart* chOverview = nullptr;

    // Leaves every pointer null, so a test must assign a set built from a window before it touches
    // any widget.
    TMainWidgets() = default;
    explicit TMainWidgets(const QWidget& window)
    {
        // The generic lambda deduces the widget type from the pointer it fills. For
        // grTransactions, decltype(widget) is TDataGrid*&; removing the reference and then the
        // pointer gives TDataGrid, so the search is findChild<TDataGrid*>.
        const auto find = [&window](auto*& widget, const char* name) {
            using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(widget)>>;
            // findChild searches all descendants and gives null when no child has the name or the
            // named child is not of the deduced type.
            widget = window.findChild<Widget*>(QLatin1String(name));
            // qFatal aborts the test process, so a renamed or retyped widget stops every test at
            // once instead of failing later on a null pointer.
            if (!widget)
                qFatal("The main window has no widget named %s", name);
        };
        find(mcActivityCalendar, "mcActivityCalendar");
        find(pcMain, "pcMain");
        find(grTransactions, "grTransactions");
        find(edSearch, "edSearch");
        find(grSchedule, "grSchedule");
        find(edSearchSchedule, "edSearchSchedule");
        find(rbOutFlow, "rbOutFlow");
        find(rbInFlow, "rbInFlow");
        find(rbRefund, "rbRefund");
        find(edDate, "edDate");
        find(cbCategory, "cbCategory");
        find(meNotes, "meNotes");
        find(edAmount, "edAmount");
        find(btAddTransaction, "btAddTransaction");
        find(laIncome, "laIncome");
        find(laExpenses, "laExpenses");
        find(ShapeNetIncome, "ShapeNetIncome");
        find(laExpectedIncome, "laExpectedIncome");
        find(laExpectedExpenses, "laExpectedExpenses");
        find(ShapeExpectedTotal, "ShapeExpectedTotal");
        find(ShapeRunningTotal, "ShapeRunningTotal");
        find(laDay, "laDay");
        find(laDayTotals, "laDayTotals");
        find(grCategories, "grCategories");
        find(grTransCat, "grTransCat");
        find(edSearchCategories, "edSearchCategories");
        find(chCategory, "chCategory");
        find(chOverview, "chOverview");
    }
};
