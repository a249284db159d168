#pragma once

#include <QDate>
#include <QObject>
#include <QVariant>
#include <map>
#include <optional>
#include <tuple>

class TBudgetConnection;
class TDbConnection;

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
/// A large file's sums are read on a thread of their own while the file
/// opens (TBudgetConnection::OnBackgroundRead): until they are there, the
/// balance is not known yet (BalanceBeforeIfKnown), a year's category sums
/// are summed by the engine from that year's rows, and anything else waits
/// for them; Ready tells when they have come.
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
    /// The same, or nothing while the sums are still being read.
    std::optional<double> BalanceBeforeIfKnown(const QDate& date);
    /// The sums per category of the transactions dated from the month of
    /// `fromMonth` up to, not including, the month of `toMonth`.
    TCategorySums CategorySums(const QDate& fromMonth, const QDate& toMonth);
    /// Forgets the sums: the next question reads them from the file again.
    void Invalidate() { m_valid = false; }
    /// How often the sums have been read from the file since this object was made.
    int Reads() const { return m_reads; }

Q_SIGNALS:
    /// The sums read while the file opened have come: what showed the
    /// balance as not known yet can show it.
    void Ready();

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
    /// The sums of a file, as read from it.
    struct TSnapshot {
        std::map<int, TMonth> months; ///< by year * 12 + month - 1
        std::map<TOddDate, TSum> odd;
        /// Adds (`sign` 1) or takes away (-1) `rows` rows of these values.
        void Apply(int sign, const QVariant& tdate, const QVariant& catid, double inflow, double outflow, double net,
                   qint64 rows);
        /// Reads the sums of the file open on `db` (on any thread).
        void Read(TDbConnection& db);
    };

    /// Makes the sums those of the file, reading them again when they may not be.
    void Refresh();
    void InstallTriggers();
    /// Takes the sums read on the open thread, when they are still those of the file.
    void Adopt(bool read, qint64 dataVersion);
    /// The sums of the months from `fromMonth` up to `toMonth`, read from
    /// their rows, while the file's sums are still being read.
    TSnapshot ReadRange(const QDate& fromMonth, const QDate& toMonth);
    /// The sums per category of `snapshot` from the month of `fromMonth` up to
    /// the month of `toMonth`.
    static TCategorySums SumsOf(const TSnapshot& snapshot, const QDate& fromMonth, const QDate& toMonth);
    /// The row of a trigger: `sign`, then its tdate, catid, inflow and outflow.
    void Changed(const QVariantList& row);
    static bool InRange(const TOddDate& odd, const QString& from, const QString& to);

    TBudgetConnection& m_connection;
    TSnapshot m_sums;
    TSnapshot m_background; ///< written by the open thread only until it has finished
    bool m_valid = false;
    qint64 m_dataVersion = 0;
    int m_reads = 0;
};
