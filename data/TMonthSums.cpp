#include "TMonthSums.h"

#include "TBudgetConnection.h"

namespace {

const QString ChangedFunction = QStringLiteral("qp_sums_changed");

// Each trigger tells the sums of the row it changed: -1 for the values
// before, 1 for those after. An update that leaves the summed columns alone
// (notes, say) does not fire.
const char* const TriggerSql[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS qp_sums_insert AFTER INSERT ON main.transactions BEGIN "
    "SELECT qp_sums_changed(1, new.tdate, new.catid, new.inflow, new.outflow); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS qp_sums_delete AFTER DELETE ON main.transactions BEGIN "
    "SELECT qp_sums_changed(-1, old.tdate, old.catid, old.inflow, old.outflow); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS qp_sums_update AFTER UPDATE OF tdate, catid, inflow, outflow ON "
    "main.transactions BEGIN SELECT qp_sums_changed(-1, old.tdate, old.catid, old.inflow, old.outflow); "
    "SELECT qp_sums_changed(1, new.tdate, new.catid, new.inflow, new.outflow); END",
};
constexpr int TriggerCount = 3;

int MonthKey(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// The month of a stored date "YYYY-MM-DD...", when every text the engine
/// puts before "YYYY-MM-01" of the next month and not before "YYYY-MM-01"
/// of its own is one of that month; otherwise none.
std::optional<int> MonthKey(const QString& text)
{
    if (text.size() < 9 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6}) {
        if (!IsDigit(text[i]))
            return std::nullopt;
    }
    const int month = (text[5].unicode() - u'0') * 10 + (text[6].unicode() - u'0');
    if (month < 1 || month > 12 || QStringView(text).mid(8).compare(u"01") < 0)
        return std::nullopt;
    const int year = QStringView(text).left(4).toInt();
    return year * 12 + month - 1;
}

/// A value as the engine's arithmetic reads it: NULL and what is no number as 0.
double Number(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

std::optional<qint64> CatidKey(const QVariant& catid)
{
    if (catid.typeId() == QMetaType::LongLong)
        return catid.toLongLong();
    return std::nullopt;
}

void Add(TMonthSums::TSum& sum, int sign, double inflow, double outflow, double net, qint64 rows)
{
    sum.count += sign * rows;
    sum.inflow += sign * inflow;
    sum.outflow += sign * outflow;
    sum.net += sign * net;
}

void Add(TMonthSums::TSum& sum, const TMonthSums::TSum& more)
{
    Add(sum, 1, more.inflow, more.outflow, more.net, more.count);
}

} // namespace

TMonthSums::TMonthSums(TBudgetConnection& connection, QObject* parent) : QObject(parent), m_connection(connection)
{
    connect(&connection.dbConnection, &TDbConnection::Undone, this, &TMonthSums::Invalidate);
    connection.OnClosing([this] {
        m_valid = false;
        m_sums = {};
    });
    connection.OnBackgroundRead(
        [this](TDbConnection& db) {
            m_background = {};
            m_background.Read(db);
        },
        [this](bool read, qint64 dataVersion) { Adopt(read, dataVersion); });
}

void TMonthSums::Adopt(bool read, qint64 dataVersion)
{
    TSnapshot taken = std::exchange(m_background, {});
    if (!read || !m_connection.IsConnected())
        return;
    // No write of this connection can have come between (they wait for the
    // open thread); another program's shows in the data version, and the
    // next question reads the sums again.
    InstallTriggers();
    m_dataVersion = dataVersion;
    m_sums = std::move(taken);
    m_valid = true;
    ++m_reads;
    Q_EMIT Ready();
}

double TMonthSums::BalanceBefore(const QDate& date)
{
    m_connection.FinishBackgroundRead();
    return BalanceBeforeIfKnown(date).value_or(0);
}

std::optional<double> TMonthSums::BalanceBeforeIfKnown(const QDate& date)
{
    if (m_connection.BackgroundReadRunning())
        return std::nullopt;
    Refresh();
    if (!m_valid || !date.isValid())
        return 0.0;
    const int bound = MonthKey(date);
    double net = 0;
    for (auto it = m_sums.months.begin(); it != m_sums.months.end() && it->first < bound; ++it)
        net += it->second.all.net;
    const QString boundText = date.toString(Qt::ISODate);
    for (const auto& [odd, sum] : m_sums.odd) {
        // Numbers sort before every text, NULL is never less, blobs after texts.
        if (odd.kind == 1 || (odd.kind == 2 && odd.text < boundText))
            net += sum.net;
    }
    if (date.day() != 1) {
        // The days of its own month: an index range of one month at most.
        TDbStatement days = m_connection.dbConnection.Prepare(
            QStringLiteral("SELECT total(inflow-outflow) FROM transactions WHERE tdate >= :from_date AND tdate < "
                           ":to_date"),
            {{QStringLiteral("from_date"), QDate(date.year(), date.month(), 1)}, {QStringLiteral("to_date"), date}});
        if (days.Next())
            net += days.Double(0);
    }
    return net;
}

TMonthSums::TCategorySums TMonthSums::CategorySums(const QDate& fromMonth, const QDate& toMonth)
{
    if (!fromMonth.isValid() || !toMonth.isValid())
        return {};
    if (m_connection.BackgroundReadRunning())
        return SumsOf(ReadRange(fromMonth, toMonth), fromMonth, toMonth);
    Refresh();
    if (!m_valid)
        return {};
    return SumsOf(m_sums, fromMonth, toMonth);
}

TMonthSums::TCategorySums TMonthSums::SumsOf(const TSnapshot& snapshot, const QDate& fromMonth, const QDate& toMonth)
{
    TCategorySums sums;
    const int from = MonthKey(fromMonth);
    const int to = MonthKey(toMonth);
    for (auto it = snapshot.months.lower_bound(from); it != snapshot.months.end() && it->first < to; ++it) {
        for (const auto& [catid, sum] : it->second.categories)
            Add(sums[catid], sum);
    }
    const QString fromText = QDate(fromMonth.year(), fromMonth.month(), 1).toString(Qt::ISODate);
    const QString toText = QDate(toMonth.year(), toMonth.month(), 1).toString(Qt::ISODate);
    for (const auto& [odd, sum] : snapshot.odd) {
        if (InRange(odd, fromText, toText))
            Add(sums[odd.catid], sum);
    }
    return sums;
}

TMonthSums::TSnapshot TMonthSums::ReadRange(const QDate& fromMonth, const QDate& toMonth)
{
    TSnapshot range;
    if (!m_connection.IsConnected())
        return range;
    // A range of the index that holds every value summed: a year's rows, not the file's.
    TDbStatement rows = m_connection.dbConnection.Prepare(
        QStringLiteral("SELECT tdate, catid, count(*), total(inflow), total(outflow), total(inflow-outflow) FROM "
                       "transactions WHERE tdate >= :from_date AND tdate < :to_date GROUP BY tdate, catid"),
        {{QStringLiteral("from_date"), QDate(fromMonth.year(), fromMonth.month(), 1)},
         {QStringLiteral("to_date"), QDate(toMonth.year(), toMonth.month(), 1)}});
    while (rows.Next())
        range.Apply(1, rows.Value(0), rows.Value(1), rows.Double(3), rows.Double(4), rows.Double(5), rows.Int64(2));
    return range;
}

bool TMonthSums::InRange(const TOddDate& odd, const QString& from, const QString& to)
{
    return odd.kind == 2 && odd.text >= from && odd.text < to;
}

void TMonthSums::Refresh()
{
    if (!m_connection.IsConnected()) {
        m_valid = false;
        return;
    }
    TDbConnection& db = m_connection.dbConnection;
    if (m_valid) {
        TDbStatement triggers =
            db.Prepare(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name IN "
                                      "('qp_sums_insert', 'qp_sums_delete', 'qp_sums_update')"));
        if (!triggers.Next() || triggers.Int64(0) != TriggerCount || db.DataVersion() != m_dataVersion)
            m_valid = false;
    }
    if (m_valid)
        return;
    InstallTriggers();
    m_dataVersion = db.DataVersion();
    m_sums.Read(db);
    m_valid = true;
    ++m_reads;
}

