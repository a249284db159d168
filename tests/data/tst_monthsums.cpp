/*
 * Checks that the data module's kept sums equal sums computed straight from the transactions table
 * by SQL: the balance before a date, the per-category sums of a range, and the category grid's
 * month and year-to-date totals. keepsTheFileSums drives random writes through the module's own
 * methods, then lets the sqlcipher shell change the file, first while it is closed and again while
 * it is open, comparing after each stage. One seeded QRandomGenerator feeds RandomWrites,
 * RandomTransaction and RandomDate, so each seed replays the same writes. readOnceThenKeptByWrites
 * uses Sums().Reads() to show that an added row and later month switches cause no new read.
 */
#include "BudgetColumns.h"
#include "ScheduleRules.h"
#include "TBudgetFixture.h"
#include "TDbTransaction.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <stdexcept>

/// The month sums against the plain SQL sums of the file, after random
/// sequences of every kind of write the program makes, after writes that were
/// undone, and after another program (the sqlcipher shell) changed the file.
class TestMonthSums : public QObject
{
    Q_OBJECT

private:
    /// The first and the last month of the random dates.
    const QDate m_first{2024, 11, 1};
    // Random dates run from m_first to m_last with both days included, so every write falls inside
    // the range that Bounds() spans.
    const QDate m_last{2026, 2, 28};

    /// Every bound a question may be asked with: each first of a month from
    /// before the data to after it, and some days within months.
    QList<QDate> Bounds() const
    {
        // Months run from two before m_first to two after m_last, so bounds before any row and
        // after all rows are asked too. That is 2024-09-01 up to 2026-04-01, twenty months, each
        // giving its first and its tenth day: 40 bounds in all.
        QList<QDate> bounds;
        for (QDate month = m_first.addMonths(-2); month <= m_last.addMonths(2); month = month.addMonths(1))
            bounds << month << month.addDays(9);
        return bounds;
    }

    // Sums every row dated before `before`. A row whose tdate is NULL drops out, because SQL's <
    // yields NULL for it. total() makes the sum of no rows 0.0. MoneyFromStored turns the stored
    // figure into the unit InitialRunningTotal returns, because the caller compares the two with
    // exact ==.
    static double PlainBalance(Tdm& module, const QDate& before)
    {
        TDbStatement sum = module.Connection().dbConnection.Prepare(
            QStringLiteral("SELECT total(inflow-outflow) FROM transactions WHERE tdate < :to_date"),
            {{QStringLiteral("to_date"), before}});
        return sum.Next() ? StoredValues::MoneyFromStored(sum.Double(0)) : 0;
    }

    /// The plain SQL sums per category, by catid text ("null" for none).
    static QMap<QString, QList<double>> PlainCategorySums(Tdm& module, const QDate& from, const QDate& to)
    {
        // Money is left as SQL stores it. The list order (count, inflow, outflow, net) matches the
        // one KeptCategorySums builds, because CompareWithFile compares the two maps whole.
        TDbStatement rows = module.Connection().dbConnection.Prepare(
            QStringLiteral("SELECT catid, count(*), total(inflow), total(outflow), total(inflow-outflow) FROM "
                           "transactions WHERE tdate >= :from_date AND tdate < :to_date GROUP BY catid"),
            {{QStringLiteral("from_date"), from}, {QStringLiteral("to_date"), to}});
        QMap<QString, QList<double>> sums;
        // GROUP BY gives one row per distinct catid, and rows without a category form one group
        // keyed "null". A catid that names no category, such as 999, still gets its own key.
        while (rows.Next())
            sums[rows.IsNull(0) ? QStringLiteral("null") : QString::number(rows.Int64(0))] = {
                rows.Double(1), rows.Double(2), rows.Double(3), rows.Double(4)};
        return sums;
    }

    static QMap<QString, QList<double>> KeptCategorySums(Tdm& module, const QDate& from, const QDate& to)
    {
        QMap<QString, QList<double>> sums;
        // The plain GROUP BY has no row for a category without rows, so skipping zero counts is
        // what lets the two maps be equal. An unset catid maps to the same "null" key as the SQL
        // side.
        for (const auto& [catid, sum] : module.Sums().CategorySums(from, to)) {
            // A category whose rows have all gone keeps an empty entry.
            if (sum.count != 0)
                sums[catid ? QString::number(*catid) : QStringLiteral("null")] = {double(sum.count), sum.inflow,
                                                                                  sum.outflow, sum.net};
        }
        return sums;
    }

