// Times the statement reader on generated statements of 1,000, 10,000 and 100,000 statement lines,
// in three layouts banks use: one element per line, a whole statement line per line, and the whole
// statement on one line. The floor reads the same file in blocks and finds the same elements with
// memchr (each '<' and the '>' after it) without looking into them; the reader should reach at
// least a third of the floor's speed. libofx, which most other budget programs use, runs beside it on the
// same files; its time grows far faster than the file, so it reads the 100,000-line files (about ten
// minutes each) only when the benchmark is started with --libofx-all. Prints a table and exits
// with 1 when the reader misses its target anywhere.

#include "ReadWithLibofx.h"
#include "TOfxReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int Runs = 5;
// The floor and the reader take turns, so that a slow spell of the machine (a
// shared one drifts by a third from minute to minute) weighs on both alike.
constexpr int PairedRuns = 11;
// libofx takes minutes on the largest files: no more runs once a measurement has taken this long.
constexpr qint64 RunBudgetMs = 10'000;
constexpr double TargetSpeed = 1.0 / 3.0;

enum class TLayout { OneElementPerLine, OneStatementLinePerLine, WholeStatementOnOneLine };

const std::array<const char*, 8> Payees = {
    "CORNER GROCERY #112",   "AT&amp;T WIRELESS", "CITY WATER DEPT", "ACME PAYROLL",
    "Joe's Bald Hairstyles", "SHELL OIL 5731",    "ONLINE TRANSFER", "PHARMACY 0042",
};

// The elements of statement line `index`: varied types, amounts, payees and memos.
std::vector<QByteArray> StatementLineElements(int index)
{
    const bool credit = index % 7 == 3;
    const bool check = index % 11 == 5;
    const int cents = (index * 7919) % 250'000 + 1;
    std::vector<QByteArray> elements = {
        "<STMTTRN>",
        "<TRNTYPE>" + QByteArray(credit  ? "CREDIT"
                                 : check ? "CHECK"
                                         : "POS"),
        "<DTPOSTED>2024" + QByteArray::number(index % 12 + 1).rightJustified(2, '0') +
            QByteArray::number(index % 28 + 1).rightJustified(2, '0') + "120000.000[-5:EST]",
        "<TRNAMT>" + QByteArray(credit ? "" : "-") + QByteArray::number(cents / 100) + '.' +
            QByteArray::number(cents % 100).rightJustified(2, '0'),
        "<FITID>2024" + QByteArray::number(index).rightJustified(10, '0'),
    };
    if (check)
        elements.push_back("<CHECKNUM>" + QByteArray::number(1000 + index));
    elements.push_back("<NAME>" + QByteArray(Payees[index % Payees.size()]));
    if (index % 3 != 0)
        elements.push_back("<MEMO>POS MERCHANDISE;" + QByteArray(Payees[index % Payees.size()]));
    elements.push_back("</STMTTRN>");
    return elements;
}

void WriteStatement(const QString& fileName, int lineCount, TLayout layout)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(fileName));
    QByteArray text = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                      "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
                      "<DTSERVER>20250101120000\r\n<LANGUAGE>ENG\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
                      "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n"
                      "</STATUS>\r\n<STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n<BANKID>021000021\r\n"
                      "<ACCTID>000123456789\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                      "<DTSTART>20240101\r\n<DTEND>20241231\r\n";
    for (int index = 0; index < lineCount; ++index) {
        const std::vector<QByteArray> elements = StatementLineElements(index);
        for (const QByteArray& element : elements) {
            if (layout == TLayout::OneElementPerLine)
                text += "\t\t\t" + element + "\r\n";
            else
                text += element;
        }
        if (index == 0 && layout == TLayout::WholeStatementOnOneLine) {
            // The header keeps its lines; everything after it is one line.
            const qsizetype body = text.indexOf("\r\n\r\n") + 4;
            text = text.left(body) + text.mid(body).replace("\r\n", "");
        }
        if (layout == TLayout::OneStatementLinePerLine)
            text += "\r\n";
        if (text.size() > 1024 * 1024) {
            file.write(text);
            text.clear();
        }
    }
    QByteArray tail = "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1234.56\r\n<DTASOF>20241231\r\n</LEDGERBAL>\r\n"
                      "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    if (layout == TLayout::WholeStatementOnOneLine)
        tail.replace("\r\n", "");
    text += tail;
    file.write(text);
}

// Reads the file in blocks and finds its elements, each '<' and the '>' that closes it, with memchr,
// looking into none of them: the least any reader of the same elements must do. Gives the number of
// elements.
int FindElementsOnly(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::vector<char> buffer(64 * 1024);
    int elements = 0;
    bool inTag = false;
    for (qint64 size; (size = file.read(buffer.data(), qint64(buffer.size()))) > 0;) {
        const char* at = buffer.data();
        const char* const end = at + size;
        while (at < end) {
            const auto* found = static_cast<const char*>(std::memchr(at, inTag ? '>' : '<', std::size_t(end - at)));
            if (found == nullptr)
                break;
            if (inTag)
                ++elements;
            inTag = !inTag;
            at = found + 1;
        }
    }
    return elements;
}

