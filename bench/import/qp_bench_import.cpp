// Times statement import on a budget of 200,000 transactions: reading a 10,000-line statement with the
// bare reader; reading and reviewing it as the import window does (one bank-id lookup per line, the
// possible-duplicate search, the learned patterns applied); the window's whole LoadFile with its
// list; and writing all 10,000 lines with TImportStore::WriteLines beside a bare INSERT loop of the
// same rows. Each figure is the median of several runs; targets: review and write under 1 s each.
// Exits with 1 when a target is missed.

#include "TBudgetGenerator.h"
#include "TOfxReader.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"
#include "TfmImportTransactions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// The statement's size. The window's list and WriteLines' written count are both checked against
// it, and a mismatch ends the program with 2.
constexpr int StatementLines = 10'000;
// With an odd count Median returns the true middle: of five sorted times it takes the third.
constexpr int Runs = 5;
constexpr double TargetMs = 1000;

const char* const Payees[] = {"CORNER GROCERY #112", "CITY WATER DEPT", "ACME PAYROLL", "SHELL OIL 5731",
                              "ONLINE TRANSFER",     "PHARMACY 0042",   "BOOK SHOP",    "PAYMENT - THANK YOU"};

/// A bank statement of `lines` lines in the year before `last`, one element per line.
QByteArray Statement(int lines, const QDate& last)
{
    // The header and opening tags of an SGML statement for one account; one STMTTRN element per
    // line follows, then the closing tags.
    QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nENCODING:USASCII\nCHARSET:1252\n\n<OFX>\n"
                      "<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKACCTFROM>\n<ACCTID>00012345\n</BANKACCTFROM>\n"
                      "<BANKTRANLIST>\n";
    for (int i = 0; i < lines; ++i) {
        const QDate date = last.addDays(-(i % 365));
        const int cents = (i * 7919) % 25'000 + 1;
        const bool credit = i % 9 == 4;
        // FITID is BENCH and the eight-digit line index, e.g. BENCH00000012, so no two lines share
        // a bank id.
        text += "<STMTTRN>\n<TRNTYPE>" + QByteArray(credit ? "CREDIT" : "DEBIT") + "\n<DTPOSTED>" +
                date.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "120000\n<TRNAMT>" +
                QByteArray(credit ? "" : "-") + QByteArray::number(cents / 100) + '.' +
                QByteArray::number(cents % 100).rightJustified(2, '0') + "\n<FITID>BENCH" +
                QByteArray::number(i).rightJustified(8, '0') + "\n<NAME>" + QByteArray(Payees[i % std::size(Payees)]) +
                "\n<MEMO>POS " + QByteArray::number(i % 97) + "\n</STMTTRN>\n";
    }
    return text + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // Takes the element at size/2, which for an even count is the upper of the two middle ones;
    // there is no averaging.
    return times[times.size() / 2];
}

struct TResult {
    const char* name;
    std::vector<double> times;
    double target = 0; ///< 0: no target
};

std::vector<std::unique_ptr<TTransaction>> ReadLines(const QString& fileName, const QDate& today)
{
    std::vector<std::unique_ptr<TTransaction>> lines;
    ReadStatementFile(fileName, today,
                      [&lines](std::unique_ptr<TTransaction> line) { lines.push_back(std::move(line)); });
    return lines;
}

