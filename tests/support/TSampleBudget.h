/*
 * Fills a TBudgetFixture's database with a sample household budget. AddTransactions inserts eight
 * categories and gives colours to four of them. It then writes an opening salary, twelve months of
 * recurring rows from April 2025 to March 2026 with month-dependent amounts, and two March rows.
 * AddSchedules needs the catids that AddTransactions returns. Rows go straight into the tables
 * through the fixture's row helpers.
 */
#pragma once

#include "ScheduleRules.h"
#include "TBudgetFixture.h"

#include <QDate>
#include <QString>

/// A household's year up to March 2026 for the pictures of docs/: categories
/// in their colours, a salary, rent, groceries, fuel, a few one-off costs, a
/// refund, and the schedules a household keeps. "Today" is 18 March 2026.
namespace TSampleBudget {

// The fixed "today": it decides which March fuel row is written, and the schedule dates are set
// around it.
inline const QDate Today(2026, 3, 18);

// The catids that AddCategoryRow gave; each stays 0 until AddTransactions fills it.
struct TCategories {
    int salary = 0;
    int bonus = 0;
    int rent = 0;
    int groceries = 0;
    int fuel = 0;
    int utilities = 0;
    int dining = 0;
    int gifts = 0;
};

// Writes both colour strings as given into the category's row.
inline void SetColors(TBudgetFixture& fixture, int catid, const QString& backcolor, const QString& color)
{
    fixture.module->Connection().dbConnection.Execute(
        QStringLiteral("UPDATE categories SET backcolor=:back, color=:color WHERE catid=:catid"),
        {{QStringLiteral("back"), backcolor}, {QStringLiteral("color"), color}, {QStringLiteral("catid"), catid}});
}

/// The categories and a year of transactions.
inline TCategories AddTransactions(TBudgetFixture& fixture)
{
    TCategories c;
    c.salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
    c.bonus = fixture.AddCategoryRow(QStringLiteral("Bonus"), TransactionType::Income);
    c.rent = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
    c.groceries = fixture.AddCategoryRow(QStringLiteral("Groceries"), TransactionType::Expense);
    c.fuel = fixture.AddCategoryRow(QStringLiteral("Fuel"), TransactionType::Expense);
    c.utilities = fixture.AddCategoryRow(QStringLiteral("Electricity & Water"), TransactionType::Expense);
    c.dining = fixture.AddCategoryRow(QStringLiteral("Dining Out"), TransactionType::Expense);
    c.gifts = fixture.AddCategoryRow(QStringLiteral("Gifts"), TransactionType::Expense);
    // Only four categories get colours; bonus, fuel, utilities and gifts keep whatever their
    // insert left.
    SetColors(fixture, c.salary, QStringLiteral("$0499FF99"), QStringLiteral("clWindowText"));
    SetColors(fixture, c.rent, QStringLiteral("$04CCCCFF"), QStringLiteral("$04000099"));
    SetColors(fixture, c.groceries, QStringLiteral("$04CCFFFF"), QStringLiteral("$04006666"));
    SetColors(fixture, c.dining, QStringLiteral("$04FFCCCC"), QStringLiteral("$04660000"));

    // Dated the day before the loop's first month, so it comes before every monthly row.
    fixture.AddTransactionRow(QDate(2025, 3, 31), TransactionType::Income, 1500, c.salary, QStringLiteral("savings"));
    // Runs twelve times, on the first of each month from April 2025 through March 2026.
    for (QDate month(2025, 4, 1); month <= QDate(2026, 3, 1); month = month.addMonths(1)) {
        // The month number varies the amounts. For k = 5: utilities 84.6 + 11·1 = 95.6, groceries
        // 310.4 + 23·1 = 333.4, dining 46.8 + 7·2 = 60.8, supermarket 264.15 + 41·2 = 346.15, fuel
        // 72.3 + 9·0 = 72.3.
        const int k = month.month();
        // True only for March 2026.
        const bool current = month.month() == Today.month() && month.year() == Today.year();
        fixture.AddTransactionRow(month, TransactionType::Expense, 950, c.rent, QStringLiteral("flat, Elm Street 12"));
        // December's pay is 2400 + 600 = 3000.
        fixture.AddTransactionRow(month.addDays(2), TransactionType::Income, 2400 + (k == 12 ? 600 : 0), c.salary,
                                  QStringLiteral("pay"));
        fixture.AddTransactionRow(month.addDays(4), TransactionType::Expense, 84.6 + 11 * (k % 4), c.utilities,
                                  QStringLiteral("monthly bill"));
        fixture.AddTransactionRow(month.addDays(6), TransactionType::Expense, 310.4 + 23 * (k % 4), c.groceries,
                                  QStringLiteral("market"));
        fixture.AddTransactionRow(month.addDays(9), TransactionType::Expense, 46.8 + 7 * (k % 3), c.dining,
                                  QStringLiteral("pizza with friends"));
        fixture.AddTransactionRow(month.addDays(13), TransactionType::Expense, 264.15 + 41 * (k % 3), c.groceries,
                                  QStringLiteral("supermarket"));
        // Fuel falls on the 18th of each month. In March 2026 that is exactly Today, so the row is
        // still written; the other March rows fall on the 1st to the 14th.
        if (!current || month.addDays(17) <= Today)
            fixture.AddTransactionRow(month.addDays(17), TransactionType::Expense, 72.3 + 9 * (k % 5), c.fuel,
                                      QStringLiteral("station"));
        // August and December each get an extra 1100 grocery row on the 21st.
        if (k == 8 || k == 12)
            fixture.AddTransactionRow(month.addDays(20), TransactionType::Expense, 1100, c.groceries,
                                      QStringLiteral("holiday food"));
        if (k == 12)
            fixture.AddTransactionRow(month.addDays(21), TransactionType::Expense, 240, c.gifts,
                                      QStringLiteral("presents for the family"));
        if (k == 6)
            fixture.AddTransactionRow(month.addDays(27), TransactionType::Income, 800, c.bonus,
                                      QStringLiteral("half-year bonus"));
    }
    // A refund booked against the groceries category.
    fixture.AddTransactionRow(QDate(2026, 3, 9), TransactionType::Refund, 18.99, c.groceries,
                              QStringLiteral("returned blender"));
    // Written with catid 0 rather than any category id from c.
    fixture.AddTransactionRow(QDate(2026, 3, 16), TransactionType::Expense, 12.5, 0, QStringLiteral("parking"));
    return c;
}

/// The schedules: none of them due, so that the main window offers none for approval.
inline void AddSchedules(TBudgetFixture& fixture, const TCategories& c)
{
    using namespace ScheduleRules::ScheduleKind;
    // Rent's next date is 1 April, after Today.
    fixture.AddScheduleRow(Monthly, QDate(2026, 4, 1), QDate(), TransactionType::Expense, 950, c.rent, 0,
                           QStringLiteral("flat, Elm Street 12"));
    // Salary is next due 20 March, two days after Today.
    fixture.AddScheduleRow(Monthly, QDate(2026, 3, 20), QDate(), TransactionType::Income, 2400, c.salary, 0,
                           QStringLiteral("pay"));
    fixture.AddScheduleRow(Monthly, QDate(2026, 3, 25), QDate(), TransactionType::Expense, 96.4, c.utilities, 0,
                           QStringLiteral("monthly bill"));
    // This weekly schedule has the only next date before Today, and it is the only one written
    // with hold 1.
    fixture.AddScheduleRow(Weekly, QDate(2026, 3, 10), QDate(), TransactionType::Expense, 25, c.dining, 1,
                           QStringLiteral("gym and lunch, held"));
    fixture.AddScheduleRow(Yearly, QDate(2026, 9, 1), QDate(), TransactionType::Expense, 420, c.fuel, 0,
                           QStringLiteral("car insurance"));
    // Its end date, 31 December 2025, lies before its next date.
    fixture.AddScheduleRow(Monthly, QDate(2026, 1, 1), QDate(2025, 12, 31), TransactionType::Expense, 15, c.gifts, 0,
                           QStringLiteral("streaming, ended"));
}

} // namespace TSampleBudget
