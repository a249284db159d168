// Every write of an amount refuses one a budget cannot hold, before it
// changes anything, and stores every other amount exactly as given.

#include "Amounts.h"
#include "TAmountError.h"
#include "TBudgetFixture.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <limits>

namespace {

// Selects which of the seven module writes Write() performs; each data row of both tests carries
// one value.
enum class TWrite {
    AddTransaction,
    InsertTransactionRow,
    UpdateTransaction,
    UpdateTransactionRow,
    ApproveOccurrence,
    InsertSchedule,
    UpdateSchedule
};

// Pairs each write with the name used in row tags such as "AddTransaction, zero". Both _data
// functions iterate this list, so a write left out here is never tested.
const QList<std::pair<TWrite, const char*>> Writes = {
    {TWrite::AddTransaction, "AddTransaction"},       {TWrite::InsertTransactionRow, "InsertTransactionRow"},
    {TWrite::UpdateTransaction, "UpdateTransaction"}, {TWrite::UpdateTransactionRow, "UpdateTransactionRow"},
    {TWrite::ApproveOccurrence, "ApproveOccurrence"}, {TWrite::InsertSchedule, "InsertSchedule"},
    {TWrite::UpdateSchedule, "UpdateSchedule"},
};

// Schedule kind used for the fixture's schedule row, for new schedules, and for the occurrence
// that ApproveOccurrence approves.
constexpr int MonthlyKind = 4;

/// A budget with one stored expense of 40.00 on 18 March 2026 in the loaded
/// month table, and one monthly expense schedule of 25.00 due that day.
struct TAmountFixture {
    TBudgetFixture budget;
    // Id of the fixture's stored expense, which UpdateTransaction and UpdateTransactionRow target.
    int tid = 0;
    // Id of the fixture's schedule row, which ApproveOccurrence and UpdateSchedule target.
    int atid = 0;

