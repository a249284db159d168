#include "SumsIndex.h"

#include "TDbConnection.h"
#include "TDbTransaction.h"

#include <QCoreApplication>
#include <array>
#include <cmath>

namespace {

constexpr int Figures = 6;
using TFigures = std::array<double, Figures>;

// The same figures both ways. The dates count as the number their digits
// make ("2026-03-18" as 20260318), which any change of a date alters; the
// amounts are whole ten-thousandths: every total is exact.
const QString FigureColumns =
    QStringLiteral("count(*), total(inflow), total(outflow), total(inflow-outflow), total(catid), "
                   "total(CAST(replace(tdate, '-', '') AS INTEGER))");

TFigures Read(TDbConnection& db, const QString& sql)
{
    TDbStatement row = db.Prepare(sql);
    TFigures figures{};
    if (row.Next()) {
        for (int i = 0; i < Figures; ++i)
            figures[i] = row.Double(i);
    }
    return figures;
}

} // namespace

namespace SumsIndex {

QString Disagreement(TDbConnection& db)
{
    TDbStatement present =
        db.Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'tdate_sums'"));
    if (!present.Next())
        return {};
    // The engine finds no plan for a plain scan of a named index; the order
    // of the index makes it read that index alone.
    const TFigures index =
        Read(db, QStringLiteral("SELECT %1 FROM transactions INDEXED BY tdate_sums ORDER BY tdate").arg(FigureColumns));
    const TFigures rows = Read(db, QStringLiteral("SELECT %1 FROM transactions NOT INDEXED").arg(FigureColumns));
    if (index[0] != rows[0])
        return QCoreApplication::translate("SumsIndex",
                                           "the index of the totals lists %1 transactions, the file holds %2")
            .arg(qint64(index[0]))
            .arg(qint64(rows[0]));
    for (int i = 1; i < Figures; ++i) {
        // Half a ten-thousandth: amounts that are no whole ten-thousandths
        // (another program's) may add up a little differently in another order.
        if (!(std::abs(index[i] - rows[i]) < 0.5))
            return QCoreApplication::translate(
                "SumsIndex", "the index of the totals holds other dates, categories or amounts than the transactions");
    }
    return {};
}

QString Rebuild(TDbConnection& db)
{
    TDbTransaction transaction(db);
    db.Execute(QStringLiteral("REINDEX transactions"));
    transaction.commit();
    return Disagreement(db);
}

} // namespace SumsIndex