// Non-owning pointers into `lines`, the form ReviewLines and WriteLines take; they stay valid only
// while `lines` lives.
std::vector<TTransaction*> Views(const std::vector<std::unique_ptr<TTransaction>>& lines)
{
    std::vector<TTransaction*> views;
    for (const auto& line : lines)
        views.push_back(line.get());
    return views;
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

/// The floor of writing: one prepared INSERT, bound and stepped per line, in one transaction.
void BareInsertLoop(const QString& path, const std::vector<TTransaction*>& lines)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Full sync and one immediate transaction hold all the rows, so the whole write is committed
    // at once, at the end.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes, reference) "
                       "VALUES (?1, ?2, ?3, 0, ?4, 0, ?5, ?6)",
                       -1, &insert, nullptr);
    for (const TTransaction* line : lines) {
        const QByteArray date = line->date.toString(Qt::ISODate).toUtf8();
        const QByteArray notes = line->notes.toUtf8();
        const QByteArray reference = line->reference.toUtf8();
        sqlite3_bind_text(insert, 1, date.constData(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        // Amounts go in as integers in ten-thousandths, rounded to the nearest: 79.20 becomes
        // 792000.
        sqlite3_bind_int64(insert, 2, llround(line->inflow * 10000));
        sqlite3_bind_int64(insert, 3, llround(line->outflow * 10000));
        // Type 2 for a line with inflow, else 1; category and account id are fixed at 0.
        sqlite3_bind_int(insert, 4, line->inflow > 0 ? 2 : 1);
        sqlite3_bind_text(insert, 5, notes.constData(), static_cast<int>(notes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, reference.constData(), static_cast<int>(reference.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is built, since the platform is read then; this lets the import
    // window be made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString budget = dir.filePath(QStringLiteral("budget.qpdt"));
    const QString statement = dir.filePath(QStringLiteral("statement.ofx"));
    const QString copy = dir.filePath(QStringLiteral("copy.qpdt"));

    TBudgetGenerator::TSettings settings;
    settings.lastMonth = QDate(2025, 12, 1);
    std::printf("Generating a budget of %d transactions...\n", settings.transactions);
    std::fflush(stdout);
    const TBudgetGenerator::TSummary summary = TBudgetGenerator(settings).Generate(budget);
    // The statement ends on the budget's last day, so its year lies among the budget's own
    // transactions and the review has existing rows to compare.
    const QDate today = summary.last;
    {
        QFile file(statement);
        if (!file.open(QIODevice::WriteOnly) || file.write(Statement(StatementLines, today)) < 0)
            return 2;
    }

    TScriptedDialogs dialogs;
    Tdm module(dir.filePath(QStringLiteral("quillpurse.ini")));
    dialogs.RegisterWith(module);
    dm = &module;
    module.Period().SetToday(today);
    // The static TBudgetFile keeps one address that outlives each call, since SetCurrentFile is
    // handed a pointer. Every call reassigns it and reopens the database on `path`.
    auto open = [&module](const QString& path) {
        static TBudgetFile file;
        file = {path, QStringLiteral("Benchmark")};
        module.Connection().CloseDatabase();
        module.Connection().SetCurrentFile(&file);
        module.Connection().OpenBudgetDatabase();
        module.Connection().SetModified(false);
    };
    open(budget);
    if (!module.Connection().IsConnected())
        return 2;
    // Patterns of the kind a user teaches: one per payee, a few that never match.
    const int catid = module.Categories().CategoryIdAt(0, 1);
    for (const char* payee : Payees)
        module.LearnedPatterns().LearnPattern(QString::fromLatin1(payee), catid);
    for (int i = 0; i < 40; ++i)
        module.LearnedPatterns().LearnPattern(QStringLiteral("NEVER SEEN %1").arg(i), catid);
    module.Connection().SetModified(false);

    // Indices 0 to 4 below fill these in this order; a target of 0 marks a figure shown only for
    // comparison.
    std::vector<TResult> results = {{"Bare reader (ReadStatementFile)", {}, 0},
                                    {"Read and review (lookups, duplicates, patterns)", {}, TargetMs},
                                    {"Window LoadFile (review and the list)", {}, TargetMs},
                                    {"Write 10,000 lines (WriteLines)", {}, TargetMs},
                                    {"Bare INSERT loop, same rows", {}, 0}};
    int possibleDuplicates = 0;
    for (int run = 0; run < Runs; ++run) {
        results[0].times.push_back(TimeMs([&] { ReadLines(statement, today); }));
        results[1].times.push_back(TimeMs([&] {
            const auto lines = ReadLines(statement, today);
            const auto views = Views(lines);
            const std::vector<TLineReview> reviews = module.Imports().ReviewLines(views);
            // Overwritten on each run, so the count printed is the last run's.
            possibleDuplicates = static_cast<int>(std::count_if(reviews.begin(), reviews.end(), [](const auto& r) {
                return r.verdict == TLineReview::PossibleDuplicate;
            }));
            // Each line then takes its category from the learned patterns, matched on its notes,
            // and then its type.
            for (TTransaction* line : views) {
                line->catid = module.LearnedPatterns().MatchPattern(line->notes);
                module.Imports().SetLineType(*line);
            }
        }));
        {
            // Made inside a block so each run gets a new window and destroys it. A list short of
            // StatementLines rows ends the program with 2.
            TfmImportTransactions window;
            results[2].times.push_back(TimeMs([&] { window.LoadFile(statement); }));
            if (window.lvImport->topLevelItemCount() != StatementLines)
                return 2;
        }

        // Read outside the timing, so only the write is measured.
        const auto lines = ReadLines(statement, today);
        const auto views = Views(lines);
        // The database is closed before its file is copied. Each run writes into a fresh copy of
        // the same budget, not into rows an earlier run added.
        module.Connection().CloseDatabase();
        QFile::remove(copy);
        QFile::copy(budget, copy);
        open(copy);
        results[3].times.push_back(TimeMs([&] {
            if (module.Imports().WriteLines(views).written != StatementLines)
                std::exit(2);
        }));
        module.Connection().SetModified(false);
        module.Connection().CloseDatabase();
        QFile::remove(copy);
        // A second fresh copy, so the bare loop starts from the same rows WriteLines started from.
        QFile::copy(budget, copy);
        results[4].times.push_back(TimeMs([&] { BareInsertLoop(copy, views); }));
        open(budget);
    }
    module.Connection().SetModified(false);
    module.Connection().CloseDatabase();
    dm = nullptr;

    std::printf("\nStatement: %d lines; budget: %d transactions (%s to %s); %d possible duplicates found\n",
                StatementLines, summary.transactions, qPrintable(summary.first.toString(Qt::ISODate)),
                qPrintable(summary.last.toString(Qt::ISODate)), possibleDuplicates);
    std::printf("%-50s %10s %10s %10s %8s\n", "Operation", "median ms", "min ms", "max ms", "target");
    bool met = true;
    for (const TResult& result : results) {
        const double median = Median(result.times);
        const auto [least, most] = std::minmax_element(result.times.begin(), result.times.end());
        // A figure without a target always passes; one with a target needs a median under it, and
        // any miss makes the exit code 1.
        const bool ok = result.target <= 0 || median < result.target;
        met = met && ok;
        std::printf("%-50s %10.1f %10.1f %10.1f %8s\n", result.name, median, *least, *most,
                    result.target <= 0 ? ""
                    : ok               ? "met"
                                       : "MISSED");
    }
    return met ? 0 : 1;
}
