/*
 * Checks the date and naming rules for recurring schedules, and the schedule list built from a
 * budget file. The pure rules in ScheduleRules are driven by tables of kind codes and dates: the
 * series of next dates, the start a twice-a-month series keeps, and the mapping between kind
 * codes, list positions and names. The list cases insert rows through TBudgetFixture, reload the
 * module's schedule data set, and read its labels, display texts and search results. Display texts
 * depend on the US English default locale set in initTestCase. The search cases share one fixture,
 * built on first use.
 */
#include "ScheduleRules.h"
#include "TBudgetFixture.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

using DateList = QList<QDate>;

class TestScheduleRules : public QObject
{
    Q_OBJECT

private:
    static QDate D(int year, int month, int day) { return QDate(year, month, day); }

    /// Inserts a schedule row directly; gives its atid.
    static int AddScheduleRow(TBudgetFixture& fixture, int stype, const QDate& tnext, const QDate& tend, int hold,
                              int typeId, double amount, int catid, const QString& notes)
    {
        // Reorders the arguments: this wrapper takes hold before typeId, while the fixture's
        // method takes it after catid. Both are ints, so swapping them at a call site would
        // compile but store different values.
        return fixture.AddScheduleRow(stype, tnext, tend, typeId, amount, catid, hold, notes);
    }

    static QString Text(const TDataSet& dataSet, const QString& field)
    {
        // Reads the formatted text of the data set's current record, not of a chosen row, so
        // callers must make the wanted row current first. After a reload of a single row, that row
        // is the current one.
        return dataSet.DisplayText(dataSet.RecNo(), dataSet.FieldIndex(field));
    }

    static QStringList Notes(const TDataSet& dataSet)
    {
        QStringList notes;
        // Walks the rows in the order they are shown and maps each to its record through
        // RecordOfRow, so the list follows what the filtered view shows.
        for (int row = 0; row < dataSet.RecordCount(); ++row)
            notes.append(dataSet.RecordValue(dataSet.RecordOfRow(row), QStringLiteral("notes")).toString());
        return notes;
    }

    /// One file with the schedules the search cases filter.
    TBudgetFixture& SearchFixture()
    {
        // Built once and reused by every searchFilter row, and released in cleanupTestCase. Each
        // row only sets a new search text on the same data set.
        if (m_searchFixture)
            return *m_searchFixture;
        m_searchFixture = std::make_unique<TBudgetFixture>();
        TBudgetFixture& fixture = *m_searchFixture;
        const int rent = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
        const int food = fixture.AddCategoryRow(QStringLiteral("Food"), TransactionType::Expense);
        const int salary = fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        const QDate next = D(2024, 3, 1);
        // Five rows due on the same day. Rent (800) and Salary income (1234) carry category names.
        // The Food rows differ by amount and notes, and one of them mentions RENT in upper case,
        // so a search can tell category, notes and amount matches apart.
        AddScheduleRow(fixture, 4, next, {}, 0, TransactionType::Expense, 800, rent, QStringLiteral("flat"));
        AddScheduleRow(fixture, 1, next, {}, 0, TransactionType::Expense, 50, food, QStringLiteral("RENT share"));
        AddScheduleRow(fixture, 1, next, {}, 0, TransactionType::Expense, 12, food, QStringLiteral("twelve"));
        AddScheduleRow(fixture, 1, next, {}, 0, TransactionType::Expense, 2.12, food, QStringLiteral("small"));
        AddScheduleRow(fixture, 4, next, {}, 0, TransactionType::Income, 1234, salary, QStringLiteral("pay"));
        // Loads the inserted rows into quSchedule, the data set the search cases read.
        fixture.module->Schedules().ReloadSchedules(0);
        return fixture;
    }

    std::unique_ptr<TBudgetFixture> m_searchFixture;

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode makes any path asked of QStandardPaths a test location. The US English locale
        // fixes texts such as 3/15/2024 and 1,234.50, which the display cases compare.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void cleanupTestCase() { m_searchFixture.reset(); }