    /// Compares every balance and every year to date with the plain SQL sums.
    void CompareWithFile(Tdm& module, const QString& when)
    {
        // Each of the 40 bounds checks the balance. Only the first-of-month bounds also check the
        // category sums, from the year's first day up to the bound. For 2025-03-01 that covers
        // January and February 2025. For 2025-01-01 the range is empty, and both maps must be
        // empty.
        for (const QDate& bound : Bounds()) {
            const double kept = module.Totals().InitialRunningTotal(bound);
            const double plain = PlainBalance(module, bound);
            // Exact equality, not a tolerance: the kept balance must be the very figure SQL gives,
            // and the message prints both to four places.
            QVERIFY2(kept == plain, qPrintable(QStringLiteral("%1: balance before %2 is %3, the file says %4")
                                                   .arg(when, bound.toString(Qt::ISODate))
                                                   .arg(kept, 0, 'f', 4)
                                                   .arg(plain, 0, 'f', 4)));
            if (bound.day() != 1)
                continue;
            const QDate yearStart(bound.year(), 1, 1);
            const auto kept2 = KeptCategorySums(module, yearStart, bound);
            const auto plain2 = PlainCategorySums(module, yearStart, bound);
            // QMap equality checks the keys and every list of four figures in one go.
            if (kept2 != plain2)
                QFAIL(qPrintable(QStringLiteral("%1: category sums from %2 to %3 differ")
                                     .arg(when, yearStart.toString(Qt::ISODate), bound.toString(Qt::ISODate))));
        }
    }

    /// The category totals of the month of `month` as the grid shows them,
    /// against the same figures read from the whole year by SQL.
    void CompareCategoryTotals(Tdm& module, const QDate& month)
    {
        // The grid's totals are loaded for the month set here, so SetMonth must come first.
        module.Period().SetMonth(month);
        module.Categories().LoadCategoryTotals(-1);
        const QDate monthStart(month.year(), month.month(), 1);
        // The inner select takes each row of the year up to the month's end, with its month
        // figures and count only when it is dated in that month. The union adds one zero row per
        // category, so a category with no rows still gets a group. Net year-to-date is inflow
        // minus outflow for typeid 2 and its negative otherwise, including rows of a missing
        // category, since NULL = 2 is not true. For June 2025 this covers rows from 2025-01-01 to
        // before 2025-07-01, with month figures from 2025-06-01.
        TDbStatement rows = module.Connection().dbConnection.Prepare(
            QStringLiteral(
                "select a.catid, sum(a.tcount), total(a.inflow), total(a.outflow), total(a.inflowYTD), "
                "total(a.outflowYTD), total(iif(a.ctypeid=2, 1, -1)*(a.inflowYTD-a.outflowYTD)) from (select "
                "t.catid, c.typeid as ctypeid, iif(t.tdate >= :month, 1, 0) as tcount, iif(t.tdate >= :month, "
                "t.inflow, 0) as inflow, iif(t.tdate >= :month, t.outflow, 0) as outflow, t.inflow as inflowYTD, "
                "t.outflow as outflowYTD from transactions t left join categories c on c.catid = t.catid where "
                "t.tdate >= :from_date and t.tdate < :to_date union all select catid, typeid, 0, 0, 0, 0, 0 from "
                "categories) as a group by a.catid"),
            {{QStringLiteral("month"), monthStart},
             {QStringLiteral("from_date"), QDate(month.year(), 1, 1)},
             {QStringLiteral("to_date"), monthStart.addMonths(1)}});
        // Counts the SQL groups, so that the grid can be shown to hold no rows beyond them.
        int expectedRows = 0;
        TQuery& grid = module.Categories().quCategories;
        while (rows.Next()) {
            ++expectedRows;
            // Each group must have a grid row, including the group of rows without a category and
            // the group of a catid that has no category row.
            QVERIFY(grid.Locate(CategoryColumns::catid, rows.Value(0)));
            QCOMPARE(grid.Value(QueryColumns::tcount).toLongLong(), rows.Int64(1));
            // The grid holds converted money, so each SQL total goes through MoneyFromStored
            // before the exact compare. tcount is a plain count.
            QCOMPARE(grid.Value(TransactionColumns::inflow).toDouble(), StoredValues::MoneyFromStored(rows.Double(2)));
            QCOMPARE(grid.Value(TransactionColumns::outflow).toDouble(), StoredValues::MoneyFromStored(rows.Double(3)));
            QCOMPARE(grid.Value(QueryColumns::inflowYTD).toDouble(), StoredValues::MoneyFromStored(rows.Double(4)));
            QCOMPARE(grid.Value(QueryColumns::outflowYTD).toDouble(), StoredValues::MoneyFromStored(rows.Double(5)));
            QCOMPARE(grid.Value(QueryColumns::YTDNet).toDouble(), StoredValues::MoneyFromStored(rows.Double(6)));
        }
        QCOMPARE(grid.RecordCount(), expectedRows);
    }