int ReadWithReader(const QString& fileName)
{
    int lineCount = 0;
    ReadOfxStatement(fileName, QDate::currentDate(), [&lineCount](std::unique_ptr<TTransaction>) { ++lineCount; });
    return lineCount;
}

struct TTiming {
    double milliseconds = 0;
    int lineCount = 0;
};

template <typename TRead> TTiming BestOf(const QString& fileName, TRead read)
{
    TTiming best{std::numeric_limits<double>::max(), 0};
    QElapsedTimer budget;
    budget.start();
    for (int run = 0; run < Runs && (run == 0 || budget.elapsed() < RunBudgetMs); ++run) {
        QElapsedTimer timer;
        timer.start();
        best.lineCount = read(fileName);
        best.milliseconds = std::min(best.milliseconds, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

/// The best times of the floor and the reader on `fileName`, run in turns.
template <typename TFloor, typename TReader>
std::pair<TTiming, TTiming> BestOfInTurns(const QString& fileName, TFloor floor, TReader reader)
{
    TTiming bestFloor{std::numeric_limits<double>::max(), 0};
    TTiming bestReader = bestFloor;
    // One untimed run each first: the file in the page cache, the heap grown.
    floor(fileName);
    reader(fileName);
    for (int run = 0; run < PairedRuns; ++run) {
        const auto time = [&fileName](auto read, TTiming& best) {
            QElapsedTimer timer;
            timer.start();
            best.lineCount = read(fileName);
            best.milliseconds = std::min(best.milliseconds, timer.nsecsElapsed() / 1e6);
        };
        if (run % 2 == 0) {
            time(floor, bestFloor);
            time(reader, bestReader);
        } else {
            time(reader, bestReader);
            time(floor, bestFloor);
        }
    }
    return {bestFloor, bestReader};
}

} // namespace

int main(int argc, char* argv[])
{
    const bool libofxOnAll = argc > 1 && qstrcmp(argv[1], "--libofx-all") == 0;
    SilenceLibofx();
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");

    std::printf(
        "Statement reader: best of %d runs of the floor and the reader in turns, and of %d of libofx (fewer once "
        "a measurement has taken %lld s), in milliseconds.\n"
        "Speed is the floor's time over the reader's; target: at least %.2f (a third of the floor's speed).\n\n",
        PairedRuns, Runs, RunBudgetMs / 1000, TargetSpeed);
    std::printf("%-26s %7s %9s %9s %10s %10s %8s %8s %7s  %s\n", "layout", "lines", "size KiB", "floor ms", "reader ms",
                "libofx ms", "read", "libofx", "speed", "target");
    bool allMet = true;
    const auto layoutName = [](TLayout layout) {
        switch (layout) {
        case TLayout::OneElementPerLine:
            return "one element per line";
        case TLayout::OneStatementLinePerLine:
            return "a statement line per line";
        case TLayout::WholeStatementOnOneLine:
            break;
        }
        return "all on one line";
    };
    for (const TLayout layout :
         {TLayout::OneElementPerLine, TLayout::OneStatementLinePerLine, TLayout::WholeStatementOnOneLine}) {
        for (const int lineCount : {1'000, 10'000, 100'000}) {
            const QString fileName = dir.filePath(QStringLiteral("statement%1.ofx").arg(lineCount));
            WriteStatement(fileName, lineCount, layout);
            const auto [floor, reader] = BestOfInTurns(fileName, FindElementsOnly, ReadWithReader);
            const bool withLibofx = libofxOnAll || lineCount <= 10'000;
            const TTiming libofx = withLibofx ? BestOf(fileName, ReadWithLibofx) : TTiming{};
            if (floor.lineCount < lineCount * 7) { // at least seven tags make a statement line
                std::fprintf(stderr, "The floor found %d tags in %d statement lines.\n", floor.lineCount, lineCount);
                return 1;
            }
            const double speed = floor.milliseconds / reader.milliseconds;
            const bool met = speed >= TargetSpeed && reader.lineCount == lineCount;
            allMet = allMet && met;
            std::printf("%-26s %7d %9lld %9.2f %10.2f %10s %8d %8s %7.2f  %s\n", layoutName(layout), lineCount,
                        QFile(fileName).size() / 1024, floor.milliseconds, reader.milliseconds,
                        withLibofx ? qPrintable(QString::number(libofx.milliseconds, 'f', 2)) : "-", reader.lineCount,
                        withLibofx ? qPrintable(QString::number(libofx.lineCount)) : "-", speed,
                        met ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    std::printf("\n\"read\" and \"libofx\" are the statement lines each found; \"-\": libofx not run (see "
                "--libofx-all).\n");
    return allMet ? 0 : 1;
}