    // Each row gives a kind code, a start date and the dates expected from calling
    // NextScheduleDate again and again, each call fed the previous result and the unchanged start.
    // Kind codes follow the names checked in scheduleKinds_data: for example, 4 is Monthly, 3
    // Semi-Monthly and 11 Every four weeks.
    void nextScheduleDate_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<DateList>("series");

        QTest::newRow("daily over the year end") << 0 << D(2023, 12, 31) << DateList{D(2024, 1, 1)};
        QTest::newRow("weekly over leap day") << 1 << D(2024, 2, 26) << DateList{D(2024, 3, 4)};
        QTest::newRow("bi-weekly over the year end") << 2 << D(2023, 12, 20) << DateList{D(2024, 1, 3)};
        // Four weeks is 28 days. From 1 February that reaches 1 March in 2023, but 29 February in
        // the leap year 2024.
        QTest::newRow("four weeks from 1 February") << 11 << D(2023, 2, 1) << DateList{D(2023, 3, 1)};
        QTest::newRow("four weeks from 1 February, leap") << 11 << D(2024, 2, 1) << DateList{D(2024, 2, 29)};

        // A day past a month's end clamps to its last day, and later calls get back to the 31st
        // because the start is passed along. 31 January gives 28 February, then 31 March, not 28
        // March.
        QTest::newRow("monthly from 31 January")
            << 4 << D(2023, 1, 31) << DateList{D(2023, 2, 28), D(2023, 3, 31), D(2023, 4, 30), D(2023, 5, 31)};
        QTest::newRow("monthly from 31 January, leap")
            << 4 << D(2024, 1, 31) << DateList{D(2024, 2, 29), D(2024, 3, 31), D(2024, 4, 30)};
        // Starting on the 30th, the row expects 31 March after 28 February, not 30 March: once a
        // date has fallen on its month's last day, the series keeps to the month end, as the row's
        // name says.
        QTest::newRow("monthly from 30 January: month end sticks")
            << 4 << D(2023, 1, 30) << DateList{D(2023, 2, 28), D(2023, 3, 31)};
        QTest::newRow("monthly from 15 January: no drift")
            << 4 << D(2023, 1, 15) << DateList{D(2023, 2, 15), D(2023, 3, 15)};
        QTest::newRow("monthly over the year end") << 4 << D(2023, 12, 15) << DateList{D(2024, 1, 15)};
        // Kinds of several months clamp the same way. 30 December plus two months is 28 February
        // in 2023 and 29 February in 2024. From 29 November, the 29th exists in January and is
        // kept.
        QTest::newRow("two months from 30 December") << 7 << D(2022, 12, 30) << DateList{D(2023, 2, 28)};
        QTest::newRow("two months from 30 December, leap") << 7 << D(2023, 12, 30) << DateList{D(2024, 2, 29)};
        QTest::newRow("two months from 29 November") << 7 << D(2023, 11, 29) << DateList{D(2024, 1, 29)};
        QTest::newRow("three months from 30 November") << 8 << D(2023, 11, 30) << DateList{D(2024, 2, 29)};
        QTest::newRow("four months from 31 October") << 9 << D(2022, 10, 31) << DateList{D(2023, 2, 28)};
        // Half-year: 31 August 2022 gives 28 February 2023, then 31 August again, with the start's
        // day restored.
        QTest::newRow("half-year from 31 August") << 10 << D(2022, 8, 31) << DateList{D(2023, 2, 28), D(2023, 8, 31)};
        QTest::newRow("half-year from 31 August, leap")
            << 10 << D(2023, 8, 31) << DateList{D(2024, 2, 29), D(2024, 8, 31)};

        QTest::newRow("yearly from 29 February") << 5 << D(2024, 2, 29) << DateList{D(2025, 12, 31)};
        QTest::newRow("yearly from 28 February") << 5 << D(2023, 2, 28) << DateList{D(2024, 2, 28)};
        QTest::newRow("yearly from 31 December") << 5 << D(2023, 12, 31) << DateList{D(2024, 12, 31)};