    QDate RandomDate(QRandomGenerator& random) const
    {
        // bounded(n + 1) returns 0 to n, so m_last itself can be drawn.
        return m_first.addDays(random.bounded(static_cast<int>(m_first.daysTo(m_last)) + 1));
    }

    // Read afresh each step, because every kind of write adds or removes rows, and a stale list
    // would name deleted tids.
    static QList<int> Tids(Tdm& module)
    {
        QList<int> tids;
        TDbStatement rows = module.Connection().dbConnection.Prepare(QStringLiteral("SELECT tid FROM transactions"));
        while (rows.Next())
            tids << static_cast<int>(rows.Int64(0));
        return tids;
    }

    static TTransaction RandomTransaction(QRandomGenerator& random, const QDate& date, const QList<int>& catids)
    {
        TTransaction record;
        record.date = date;
        // Type ids 1 to 3, since bounded(3) returns 0 to 2.
        record.typeId = 1 + random.bounded(3);
        // catids includes 0 and 999, so rows without a category and rows of a missing category are
        // written too.
        record.catid = catids.at(random.bounded(static_cast<int>(catids.size())));
        // 1 to 499999 hundredths, that is 0.01 to 4999.99.
        record.SetAmount(random.bounded(1, 500000) / 100.0);
        record.notes = QStringLiteral("n%1").arg(random.bounded(100));
        return record;
    }