    TAmountFixture()
    {
        Tdm& module = *budget.module;
        tid = budget.AddTransactionRow(QDate(2026, 3, 18), TransactionType::Expense, 40, 0, QStringLiteral("market"));
        // The schedule row is inserted with plain SQL, but its outflow goes through MoneyToStored,
        // so it is kept in the same integer form that module writes produce.
        module.Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                           "VALUES ('2026-03-18', :stype, 0, :outflow, 0, 1, 'gym', 0)"),
            {{QStringLiteral("stype"), MonthlyKind}, {QStringLiteral("outflow"), StoredValues::MoneyToStored(25)}});
        // Read straight after the schedule insert, before any other statement can change the last
        // insert id.
        atid = static_cast<int>(module.Connection().dbConnection.LastInsertId());
        // March 2026 is selected so that loading the month table brings in the 18 March expense
        // that Snapshot() then reads.
        module.Period().SetMonth(QDate(2026, 3, 1));
        module.Transactions().LoadMonthTransactions(tid);
        // Clearing the flag after setup means any modified state seen later comes from the write
        // under test alone.
        module.Connection().SetModified(false);
    }

    /// Everything the writes could touch, as text: both tables and the month table.
    QString Snapshot()
    {
        Tdm& module = *budget.module;
        QStringList parts;
        // group_concat folds every row of a table into one string, so an added, removed or changed
        // row alters the text and the comparison fails.
        for (const QString& sql :
             {QStringLiteral("SELECT group_concat(tid||'|'||tdate||'|'||inflow||'|'||outflow||'|'||typeid, ';') FROM "
                             "transactions"),
              QStringLiteral("SELECT group_concat(atid||'|'||tnext||'|'||inflow||'|'||outflow||'|'||typeid, ';') FROM "
                             "schedule")})
            parts.append(module.Connection().QueryValue(sql, QString()).toString());
        TDataSet& month = module.Transactions().tmTransactions;
        // The in-memory month table is included too, which catches a write that changes loaded
        // records without touching the database.
        for (int record = 0; record < month.StoredRecordCount(); ++record)
            parts.append(month.RecordValue(record, QStringLiteral("tid")).toString() + u'|' +
                         month.RecordValue(record, QStringLiteral("outflow")).toString() + u'|' +
                         month.RecordValue(record, QStringLiteral("inflow")).toString());
        return parts.join(u'\n');
    }

    /// Runs `write` with a record of `typeId` carrying `amount`.
    void Write(TWrite write, int typeId, double amount)
    {
        Tdm& module = *budget.module;
        // Both a transaction and a schedule are built on every call, and only the one the chosen
        // write needs is used. The 20 March date is later than the fixture expense's date.
        TTransaction transaction;
        transaction.date = QDate(2026, 3, 20);
        transaction.typeId = typeId;
        transaction.SetAmount(amount);
        TSchedule schedule;
        schedule.date = QDate(2026, 4, 1);
        schedule.stype = MonthlyKind;
        schedule.typeId = typeId;
        schedule.SetAmount(amount);
        switch (write) {
        case TWrite::AddTransaction:
            module.Transactions().AddTransaction(transaction);
            break;
        case TWrite::InsertTransactionRow:
            module.Transactions().InsertTransactionRow(transaction);
            break;
        case TWrite::UpdateTransaction:
            transaction.id = tid;
            // The loaded month table is passed in, so this write works on the same records that
            // Snapshot() reads.
            module.Transactions().UpdateTransaction(transaction, &module.Transactions().tmTransactions);
            break;
        case TWrite::UpdateTransactionRow:
            transaction.id = tid;
            module.Transactions().UpdateTransactionRow(transaction);
            break;
        case TWrite::ApproveOccurrence:
            // Approving targets the fixture schedule's id, kind and due date of 18 March.
            transaction.atid = atid;
            transaction.stype = MonthlyKind;
            transaction.date = QDate(2026, 3, 18);
            module.Schedules().ApproveOccurrence(transaction);
            break;
        case TWrite::InsertSchedule:
            module.Schedules().InsertSchedule(schedule);
            break;
        case TWrite::UpdateSchedule:
            schedule.id = atid;
            module.Schedules().UpdateSchedule(schedule);
            break;
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(TWrite)

class TestAmounts : public QObject
{
    Q_OBJECT

private:
    // One fixture shared by every refusal row, created by the first row that runs and released in
    // cleanupTestCase.
    std::unique_ptr<TAmountFixture> m_refusing;

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode points standard locations at test directories, so the budget does not use
        // the user's real data locations.
        QStandardPaths::setTestModeEnabled(true);
        // The English (United States) locale fixes the grouping and decimal marks in expected
        // texts such as "1,000,000,000.00".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanupTestCase() { m_refusing.reset(); }

    void writesRefuseAmountsABudgetCannotHold_data()
    {
        QTest::addColumn<TWrite>("write");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("named"); // part of the message besides the range

        const double infinity = std::numeric_limits<double>::infinity();
        // Each entry gives a row name, a type id, an amount, and the text the error must contain.
        // 1,000,000,000.00 is one cent above the 999,999,999.99 limit. Amounts shown as "out of
        // range" or "not a number" instead of digits are expected to be described by those words.
        // The Income row exercises the inflow side.
        const QList<std::tuple<const char*, int, double, QString>> amounts = {
            {"a cent over the limit", TransactionType::Expense, 1000000000.00, "1,000,000,000.00"},
            {"a cent under the negative limit", TransactionType::Expense, -1000000000.00, "-1,000,000,000.00"},
            {"a quadrillion", TransactionType::Expense, 1e15, "1,000,000,000,000,000.00"},
            {"twenty nines", TransactionType::Expense, 99999999999999999999.0, "out of range"},
            {"not a number", TransactionType::Expense, std::numeric_limits<double>::quiet_NaN(), "not a number"},
            {"infinite", TransactionType::Expense, infinity, "out of range"},
            {"negative infinite", TransactionType::Expense, -infinity, "out of range"},
            {"income too large", TransactionType::Income, 5e9, "5,000,000,000.00"},
        };
        // Seven writes times eight amounts gives 56 rows.
        for (const auto& [write, writeName] : Writes) {
            for (const auto& [amountName, typeId, amount, named] : amounts)
                QTest::addRow("%s, %s", writeName, amountName) << write << typeId << amount << named;
        }
    }

    void writesRefuseAmountsABudgetCannotHold()
    {
        QFETCH(TWrite, write);
        QFETCH(int, typeId);
        QFETCH(double, amount);
        QFETCH(QString, named);

        // A refusal changes nothing, so one budget serves every case.
        if (!m_refusing)
            m_refusing = std::make_unique<TAmountFixture>();
        TAmountFixture& f = *m_refusing;
        const QString before = f.Snapshot();
        QString message;
        // Only TAmountError is caught. If the write accepts the amount, message stays empty and
        // the contains check below fails the row.
        try {
            f.Write(write, typeId, amount);
        } catch (const TAmountError& error) {
            message = QString::fromUtf8(error.what());
        }
        QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("between -999,999,999.99 and 999,999,999.99")), qPrintable(message));
        QCOMPARE(message, Amounts::AmountError(amount)); // the one check every window asks
        // An unchanged snapshot and a clear modified flag show the write refused before changing
        // the database or the month table.
        QCOMPARE(f.Snapshot(), before);
        QVERIFY(!f.budget.module->Connection().Modified());
    }

    void writesStoreAmountsUpToTheLimitExactly_data()
    {
        QTest::addColumn<TWrite>("write");
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("stored");

        // Each amount is stored as an integer of ten-thousandths. For example, -12.34 becomes
        // -123400, 999,999,999.99 becomes 9,999,999,999,900, and 0.0001 becomes 1.
        const QList<std::tuple<const char*, double, qint64>> amounts = {
            {"the largest", 999999999.99, Q_INT64_C(9999999999900)},
            {"the smallest", -999999999.99, Q_INT64_C(-9999999999900)},
            {"zero", 0.0, Q_INT64_C(0)},
            {"negative", -12.34, Q_INT64_C(-123400)},
            {"ten-thousandths", 0.0001, Q_INT64_C(1)},
        };
        for (const auto& [write, writeName] : Writes) {
            // Only AddTransaction, UpdateTransaction and InsertSchedule are run here; the other
            // four writes get no rows.
            if (write != TWrite::AddTransaction && write != TWrite::UpdateTransaction &&
                write != TWrite::InsertSchedule)
                continue;
            for (const auto& [name, amount, stored] : amounts)
                QTest::addRow("%s, %s", writeName, name) << write << amount << stored;
        }
    }

    void writesStoreAmountsUpToTheLimitExactly()
    {
        QFETCH(TWrite, write);
        QFETCH(double, amount);
        QFETCH(qint64, stored);

        // A fresh fixture is built for each row, because accepted writes change the budget.
        TAmountFixture f;
        Tdm& module = *f.budget.module;
        f.Write(write, TransactionType::Expense, amount);
        const bool schedule = write == TWrite::InsertSchedule;
        // The highest atid is the newly inserted schedule. The latest tdate is the 20 March row
        // that AddTransaction adds or that UpdateTransaction moves the fixture expense to.
        const QString sql = schedule ? QStringLiteral("SELECT outflow FROM schedule ORDER BY atid DESC LIMIT 1")
                                     : QStringLiteral("SELECT outflow FROM transactions ORDER BY tdate DESC LIMIT 1");
        TDbStatement statement = module.Connection().dbConnection.Prepare(sql);
        QVERIFY(statement.Next());
        const QVariant value = statement.Value(0);
        // The column type must be an integer (LongLong), not a real, so the amount is kept in
        // integer form.
        QCOMPARE(value.typeId(), QMetaType::LongLong);
        QCOMPARE(value.toLongLong(), stored);
        if (!schedule) {
            // Reloading around the last changed tid makes that row current, and its outflow read
            // back as a double must match the amount that was written.
            module.Transactions().LoadMonthTransactions(module.Transactions().LastChangedTid());
            QCOMPARE(module.Transactions().tmTransactions.AsFloat(QStringLiteral("outflow")), amount);
        }
    }
};

// Generates a main that runs TestAmounts without creating a GUI application.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