        // Twice a month, the second day is fifteen days after a start on the 15th or earlier, and
        // fifteen days before a later start. 1 March pairs with the 16th, and so does 31 May, so
        // June gives the 16th and the 30th (its last day), and July the 16th and 31st.
        QTest::newRow("semi-monthly from 1 March")
            << 3 << D(2023, 3, 1) << DateList{D(2023, 3, 16), D(2023, 4, 1), D(2023, 4, 16)};
        QTest::newRow("semi-monthly from 31 May")
            << 3 << D(2023, 5, 31) << DateList{D(2023, 6, 16), D(2023, 6, 30), D(2023, 7, 16), D(2023, 7, 31)};
        // From 15 January the pair is the 15th and 30th. February has no 30th, so it gives 28
        // February, and March returns to the 30th because the pair comes from the start, not from
        // the clamped date.
        QTest::newRow("semi-monthly from 15 January: no drift")
            << 3 << D(2023, 1, 15)
            << DateList{D(2023, 1, 30), D(2023, 2, 15), D(2023, 2, 28), D(2023, 3, 15), D(2023, 3, 30)};
        QTest::newRow("semi-monthly from 14 October: no drift")
            << 3 << D(2023, 10, 14) << DateList{D(2023, 10, 29), D(2023, 11, 14), D(2023, 11, 29), D(2023, 12, 14)};
        // A start on the 16th pairs with the 1st, so the next date falls in the following month:
        // here over the year end, to 1 January 2024.
        QTest::newRow("semi-monthly 16 December") << 3 << D(2023, 12, 16) << DateList{D(2024, 1, 1)};
        // 17 January pairs with the 2nd, so the next dates are 2 and 17 February.
        QTest::newRow("semi-monthly 17 January") << 3 << D(2023, 1, 17) << DateList{D(2023, 2, 2), D(2023, 2, 17)};
        QTest::newRow("semi-monthly 16 April") << 3 << D(2023, 4, 16) << DateList{D(2023, 5, 1)};
        QTest::newRow("semi-monthly 1 February") << 3 << D(2023, 2, 1) << DateList{D(2023, 2, 16)};
        QTest::newRow("semi-monthly 16 February") << 3 << D(2023, 2, 16) << DateList{D(2023, 3, 1)};
        // 29 February 2024 pairs with the 14th, giving 14 and 29 March.
        QTest::newRow("semi-monthly 29 February") << 3 << D(2024, 2, 29) << DateList{D(2024, 3, 14), D(2024, 3, 29)};
        QTest::newRow("semi-monthly 15 February, leap") << 3 << D(2024, 2, 15) << DateList{D(2024, 2, 29)};
        // 15 February 2023 pairs with the 30th, which February lacks, so February's last day, the
        // 28th, comes before 15 March.
        QTest::newRow("semi-monthly 15 February goes to the month end")
            << 3 << D(2023, 2, 15) << DateList{D(2023, 2, 28), D(2023, 3, 15)};

