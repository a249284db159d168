#pragma once

#include <QDate>
#include <QObject>
#include <QVariant>
#include <map>
#include <optional>
#include <tuple>

class TBudgetConnection;

/// The sums of the transactions per calendar month and category, kept in
/// memory, so that the balance before a month and the totals of a year to date
/// cost the number of months, not the number of transactions.
///
/// They are read from the file when first needed, in one pass over an index
/// that holds every value they need, and then kept right by temporary triggers
/// on the transactions table: every write on the open connection counts,
/// whichever part of the program made it. Whenever that cannot be trusted
/// (the engine undid changes, another program wrote to the file, the triggers
/// went with a rebuilt table) the next question reads them again.
///
/// Amounts are stored ten-thousandths, added as doubles as the engine's
/// total() adds them: exact for whole ten-thousandths.
class TMonthSums : public QObject
{
    Q_OBJECT

public:
    struct TSum {
        qint64 count = 0;
        double inflow = 0; ///< a missing amount counts as 0, as in total()
        double outflow = 0;
        double net = 0; ///< inflow - outflow of the rows that have both, as total(inflow-outflow)
    };
    /// Sums per catid; rows without a whole-number catid under std::nullopt.
    using TCategorySums = std::map<std::optional<qint64>, TSum>;

    explicit TMonthSums(TBudgetConnection& connection, QObject* parent = nullptr);

    /// total(inflow-outflow) of the transactions dated before `date`, in
    /// stored ten-thousandths; 0 without an open database.
    double BalanceBefore(const QDate& date);
    /// The sums per category of the transactions dated from the month of
    /// `fromMonth` up to, not including, the month of `toMonth`.
    TCategorySums CategorySums(const QDate& fromMonth, const QDate& toMonth);
    /// Forgets the sums: the next question reads them from the file again.
    void Invalidate() { m_valid = false; }
    /// How often the sums have been read from the file since this object was made.
    int Reads() const { return m_reads; }

private:
    /// A stored date that is not a day of a month (empty, a number, other
    /// text): kept by its value, and compared with each bound as the engine
    /// compares it.
    struct TOddDate {
        int kind = 0; ///< 0 NULL, 1 number, 2 text, 3 anything else
        QString text;
        std::optional<qint64> catid;
        bool operator<(const TOddDate& other) const
        {
            return std::tie(kind, text, catid) < std::tie(other.kind, other.text, other.catid);
        }
    };
    struct TMonth {
        TSum all;
        TCategorySums categories;
    };

    /// Makes the sums those of the file, reading them again when they may not be.
    void Refresh();
    void Read();
    void InstallTriggers();
    /// Adds (`sign` 1) or takes away (-1) `rows` rows of these values.
    void Apply(int sign, const QVariant& tdate, const QVariant& catid, double inflow, double outflow, double net,
               qint64 rows);
    /// The row of a trigger: `sign`, then its tdate, catid, inflow and outflow.
    void Changed(const QVariantList& row);
    bool InRange(const TOddDate& odd, const QString& from, const QString& to) const;

    TBudgetConnection& m_connection;
    std::map<int, TMonth> m_months; ///< by year * 12 + month - 1
    std::map<TOddDate, TSum> m_odd;
    bool m_valid = false;
    qint64 m_dataVersion = 0;
    int m_reads = 0;
};