void TMonthSums::InstallTriggers()
{
    TDbConnection& db = m_connection.dbConnection;
    db.RegisterFunction(ChangedFunction, 5, [this](const QVariantList& row) { Changed(row); });
    for (const char* sql : TriggerSql)
        db.Execute(QString::fromLatin1(sql));
}

void TMonthSums::TSnapshot::Read(TDbConnection& db)
{
    months.clear();
    odd.clear();
    // One row per day and category, in the order of the index on exactly
    // these columns: the engine reads the index alone and needs no sorting.
    TDbStatement rows = db.Prepare(
        QStringLiteral("SELECT tdate, catid, count(*), total(inflow), total(outflow), total(inflow-outflow) FROM "
                       "transactions GROUP BY tdate, catid"));
    while (rows.Next())
        Apply(1, rows.Value(0), rows.Value(1), rows.Double(3), rows.Double(4), rows.Double(5), rows.Int64(2));
}

void TMonthSums::Changed(const QVariantList& row)
{
    if (!m_valid || row.size() != 5)
        return;
    const double inflow = Number(row[3]);
    const double outflow = Number(row[4]);
    // total(inflow-outflow) leaves out a row that lacks either amount.
    const double net = row[3].isNull() || row[4].isNull() ? 0 : inflow - outflow;
    m_sums.Apply(row[0].toInt(), row[1], row[2], inflow, outflow, net, 1);
}

void TMonthSums::TSnapshot::Apply(int sign, const QVariant& tdate, const QVariant& catid, double inflow, double outflow,
                                  double net, qint64 rows)
{
    const std::optional<qint64> catidKey = CatidKey(catid);
    const bool isText = tdate.typeId() == QMetaType::QString;
    const std::optional<int> month = isText ? MonthKey(tdate.toString()) : std::nullopt;
    if (month) {
        TMonth& sums = months[*month];
        Add(sums.all, sign, inflow, outflow, net, rows);
        const auto category = sums.categories.try_emplace(catidKey).first;
        Add(category->second, sign, inflow, outflow, net, rows);
        // A category whose last row of the month went has no sums there.
        if (category->second.count == 0)
            sums.categories.erase(category);
        return;
    }
    TOddDate oddDate;
    if (tdate.isNull())
        oddDate.kind = 0;
    else if (tdate.typeId() == QMetaType::LongLong || tdate.typeId() == QMetaType::Double)
        oddDate.kind = 1;
    else if (isText)
        oddDate.kind = 2;
    else
        oddDate.kind = 3;
    if (isText)
        oddDate.text = tdate.toString();
    oddDate.catid = catidKey;
    const auto kept = this->odd.try_emplace(oddDate).first;
    Add(kept->second, sign, inflow, outflow, net, rows);
    if (kept->second.count == 0)
        this->odd.erase(kept);
}