        // Random, codes outside the list and an invalid start each give an invalid date on their
        // one call.
        QTest::newRow("random") << 6 << D(2024, 3, 1) << DateList{QDate()};
        QTest::newRow("unlisted 12") << 12 << D(2024, 3, 1) << DateList{QDate()};
        QTest::newRow("unlisted -1") << -1 << D(2024, 3, 1) << DateList{QDate()};
        QTest::newRow("no start date") << 4 << QDate() << DateList{QDate()};
    }

    void nextScheduleDate()
    {
        QFETCH(int, stype);
        QFETCH(QDate, start);
        QFETCH(DateList, series);

        DateList produced;
        QDate date = start;
        // One call per expected date. Feeding back the previous result while passing start
        // unchanged is what lets a series regain a day that a clamped date lost.
        for (qsizetype i = 0; i < series.size(); ++i) {
            date = ScheduleRules::NextScheduleDate(stype, date, start);
            produced.append(date);
        }
        QCOMPARE(produced, series);
    }

    void semiMonthlyKeepsItsDays_data()
    {
        QTest::addColumn<QDate>("start");
        // Every January day of a common year and a leap year covers starts from 1 to 31, and the
        // clamping into February in both kinds of year.
        for (const int year : {2023, 2024}) {
            for (int day = 1; day <= 31; ++day)
                QTest::addRow("%d January %d", day, year) << D(year, 1, day);
        }
        QTest::newRow("30 November, over the year end") << D(2023, 11, 30);
        QTest::newRow("29 February") << D(2024, 2, 29);
    }

    // A year of a twice-a-month series: in every month the day it started and
    // the day fifteen days from it, a shorter month giving its last day.
    void semiMonthlyKeepsItsDays()
    {
        QFETCH(QDate, start);
        // The paired day: 15 gives 30, 16 gives 1, and 31 gives 16.
        const int other = start.day() <= 15 ? start.day() + 15 : start.day() - 15;
        DateList expected;
        // Twenty-four dates at two a month cover a year. The walk begins on the first of the
        // start's month, so that month's later day is counted.
        for (QDate month(start.year(), start.month(), 1); expected.size() < 24; month = month.addMonths(1)) {
            DateList days{D(month.year(), month.month(), std::min(start.day(), month.daysInMonth())),
                          D(month.year(), month.month(), std::min(other, month.daysInMonth()))};
            // For a start after the 15th the paired day comes earlier in the month, so the two
            // days are sorted before being added in date order.
            std::sort(days.begin(), days.end());
            for (const QDate& day : days) {
                // Only dates after the start count. This drops the start itself and, in the start
                // month, a paired day that comes before it.
                if (day > start && expected.size() < 24)
                    expected.append(day);
            }
        }
        DateList produced;
        for (QDate date = start; produced.size() < 24;) {
            // Passes the enumerator where the other cases pass a plain int code.
            date = ScheduleRules::NextScheduleDate(ScheduleRules::ScheduleKind::SemiMonthly, date, start);
            produced.append(date);
        }
        QCOMPARE(produced, expected);
    }

    // Each row gives a kind, the stored next date, the stored series start (invalid for rows that
    // have none) and the start SeriesStart is expected to give.
    void seriesStart_data()
    {
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("start");

        QTest::newRow("older schedule: its next date") << 3 << D(2023, 10, 14) << QDate() << D(2023, 10, 14);
        // 16 February is the 31st's paired day, so the stored start of 31 January is kept. In the
        // next row 28 February also counts, as the 31st clamped to February's end.
        QTest::newRow("next date on its days") << 3 << D(2023, 2, 16) << D(2023, 1, 31) << D(2023, 1, 31);
        QTest::newRow("month end for the 31st") << 3 << D(2023, 2, 28) << D(2023, 1, 31) << D(2023, 1, 31);
        // 20 February falls on neither day of the 31 January series, so the next date itself
        // becomes the start.
        QTest::newRow("next date moved off its days") << 3 << D(2023, 2, 20) << D(2023, 1, 31) << D(2023, 2, 20);
        // A monthly schedule keeps the stored start even when its next date is off that day.
        QTest::newRow("another kind keeps the stored start") << 4 << D(2023, 2, 20) << D(2023, 1, 31) << D(2023, 1, 31);
        // With no next date there is no start either.
        QTest::newRow("no next date") << 3 << QDate() << D(2023, 1, 31) << QDate();
    }

    void seriesStart()
    {
        QFETCH(int, stype);
        QFETCH(QDate, next);
        QFETCH(QDate, stored);
        QFETCH(QDate, start);
        QCOMPARE(ScheduleRules::SeriesStart(stype, next, stored), start);
    }

    void scheduleKinds_data()
    {
        // position is the kind's index in ScheduleKindNames, the order in which the names are
        // listed: Random first, then Daily to Semi-Monthly, Every four weeks before Monthly, and
        // the kinds of several months last. Codes outside 0 to 11 have position -1 and no name.
        QTest::addColumn<int>("stype");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");

        QTest::newRow("0") << 0 << 1 << "Daily";
        QTest::newRow("1") << 1 << 2 << "Weekly";
        QTest::newRow("2") << 2 << 3 << "Bi-Weekly";
        QTest::newRow("3") << 3 << 4 << "Semi-Monthly";
        QTest::newRow("4") << 4 << 6 << "Monthly";
        QTest::newRow("5") << 5 << 7 << "Yearly";
        QTest::newRow("6") << 6 << 0 << "Random";
        QTest::newRow("7") << 7 << 8 << "Every two months";
        QTest::newRow("8") << 8 << 9 << "Every three months";
        QTest::newRow("9") << 9 << 10 << "Every four months";
        QTest::newRow("10") << 10 << 11 << "Every half-year";
        QTest::newRow("11") << 11 << 5 << "Every four weeks";
        QTest::newRow("unlisted 12") << 12 << -1 << "";
        QTest::newRow("unlisted -1") << -1 << -1 << "";
    }

    void scheduleKinds()
    {
        QFETCH(int, stype);
        QFETCH(int, position);
        QFETCH(QString, name);

        TBudgetFixture fixture;
        const Tdm& module = *fixture.module;
        QCOMPARE(ScheduleRules::ScheduleKindIndex(stype), position);
        QCOMPARE(module.Schedules().ScheduleKindName(stype), name);
        // Only listed kinds can be checked the other way round, since they are the only ones with
        // a position in the list.
        if (position >= 0) {
            QCOMPARE(ScheduleRules::ScheduleKindAt(position), stype);
            QCOMPARE(module.Schedules().ScheduleKindNames.at(position), name);
        }
    }

    void scheduleKindAtOutsideTheList_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("empty selection") << -1;
        QTest::newRow("past the end") << 12;
        QTest::newRow("far off") << 100;
    }

    void scheduleKindAtOutsideTheList()
    {
        // Any position outside the list, including -1 for no selection, maps to code 6, Random.
        QFETCH(int, position);
        QCOMPARE(ScheduleRules::ScheduleKindAt(position), 6);
    }

    void columns()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // A monthly expense of 1234.5 with no category.
        AddScheduleRow(fixture, 4, D(2024, 3, 15), {}, 0, TransactionType::Expense, 1234.5, 0, QStringLiteral("x"));
        module.Schedules().ReloadSchedules(0);

        // The result's columns land in the prepared fields: nothing is added beside them.
        QStringList labels;
        // Three of the twelve fields are hidden; only the visible labels, in field order, are
        // compared.
        for (int f = 0; f < module.Schedules().quSchedule.FieldCount(); ++f) {
            if (module.Schedules().quSchedule.Field(f).Visible)
                labels.append(module.Schedules().quSchedule.Field(f).Label());
        }
        QCOMPARE(labels,
                 QStringList({"Hold", "Type", "Category", "Schedule", "Next Date", "End Date", "In", "Out", "Notes"}));
        // The ten columns of the table, tstart among them, and the category's name.
        QCOMPARE(module.Schedules().quSchedule.FieldCount(), 12);
        // Money shows with a thousands separator and two decimals under the US locale. A zero
        // inflow shows as a single space, not as 0.00.
        QCOMPARE(Text(module.Schedules().quSchedule, QStringLiteral("outflow")), QStringLiteral("1,234.50"));
        QCOMPARE(Text(module.Schedules().quSchedule, QStringLiteral("inflow")), QStringLiteral(" "));
    }

    void displayTexts_data()
    {
        // hold and typeId are stored numbers; the text columns are what the list shows for each
        // row.
        QTest::addColumn<int>("stype");
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<QString>("holdText");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("stypeText");
        QTest::addColumn<QString>("tnextText");
        QTest::addColumn<QString>("tendText");

        const QDate next = D(2024, 3, 15);
        QTest::newRow("monthly expense") << 4 << 0 << 1 << next << QDate() << ""
                                         << "Expense"
                                         << "Monthly"
                                         << "3/15/2024"
                                         << "";
        QTest::newRow("held weekly income") << 1 << 1 << 2 << next << QDate() << "\u2713"
                                            << "Income"
                                            << "Weekly"
                                            << "3/15/2024"
                                            << "";
        // A hold of 2 also shows the check mark, and type code 3 shows no type name.
        QTest::newRow("hold above 1") << 0 << 2 << 3 << next << QDate() << "\u2713"
                                      << ""
                                      << "Daily"
                                      << "3/15/2024"
                                      << "";
        // A random schedule shows no next date, although one is stored.
        QTest::newRow("random") << 6 << 0 << 1 << next << QDate() << ""
                                << "Expense"
                                << "Random"
                                << ""
                                << "";
        // An end date on the next date still shows the next date. An end date one day earlier
        // blanks the next date, while the end date stays.
        QTest::newRow("ends on its next date") << 1 << 0 << 1 << next << next << ""
                                               << "Expense"
                                               << "Weekly"
                                               << "3/15/2024"
                                               << "3/15/2024";
        QTest::newRow("ended") << 1 << 0 << 1 << next << D(2024, 3, 14) << ""
                               << "Expense"
                               << "Weekly"
                               << ""
                               << "3/14/2024";
        // An unlisted code shows as Type #12 in the list, although ScheduleKindName gives it no
        // name. A negative code shows nothing.
        QTest::newRow("unlisted kind") << 12 << 0 << 1 << next << QDate() << ""
                                       << "Expense"
                                       << "Type #12"
                                       << "3/15/2024"
                                       << "";
        QTest::newRow("negative kind") << -1 << 0 << 1 << next << QDate() << ""
                                       << "Expense"
                                       << ""
                                       << "3/15/2024"
                                       << "";
    }

    void displayTexts()
    {
        QFETCH(int, stype);
        QFETCH(int, hold);
        QFETCH(int, typeId);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Amount 10 and no category; only the five text columns under test vary.
        AddScheduleRow(fixture, stype, tnext, tend, hold, typeId, 10, 0, QString());
        module.Schedules().ReloadSchedules(0);
        // A single row makes it the current record that Text reads.
        QCOMPARE(module.Schedules().quSchedule.RecordCount(), 1);

        QTEST(Text(module.Schedules().quSchedule, QStringLiteral("hold")), "holdText");
        QTEST(Text(module.Schedules().quSchedule, QStringLiteral("typeid")), "typeText");
        QTEST(Text(module.Schedules().quSchedule, QStringLiteral("stype")), "stypeText");
        QTEST(Text(module.Schedules().quSchedule, QStringLiteral("tnext")), "tnextText");
        QTEST(Text(module.Schedules().quSchedule, QStringLiteral("tend")), "tendText");
    }

    void searchFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");

        // all is the five notes in insertion order, the order the shown list keeps.
        const QStringList all{"flat", "RENT share", "twelve", "small", "pay"};
        QTest::newRow("empty") << "" << all;
        // rent matches the Rent category name of the first row and the notes of the second,
        // regardless of letter case.
        QTest::newRow("category or notes") << "rent" << QStringList{"flat", "RENT share"};
        // Leading and trailing spaces are dropped as well.
        QTest::newRow("any letter case") << "  RENT " << QStringList{"flat", "RENT share"};
        // Name and notes are searched apart: a search for what once joined them finds nothing.
        QTest::newRow("no separator between name and notes") << "_@_" << QStringList{};
        // An underscore matches nothing, so it is not taken as a one-character wildcard.
        QTest::newRow("underscore") << "_" << QStringList{};
        // Amounts match from their start: 12 finds 12 and 1234, but not 2.12.
        QTest::newRow("amount prefix") << "12" << QStringList{"twelve", "pay"};
        // Income amounts are searched as well as expenses.
        QTest::newRow("income amount") << "1234" << QStringList{"pay"};
        QTest::newRow("nothing") << "groceries" << QStringList{};
    }

    void searchFilter()
    {
        QFETCH(QString, search);
        Tdm& module = *SearchFixture().module;
        module.Schedules().SetSearchText(search);
        QTEST(Notes(module.Schedules().quSchedule), "shown");
    }
};

QTEST_GUILESS_MAIN(TestScheduleRules)
#include "tst_schedulerules.moc"