    /// Runs `steps` random writes of the program's own kinds, comparing now and then.
    void RandomWrites(TBudgetFixture& fixture, QRandomGenerator& random, int steps)
    {
        Tdm& module = *fixture.module;
        QList<int> catids;
        TDbStatement rows = module.Connection().dbConnection.Prepare(QStringLiteral("SELECT catid FROM categories"));
        while (rows.Next())
            catids << static_cast<int>(rows.Int64(0));
        // These two must stay the last entries: kind 8 draws only from the first size() - 2
        // entries, so it never merges them.
        catids << 0 << 999; // none, and one that does not exist

        for (int step = 0; step < steps; ++step) {
            const QList<int> tids = Tids(module);
            // With no rows only kind 0 can run, so every other kind always gets an existing tid.
            const int kind = tids.isEmpty() ? 0 : random.bounded(9);
            const int tid = tids.isEmpty() ? 0 : tids.at(random.bounded(static_cast<int>(tids.size())));
            switch (kind) {
            case 0: { // entered by the user
                TTransaction record = RandomTransaction(random, RandomDate(random), catids);
                QVERIFY(module.Transactions().AddTransaction(record));
                break;
            }
            case 1: { // edited: date, amount and category may all change
                TTransaction record = RandomTransaction(random, RandomDate(random), catids);
                // Giving the id of an existing row makes this an edit of that row, with its date,
                // amount and category replaced by random ones.
                record.id = tid;
                module.Transactions().UpdateTransactionRow(record);
                break;
            }
            case 2:
                module.Transactions().DeleteTransaction(tid);
                break;
            case 3:
                // Up to three consecutive tids from a random start; fewer when the start is near
                // the end of the list.
                module.Transactions().DeleteTransactions(tids.mid(random.bounded(static_cast<int>(tids.size())), 3));
                break;
            case 4:
                // Up to five consecutive rows are moved to one random category, which may be 0 or
                // 999.
                module.Transactions().SetTransactionsCategory(
                    tids.mid(random.bounded(static_cast<int>(tids.size())), 5),
                    catids.at(random.bounded(static_cast<int>(catids.size()))));
                break;
            case 5: { // an approved occurrence of a schedule, with the schedule's move
                TTransaction occurrence = RandomTransaction(random, RandomDate(random), catids);
                // Setup inserts a single schedule row, so min(atid) names it.
                occurrence.atid = fixture.module->Connection()
                                      .QueryValue(QStringLiteral("SELECT min(atid) FROM schedule"), QString())
                                      .toInt();
                occurrence.stype = ScheduleRules::ScheduleKind::Monthly;
                module.Schedules().ApproveOccurrence(occurrence);
                break;
            }
            case 6: { // a statement imported: many rows in one transaction
                // All lines go in within one database transaction and are committed together.
                TDbTransaction transaction(module.Connection().dbConnection);
                for (int line = random.bounded(1, 6); line > 0; --line) {
                    TTransaction record = RandomTransaction(random, RandomDate(random), catids);
                    // Each imported line gets its own reference from the generator.
                    record.reference = QStringLiteral("REF%1").arg(random.generate());
                    module.Transactions().InsertTransactionRow(record);
                }
                transaction.commit();
                break;
            }
            case 7: { // an action that fails part way: nothing of it stays
                try {
                    // Never committed: the throw below leaves this scope with the insert, the
                    // delete and the category change all made inside it.
                    TDbTransaction transaction(module.Connection().dbConnection);
                    TTransaction record = RandomTransaction(random, RandomDate(random), catids);
                    module.Transactions().InsertTransactionRow(record);
                    module.Transactions().DeleteTransaction(tid);
                    {
                        // A nested transaction committed inside the outer one. The kept sums must
                        // still match the file after the outer one ends without a commit.
                        TDbTransaction inner(module.Connection().dbConnection);
                        module.Transactions().SetTransactionCategory(tid, 0);
                        inner.commit();
                    }
                    // Thrown and caught at once; its only effect is that the outer transaction's
                    // scope ends without a commit.
                    throw std::runtime_error("failed");
                } catch (const std::runtime_error&) {
                }
                break;
            }
            case 8: { // a category merged into another
                // Drawing from size() - 2 keeps 0 and 999 out of both draws.
                const int from = catids.at(random.bounded(static_cast<int>(catids.size()) - 2));
                const int into = catids.at(random.bounded(static_cast<int>(catids.size()) - 2));
                // Merging a category into itself is skipped.
                if (from != into) {
                    module.Categories().MergeCategory(from, into);
                    // The merged-away id leaves the list, so later steps no longer draw it.
                    catids.removeAll(from);
                }
                break;
            }
            }
            // Compares after steps 9, 19, 29 and so on, and after every failed action and every
            // merge.
            if (step % 10 == 9 || kind >= 7)
                CompareWithFile(module, QStringLiteral("step %1 (kind %2)").arg(step).arg(kind));
            // A QVERIFY inside a helper returns only from that helper, so the failure is checked
            // here to stop the loop.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Feeds the SQL to the shell on standard input. Closing the write channel ends the input so
    // the shell can exit. A nonzero exit or any text on standard error fails the check, and the
    // statements are shown in the message.
    static void Shell(const QString& fileName, const QString& sql)
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlcipher"), {fileName});
        QVERIFY2(shell.waitForStarted(), "the sqlcipher shell does not start");
        shell.write(sql.toUtf8());
        shell.closeWriteChannel();
        // Waits at most 30 seconds for the shell to finish.
        QVERIFY(shell.waitForFinished(30000));
        QVERIFY2(shell.exitCode() == 0 && shell.readAllStandardError().isEmpty(), qPrintable(sql));
    }

    void Setup(TBudgetFixture& fixture)
    {
        // Four expense categories and two income categories; their catids are what RandomWrites
        // draws from.
        for (int i = 0; i < 4; ++i)
            fixture.AddCategoryRow(QStringLiteral("Expense %1").arg(i), TransactionType::Expense);
        fixture.AddCategoryRow(QStringLiteral("Salary"), TransactionType::Income);
        fixture.AddCategoryRow(QStringLiteral("Bonus"), TransactionType::Income);
        // The only schedule, a monthly one, which kind 5 of RandomWrites approves occurrences of.
        fixture.module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                           "VALUES ('2024-11-05', %1, 0, 250000, 1, 1, 'rent', 0)")
                .arg(ScheduleRules::ScheduleKind::Monthly));
        // Reloads the categories so that the module sees the rows the fixture added.
        fixture.module->Categories().LoadCategories();
    }

    // What another program may leave in the file: dates that are no day,
    // amounts missing, rows of categories that are gone.
    const QString m_foreignWrites = QStringLiteral(
        "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid) VALUES "
        "('2025-03-07', 0, 120000, 2, 1), ('2025-13-01', 5000, 0, 1, 2), ('', 0, 7000, 1, 1), "
        "(NULL, 0, 9000, 1, 1), (20250101, 0, 3000, NULL, 1), ('2025-06-00', 100, 0, 3, 3), "
        "('2025-06-15 10:30:00', 0, 4400, 77, 1), ('2025-07-03', NULL, 6600, 2, 1), ('2025-08-09', 10000, 0, "
        "NULL, 3);\n"
        "UPDATE transactions SET tdate = '2026-01-20', outflow = outflow + 10000 WHERE tid % 7 = 0;\n"
        "DELETE FROM transactions WHERE tid % 11 = 0;\n");

