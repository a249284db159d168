/*
 * Builds a complete sample budget database file from a fixed table of categories and schedules and
 * a seeded random generator. Generate creates the file and its schema, then opens it through the
 * SQLite C interface and, inside one transaction, writes categories, schedules with the
 * transactions they would have produced, rows for a category that is deleted again, and random
 * transactions that fill up the requested count. Rows collect in m_rows and import patterns in
 * m_patterns until WriteTransactions and WritePatterns store them. Categories must be written
 * first, because every later step maps a spec's position to its key through m_catids.
 */
#include "TBudgetGenerator.h"

#include "ColorText.h"
#include "DomainRecords.h"
#include "StoredValues.h"
#include "TApplicationSchema.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TSQLiteDBSchema.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sqlite3.h>
#include <utility>

namespace {

// A category as the generator uses it: how often it turns up outside its
// schedules, what a typical amount is, how widely amounts scatter (the
// deviation of their logarithm) and what people write into the notes.
// "%M" in a note stands for the month's name, "%Y" for its year, "%Q" for its
// quarter and "%N" for a number such as an invoice's.
struct TCategorySpec {
    const char* name;
    int typeId;
    // Relative weight in AddRandomTransactions; zero keeps the category out of random rows, so it
    // gets rows only from its schedules.
    double perMonth;
    // Median for the last month. Amount scatters it log-normally: 42 with spread 0.7 and a draw of
    // one standard deviation gives about 84.58.
    double median;
    double spread;
    // Picked uniformly. Empty entries give rows with empty notes, so repeating them raises that
    // share.
    std::vector<const char*> notes;
};

// A schedule and the transactions it has produced: from the month
// `fromMonthsAgo` before the last month to the end of the month `toMonthsAgo`
// before it (-1: still running), on day `day` of its first month.
struct TScheduleSpec {
    const char* category;
    // Schedule kind as NextOccurrence steps it. Kind 6 produces no transactions and only gets a
    // next date within the last 60 days.
    int stype;
    double amount;
    // Clamped to the first month's length, so 31 gives 30 in a 30-day month.
    int day;
    // Clamped by WriteSchedules to the generated span, so 239 with two years starts 23 months
    // before the last month.
    int fromMonthsAgo;
    int toMonthsAgo;
    // Held schedules enter their rows up to three days after the date and are stored with hold
    // set.
    bool hold;
    const char* notes;
};

// Schedule amounts drop one step per whole year back; random amounts drop by a continuous factor.
constexpr double YearlyInflation = 0.02;
// Chance that a random expense becomes a partial refund.
constexpr double RefundShare = 0.015;
constexpr double ImportedShare = 0.55;
// Share of imported random rows left without a category; half of those store NULL, the rest key 0.
constexpr double UncategorisedShare = 0.01;
// Cap on distinct upper-case memos kept as import patterns; later memos still become card notes.
constexpr int PatternCount = 30;
// Attempts, not rows: dates past the last day are dropped.
constexpr int DeletedCategoryRows = 150;

// Background colours: plain colours, palette colours of the category editor
// (high byte 4) and a few named ones, as users pick them.
constexpr TColor BackColors[] = {
    0x00CCE5FF,        0x00B3DEF5,      0x00D8F0D8,       0x00F5E6C8,       0x00E6D8F0, 0x00C8F0F0,
    0x00DDDDFF,        0x00F0F0C8,      0x04CCE5FF,       0x04D8F0D8,       0x04F0CAA6, Colors::clMoneyGreen,
    Colors::clSkyBlue, Colors::clCream, Colors::clWindow, Colors::clInfoBk,
};

/// Opens the file straight through the engine's C interface: the generator
/// reuses one prepared insert for every row, which the program's statements
/// (bound once, stepped once) are not made for.
class TRawDatabase
{
public:
    explicit TRawDatabase(const QString& path)
    {
        // Read-write without create, so Generate must have made the file first.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    ~TRawDatabase() { sqlite3_close(m_db); }
    TRawDatabase(const TRawDatabase&) = delete;
    TRawDatabase& operator=(const TRawDatabase&) = delete;

    sqlite3* Handle() const { return m_db; }
    void Exec(const char* sql)
    {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    [[noreturn]] void Fail(int rc) const
    {
        // Keeps only the primary result code in the low byte, and falls back to the code's generic
        // text when there is no handle.
        throw TDbError(rc & 0xff, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
    }

private:
    sqlite3* m_db = nullptr;
};

/// A prepared statement run once per row: bind by position (from 1), Run.
class TRowStatement
{
public:
    // Length -1 reads the SQL up to its terminating zero.
    TRowStatement(sqlite3* db, const char* sql) : m_db(db) { Check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)); }
    ~TRowStatement() { sqlite3_finalize(m_stmt); }
    TRowStatement(const TRowStatement&) = delete;
    TRowStatement& operator=(const TRowStatement&) = delete;

    void Bind(int index, qint64 value) { Check(sqlite3_bind_int64(m_stmt, index, value)); }
    void BindNull(int index) { Check(sqlite3_bind_null(m_stmt, index)); }
    /// A null QString binds NULL.
    void Bind(int index, const QString& text)
    {
        if (text.isNull()) {
            BindNull(index);
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        // Transient binding makes the engine copy the bytes, since utf8 is destroyed when this
        // call returns.
        Check(sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    }
    void Bind(int index, const QDate& date)
    {
        // Invalid dates bind NULL, which is how open-ended schedule ends are stored.
        if (date.isValid())
            Bind(index, StoredValues::DateToStored(date).toString());
        else
            BindNull(index);
    }
    /// Steps the statement, makes it ready for the next row and gives the new row's key.
    qint64 Run()
    {
        const int rc = sqlite3_step(m_stmt);
        // Reset and clearing run before the result check, so the statement stays reusable after a
        // failed step. Cleared bindings mean every row must bind all its parameters, or the
        // unbound ones become NULL.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE)
            Check(rc);
        // Read from the connection, so after a DELETE it reports the last insert rather than
        // anything of its own.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    void Check(int rc) const
    {
        // DONE counts as success because Run passes step results here.
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw TDbError(rc & 0xff, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

QDate LastDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate DayOfMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// A month-end date stays at month end, so day 30 of a 30-day month shifted by one lands on the
// 31st of a 31-day month. Other days are clamped, so day 31 shifted into a 30-day month gives 30.
QDate ShiftMonths(int months, const QDate& date)
{
    const QDate target = QDate(date.year(), date.month(), 1).addMonths(months);
    if (date.day() == date.daysInMonth())
        return LastDayOfMonth(target);
    return DayOfMonth(target.year(), target.month(), date.day());
}

/// The occurrence after `date` of a schedule kind; an invalid date for "Random".
QDate NextOccurrence(int stype, const QDate& date)
{
    switch (stype) {
    case 0:
        return date.addDays(1);
    case 1:
        return date.addDays(7);
    case 2:
        return date.addDays(14);
    // Half a month on: day 10 of a 30-day month goes to 25. Day 25 of a 30-day month goes to day
    // 25+15-30=10 of the next month.
    case 3: {
        const int n = date.daysInMonth();
        const int half = n / 2;
        const int day = date.day();
        if (day > half && day > 15) {
            const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
            return QDate(next.year(), next.month(), std::max(1, day + half - n));
        }
        // When half a month would overrun the month, as with day 15 of a 28-day month (15+14=29),
        // the next date is the first of the next month.
        if (day + half > n)
            return QDate(date.year(), date.month(), 1).addMonths(1);
        return QDate(date.year(), date.month(), day + half);
    }
    case 4:
        return ShiftMonths(1, date);
    case 5: {
        const QDate next(date.year() + 1, date.month(), date.day());
        return next.isValid() ? next : QDate(date.year() + 1, 12, 31);
    }
    case 7:
        return ShiftMonths(2, date);
    case 8:
        return ShiftMonths(3, date);
    case 9:
        return ShiftMonths(4, date);
    case 10:
        return ShiftMonths(6, date);
    case 11:
        return date.addDays(28);
    default:
        return {};
    }
}

constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// Amounts are for the last month; WriteSchedules lowers them for earlier years.
const std::vector<TScheduleSpec>& ScheduleSpecs()
{
    static const std::vector<TScheduleSpec> specs = {
        {"Rent", 4, 620, 1, 239, 144, false, "rent %M"},
        {"Rent", 4, 850, 1, 143, -1, false, "rent %M"},
        {"Salary", 4, 2650, 28, 239, 109, false, "ACME GmbH salary %M %Y"},
        {"Salary", 4, 3900, 25, 108, -1, false, "Brightwater AG salary %M"},
        {"Electricity", 4, 65, 15, 239, -1, false, "Stadtwerke advance payment"},
        {"Gas", 7, 96, 15, 239, -1, false, "Gasag advance %M"},
        {"Water", 8, 85, 10, 239, -1, false, "Water board Q%Q %Y"},
        {"Internet", 4, 29.99, 3, 239, 73, false, "DSL invoice %N"},
        {"Internet", 4, 39.99, 3, 72, -1, false, "FibreNet %Y-%N"},
        {"Mobile Phone", 4, 19.99, 5, 200, -1, false, "Vodafone %M"},
        {"Streaming", 4, 12.99, 12, 96, -1, false, "Netflix"},
        {"Streaming", 4, 9.99, 20, 120, -1, false, "Spotify Premium"},
        {"Streaming", 4, 8.99, 8, 36, 12, false, "Disney+"},
        {"Gym", 11, 29.90, 2, 60, -1, false, "FitX membership"},
        {"Health Insurance", 4, 320, 1, 239, -1, false, "TK Krankenkasse"},
        {"Car Insurance", 10, 312, 1, 230, -1, false, "HUK car insurance %Y"},
        {"Home Insurance", 5, 145, 15, 239, -1, false, "Allianz household policy"},
        {"Taxes", 9, 110, 15, 180, -1, false, "Grundsteuer instalment"},
        {"Childcare", 4, 250, 5, 96, 24, false, "Kita Sonnenschein %M"},
        {"Household", 2, 60, 6, 48, -1, true, "cleaner Mrs. Kowalczyk"},
        {"Kids", 1, 10, 7, 72, -1, false, "pocket money"},
        {"Childcare", 3, 80, 1, 36, -1, false, "babysitter Zoë"},
        {"Parking", 0, 4.5, 1, 180, 178, false, "parking garage Hauptbahnhof"},
        {"Newspapers", 4, 24.90, 1, 200, 60, false, "Süddeutsche subscription"},
        {"Charity", 4, 15, 1, 150, -1, false, "Ärzte ohne Grenzen"},
        {"Child Benefit", 4, 250, 10, 120, -1, false, "Familienkasse Kindergeld"},
        {"Dividends", 5, 180, 20, 84, -1, false, "Dividend ACME Corp %Y"},
        {"Interest", 8, 12.40, 31, 239, -1, false, "Interest Q%Q"},
        {"Rental Income", 4, 480, 3, 60, -1, false, "garage rent %M"},
        {"Doctor", 6, 10, 1, 0, -1, true, "co-payment"},
        {"Car Maintenance", 6, 250, 1, 0, -1, true, "car service"},
        {"Savings", 4, 200, 1, 180, -1, false, "savings plan ETF"},
        {"Bank Fees", 4, 4.95, 30, 239, -1, false, "account fee %M"},
        {"Public Transport", 4, 86, 1, 24, -1, false, "monthly ticket %M"},
        {"Software", 5, 69.99, 9, 48, -1, false, "Microsoft 365 Family"},
        {"Pets", 4, 18, 1, 100, -1, false, "pet insurance"},
        {"Garden", 10, 180, 1, 70, -1, true, "gardener spring/autumn"},
        {"School", 9, 150, 1, 60, -1, false, "school fees %M"},
        {"Loans", 4, 290, 15, 72, 12, false, "car loan %N"},
        {"Freelance", 3, 400, 1, 24, -1, false, "retainer client Meyer"},
    };
    return specs;
}

// This order fixes the category keys: m_catids is filled in it and looked up by the same index.
const std::vector<TCategorySpec>& CategorySpecs()
{
    static const std::vector<TCategorySpec> specs = {
        {"Groceries",
         1,
         110,
         42,
         0.7,
         {"Lidl", "Aldi Süd", "Rewe", "Edeka", "Tesco Express", "Whole Foods", "Farmers market", "Bäckerei Schäfer",
          "Metzgerei Löffler", "weekly shop", "", ""}},
        {"Rent", 1, 0, 0, 0, {}},
        {"Electricity", 1, 0.1, 140, 0.5, {"Stadtwerke final bill %Y", "back payment %Y"}},
        {"Gas", 1, 0.1, 160, 0.5, {"Gasag annual statement %Y"}},
        {"Water", 1, 0, 0, 0, {}},
        {"Internet", 1, 0.05, 60, 0.4, {"router", "installation fee"}},
        {"Mobile Phone", 1, 1, 15, 0.4, {"prepaid top-up", "roaming %M", ""}},
        {"Streaming", 1, 0.5, 4.99, 0.3, {"Apple TV rental", "Prime Video film"}},
        {"Health Insurance", 1, 0, 0, 0, {}},
        {"Car Insurance", 1, 0, 0, 0, {}},
        {"Home Insurance", 1, 0, 0, 0, {}},
        {"Fuel", 1, 22, 55, 0.3, {"Shell", "Aral", "BP", "Esso", "Total", "Jet Tankstelle", "Raststätte Würzburg", ""}},
        {"Car Maintenance",
         1,
         0.8,
         180,
         0.9,
         {"ATU oil change", "tyres", "TÜV inspection", "car wash", "Werkstatt Kühn", ""}},
        {"Public Transport",
         1,
         50,
         3.2,
         0.5,
         {"BVG ticket", "Deutsche Bahn", "Bahn ticket to Köln", "Uber", "Taxi", "tram"}},
        {"Parking", 1, 20, 4, 0.6, {"parking", "Parkhaus Mitte", "meter", ""}},
        {"Restaurants",
         1,
         30,
         38,
         0.6,
         {"Pizzeria Da Luigi", "Sushi Bar Yoko", "Crêperie Bretonne", "Thai Orchid", "Zum Goldenen Löwen",
          "birthday dinner", "Brasserie Żubrówka", ""}},
        {"Coffee", 1, 60, 3.8, 0.35, {"Café Müller", "Starbucks", "espresso bar", "Kaffeehaus Würzburg", "", ""}},
        {"Takeaway", 1, 25, 22, 0.4, {"Lieferando", "Döner Kebab Haus", "Burger King", "Wok Man", ""}},
        {"Clothing", 1, 10, 55, 0.8, {"H&M", "Zara", "C&A", "Uniqlo", "Schuh Müller", "winter jacket", ""}},
        {"Shoes", 1, 2, 80, 0.5, {"Deichmann", "running shoes", "Görtz", ""}},
        {"Pharmacy", 1, 10, 12, 0.7, {"Apotheke am Markt", "Rossmann", "dm-drogerie", "Boots", ""}},
        {"Doctor", 1, 1.5, 30, 0.8, {"Dr. Weiß", "practice fee", "lab invoice %N", ""}},
        {"Dentist", 1, 0.4, 90, 1.0, {"Zahnarzt Dr. Öztürk", "cleaning", "filling, invoice %N"}},
        {"Gym", 1, 0.2, 25, 0.5, {"protein", "new gloves"}},
        {"Books", 1, 5, 16, 0.5, {"Thalia", "Hugendubel", "Amazon", "used books", "Kindle"}},
        {"Music", 1, 2, 11, 0.6, {"iTunes", "concert ticket", "vinyl shop", ""}},
        {"Cinema", 1, 3, 12, 0.3, {"Kino International", "Cinemaxx", "Yorck Kino", ""}},
        {"Holidays",
         1,
         1.5,
         350,
         1.0,
         {"Hotel in Lisbon", "Ferienhaus Ostsee", "ski pass", "Camping Côte d'Azur", "Airbnb Kraków", ""}},
        {"Flights", 1, 0.6, 220, 0.7, {"Lufthansa", "Ryanair booking %N", "Eurowings", ""}},
        {"Gifts", 1, 4, 35, 0.8, {"birthday present Anna", "Christmas presents", "wedding gift", "flowers", ""}},
        {"Charity", 1, 0.5, 25, 0.7, {"UNICEF", "church collection", ""}},
        {"Household",
         1,
         40,
         18,
         0.8,
         {"IKEA", "Bauhaus", "OBI", "Tchibo", "light bulbs", "cleaning stuff", "Müller Drogerie", ""}},
        {"Furniture", 1, 0.5, 300, 1.0, {"IKEA sofa", "Höffner", "desk chair", ""}},
        {"Garden", 1, 3, 25, 0.8, {"Dehner Gartencenter", "plants", "soil", ""}},
        {"Pets", 1, 8, 20, 0.7, {"Fressnapf", "vet Dr. Weiß", "cat food", ""}},
        {"Childcare", 1, 2, 30, 0.7, {"nappies", "kids' swimming course", ""}},
        {"School", 1, 3, 15, 0.8, {"school trip", "books for school", "lunch money", ""}},
        {"Hairdresser", 1, 1, 28, 0.3, {"Salon Schnittig", "Friseur Jürgen", ""}},
        {"Bank Fees", 1, 0.3, 3, 0.7, {"card fee", "foreign transaction fee"}},
        {"Taxes", 1, 0.1, 400, 1.0, {"Finanzamt back payment %Y", "dog licence %Y"}},
        {"Repairs", 1, 0.8, 120, 1.0, {"plumber", "Elektro Schröder", "key service", ""}},
        {"Electronics", 1, 1, 150, 1.0, {"MediaMarkt", "Saturn", "Amazon", "new phone", ""}},
        {"Software", 1, 0.5, 20, 0.8, {"App Store", "Steam", "Google Play", ""}},
        {"Post & Shipping", 1, 2, 5, 0.6, {"Deutsche Post", "DHL parcel", "stamps", ""}},
        {"Newspapers", 1, 2, 3, 0.4, {"Die Zeit", "newspaper kiosk", ""}},
        {"Alcohol", 1, 6, 14, 0.6, {"Getränke Hoffmann", "wine shop", "Späti", ""}},
        {"Savings", 1, 0, 0, 0, {}},
        {"Loans", 1, 0, 0, 0, {}},
        {"Kids", 1, 4, 12, 0.8, {"Lego", "toy shop", "pocket money extra", ""}},
        {"Sports", 1, 2, 25, 0.8, {"Decathlon", "swimming pool", "football club", ""}},
        {"Salary", 2, 0, 0, 0, {}},
        {"Bonus", 2, 0.08, 1500, 0.5, {"Christmas bonus", "performance bonus %Y"}},
        {"Freelance",
         2,
         0.8,
         600,
         0.7,
         {"Invoice %Y-%N client Meyer", "Invoice %Y-%N Schäfer & Söhne", "translation job"}},
        {"Interest", 2, 0, 0, 0, {}},
        {"Dividends", 2, 0.2, 60, 0.6, {"Dividend ACME Corp", "Dividend Nestlé", ""}},
        {"Rental Income", 2, 0, 0, 0, {}},
        {"Child Benefit", 2, 0, 0, 0, {}},
        {"Tax Refund", 2, 0.08, 800, 0.6, {"Finanzamt tax refund %Y"}},
        {"Gifts Received", 2, 0.2, 100, 0.8, {"birthday money from grandma", ""}},
        {"Sales", 2, 1.5, 40, 0.9, {"eBay sale: bike", "Kleinanzeigen: lamp", "sold old phone", "Vinted"}},
        {"Cashback", 2, 1, 8, 0.6, {"cashback", "Payback points"}},
        {"Reimbursements", 2, 0.5, 45, 0.8, {"travel expenses %M", "health insurance refund"}},
    };
    return specs;
}

// Linear search. A schedule naming a missing category aborts the run, and Generate then deletes
// the file.
int SpecIndex(const char* name)
{
    const std::vector<TCategorySpec>& specs = CategorySpecs();
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (qstrcmp(specs[i].name, name) == 0)
            return static_cast<int>(i);
    throw TDbError(0, QStringLiteral("No category \"%1\" to schedule.").arg(QString::fromUtf8(name)));
}

void SetAmount(qint64 amount, int typeId, qint64& inflow, qint64& outflow)
{
    // Income and Refund go to inflow, every other type to outflow; the other column is zeroed.
    const bool isInflow = typeId == TransactionType::Income || typeId == TransactionType::Refund;
    inflow = isInflow ? amount : 0;
    outflow = isInflow ? 0 : amount;
}

} // namespace

TBudgetGenerator::TBudgetGenerator(const TSettings& settings) : m_settings(settings), m_random(settings.seed)
{
    // An invalid setting means the current month.
    const QDate lastMonth = settings.lastMonth.isValid() ? settings.lastMonth : QDate::currentDate();
    m_last = LastDayOfMonth(lastMonth);
    // Years below one count as one. With two years, m_first is the first day of the month 23
    // months before the last, covering 24 whole months.
    m_first = QDate(m_last.year(), m_last.month(), 1).addMonths(-(std::max(settings.years, 1) * 12 - 1));
    // People start importing statements some years after they start the budget.
    m_importsFrom = m_first.addDays(m_first.daysTo(m_last) * 2 / 5);
}

TBudgetGenerator::TSummary TBudgetGenerator::Generate(const QString& path)
{
    // Refusing an existing path means the cleanup below only ever removes a file this call
    // created.
    if (QFileInfo::exists(path))
        throw TDbError(0, QStringLiteral("The file \"%1\" exists already.").arg(path));
    TDbConnection::CreateDatabase(path);
    TSummary summary;
    try {
        {
            // The schema connection lives only in this block, so it is out of scope before the raw
            // handle opens the same file.
            TDbConnection connection;
            connection.Open(path, {});
            TSQLiteDBSchema(connection).Synchronize(TApplicationSchema());
        }
        TRawDatabase db(path);
        // A single transaction holds every row. An exception skips COMMIT, and closing the handle
        // rolls the transaction back before the file is removed.
        db.Exec("BEGIN");
        WriteCategories(db.Handle());
        WriteSchedules(db.Handle());
        AddDeletedCategoryTransactions(db.Handle());
        const int wanted = std::max(m_settings.transactions, 0);
        // When the schedules produced too many rows, a Fisher–Yates shuffle driven by the seeded
        // generator picks which survive, and the rest are cut. Otherwise random rows fill the gap:
        // 5000 wanted and 3200 produced gives 1800.
        if (static_cast<int>(m_rows.size()) > wanted) {
            for (int i = static_cast<int>(m_rows.size()) - 1; i > 0; --i)
                std::swap(m_rows[i], m_rows[UniformInt(i + 1)]);
            m_rows.resize(wanted);
        }
        AddRandomTransactions(wanted - static_cast<int>(m_rows.size()));
        summary.transactions = WriteTransactions(db.Handle());
        summary.patterns = WritePatterns(db.Handle());
        db.Exec("COMMIT");
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    summary.first = m_first;
    summary.last = m_last;
    // Counts the spec table, which leaves out the category deleted again.
    summary.categories = static_cast<int>(CategorySpecs().size());
    summary.schedules = static_cast<int>(ScheduleSpecs().size());
    return summary;
}

void TBudgetGenerator::WriteCategories(sqlite3* db)
{
    // Text colour: index 4 and every ninth index after it get maroon when odd and navy when even
    // (4 navy, 13 maroon). Indices 1, 6, 11 and so on get the window text colour unless the first
    // rule took them, as at 31.
    TRowStatement insert(db, "INSERT INTO categories (name, typeid, color, backcolor) VALUES (?1, ?2, ?3, ?4)");
    const std::vector<TCategorySpec>& specs = CategorySpecs();
    m_catids.clear();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        insert.Bind(1, QString::fromUtf8(specs[i].name));
        insert.Bind(2, qint64(specs[i].typeId));
        // Categories made by the program leave the text colour unset; older
        // ones carry the one the user chose.
        if (i % 9 == 4)
            insert.Bind(3, ColorText::ColorToText(i % 2 ? Colors::clMaroon : Colors::clNavy));
        else if (i % 5 == 1)
            insert.Bind(3, ColorText::ColorToText(Colors::clWindowText));
        else
            insert.BindNull(3);
        // Background colours repeat every 16 categories.
        insert.Bind(4, ColorText::ColorToText(BackColors[i % std::size(BackColors)]));
        // Keys are appended in spec order, which WriteSchedules and AddRandomTransactions rely on.
        m_catids.push_back(static_cast<int>(insert.Run()));
    }
}

void TBudgetGenerator::WriteSchedules(sqlite3* db)
{
    TRowStatement insert(db, "INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const QDate lastMonth(m_last.year(), m_last.month(), 1);
    const int months = m_settings.years * 12;
    for (const TScheduleSpec& spec : ScheduleSpecs()) {
        const TCategorySpec& category = CategorySpecs()[SpecIndex(spec.category)];
        const int catid = m_catids[SpecIndex(spec.category)];
        // Clamped so that no schedule starts before m_first.
        const QDate startMonth = lastMonth.addMonths(-std::min(spec.fromMonthsAgo, months - 1));
        QDate next = DayOfMonth(startMonth.year(), startMonth.month(), spec.day);
        // toMonthsAgo -1 leaves the end invalid, and it is stored as NULL. Otherwise the end is
        // the last day of that month.
        const QDate end = spec.toMonthsAgo < 0 ? QDate() : LastDayOfMonth(lastMonth.addMonths(-spec.toMonthsAgo));
        const QDate until = end.isValid() ? std::min(end, m_last) : m_last;
        std::vector<TRow> produced;
        if (spec.stype != 6) {
            // The loop leaves next at the first occurrence after until, and that date becomes the
            // schedule's tnext.
            for (; next.isValid() && next <= until; next = NextOccurrence(spec.stype, next)) {
                TRow row;
                row.date = next;
                // Prices and pay go up once a year.
                const int yearsBack = static_cast<int>(next.daysTo(m_last) / 365);
                const double amount = spec.amount * std::pow(1 + YearlyInflation, -yearsBack);
                row.typeId = category.typeId;
                SetAmount(StoredValues::MoneyToStored(std::round(amount * 100) / 100), row.typeId, row.inflow,
                          row.outflow);
                row.catid = catid;
                row.notes = ExpandNotes(QString::fromUtf8(spec.notes), next);
                // UniformInt(4) gives a delay of 0 to 3 days.
                row.entered = spec.hold ? next.addDays(UniformInt(4)) : next;
                // Passing an empty memo means imported schedule rows keep their notes and only
                // gain a reference and a later entry date.
                if (next >= m_importsFrom && Chance(0.5))
                    MarkImported(row, QString());
                produced.push_back(std::move(row));
            }
        } else {
            // Random schedules produce no rows; their next date lies within the last 60 days.
            next = m_last.addDays(-UniformInt(60));
        }

        insert.Bind(1, next);
        insert.Bind(2, end);
        insert.Bind(3, qint64(spec.stype));
        qint64 inflow = 0;
        qint64 outflow = 0;
        // The schedule row keeps the last month's amount without the yearly reduction.
        SetAmount(StoredValues::MoneyToStored(spec.amount), category.typeId, inflow, outflow);
        insert.Bind(4, inflow);
        insert.Bind(5, outflow);
        insert.Bind(6, qint64(catid));
        insert.Bind(7, qint64(category.typeId));
        // Falls back to the last day when there is no next occurrence.
        insert.Bind(8, ExpandNotes(QString::fromUtf8(spec.notes), next.isValid() ? next : m_last));
        insert.Bind(9, qint64(spec.hold ? 1 : 0));
        // Rows learn the schedule key only after its insert, so they are held in produced until
        // then.
        const int atid = static_cast<int>(insert.Run());
        for (TRow& row : produced) {
            row.atid = atid;
            m_rows.push_back(std::move(row));
        }
    }
}

void TBudgetGenerator::AddDeletedCategoryTransactions(sqlite3* db)
{
    // A hobby given up long ago: its category was deleted behind the
    // program's back, its transactions stayed.
    TRowStatement insert(db, "INSERT INTO categories (name, typeid, backcolor) VALUES ('Model Railway', 1, ?1)");
    insert.Bind(1, ColorText::ColorToText(Colors::clSkyBlue));
    const int catid = static_cast<int>(insert.Run());
    const std::vector<const char*> notes = {"Märklin locomotive", "track set", "Modellbahn Weber", "catalogue", ""};
    // Four years from m_first. With fewer generated years, dates past m_last are skipped, so fewer
    // than 150 rows result.
    const int days = std::max<qint64>(1, m_first.daysTo(m_first.addYears(4)));
    for (int i = 0; i < DeletedCategoryRows; ++i) {
        TRow row;
        row.date = m_first.addDays(UniformInt(days));
        if (row.date > m_last)
            continue;
        row.entered = row.date;
        row.catid = catid;
        row.typeId = TransactionType::Expense;
        SetAmount(Amount(35, 0.9, row.date), row.typeId, row.inflow, row.outflow);
        row.notes = Pick(notes);
        m_rows.push_back(std::move(row));
    }
    // Deleted after its rows are collected, so their catid still holds the removed key.
    TRowStatement remove(db, "DELETE FROM categories WHERE catid = ?1");
    remove.Bind(1, qint64(catid));
    remove.Run();
}

void TBudgetGenerator::AddRandomTransactions(int count)
{
    const std::vector<TCategorySpec>& specs = CategorySpecs();
    std::vector<double> cumulative;
    double total = 0;
    // Running sums of perMonth: Groceries takes [0,110), and a zero-weight category adds an empty
    // slot that upper_bound never lands in.
    for (const TCategorySpec& spec : specs)
        cumulative.push_back(total += spec.perMonth);
    for (int i = 0; i < count; ++i) {
        const double pick = Uniform() * total;
        const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), pick);
        // The clamp guards against a pick at the very top of the range.
        const std::size_t index = std::min<std::size_t>(found - cumulative.begin(), specs.size() - 1);
        const TCategorySpec& spec = specs[index];

        TRow row;
        row.date = RandomDate();
        row.catid = m_catids[index];
        row.typeId = spec.typeId;
        qint64 amount = Amount(spec.median, spec.spread, row.date);
        // Small cash payments come in whole units.
        if (spec.typeId == TransactionType::Expense && amount < StoredValues::MoneyToStored(50) && Chance(0.1))
            amount = std::max<qint64>(StoredValues::MoneyScale,
                                      amount / StoredValues::MoneyScale * StoredValues::MoneyScale);
        // The shop is kept unexpanded for the card memo.
        const QString shop = Pick(spec.notes);
        row.notes = ExpandNotes(shop, row.date);
        if (spec.typeId == TransactionType::Expense && Chance(RefundShare)) {
            row.typeId = TransactionType::Refund;
            // A refund keeps 2 to 8 tenths of the amount, rounded down to a multiple of 100 stored
            // units and at least 100.
            amount = std::max<qint64>(100, amount * (2 + UniformInt(7)) / 10 / 100 * 100);
            row.notes = row.notes.isEmpty() ? QStringLiteral("refund") : QStringLiteral("refund ") + row.notes;
        }
        SetAmount(amount, row.typeId, row.inflow, row.outflow);
        // 70% of rows are entered on the day, the rest 1 to 5 days late.
        row.entered = Chance(0.7) ? row.date : row.date.addDays(1 + UniformInt(5));
        if (row.date >= m_importsFrom && Chance(ImportedShare)) {
            // The pattern is recorded before the category may be cleared, so it points at the real
            // category.
            MarkImported(row, shop);
            if (Chance(UncategorisedShare)) {
                row.catid = 0;
                row.nullCategory = Chance(0.5);
            }
        }
        m_rows.push_back(std::move(row));
    }
}

void TBudgetGenerator::MarkImported(TRow& row, const QString& memo)
{
    // Statement identifiers: the booking day and a running number, as banks write them.
    row.reference = QStringLiteral("%1%2")
                        .arg(row.date.toString(QStringLiteral("yyyyMMdd")))
                        .arg(++m_referenceCount, 9, 10, QLatin1Char('0'));
    // Statements are imported twice a month.
    const QDate importDay = row.date.day() < 16 ? QDate(row.date.year(), row.date.month(), 16)
                                                : QDate(row.date.year(), row.date.month(), 1).addMonths(1);
    row.entered = std::max(row.entered, importDay);
    if (memo.isEmpty() || Chance(0.4))
        return; // the user kept or typed the notes
    // A card number from 1000 to 9999 goes ahead of the upper-cased memo, and the result is cut to
    // 50 characters.
    const QString bank = QStringLiteral("CARD %1 %2").arg(1000 + UniformInt(9000)).arg(memo.toUpper());
    row.notes = bank.left(50);
    // The first category seen for a memo wins, and no patterns are added once 30 exist.
    if (m_patterns.size() < PatternCount && !m_patterns.contains(memo.toUpper()))
        m_patterns.insert(memo.toUpper(), row.catid);
}

int TBudgetGenerator::WriteTransactions(sqlite3* db)
{
    // Rows get their keys in the order they were entered: mostly by date, with
    // late entries and imported batches out of step.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const TRow& a, const TRow& b) {
        // The stable sort keeps generation order among rows with equal entry and booking dates, so
        // the keys stay reproducible.
        return a.entered != b.entered ? a.entered < b.entered : a.date < b.date;
    });
    TRowStatement insert(db, "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes, reference) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const TRow& row : m_rows) {
        insert.Bind(1, row.date);
        insert.Bind(2, row.inflow);
        insert.Bind(3, row.outflow);
        if (row.nullCategory)
            insert.BindNull(4);
        else
            insert.Bind(4, qint64(row.catid));
        insert.Bind(5, qint64(row.typeId));
        insert.Bind(6, qint64(row.atid));
        // Null notes are written as empty strings. A null reference writes NULL, which marks rows
        // that were not imported.
        insert.Bind(7, row.notes.isNull() ? QStringLiteral("") : row.notes);
        insert.Bind(8, row.reference);
        insert.Run();
    }
    return static_cast<int>(m_rows.size());
}

int TBudgetGenerator::WritePatterns(sqlite3* db)
{
    // Every pattern is stored with pattern type 0.
    TRowStatement insert(db, "INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, ?1, ?2)");
    for (auto it = m_patterns.cbegin(); it != m_patterns.cend(); ++it) {
        // Patterns are cut to 51 characters.
        insert.Bind(1, it.key().left(51));
        insert.Bind(2, qint64(it.value()));
        insert.Run();
    }
    return static_cast<int>(m_patterns.size());
}

// The distributions are written out here rather than taken from <random>,
// whose algorithms differ between standard libraries: the same seed gives
// the same file everywhere.

double TBudgetGenerator::Uniform()
{
    // Drops the low five bits and scales by 2^-27; for 32-bit outputs that gives 27-bit values in
    // [0,1).
    return (m_random() >> 5) * (1.0 / 134217728.0);
}

int TBudgetGenerator::UniformInt(int count)
{
    // The min guards against Uniform()*count rounding up to count. A count of zero or less gives
    // 0.
    return count <= 0 ? 0 : std::min(count - 1, static_cast<int>(Uniform() * count));
}

double TBudgetGenerator::Normal()
{
    // Box–Muller transform. Taking 1 minus Uniform puts u in (0,1], which keeps the logarithm
    // finite.
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

bool TBudgetGenerator::Chance(double probability)
{
    return Uniform() < probability;
}

QDate TBudgetGenerator::RandomDate()
{
    // The +1 makes m_last itself a possible date.
    return m_first.addDays(UniformInt(static_cast<int>(m_first.daysTo(m_last)) + 1));
}

double TBudgetGenerator::PriceLevel(const QDate& date) const
{
    // Deflates continuously: 730.5 days back gives 1/1.02^2 ≈ 0.961.
    return std::pow(1 + YearlyInflation, -date.daysTo(m_last) / 365.25);
}

qint64 TBudgetGenerator::Amount(double median, double spread, const QDate& date)
{
    const double amount = median * std::exp(spread * Normal()) * PriceLevel(date);
    // Rounds to cents and never stores less than 100.
    return std::max<qint64>(100, StoredValues::MoneyToStored(std::round(amount * 100) / 100));
}

QString TBudgetGenerator::Pick(const std::vector<const char*>& texts)
{
    // An empty list gives a null QString.
    return texts.empty() ? QString() : QString::fromUtf8(texts[UniformInt(static_cast<int>(texts.size()))]);
}

QString TBudgetGenerator::ExpandNotes(const QString& text, const QDate& date)
{
    // Texts without '%' skip the generator, so the sequence of draws depends on which notes have
    // placeholders.
    if (!text.contains(u'%'))
        return text;
    QString notes = text;
    notes.replace(QStringLiteral("%M"), QString::fromLatin1(MonthNames[date.month() - 1]));
    notes.replace(QStringLiteral("%Y"), QString::number(date.year()));
    notes.replace(QStringLiteral("%Q"), QString::number((date.month() - 1) / 3 + 1));
    // A number is drawn for every text with '%', whether or not it contains %N.
    notes.replace(QStringLiteral("%N"), QString::number(100 + UniformInt(9900)));
    return notes.left(50);
}
