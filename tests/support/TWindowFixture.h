#pragma once

#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TMainWidgets.h"
#include "TfmMain.h"

#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <functional>
#include <memory>

/// What every main-window test sets up first: unscripted message boxes fail,
/// the user's folders are the test ones, numbers and dates read as in the US.
inline void InitWindowTests()
{
    FailOnUnscriptedPrompts();
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

/// "Today" in the main window's tests.
inline const QDate Today(2026, 3, 18);

/// The main window over a budget with a few categories and March 2026
/// transactions, with its dialogs scripted.
struct TWindowFixture {
    TBudgetFixture budget;
    std::unique_ptr<TfmMain> window;
    /// The open window's widgets, found again whenever a window opens.
    TMainWidgets ui;
    int food = 0;
    int salary = 0;

    /// `addRows` adds what a test needs in the budget before the window opens.
    explicit TWindowFixture(const std::function<void(TWindowFixture&)>& addRows = {})
    {
        budget.module->Period().SetToday(Today);
        food = budget.AddCategoryRow(QStringLiteral("Food"), 1);
        salary = budget.AddCategoryRow(QStringLiteral("Salary"), 2);
        budget.AddTransactionRow(QDate(2026, 3, 2), 1, 12.5, food, QStringLiteral("bakery"));
        budget.AddTransactionRow(QDate(2026, 3, 5), 2, 2000, salary, QStringLiteral("March pay"));
        budget.AddTransactionRow(QDate(2026, 3, 18), 1, 40, food, QStringLiteral("market"));
        budget.AddTransactionRow(QDate(2026, 2, 27), 1, 99, food, QStringLiteral("february"));
        if (addRows)
            addRows(*this);
        budget.module->Categories().LoadCategories();
        OpenWindow();
    }

    void OpenWindow()
    {
        window = std::make_unique<TfmMain>();
        ui = TMainWidgets(*window);
        budget.dialogs.RegisterWith(*budget.module);
        window->show();
    }

    void CloseWindow()
    {
        window->close();
        window.reset();
        ui = TMainWidgets();
    }

    QStringList Notes() const
    {
        QStringList notes;
        TDataSet& month = budget.module->Transactions().tmTransactions;
        for (int row = 0; row < month.RecordCount(); ++row)
            notes.append(month.RecordValue(month.RecordOfRow(row), QStringLiteral("notes")).toString());
        return notes;
    }
};
