#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <random>
#include <vector>

struct sqlite3;

/// Writes a budget file that looks like one a household has kept for years:
/// about sixty expense and income categories with colours, forty schedules of
/// every kind, and transactions with the amounts, notes and statement
/// references real data has (scheduled payments, many small purchases, a few
/// large ones, refunds, imported lines, uncategorised lines and lines of a
/// category deleted long ago). The same settings and seed give the same file.
class TBudgetGenerator
{
public:
    struct TSettings {
        int years = 20;
        int transactions = 200000;
        quint32 seed = 1;
        /// Any day of the last month of data; the data runs through its last day.
        QDate lastMonth;
    };

    /// What Generate wrote.
    struct TSummary {
        QDate first;
        QDate last;
        int categories = 0;
        int schedules = 0;
        int transactions = 0;
        int patterns = 0;
    };

    explicit TBudgetGenerator(const TSettings& settings);

    /// Creates the budget file `path`, which must not exist yet, with the
    /// program's schema and the generated rows. Throws TDbError.
    TSummary Generate(const QString& path);

private:
    /// One generated transaction before it is written.
    struct TRow {
        QDate date;
        QDate entered; ///< when the user typed or imported it: the order of the keys
        qint64 inflow = 0;
        qint64 outflow = 0;
        int catid = 0; ///< 0 with nullCategory unset: "no category"
        bool nullCategory = false;
        int typeId = 1;
        int atid = 0;
        QString notes;
        QString reference;
    };

    void WriteCategories(sqlite3* db);
    void WriteSchedules(sqlite3* db);
    void AddRandomTransactions(int count);
    void AddDeletedCategoryTransactions(sqlite3* db);
    int WriteTransactions(sqlite3* db);
    int WritePatterns(sqlite3* db);

    double Uniform();
    int UniformInt(int count);
    double Normal();
    bool Chance(double probability);
    QDate RandomDate();
    qint64 Amount(double median, double spread, const QDate& date);
    double PriceLevel(const QDate& date) const;
    QString Pick(const std::vector<const char*>& texts);
    QString ExpandNotes(const QString& text, const QDate& date);
    void MarkImported(TRow& row, const QString& memo);

    TSettings m_settings;
    std::mt19937 m_random;
    QDate m_first;
    QDate m_last;
    QDate m_importsFrom;       ///< statements were imported from this day on
    std::vector<int> m_catids; ///< by position in the category table
    std::vector<TRow> m_rows;
    QMap<QString, int> m_patterns; ///< learned import patterns: text and catid
    int m_referenceCount = 0;
};
