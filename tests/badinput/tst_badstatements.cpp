// Statement files with values no bank should write, imported into a real
// budget as the import window does it: read, reviewed, the checked lines
// written, and the same file read again. No amount that does not read may
// end up as 0.00, no bank id may be stored beyond its bound, and what was
// written must be known again at the next import.

#include "TBudgetFixture.h"
#include "TOfxReader.h"
#include "TestFiles.h"

#include <QStandardPaths>
#include <QTest>

namespace {

const QByteArray Header = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n";

/// A bank statement of `account` with one statement line of these elements,
/// each on a line of its own.
QByteArray Statement(const QByteArray& account, const QByteArray& amount, const QByteArray& fitid)
{
    return Header + "<STMTRS>\n<ACCTID>" + account + "\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20260305\n<TRNAMT>" +
           amount + "\n<FITID>" + fitid + "\n<NAME>SHOP\n</STMTTRN>\n</STMTRS>\n</OFX>\n";
}

/// The lines of the statement file `fileName`, read as the import window reads them.
std::vector<std::unique_ptr<TTransaction>> ReadLines(const QString& fileName)
{
    std::vector<std::unique_ptr<TTransaction>> lines;
    ReadStatementFile(fileName, QDate(2026, 3, 18),
                      [&lines](std::unique_ptr<TTransaction> line) { lines.push_back(std::move(line)); });
    return lines;
}

std::vector<TTransaction*> All(const std::vector<std::unique_ptr<TTransaction>>& lines)
{
    std::vector<TTransaction*> all;
    for (const auto& line : lines)
        all.push_back(line.get());
    return all;
}

int Count(Tdm& module, const QString& sql)
{
    return module.Connection().QueryValue(sql, {}).toInt();
}

} // namespace

class TestBadStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void importingABadStatement_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<bool>("checked"); // whether the review proposes the line
        QTest::addColumn<QString>("tip");  // a part of what the review says of it

        QTest::newRow("a NUL in the amount")
            << Statement("1", QByteArray("-1\0.50", 6), "N-1") << false << QStringLiteral("\u201C-1\u2400.50\u201D");
        QTest::newRow("an empty amount") << Statement("1", "", "N-2") << false << QStringLiteral("no amount");
        QTest::newRow("letters for an amount")
            << Statement("1", "ten", "N-3") << false << QStringLiteral("\u201Cten\u201D");
        QTest::newRow("an amount out of range")
            << Statement("1", "99999999999", "N-4") << false << QStringLiteral("\u201C99999999999\u201D");
        QTest::newRow("a million-character bank id")
            << Statement("1", "-2.00", QByteArray(1000000, 'F')) << true << QStringLiteral("kept shortened");
        QTest::newRow("a long account") << Statement(QByteArray(5000, '4'), "-2.00", "N-5") << true
                                        << QStringLiteral("kept shortened");
        QTest::newRow("NULs in the bank id") << Statement("1", "-2.00", QByteArray("N\0\0-6", 5)) << true << QString();
    }

    void importingABadStatement()
    {
        QFETCH(QByteArray, statement);
        QFETCH(bool, checked);
        QFETCH(QString, tip);
        TBudgetFixture fixture;
        TImportStore& imports = fixture.module->Imports();
        const QString fileName = fixture.dir.filePath(QStringLiteral("bad.ofx"));
        WriteAll(fileName, statement);

        const auto lines = ReadLines(fileName);
        QCOMPARE(lines.size(), std::size_t(1));
        const TLineReview review = imports.ReviewLines(All(lines)).front();
        QCOMPARE(review.checked, checked);
        QVERIFY2(review.tip.contains(tip), qPrintable(review.tip));

        // What the review proposes goes in; what it does not is refused, never stored as 0.00.
        const TImportWriteResult written = imports.WriteLines(All(lines));
        QCOMPARE(written.written, checked ? 1 : 0);
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions")), checked ? 1 : 0);
        QCOMPARE(Count(*fixture.module, QStringLiteral("SELECT count(*) FROM transactions WHERE outflow=0")), 0);
        QVERIFY(Count(*fixture.module, QStringLiteral("SELECT ifnull(max(length(reference)), 0) FROM imported")) <=
                MaxBankIdLength);
        QVERIFY(Count(*fixture.module, QStringLiteral("SELECT ifnull(max(length(account)), 0) FROM imported")) <=
                MaxBankIdLength);

        // The next import of the same file knows the line it wrote.
        const auto again = ReadLines(fileName);
        const TLineReview second = imports.ReviewLines(All(again)).front();
        QCOMPARE(int(second.verdict), int(checked ? TLineReview::AlreadyImported : TLineReview::UnreadAmount));
    }
};

QTEST_GUILESS_MAIN(TestBadStatements)
#include "tst_badstatements.moc"
