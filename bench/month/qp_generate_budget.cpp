// Writes a realistic budget file for the month benchmark:
//   qp_generate_budget <file> [--years 20] [--transactions 200000] [--seed N] [--month YYYY-MM]
//                      [--password TEXT]
// The data ends with the current month (or the one given); the same
// arguments in the same month give the same file.

#include "TBudgetGenerator.h"
#include "TDbConnection.h"
#include "TDbError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

int NumberOption(const QCommandLineParser& parser, const QString& name, int minimum, bool* ok)
{
    bool read = false;
    // toInt reports failure for text that is not a number or does not fit in an int, and the value
    // is then 0; either case, or a value below `minimum`, prints a message and clears `*ok`. The
    // flag is never set back to true, so main can read every option first and report each bad one.
    const int value = parser.value(name).toInt(&read);
    if (!read || value < minimum) {
        std::fprintf(stderr, "--%s wants a whole number of at least %d.\n", qPrintable(name), minimum);
        *ok = false;
    }
    return value;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a realistic budget file for the month benchmark."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The budget file to write; must not exist."));
    parser.addOption(
        {QStringLiteral("years"), QStringLiteral("Years of data."), QStringLiteral("n"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("transactions"), QStringLiteral("Number of transactions."), QStringLiteral("n"),
                      QStringLiteral("200000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the random numbers."), QStringLiteral("n"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("month"), QStringLiteral("Last month of data (default: the current one)."),
                      QStringLiteral("YYYY-MM")});
    parser.addOption({QStringLiteral("password"),
                      QStringLiteral("Protect the file with this password (the same data, enciphered)."),
                      QStringLiteral("text")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    bool ok = true;
    TBudgetGenerator::TSettings settings;
    // At least one year of data is required, while zero transactions is accepted.
    settings.years = NumberOption(parser, QStringLiteral("years"), 1, &ok);
    settings.transactions = NumberOption(parser, QStringLiteral("transactions"), 0, &ok);
    // The minimum of 0 keeps the cast from turning a negative number into a large unsigned seed.
    settings.seed = static_cast<quint32>(NumberOption(parser, QStringLiteral("seed"), 0, &ok));
    if (parser.isSet(QStringLiteral("month"))) {
        // A month such as "2026-11" becomes "2026-11-01" and is parsed as an ISO date; "2026-13"
        // or "Nov" gives an invalid date and is reported below.
        settings.lastMonth =
            QDate::fromString(parser.value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
        if (!settings.lastMonth.isValid()) {
            std::fprintf(stderr, "--month wants a month such as 2026-11.\n");
            ok = false;
        }
    }
    // All options are checked before giving up, and a bad one ends with exit code 2, the same code
    // the usage help uses.
    if (!ok)
        return 2;

    const QString path = parser.positionalArguments().constFirst();
    QElapsedTimer timer;
    // The timer starts before generation, so the time printed also covers the password step.
    timer.start();
    try {
        TBudgetGenerator generator(settings);
        const TBudgetGenerator::TSummary summary = generator.Generate(path);
        // The password is applied to the file once it is fully written, passing an empty old
        // password.
        if (parser.isSet(QStringLiteral("password")))
            TDbConnection::ChangePassword(path, {}, parser.value(QStringLiteral("password")).toUtf8());
        // Elapsed milliseconds are divided by 1000 for seconds, and the file size by 1048576 for
        // megabytes.
        std::printf("Wrote %s in %.1f s: %s to %s, %d categories, %d schedules, %d transactions, "
                    "%d import patterns, %.1f MB.\n",
                    qPrintable(path), timer.elapsed() / 1000.0, qPrintable(summary.first.toString(Qt::ISODate)),
                    qPrintable(summary.last.toString(Qt::ISODate)), summary.categories, summary.schedules,
                    summary.transactions, summary.patterns, QFileInfo(path).size() / 1048576.0);
    } catch (const TDbError& error) {
        // A TDbError from the generator or from the password change is printed and ends the run
        // with exit code 1.
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