private Q_SLOTS:
    void keepsTheFileSums_data()
    {
        // Fixed seeds, so each row replays the same writes and a failure can be reproduced.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("background"); // reopened files are read on the check's thread
        for (const quint32 seed : {1U, 2U, 3U, 20U})
            QTest::addRow("seed %u", seed) << seed << false;
        for (const quint32 seed : {4U, 5U})
            QTest::addRow("seed %u, read while the file shows", seed) << seed << true;
    }

    // Random writes; then another program changes the closed file; more
    // writes; then it changes the file while it is open.
    void keepsTheFileSums()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, background);
        QRandomGenerator random(seed);
        TBudgetFixture fixture;
        Setup(fixture);
        // Only the background rows change this setting; the others run with the fixture's own.
        if (background)
            fixture.module->Connection().SetBackgroundCheckBytes(0);
        RandomWrites(fixture, random, 80);
        if (QTest::currentTestFailed())
            return;
        // June 2025 lies in the middle of the data. January 2026 is the first month of a year,
        // where the month and year-to-date figures cover the same rows.
        CompareCategoryTotals(*fixture.module, QDate(2025, 6, 1));
        CompareCategoryTotals(*fixture.module, QDate(2026, 1, 1));

        // Closed first, so the shell writes to a file that no connection of the module holds.
        fixture.module->Connection().CloseDatabase();
        Shell(fixture.fileName, m_foreignWrites);
        // Taken before reopening, so any read made by the reopen counts above it.
        const int reads = fixture.module->Sums().Reads();
        fixture.module->Connection().OpenBudgetDatabase();
        QVERIFY(fixture.module->Connection().IsConnected());
        if (background) {
            // The first changes wait for the check, and for the sums read beside it.
            QVERIFY(fixture.module->Connection().BackgroundReadRunning() || fixture.module->Sums().Reads() > reads);
            RandomWrites(fixture, random, 10);
            if (QTest::currentTestFailed())
                return;
            // Ten writes later, the background read must be over.
            QVERIFY(!fixture.module->Connection().BackgroundReadRunning());
        }
        CompareWithFile(*fixture.module, QStringLiteral("after the shell, closed"));
        RandomWrites(fixture, random, 40);
        if (QTest::currentTestFailed())
            return;

        // This time the shell writes while the module keeps the file open, so the next comparisons
        // need the kept sums to follow changes made outside the module.
        Shell(fixture.fileName, m_foreignWrites);
        CompareWithFile(*fixture.module, QStringLiteral("after the shell, open"));
        CompareCategoryTotals(*fixture.module, QDate(2025, 6, 1));
    }

    // The sums are read from the file once; a month switch asks them again,
    // it does not read every earlier transaction.
    void readOnceThenKeptByWrites()
    {
        TBudgetFixture fixture;
        Setup(fixture);
        Tdm& module = *fixture.module;
        // One expense of 40 in January 2025, in category 1.
        fixture.AddTransactionRow(QDate(2025, 1, 10), TransactionType::Expense, 40, 1);
        // This first question makes the sums read from the file, and the count taken after it is
        // the baseline.
        module.Totals().InitialRunningTotal(QDate(2025, 2, 1));
        const int reads = module.Sums().Reads();
        TTransaction record;
        record.date = QDate(2024, 12, 31);
        record.typeId = TransactionType::Income;
        record.SetAmount(100);
        // An income of 100 on the last day of 2024 goes through the module, so the kept sums must
        // take it in without a read.
        QVERIFY(module.Transactions().AddTransaction(record));
        for (int month = 1; month <= 12; ++month) {
            module.Period().SetMonth(QDate(2025, month, 1));
            module.Totals().ComputeMonthTotals();
            // 100 - 40 = 60 in every month of 2025, since no other rows exist.
            QCOMPARE(module.Totals().RunningTotal(), 60.0);
        }
        // After an added row and twelve month switches, no read has been made.
        QCOMPARE(module.Sums().Reads(), reads);
    }
};

QTEST_GUILESS_MAIN(TestMonthSums)
#include "tst_monthsums.moc"
