/*
 * Exercises the schedule store against a budget file from TBudgetFixture: finding due occurrences,
 * approving or skipping them, storing a schedule together with its first transaction, and
 * inserting, updating, deleting and reloading schedules in the list. Rows are written straight
 * into the schedule table by SQL so each case starts from known data, and today is set through the
 * module's period so that due dates are fixed. Cases check both the tables, queried directly, and
 * the in-memory lists quSchedule and tmTransactions. SQLite triggers that abort a statement
 * part-way show all-or-nothing behaviour, and cases with a closed database check that the calls
 * write nothing.
 */
#include "TBudgetFixture.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <vector>

using DateList = QList<QDate>;

class TestScheduleStore : public QObject
{
    Q_OBJECT

private:
    static QDate D(int year, int month, int day) { return QDate(year, month, day); }

    /// Inserts an expense schedule of 25.00 with the notes "gym" directly,
    /// apart from the operations under test; gives its atid.
    static int AddScheduleRow(TBudgetFixture& fixture, int stype, const QDate& tnext, const QDate& tend = {},
                              int hold = 0, int catid = 0)
    {
        // Goes around the store code with plain SQL. Dates and the amount pass through the
        // StoredValues conversions that the helpers below reverse. typeid 1 is what the cases
        // compare with TransactionType::Expense. tstart is not in the column list, so these rows
        // have no stored series start unless a case sets one.
        fixture.module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                           "VALUES (:tnext, :tend, :stype, 0, :outflow, :catid, 1, :notes, :hold)"),
            {{QStringLiteral("tnext"), StoredValues::DateToStored(tnext)},
             {QStringLiteral("tend"), StoredValues::DateToStored(tend)},
             {QStringLiteral("stype"), stype},
             {QStringLiteral("outflow"), StoredValues::MoneyToStored(25)},
             {QStringLiteral("catid"), catid},
             {QStringLiteral("notes"), QStringLiteral("gym")},
             {QStringLiteral("hold"), hold}});
        // LastInsertId is the new row's key, narrowed to int, the type used for atid throughout.
        return static_cast<int>(fixture.module->Connection().dbConnection.LastInsertId());
    }

    // Takes ownership of each occurrence the callback receives, so the caller can inspect or
    // approve them after collection ends. Key 0 collects across the schedules; any other key
    // collects only from that one.
    static std::vector<std::unique_ptr<TTransaction>> Collect(Tdm& module, int atid)
    {
        std::vector<std::unique_ptr<TTransaction>> occurrences;
        module.Schedules().CollectDueOccurrences(atid, [&occurrences](std::unique_ptr<TTransaction> occurrence) {
            occurrences.push_back(std::move(occurrence));
        });
        return occurrences;
    }

    /// What CollectDueOccurrences says it handed over.
    static int Count(Tdm& module, int atid)
    {
        // The callback drops every occurrence; the returned count is compared with what Collect
        // hands over.
        return module.Schedules().CollectDueOccurrences(atid, [](std::unique_ptr<TTransaction>) {});
    }

    static DateList Dates(const std::vector<std::unique_ptr<TTransaction>>& occurrences)
    {
        DateList dates;
        for (const auto& occurrence : occurrences)
            dates.append(occurrence->date);
        return dates;
    }

    static QDate StoredNext(Tdm& module, int atid)
    {
        // Reads tnext straight from the table, bypassing the data sets, so it shows what was
        // actually written.
        return StoredValues::DateFromStored(module.Connection().QueryValue(
            QStringLiteral("SELECT tnext FROM schedule WHERE atid=%1").arg(atid), QString()));
    }

    /// The dates of the stored transactions made from schedule `atid`, in date order.
    static DateList TransactionDates(Tdm& module, int atid)
    {
        // ORDER BY tdate gives date order whatever order the transactions were written in, which
        // approveMovesForwardOnly relies on.
        TQuery query(&module.Connection().dbConnection,
                     QStringLiteral("SELECT tdate FROM transactions WHERE atid=%1 ORDER BY tdate").arg(atid));
        query.Open();
        DateList dates;
        for (query.First(); !query.Eof(); query.Next())
            dates.append(query.AsDate(QStringLiteral("tdate")));
        return dates;
    }

    static int TransactionCount(Tdm& module)
    {
        return module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), QString()).toInt();
    }

    static TSchedule StoredSchedule(Tdm& module, int atid)
    {
        TSchedule record;
        // Reads through the store's own ReadSchedule from a row opened by key, so a round trip
        // checks the writer and the reader together.
        const auto query = module.Connection().OpenRowByKey(QStringLiteral("schedule"), QStringLiteral("atid"), atid);
        module.Schedules().ReadSchedule(record, query.get());
        return record;
    }

    static void CompareSchedules(const TSchedule& actual, const TSchedule& expected)
    {
        // Compares field by field, start included.
        QCOMPARE(actual.id, expected.id);
        QCOMPARE(actual.date, expected.date);
        QCOMPARE(actual.tend, expected.tend);
        QCOMPARE(actual.stype, expected.stype);
        QCOMPARE(actual.hold, expected.hold);
        QCOMPARE(actual.typeId, expected.typeId);
        QCOMPARE(actual.inflow, expected.inflow);
        QCOMPARE(actual.outflow, expected.outflow);
        QCOMPARE(actual.catid, expected.catid);
        QCOMPARE(actual.notes, expected.notes);
        QCOMPARE(actual.start, expected.start);
    }

    static QDate StoredStart(Tdm& module, int atid)
    {
        // Reads tstart straight from the table, so an empty value means no series start was
        // stored.
        return StoredValues::DateFromStored(module.Connection().QueryValue(
            QStringLiteral("SELECT tstart FROM schedule WHERE atid=%1").arg(atid), QString()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void dueOccurrences_data()
    {
        // Each row stores one expense schedule, sets today, and lists the occurrence dates
        // expected, oldest first.
        QTest::addColumn<int>("stype");
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<int>("hold");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<DateList>("due");

        // Monthly from 31 January, opened on 1 April: 31 January, then 28 February (clamped), then
        // 31 March. 30 April is after today, so it is not due.
        QTest::newRow("monthly from 31 January, opened 1 April")
            << 4 << D(2023, 1, 31) << QDate() << 0 << D(2023, 4, 1)
            << DateList{D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31)};
        QTest::newRow("monthly from 31 January, leap year") << 4 << D(2024, 1, 31) << QDate() << 0 << D(2024, 4, 1)
                                                            << DateList{D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31)};
        // The end date bounds the series inclusively: 15 March lies past 10 March, while an
        // occurrence on 8 March itself is still due.
        QTest::newRow("weekly up to its end date")
            << 1 << D(2024, 3, 1) << D(2024, 3, 10) << 0 << D(2024, 3, 30) << DateList{D(2024, 3, 1), D(2024, 3, 8)};
        QTest::newRow("an occurrence on the end date")
            << 1 << D(2024, 3, 1) << D(2024, 3, 8) << 0 << D(2024, 3, 30) << DateList{D(2024, 3, 1), D(2024, 3, 8)};
        // Today counts: 1 March plus three weeks is 22 March, exactly today, so four occurrences
        // are due.
        QTest::newRow("weekly 21 days in the past")
            << 1 << D(2024, 3, 1) << QDate() << 0 << D(2024, 3, 22)
            << DateList{D(2024, 3, 1), D(2024, 3, 8), D(2024, 3, 15), D(2024, 3, 22)};
        // 15 February pairs with the 30th, clamped to 28 February, and 15 March is today.
        QTest::newRow("semi-monthly past 15 February") << 3 << D(2023, 2, 15) << QDate() << 0 << D(2023, 3, 15)
                                                       << DateList{D(2023, 2, 15), D(2023, 2, 28), D(2023, 3, 15)};
        QTest::newRow("due today") << 5 << D(2024, 3, 1) << QDate() << 0 << D(2024, 3, 1) << DateList{D(2024, 3, 1)};
        // Nothing is due for a next date after today, a next date past the end date, a held
        // schedule however old, the random and unlisted kinds, or a row with no next date.
        QTest::newRow("next date tomorrow") << 0 << D(2024, 3, 2) << QDate() << 0 << D(2024, 3, 1) << DateList{};
        QTest::newRow("ended") << 1 << D(2024, 3, 15) << D(2024, 3, 10) << 0 << D(2024, 3, 30) << DateList{};
        QTest::newRow("held") << 4 << D(2020, 1, 1) << QDate() << 1 << D(2024, 3, 30) << DateList{};
        QTest::newRow("random") << 6 << D(2024, 3, 1) << QDate() << 0 << D(2024, 3, 30) << DateList{};
        QTest::newRow("unlisted kind") << 12 << D(2024, 3, 1) << QDate() << 0 << D(2024, 3, 30) << DateList{};
        QTest::newRow("no next date") << 0 << QDate() << QDate() << 0 << D(2024, 3, 30) << DateList{};
    }

    void dueOccurrences()
    {
        QFETCH(int, stype);
        QFETCH(QDate, tnext);
        QFETCH(QDate, tend);
        QFETCH(int, hold);
        QFETCH(QDate, today);
        QFETCH(DateList, due);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        // Fixes today, the date up to which occurrences count as due.
        module.Period().SetToday(today);
        const int catid = fixture.AddCategoryRow(QStringLiteral("Sport"), TransactionType::Expense);
        const int atid = AddScheduleRow(fixture, stype, tnext, tend, hold, catid);

        // Key 0 and the schedule's own key must yield the same occurrences, since only one
        // schedule exists.
        for (const int key : {0, atid}) {
            QCOMPARE(Count(module, key), static_cast<int>(due.size()));
            const auto occurrences = Collect(module, key);
            QCOMPARE(Dates(occurrences), due);
            for (const auto& occurrence : occurrences) {
                // Occurrences are unsaved transactions: id 0, linked back by atid, carrying the
                // schedule's kind, amounts, category and notes, with no reference.
                QCOMPARE(occurrence->id, 0);
                QCOMPARE(occurrence->atid, atid);
                QCOMPARE(occurrence->stype, stype);
                QCOMPARE(occurrence->typeId, TransactionType::Expense);
                QCOMPARE(occurrence->outflow, 25.0);
                QCOMPARE(occurrence->inflow, 0.0);
                QCOMPARE(occurrence->catid, catid);
                QCOMPARE(occurrence->notes, QStringLiteral("gym"));
                QVERIFY(occurrence->reference.isEmpty());
            }
        }
        // Collecting writes nothing and leaves its table closed.
        QCOMPARE(StoredNext(module, atid), tnext);
        QVERIFY(!module.Schedules().tbSchedule.Active());
    }

    void collectByKey()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 22));
        const int weekly = AddScheduleRow(fixture, 1, D(2024, 3, 1));
        AddScheduleRow(fixture, 4, D(2024, 3, 1), {}, 1);
        const int monthly = AddScheduleRow(fixture, 4, D(2024, 2, 1));

        // Six are due across all schedules: the weekly one on 1, 8, 15 and 22 March, and the
        // monthly one on 1 February and 1 March. The held monthly row adds none.
        QCOMPARE(Count(module, 0), 6);
        QCOMPARE(Dates(Collect(module, weekly)),
                 DateList({D(2024, 3, 1), D(2024, 3, 8), D(2024, 3, 15), D(2024, 3, 22)}));
        QCOMPARE(Dates(Collect(module, monthly)), DateList({D(2024, 2, 1), D(2024, 3, 1)}));
        // Keys that match no row, and -1, give nothing rather than an error.
        QCOMPARE(Count(module, monthly + 100), 0);
        QCOMPARE(Count(module, -1), 0);

        // ProcessSchedule works on a query the caller opened over the whole table, and counts only
        // the rows with the given key.
        TQuery table(&module.Connection().dbConnection, QStringLiteral("select * from schedule"));
        table.Open();
        QCOMPARE(module.Schedules().ProcessSchedule(table, monthly + 100, [](std::unique_ptr<TTransaction>) {}), 0);
        QCOMPARE(module.Schedules().ProcessSchedule(table, monthly, [](std::unique_ptr<TTransaction>) {}), 2);

        // With the database closed, collecting finds nothing and does not throw.
        module.Connection().CloseDatabase();
        QCOMPARE(Count(module, 0), 0);
    }

    void approveAll()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2023, 1, 31));
        // Cleared so that the check below shows approval marks the file modified.
        module.Connection().SetModified(false);

        for (const auto& occurrence : Collect(module, 0))
            module.Schedules().ApproveOccurrence(*occurrence);

        QCOMPARE(TransactionDates(module, atid), DateList({D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31)}));
        // After 31 March the monthly rule gives 30 April, which is past today, so nothing stays
        // due.
        QCOMPARE(StoredNext(module, atid), D(2023, 4, 30));
        QVERIFY(module.Connection().Modified());
        QCOMPARE(Count(module, 0), 0);
    }

    void approveOnlyTheSecond()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2023, 1, 31));

        auto occurrences = Collect(module, 0);
        QCOMPARE(occurrences.size(), size_t(3));
        // Approving 28 February writes only that transaction and moves tnext to the following
        // date, 31 March.
        module.Schedules().ApproveOccurrence(*occurrences.at(1));

        QCOMPARE(TransactionDates(module, atid), DateList{D(2023, 2, 28)});
        QCOMPARE(StoredNext(module, atid), D(2023, 3, 31));
        // The first is skipped for good, the third is offered again.
        QCOMPARE(Dates(Collect(module, 0)), DateList{D(2023, 3, 31)});
    }

    void approveMovesForwardOnly()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2023, 1, 31));
        auto occurrences = Collect(module, 0);
        QCOMPARE(occurrences.size(), size_t(3));

        // Approving the third first moves tnext past it to 30 April. Approving the first
        // afterwards still writes its transaction, but leaves tnext where it is.
        module.Schedules().ApproveOccurrence(*occurrences.at(2));
        QCOMPARE(StoredNext(module, atid), D(2023, 4, 30));
        module.Schedules().ApproveOccurrence(*occurrences.at(0));
        QCOMPARE(StoredNext(module, atid), D(2023, 4, 30));
        QCOMPARE(TransactionDates(module, atid), DateList({D(2023, 1, 31), D(2023, 3, 31)}));

        // An occurrence moved later in the editor carries the schedule on from its new date.
        TTransaction edited = *occurrences.at(1);
        // 10 May is later than the stored next date of 30 April, so the move is taken, and monthly
        // from there gives 10 June.
        edited.date = D(2023, 5, 10);
        module.Schedules().ApproveOccurrence(edited);
        QCOMPARE(StoredNext(module, atid), D(2023, 6, 10));
    }

    // A twice-a-month schedule keeps its two days, approved one at a time as
    // over several runs; one stored before the series start was kept (no
    // tstart) takes its next date as its start.
    void semiMonthlyKeepsItsDays_data()
    {
        // An invalid tstart stands for a row with no stored series start. written is every date
        // approved, and next is the tnext left afterwards.
        QTest::addColumn<QDate>("tnext");
        QTest::addColumn<QDate>("tstart");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<DateList>("written");
        QTest::addColumn<QDate>("next");

        // The 14th pairs with the 29th. By 20 December five dates are due, and 29 December is
        // next.
        QTest::newRow("older schedule from 14 October")
            << D(2023, 10, 14) << QDate() << D(2023, 12, 20)
            << DateList{D(2023, 10, 14), D(2023, 10, 29), D(2023, 11, 14), D(2023, 11, 29), D(2023, 12, 14)}
            << D(2023, 12, 29);
        // With no stored start, 31 January becomes the start, so February gives the 16th and 28th,
        // and March the 16th and 31st.
        QTest::newRow("older schedule from 31 January")
            << D(2023, 1, 31) << QDate() << D(2023, 3, 31)
            << DateList{D(2023, 1, 31), D(2023, 2, 16), D(2023, 2, 28), D(2023, 3, 16), D(2023, 3, 31)}
            << D(2023, 4, 16);
        // A stored start of 31 January makes 28 February the 31st clamped, so the 16th and 31st
        // follow.
        QTest::newRow("started 31 January, next on 28 February")
            << D(2023, 2, 28) << D(2023, 1, 31) << D(2023, 4, 1)
            << DateList{D(2023, 2, 28), D(2023, 3, 16), D(2023, 3, 31)} << D(2023, 4, 16);
        // 20 February fits neither day of the stored start, so the series restarts from it with
        // the 5th and 20th.
        QTest::newRow("next date moved off the started days")
            << D(2023, 2, 20) << D(2023, 1, 31) << D(2023, 3, 20)
            << DateList{D(2023, 2, 20), D(2023, 3, 5), D(2023, 3, 20)} << D(2023, 4, 5);
    }

    void semiMonthlyKeepsItsDays()
    {
        QFETCH(QDate, tnext);
        QFETCH(QDate, tstart);
        QFETCH(QDate, today);
        QFETCH(DateList, written);
        QFETCH(QDate, next);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(today);
        const int atid = AddScheduleRow(fixture, 3, tnext);
        // There is no WHERE clause, so every schedule row gets this tstart; this case inserts only
        // the one.
        module.Connection().dbConnection.Execute(QStringLiteral("UPDATE schedule SET tstart=:tstart"),
                                                 {{QStringLiteral("tstart"), StoredValues::DateToStored(tstart)}});
        QCOMPARE(Dates(Collect(module, atid)), written);
        // Each run approves only the earliest occurrence and then collects again, so every run
        // must rebuild the remaining series from what the previous approval stored. One fewer is
        // due each time.
        for (qsizetype run = 0; run < written.size(); ++run) {
            const auto occurrences = Collect(module, atid);
            QCOMPARE(occurrences.size(), size_t(written.size() - run));
            module.Schedules().ApproveOccurrence(*occurrences.front());
        }
        QCOMPARE(TransactionDates(module, atid), written);
        QCOMPARE(StoredNext(module, atid), next);
        // Approving leaves a stored series start, even for rows that began without one.
        QVERIFY(StoredStart(module, atid).isValid());
    }

    void approveUpToTheEndDate()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 30));
        // Weekly from 1 March, ending 10 March, with today set to 30 March.
        const int atid = AddScheduleRow(fixture, 1, D(2024, 3, 1), D(2024, 3, 10));

        for (const auto& occurrence : Collect(module, 0))
            module.Schedules().ApproveOccurrence(*occurrence);

        QCOMPARE(TransactionDates(module, atid), DateList({D(2024, 3, 1), D(2024, 3, 8)}));
        // tnext moves on to 15 March even though that lies past the end date, and nothing further
        // is due.
        QCOMPARE(StoredNext(module, atid), D(2024, 3, 15));
        QCOMPARE(Count(module, 0), 0);
        module.Schedules().ReloadSchedules(0);
        // The list shows no next date for a schedule whose next date is past its end, like the
        // ended row in the display cases.
        QCOMPARE(module.Schedules().quSchedule.DisplayText(
                     0, module.Schedules().quSchedule.FieldIndex(QStringLiteral("tnext"))),
                 QString());
    }

    void approvalIsAllOrNone()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 20));
        // The March month list is loaded first, so the case can see whether approval leaves a row
        // in tmTransactions.
        module.Period().SetMonth(D(2024, 3, 1));
        module.Transactions().LoadMonthTransactions(0);
        const int atid = AddScheduleRow(fixture, 4, D(2024, 3, 1)); // monthly
        auto occurrences = Collect(module, atid);
        QCOMPARE(occurrences.size(), size_t(1));
        // The schedule's move fails after the transaction was written: neither stays.
        module.Connection().dbConnection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON schedule "
                                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The trigger aborts the schedule's update after the transaction insert, so the exception
        // must undo the insert too: no transaction in the table or in the month list, and tnext
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Schedules().ApproveOccurrence(*occurrences.front()));
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(), 0);
        QCOMPARE(module.Transactions().tmTransactions.RecordCount(), 0);
        QCOMPARE(StoredNext(module, atid), D(2024, 3, 1));

        module.Connection().dbConnection.Execute(QStringLiteral("DROP TRIGGER refuse"));
        // The same occurrence object can be approved again once the trigger is gone.
        module.Schedules().ApproveOccurrence(*occurrences.front());
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(), 1);
        QCOMPARE(module.Transactions().tmTransactions.RecordCount(), 1);
        QCOMPARE(StoredNext(module, atid), D(2024, 4, 1));
    }

    void skipMovesTheScheduleOnWithoutATransaction_data()
    {
        QTest::addColumn<QList<int>>("skipped"); // indexes of the three occurrences, in the order skipped
        QTest::addColumn<QDate>("next");
        QTest::addColumn<DateList>("dueAfterwards");

        // Skipping the first moves tnext to 28 February and leaves the other two due.
        QTest::newRow("the first") << QList<int>{0} << D(2023, 2, 28) << DateList{D(2023, 2, 28), D(2023, 3, 31)};
        QTest::newRow("the last") << QList<int>{2} << D(2023, 4, 30) << DateList{};
        QTest::newRow("all three") << QList<int>{0, 1, 2} << D(2023, 4, 30) << DateList{};
        // Skipping an earlier occurrence after a later one does not move tnext back.
        QTest::newRow("an earlier one after a later one")
            << QList<int>{1, 0} << D(2023, 3, 31) << DateList{D(2023, 3, 31)};
    }

    void skipMovesTheScheduleOnWithoutATransaction()
    {
        QFETCH(QList<int>, skipped);
        QFETCH(QDate, next);
        QFETCH(DateList, dueAfterwards);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2023, 1, 31));
        // A second schedule on the same dates shows that a skip touches only its own row.
        const int other = AddScheduleRow(fixture, 4, D(2023, 1, 31));
        const auto occurrences = Collect(module, atid);
        QCOMPARE(occurrences.size(), size_t(3));
        module.Connection().SetModified(false);

        for (const int index : skipped)
            module.Schedules().SkipOccurrence(*occurrences.at(index));

        QCOMPARE(StoredNext(module, atid), next);
        QCOMPARE(Dates(Collect(module, atid)), dueAfterwards);
        QCOMPARE(TransactionCount(module), 0);
        QCOMPARE(StoredNext(module, other), D(2023, 1, 31));
        // A skip marks the file modified, although it writes no transaction.
        QVERIFY(module.Connection().Modified());

        module.Connection().CloseDatabase();
        module.Schedules().SkipOccurrence(*occurrences.at(2)); // no database: nothing happens
        module.Connection().OpenBudgetDatabase();
        QCOMPARE(StoredNext(module, atid), next);
    }

    void storeAndProcessOnce_data()
    {
        // When stored is set, an existing daily row from 2020 is overwritten by the case's values.
        // next is the tnext expected after the one transaction is written.
        QTest::addColumn<bool>("stored"); // else a new schedule
        QTest::addColumn<int>("stype");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<QDate>("next");

        // Dated 1 March 2024.
        QTest::newRow("held monthly, new") << false << 4 << true << QDate() << D(2024, 4, 1);
        // Holding does not stop the single run: a held monthly schedule writes 1 March and moves
        // on to 1 April.
        QTest::newRow("held monthly, stored") << true << 4 << true << QDate() << D(2024, 4, 1);
        // An end date equal to the date still writes it and moves tnext to 8 March. An end date
        // already past writes 1 March too, and leaves tnext on it.
        QTest::newRow("held weekly within its end date") << true << 1 << true << D(2024, 3, 1) << D(2024, 3, 8);
        QTest::newRow("held, past its end date") << true << 1 << true << D(2024, 2, 1) << D(2024, 3, 1);
        // Random has no next-date rule, so tnext stays on 1 March.
        QTest::newRow("random keeps its date") << true << 6 << false << QDate() << D(2024, 3, 1);
        QTest::newRow("random, new") << false << 6 << false << QDate() << D(2024, 3, 1);
    }

    void storeAndProcessOnce()
    {
        QFETCH(bool, stored);
        QFETCH(int, stype);
        QFETCH(bool, hold);
        QFETCH(QDate, tend);
        QFETCH(QDate, next);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 10));
        module.Period().SetMonth(D(2024, 3, 1));
        // The month's transactions and the schedule list are loaded first, so the checks at the
        // end can find the new rows in both.
        module.Transactions().LoadMonthTransactions(0);
        module.Schedules().ReloadSchedules(0);
        const int catid = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
        module.Categories().LoadCategories();

        TSchedule schedule;
        if (stored)
            schedule.id = AddScheduleRow(fixture, 0, D(2020, 1, 1));
        schedule.date = D(2024, 3, 1);
        schedule.tend = tend;
        schedule.stype = stype;
        schedule.hold = hold;
        schedule.typeId = TransactionType::Expense;
        schedule.SetAmount(800);
        schedule.catid = catid;
        schedule.notes = QStringLiteral("flat");
        module.Connection().SetModified(false);

        // Writes the schedule and its first transaction, and moves schedule.date on in place. That
        // is why the struct itself is compared with the stored row afterwards.
        const TTransaction written = module.Schedules().StoreAndProcessOnce(schedule);

        QVERIFY(schedule.id > 0);
        QCOMPARE(schedule.date, next);
        QCOMPARE(StoredNext(module, schedule.id), next);
        // The stored row matches the struct after the call, so the new date and the id were both
        // written back.
        CompareSchedules(StoredSchedule(module, schedule.id), schedule);
        QCOMPARE(TransactionDates(module, schedule.id), DateList{D(2024, 3, 1)});
        QVERIFY(written.id > 0);
        QCOMPARE(written.atid, schedule.id);
        QCOMPARE(written.outflow, 800.0);
        QCOMPARE(written.catid, catid);
        QCOMPARE(written.notes, QStringLiteral("flat"));
        QVERIFY(module.Connection().Modified());
        // The lists show both at once.
        QVERIFY(module.Transactions().tmTransactions.Locate(QStringLiteral("tid"), written.id));
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), schedule.id);
    }

    void storeAndProcessOnceIsAllOrNone_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("new schedule") << false;
        QTest::newRow("stored schedule") << true;
    }

    void storeAndProcessOnceIsAllOrNone()
    {
        QFETCH(bool, stored);
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 10));
        TSchedule schedule;
        if (stored)
            schedule.id = AddScheduleRow(fixture, 4, D(2024, 3, 1), {}, 1);
        schedule.date = D(2024, 3, 1);
        schedule.stype = 4;
        schedule.hold = true;
        schedule.typeId = TransactionType::Expense;
        schedule.SetAmount(25);
        schedule.notes = QStringLiteral("gym");
        // Copied before the call, to show that a failure leaves the struct, id included, as it
        // was.
        const TSchedule before = schedule;
        // The transaction is refused after the schedule was written: neither stays.
        module.Connection().dbConnection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON transactions "
                                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        // The trigger refuses the transaction insert that follows the schedule write.
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Schedules().StoreAndProcessOnce(schedule));

        CompareSchedules(schedule, before);
        QCOMPARE(TransactionCount(module), 0);
        // A new schedule leaves no row behind; a stored one keeps its row and its next date.
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM schedule"), QString()).toInt(),
                 stored ? 1 : 0);
        if (stored)
            QCOMPARE(StoredNext(module, schedule.id), D(2024, 3, 1));
    }

    void deleteSchedulesIsAllOrNone()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int first = AddScheduleRow(fixture, 4, D(2024, 3, 1));
        const int second = AddScheduleRow(fixture, 4, D(2024, 3, 2));
        const int third = AddScheduleRow(fixture, 4, D(2024, 3, 3));
        const auto count = [&module] {
            return module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM schedule"), QString()).toInt();
        };
        // The trigger refuses only the third row, so the batch fails on its last delete.
        module.Connection().dbConnection.Execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON schedule WHEN OLD.atid=%1 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(third));
        QVERIFY_THROWS_EXCEPTION(TDbError, module.Schedules().DeleteSchedules({first, second, third}));
        // All three remain: the first two deletes are undone along with the failing one.
        QCOMPARE(count(), 3);

        module.Connection().SetModified(false);
        // Without the refused row, the batch deletes both and marks the file modified.
        module.Schedules().DeleteSchedules({first, second});
        QCOMPARE(count(), 1);
        QVERIFY(module.Connection().Modified());
    }

    void approveWithoutDatabase()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2023, 4, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2023, 1, 31));
        auto occurrences = Collect(module, 0);
        QCOMPARE(occurrences.size(), size_t(3));

        // Closed after collecting, so the occurrence exists but the database does not.
        module.Connection().CloseDatabase();
        module.Connection().SetModified(false);
        // Approval does nothing, does not throw, and leaves the file unmodified.
        module.Schedules().ApproveOccurrence(*occurrences.at(0));
        QVERIFY(!module.Connection().Modified());

        // Reopened to show that nothing was written.
        module.Connection().OpenBudgetDatabase();
        QCOMPARE(TransactionCount(module), 0);
        QCOMPARE(StoredNext(module, atid), D(2023, 1, 31));
    }

    void scheduleRoundTrip_data()
    {
        QTest::addColumn<QDate>("tend");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("typeId");

        QTest::newRow("no end date, not held") << QDate() << false << 1;
        QTest::newRow("end date, held") << D(2024, 12, 31) << true << 1;
        QTest::newRow("income") << D(2024, 6, 30) << false << 2;
    }

    void scheduleRoundTrip()
    {
        QFETCH(QDate, tend);
        QFETCH(bool, hold);
        QFETCH(int, typeId);

        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int catid = fixture.AddCategoryRow(QStringLiteral("Rent"), typeId);
        module.Categories().LoadCategories();

        TSchedule schedule;
        schedule.date = D(2024, 3, 15);
        schedule.tend = tend;
        schedule.stype = 4;
        schedule.hold = hold;
        schedule.typeId = typeId;
        // Four decimal places, to see that the amount survives storage unchanged.
        schedule.SetAmount(1234.5678);
        schedule.catid = catid;
        schedule.notes = QStringLiteral("flat \u00e9");
        schedule.start = D(2024, 1, 31);
        module.Connection().SetModified(false);
        QVERIFY(module.Schedules().InsertSchedule(schedule));
        QVERIFY(schedule.id > 0);
        QVERIFY(module.Connection().Modified());
        CompareSchedules(StoredSchedule(module, schedule.id), schedule);
        // An invalid end date is stored as NULL.
        QCOMPARE(
            module.Connection().QueryValue(QStringLiteral("SELECT tend IS NULL FROM schedule"), QString()).toBool(),
            !tend.isValid());

        // The other way round: an end date dropped or set, the hold switched.
        schedule.tend = tend.isValid() ? QDate() : D(2025, 1, 31);
        schedule.hold = !hold;
        // Every field changes, and notes and start are cleared, so the update must write each one.
        schedule.stype = 11;
        schedule.date = D(2024, 4, 1);
        schedule.SetAmount(7);
        schedule.notes.clear();
        schedule.start = QDate();
        module.Connection().SetModified(false);
        QVERIFY(module.Schedules().UpdateSchedule(schedule));
        QVERIFY(module.Connection().Modified());
        CompareSchedules(StoredSchedule(module, schedule.id), schedule);

        // The fields a data set row is given read back as they were.
        module.Schedules().ReloadSchedules(schedule.id);
        // tend, hold and start differ from the stored row, so reading them back shows they came
        // from the data set row and not from the table.
        TSchedule inMemory = schedule;
        inMemory.tend = tend;
        inMemory.hold = hold;
        inMemory.start = D(2024, 1, 31);
        // Writes into quSchedule's current row; ReadSchedule called without a query reads that row
        // back.
        QVERIFY(module.Schedules().WriteScheduleFields(inMemory, module.Schedules().quSchedule));
        TSchedule readBack;
        QVERIFY(module.Schedules().ReadSchedule(readBack));
        CompareSchedules(readBack, inMemory);
    }

    void rowOperationsKeepTheListCurrent()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int catid = fixture.AddCategoryRow(QStringLiteral("Rent"), TransactionType::Expense);
        module.Categories().LoadCategories();
        AddScheduleRow(fixture, 4, D(2024, 3, 1));
        module.Schedules().ReloadSchedules(0);

        TSchedule schedule;
        schedule.date = D(2024, 3, 15);
        schedule.stype = 4;
        schedule.typeId = TransactionType::Expense;
        schedule.SetAmount(800);
        schedule.catid = catid;
        // Inserting into the loaded list adds the row, makes it current and fills in its category
        // name from catid.
        QVERIFY(module.Schedules().InsertSchedule(schedule));
        QCOMPARE(module.Schedules().quSchedule.RecordCount(), 2);
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), schedule.id);
        QCOMPARE(module.Schedules().quSchedule.AsString(QStringLiteral("name")), QStringLiteral("Rent"));

        // Moves away first, so the update has to bring the changed row back as the current one.
        module.Schedules().quSchedule.First();
        schedule.notes = QStringLiteral("changed");
        QVERIFY(module.Schedules().UpdateSchedule(schedule));
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), schedule.id);
        QCOMPARE(module.Schedules().quSchedule.AsString(QStringLiteral("notes")), QStringLiteral("changed"));

        TSchedule unstored;
        // A schedule that was never stored cannot be updated.
        QVERIFY(!module.Schedules().UpdateSchedule(unstored));
        // With the database closed, insert and update both report failure.
        module.Connection().CloseDatabase();
        QVERIFY(!module.Schedules().InsertSchedule(schedule));
        QVERIFY(!module.Schedules().UpdateSchedule(schedule));
    }

    void deleteScheduleKeepsItsTransactions()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        module.Period().SetToday(D(2024, 3, 1));
        const int atid = AddScheduleRow(fixture, 4, D(2024, 3, 1));
        const int other = AddScheduleRow(fixture, 4, D(2024, 3, 1));
        for (const auto& occurrence : Collect(module, atid))
            module.Schedules().ApproveOccurrence(*occurrence);
        module.Connection().SetModified(false);

        // Deletes only the schedule row; the transaction approved from it stays, still carrying
        // its atid.
        module.Schedules().DeleteSchedule(atid);

        QVERIFY(module.Connection().Modified());
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM schedule"), QString()).toInt(), 1);
        QCOMPARE(StoredNext(module, other), D(2024, 3, 1));
        QCOMPARE(TransactionDates(module, atid), DateList{D(2024, 3, 1)});
    }

    void reloadSchedulesKeepsTheCurrentRow()
    {
        TBudgetFixture fixture;
        Tdm& module = *fixture.module;
        const int first = AddScheduleRow(fixture, 4, D(2024, 3, 1));
        const int second = AddScheduleRow(fixture, 4, D(2024, 3, 2));
        const int third = AddScheduleRow(fixture, 4, D(2024, 3, 3));

        module.Schedules().ReloadSchedules(0);
        QVERIFY(module.Schedules().quSchedule.Active());
        // The first reload makes the first inserted row current.
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), first);

        // Sorted, so the row's place changes while it stays current.
        module.Schedules().quSchedule.Sort(QStringLiteral("tnext"), true);
        QVERIFY(module.Schedules().quSchedule.Locate(QStringLiteral("atid"), second));
        AddScheduleRow(fixture, 4, D(2024, 3, 4));
        // A reload with 0 keeps the row that was current before, here the second, now among four
        // rows.
        module.Schedules().ReloadSchedules(0);
        QCOMPARE(module.Schedules().quSchedule.RecordCount(), 4);
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), second);

        // A nonzero id makes that row current instead.
        module.Schedules().ReloadSchedules(third);
        QCOMPARE(module.Schedules().quSchedule.AsInteger(QStringLiteral("atid")), third);

        // A reload still works after the current row was deleted, leaving three rows.
        module.Schedules().DeleteSchedule(third);
        module.Schedules().ReloadSchedules(0);
        QCOMPARE(module.Schedules().quSchedule.RecordCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestScheduleStore)
#include "tst_schedulestore.moc"
