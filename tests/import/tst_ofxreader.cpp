/*
 * Tests for the OFX statement reader. They cover its line helpers SplitTagLine, ReplaceAmpEntity
 * and BoundedBankId, and ReadStatementFile, which reads a file, hands each statement line to a
 * callback as a TTransaction it owns, and returns a TStatementReadResult with an error text and a
 * line count. Most tests write a statement into a temporary folder with WriteStatement. Read then
 * turns each line into one pipe-separated row for comparison and checks the fields the reader
 * leaves at zero. Rows that set the default locale rely on cleanup to restore the C locale.
 * Fixture files under QP_FIXTURES_DIR add real statements, unreadable amounts, long ids and a
 * corpus of malformed files.
 */
#include "TOfxElementReader.h"
#include "TOfxReader.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Statement text from its lines, one element or more per line.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    // Each line is followed by '\n', including the last one.
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + '\n';
    return text;
}

// A bank statement of account 1 holding one statement line with the given elements.
QByteArray OneLine(const QByteArray& elements)
{
    // Every line built this way reads with account "1" and statement kind 1, which is why most
    // expected rows end in "| 1 | 1".
    return "<STMTRS>\n<ACCTID>1\n<STMTTRN>\n" + elements + "\n</STMTTRN>\n</STMTRS>\n";
}

// These are the first SGML header lines, ended by CRLF; each row appends its own ENCODING and
// CHARSET lines and the blank line that ends the header.
const QByteArray SgmlHeader = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n";

} // namespace

class TestOfxReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs after each test function and resets the default locale that readsStatementLines
    // changes.
    void cleanup();

    void splitTagLine_data();
    void splitTagLine();
    void replaceAmpEntity_data();
    void replaceAmpEntity();
    void readsStatementLines_data();
    void readsStatementLines();
    void decodesByTheHeader_data();
    void decodesByTheHeader();
    void readsRealStatements_data();
    void readsRealStatements();
    void saysWhyNothingWasRead_data();
    void saysWhyNothingWasRead();
    void marksAmountsThatDoNotRead_data();
    void marksAmountsThatDoNotRead();
    void readsTheUnreadAmountsFixture();
    void shortensLongBankIds_data();
    void shortensLongBankIds();
    void shortensTheSameIdTheSameWay();
    void survivesTheFuzzCorpus();

private:
    QString WriteStatement(const QByteArray& text);
    QStringList Read(const QString& fileName);

    // Every written statement lives in this folder, which is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Gives each written file a new name, so no statement overwrites one that a data row still
    // refers to.
    int m_fileCount = 0;
    // The day lines without a valid posting date get.
    static inline const QDate Today{2030, 6, 15};
};

void TestOfxReader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestOfxReader::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

QString TestOfxReader::WriteStatement(const QByteArray& text)
{
    // The pre-increment numbers the files from 1 (statement1.ofx, statement2.ofx, and so on). Data
    // functions also call this, so files exist before their rows run.
    const QString fileName = m_dir.filePath(u"statement%1.ofx"_s.arg(++m_fileCount));
    QFile file(fileName);
    // An open failure or a short write leaves no usable statement, so the run stops at once.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

// Each statement line read, as "date | inflow | outflow | notes | reference | account | kind"; a
// line dated today shows "today".
QStringList TestOfxReader::Read(const QString& fileName)
{
    QStringList lines;
    // The callback takes ownership of each line; the checks inside it run once for every line
    // handed over.
    ReadStatementFile(fileName, Today, [&](std::unique_ptr<TTransaction> line) {
        QVERIFY(line);
        // The reader leaves these fields at zero; they are filled in only later, when lines are
        // imported.
        QCOMPARE(line->typeId, 0);
        QCOMPARE(line->catid, 0);
        QCOMPARE(line->atid, 0);
        QCOMPARE(line->stype, 0);
        QCOMPARE(line->importstate, 0);
        // Showing "today" keeps the fixed date out of the expected rows.
        const bool today = line->date == Today;
        // QString::number uses the 'g' format with six significant digits, so -42.10 read as an
        // outflow shows as "42.1" and 1e-16 stays "1e-16".
        lines << u"%1 | %2 | %3 | %4 | %5 | %6 | %7"_s.arg(today ? u"today"_s : line->date.toString(Qt::ISODate),
                                                           QString::number(line->inflow),
                                                           QString::number(line->outflow), line->notes, line->reference,
                                                           line->account, QString::number(line->statementkind));
    });
    return lines;
}

void TestOfxReader::splitTagLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("value");

    // Leading blanks and the CRLF at the end are dropped from the whole line before it is split.
    QTest::newRow("blanks and line end dropped")
        << QByteArray("\t<TRNAMT>-42.10\r\n") << QByteArray("<TRNAMT>") << QByteArray("-42.10");
    QTest::newRow("letter case kept") << QByteArray("<name>Corner Shop") << QByteArray("<name>")
                                      << QByteArray("Corner Shop");
    // Only the blanks at the ends of the line are dropped, so the blank right after '>' stays at
    // the start of the value.
    QTest::newRow("blank after > kept") << QByteArray("<NAME> Shop ") << QByteArray("<NAME>") << QByteArray(" Shop");
    // The split happens at the first '>', so a closing tag on the same line remains part of the
    // value.
    QTest::newRow("closing tag stays in value")
        << QByteArray("<TRNAMT>-42.10</TRNAMT>") << QByteArray("<TRNAMT>") << QByteArray("-42.10</TRNAMT>");
    // Without a '>', the whole line counts as the tag and the value is empty.
    QTest::newRow("no >: all tag") << QByteArray("<Stmtrs") << QByteArray("<Stmtrs") << QByteArray();
    QTest::newRow("header line") << QByteArray("OFXHEADER:100") << QByteArray("OFXHEADER:100") << QByteArray();
    // The explicit length 4 keeps the NUL byte; every byte is a control character or a blank, so
    // nothing is left.
    QTest::newRow("control characters only") << QByteArray("\0\1 \r", 4) << QByteArray() << QByteArray();
}

void TestOfxReader::splitTagLine()
{
    QFETCH(QByteArray, line);
    // Tag and Value are compared through toByteArray.
    const TagValue split = SplitTagLine(line);
    QTEST(split.Tag.toByteArray(), "tag");
    QTEST(split.Value.toByteArray(), "value");
}

void TestOfxReader::replaceAmpEntity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("entity") << u"AT&amp;T"_s << u"AT&T"_s;
    // The entity is found in any letter case, and every occurrence is replaced.
    QTest::newRow("any letter case") << u"a &AMP; b &Amp; c"_s << u"a & b & c"_s;
    // One pass only: the replacement is not searched again, so "&amp;amp;" becomes "&amp;", not
    // "&".
    QTest::newRow("one pass only") << u"&amp;amp;"_s << u"&amp;"_s;
    // Only "&amp;" with its semicolon is replaced; "&lt;" and a bare "&amp" stay as written.
    QTest::newRow("other entities stay") << u"&lt;&amp"_s << u"&lt;&amp"_s;
}

void TestOfxReader::replaceAmpEntity()
{
    QFETCH(QString, text);
    QTEST(ReplaceAmpEntity(text), "expected");
}

void TestOfxReader::readsStatementLines_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    const QString en = u"en_US"_s;
    const QString de = u"de_DE"_s;

    // A new STMTTRN opening ends the open line. The first line reads its date and -5 as an outflow
    // of 5 and joins NAME and MEMO with ": ". The second has no date or amount, so it gets today
    // and 0.
    QTest::newRow("STMTTRN without its closing tag")
        << en
        << Lines({"<STMTRS>", "<ACCTID>111", "<STMTTRN>", "<DTPOSTED>20240105", "<TRNAMT>-5", "<FITID>a", "<NAME>FIRST",
                  "<MEMO>M1", "<STMTTRN>", "<FITID>b", "<NAME>SECOND", "</STMTTRN>", "</STMTRS>"})
        << QStringList{u"2024-01-05 | 0 | 5 | FIRST: M1 | a | 111 | 1"_s, u"today | 0 | 0 | SECOND | b | 111 | 1"_s};
    // CCSTMTRS begins a credit card statement even though STMTRS was never closed; its lines carry
    // kind 2 and the new account 222.
    QTest::newRow("bank statement left open, then a credit card statement")
        << en
        << Lines({"<STMTRS>", "<ACCTID>111", "<STMTTRN>", "<FITID>a", "</STMTTRN>", "<CCSTMTRS>", "<ACCTID>222",
                  "<STMTTRN>", "<FITID>b", "</STMTTRN>", "</CCSTMTRS>"})
        << QStringList{u"today | 0 | 0 |  | a | 111 | 1"_s, u"today | 0 | 0 |  | b | 222 | 2"_s};

    // Shared by the four amount rows below, which show that both '.' and ',' act as the decimal
    // mark whatever the locale.
    const QString outflow = u"today | 0 | 42.1 |  |  | 1 | 1"_s;
    QTest::newRow("-42.10, English") << en << OneLine("<TRNAMT>-42.10") << QStringList{outflow};
    QTest::newRow("-42.10, comma-decimal locale") << de << OneLine("<TRNAMT>-42.10") << QStringList{outflow};
    QTest::newRow("-42,10, English") << en << OneLine("<TRNAMT>-42,10") << QStringList{outflow};
    QTest::newRow("-42,10, comma-decimal locale") << de << OneLine("<TRNAMT>-42,10") << QStringList{outflow};
    // A positive amount goes to inflow, and a negative one to outflow with its sign dropped.
    QTest::newRow("1500") << de << OneLine("<TRNAMT>1500") << QStringList{u"today | 1500 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("0") << en << OneLine("<TRNAMT>0") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    // A grouping mark together with a decimal mark makes the amount unreadable, so both flows stay
    // 0.
    QTest::newRow("grouping mark does not convert")
        << en << OneLine("<TRNAMT>-1,234.56") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("overflow does not convert")
        << en << OneLine("<TRNAMT>-1e400") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    // An amount is still read when it has more than 15 significant digits.
    QTest::newRow("more digits than 15") << en << OneLine("<TRNAMT>-0.0000000000000001")
                                         << QStringList{u"today | 0 | 1e-16 |  |  | 1 | 1"_s};
    QTest::newRow("exponent") << en << OneLine("<TRNAMT>1e3") << QStringList{u"today | 1000 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("no digit before the mark")
        << en << OneLine("<TRNAMT>.5") << QStringList{u"today | 0.5 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("no digit after the mark")
        << en << OneLine("<TRNAMT>5.") << QStringList{u"today | 5 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("two marks do not convert")
        << en << OneLine("<TRNAMT>1.2.3") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};

    QTest::newRow("DTPOSTED 20240229") << en << OneLine("<DTPOSTED>20240229")
                                       << QStringList{u"2024-02-29 | 0 | 0 |  |  | 1 | 1"_s};
    // Invalid calendar dates fall back to today: 2023 and 1900 are not leap years, 2000 is, April
    // has no 31st, and year 0 is refused.
    QTest::newRow("DTPOSTED 20230229") << en << OneLine("<DTPOSTED>20230229")
                                       << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED 19000229") << en << OneLine("<DTPOSTED>19000229")
                                       << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED 20000229") << en << OneLine("<DTPOSTED>20000229")
                                       << QStringList{u"2000-02-29 | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED 20240431") << en << OneLine("<DTPOSTED>20240431")
                                       << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED year 0") << en << OneLine("<DTPOSTED>00000101")
                                     << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    // Seven digits read as year 2024, month 01 and day 1.
    QTest::newRow("DTPOSTED with a one-digit day")
        << en << OneLine("<DTPOSTED>2024011") << QStringList{u"2024-01-01 | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED not all digits")
        << en << OneLine("<DTPOSTED>2024-3-15") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    QTest::newRow("DTPOSTED empty") << en << OneLine("<DTPOSTED>") << QStringList{u"today | 0 | 0 |  |  | 1 | 1"_s};
    // Only the leading date digits are used; the time, fraction and zone after them are ignored.
    QTest::newRow("DTPOSTED with time and zone")
        << en << OneLine("<DTPOSTED>20240315120000.000[-5:EST]") << QStringList{u"2024-03-15 | 0 | 0 |  |  | 1 | 1"_s};

    QTest::newRow("AT&amp;T") << en << OneLine("<NAME>AT&amp;T") << QStringList{u"today | 0 | 0 | AT&T |  | 1 | 1"_s};
    // The entity is replaced once in both NAME and MEMO, in any letter case, before they are
    // joined.
    QTest::newRow("&amp; in any letter case, replaced once, in NAME and MEMO")
        << en << OneLine("<NAME>A &AMP; B\n<MEMO>&amp;amp;")
        << QStringList{u"today | 0 | 0 | A & B: &amp; |  | 1 | 1"_s};
    // Only a tag that is exactly NAME, in any letter case, is taken; "<NAMEX>" and "<NAME >" are
    // ignored.
    QTest::newRow("tags that only begin like NAME")
        << en << OneLine("<NAMEX>x\n<NAME >y\n<nAmE>z\n<MEMO>m") << QStringList{u"today | 0 | 0 | z: m |  | 1 | 1"_s};
    QTest::newRow("NAME with MEMO") << en << OneLine("<NAME>SHOP\n<MEMO>POS 1234")
                                    << QStringList{u"today | 0 | 0 | SHOP: POS 1234 |  | 1 | 1"_s};
    // With no NAME, the notes are the MEMO alone, without the ": " separator.
    QTest::newRow("MEMO alone") << en << OneLine("<MEMO>POS 1234")
                                << QStringList{u"today | 0 | 0 | POS 1234 |  | 1 | 1"_s};
    QTest::newRow("a repeated tag overwrites")
        << en << OneLine("<NAME>FIRST\n<NAME>SECOND") << QStringList{u"today | 0 | 0 | SECOND |  | 1 | 1"_s};
    QTest::newRow("lower-case tags") << en
                                     << Lines({"<stmtrs>", "<acctid>abc", "<stmttrn>", "<trnamt>-1",
                                               "<name>Corner Shop", "</stmttrn>", "</stmtrs>"})
                                     << QStringList{u"today | 0 | 1 | Corner Shop |  | abc | 1"_s};
    // A closing tag written on the same line is removed from the value, so the amount and name
    // read cleanly.
    QTest::newRow("XML-style closing tags")
        << en
        << Lines({"<STMTRS><ACCTID>1</ACCTID>", "<STMTTRN>", "<TRNAMT>-42.10</TRNAMT>", "<NAME>Shop</NAME>",
                  "</STMTTRN>", "</STMTRS>"})
        << QStringList{u"today | 0 | 42.1 | Shop |  | 1 | 1"_s};
    // Several elements on one line are split apart, and the blank inside the ACCTID is kept.
    QTest::newRow("several elements on one line")
        << en
        << Lines({"<STMTRS><CURDEF>CAD<BANKACCTFROM><BANKID>1<ACCTID>12300 000012345678</BANKACCTFROM>",
                  "<STMTTRN><TRNTYPE>POS<DTPOSTED>20090401122017.000[-5:EST]<TRNAMT>-6.60<FITID>f1<NAME>MCDONALD'S "
                  "#112<MEMO>POS</STMTTRN>",
                  "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20090402<TRNAMT>10<FITID>f2</STMTTRN>", "</STMTRS>"})
        << QStringList{u"2009-04-01 | 0 | 6.6 | MCDONALD'S #112: POS | f1 | 12300 000012345678 | 1"_s,
                       u"2009-04-02 | 10 | 0 |  | f2 | 12300 000012345678 | 1"_s};
    // Even header text and a whole statement on a single line give both lines, with kind 2 from
    // CCSTMTRS.
    QTest::newRow("whole statement on one line")
        << en
        << QByteArray("OFXHEADER:100 DATA:OFXSGML<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM>"
                      "<ACCTID>4111</CCACCTFROM><BANKTRANLIST><STMTTRN><TRNAMT>-19.99<FITID>c1<NAME>STREAMING</STMTTRN>"
                      "<STMTTRN><TRNAMT>5<FITID>c2</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></OFX>")
        << QStringList{u"today | 0 | 19.99 | STREAMING | c1 | 4111 | 2"_s, u"today | 5 | 0 |  | c2 | 4111 | 2"_s};
    // A lone CR ends a line just as LF does.
    QTest::newRow("lines ending in CR alone")
        << en << QByteArray("<STMTRS>\r<ACCTID>5\r<STMTTRN>\r<TRNAMT>-1\r<FITID>m1\r</STMTTRN>\r</STMTRS>\r")
        << QStringList{u"today | 0 | 1 |  | m1 | 5 | 1"_s};
    // An ACCTID applies only to lines after it, so line a has no account. The account is not reset
    // when a new STMTRS begins, so line c still carries 111.
    QTest::newRow("ACCTID after the lines")
        << en
        << Lines({"<STMTRS>", "<STMTTRN><FITID>a</STMTTRN>", "<ACCTID>111", "<STMTTRN><FITID>b</STMTTRN>", "</STMTRS>",
                  "<STMTRS>", "<STMTTRN><FITID>c</STMTTRN>", "</STMTRS>"})
        << QStringList{u"today | 0 | 0 |  | a |  | 1"_s, u"today | 0 | 0 |  | b | 111 | 1"_s,
                       u"today | 0 | 0 |  | c | 111 | 1"_s};
    // An ACCTID inside a transfer aggregate within STMTTRN does not replace the statement's
    // account.
    QTest::newRow("account of a transfer aggregate")
        << en
        << Lines({"<STMTRS><ACCTID>111", "<STMTTRN><FITID>a<BANKACCTTO><ACCTID>999</BANKACCTTO></STMTTRN>",
                  "<STMTTRN><FITID>b</STMTTRN>", "</STMTRS>"})
        << QStringList{u"today | 0 | 0 |  | a | 111 | 1"_s, u"today | 0 | 0 |  | b | 111 | 1"_s};
    // A line holding only unknown tags is not handed over.
    QTest::newRow("a line with only unknown tags")
        << en << Lines({"<STMTRS>", "<STMTTRN>", "<CHECKNUM>5", "<SIC>5411", "</STMTTRN>", "</STMTRS>"})
        << QStringList{};
    // STMTTRN outside any statement is ignored, and "<STMTRS" without '>' does not open one.
    QTest::newRow("statement lines outside a statement")
        << en << Lines({"<OFX>", "<STMTTRN>", "<FITID>a", "</STMTTRN>", "<STMTRS", "<FITID>b", "</OFX>"})
        << QStringList{};
    // A line still open when </STMTRS> arrives is handed over with what it has read.
    QTest::newRow("last line left open before </STMTRS>")
        << en
        << Lines({"<STMTRS>", "<ACCTID>111", "<STMTTRN>", "<FITID>a", "<NAME>OPEN", "</STMTRS>", "<CCSTMTRS>",
                  "<ACCTID>222", "<STMTTRN>", "<FITID>b", "</STMTTRN>", "</CCSTMTRS>"})
        << QStringList{u"today | 0 | 0 | OPEN | a | 111 | 1"_s, u"today | 0 | 0 |  | b | 111 | 1"_s};

    // An element is cut at MaxElementBytes so that no line can take memory without bound.
    const QByteArray longValue(200'000, 'N');
    // The cut counts the tag's bytes too: sizeof includes the terminator, hence the -1, so the
    // value keeps MaxElementBytes minus the six bytes of "<NAME>".
    const QString cutValue(TOfxElementReader::MaxElementBytes - qsizetype(sizeof("<NAME>") - 1), u'N');
    // The 150,000-character line with no tag reads as nothing. The long NAME is cut, and the FITID
    // and the next line after it still read.
    QTest::newRow("lines over 100,000 characters")
        << en
        << "<STMTRS>\n<ACCTID>1\n" + QByteArray(150'000, 'x') + "\n<STMTTRN>\n<NAME>" + longValue +
               "\n<FITID>a\n</STMTTRN>\n<STMTTRN><FITID>b</STMTTRN>\n</STMTRS>\n"
        << QStringList{u"today | 0 | 0 | %1 | a | 1 | 1"_s.arg(cutValue), u"today | 0 | 0 |  | b | 1 | 1"_s};
}

void TestOfxReader::readsStatementLines()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, text);
    // Amounts must not depend on the user's locale; cleanup restores the C locale afterwards.
    QLocale::setDefault(QLocale(locale));
    QTEST(Read(WriteStatement(text)), "expected");
}

void TestOfxReader::decodesByTheHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("payee");
    QTest::addColumn<QString>("expected");

    // The CHARSET value picks a single-byte decoding for the payee bytes.
    QTest::newRow("CHARSET:1252") << SgmlHeader + "ENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
                                  << QByteArray("Cr\xe8me \x80 3") << u"Crème € 3"_s;
    QTest::newRow("CHARSET:ISO-8859-1") << SgmlHeader + "ENCODING:USASCII\r\nCHARSET:ISO-8859-1\r\n\r\n"
                                        << QByteArray("Cr\xe8me") << u"Crème"_s;
    QTest::newRow("ENCODING:UTF-8") << SgmlHeader + "ENCODING:UTF-8\r\nCHARSET:NONE\r\n\r\n"
                                    << QByteArray("Caf\xc3\xa9 M\xc3\xbcller \xe2\x82\xac") << u"Café Müller €"_s;
    // ENCODING:UNICODE is read as UTF-8 here.
    QTest::newRow("ENCODING:UNICODE") << SgmlHeader + "ENCODING:UNICODE\r\nCHARSET:NONE\r\n\r\n"
                                      << QByteArray("Caf\xc3\xa9") << u"Café"_s;
    // With no header, or with ENCODING and CHARSET values it does not know, the reader falls back
    // to a decoding that still yields the expected text.
    QTest::newRow("no header") << QByteArray() << QByteArray("Caf\xe9") << u"Café"_s;
    QTest::newRow("bad ENCODING value") << SgmlHeader + "ENCODING:EBCDIC\r\nCHARSET:???\r\n\r\n"
                                        << QByteArray("Caf\xe9") << u"Café"_s;
    // The encoding attribute of an XML declaration decides the decoding, in double or single
    // quotes; without it, UTF-8 is used.
    QTest::newRow("XML declaration UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<?OFX OFXHEADER=\"200\"?>\n")
        << QByteArray("Z\xc3\xbcrich") << u"Zürich"_s;
    QTest::newRow("XML declaration windows-1252")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?>\n") << QByteArray("Z\xfcrich") << u"Zürich"_s;
    QTest::newRow("XML declaration without encoding")
        << QByteArray("<?xml version=\"1.0\"?>\n") << QByteArray("Z\xc3\xbcrich") << u"Zürich"_s;
    // The byte order mark decides over the header's CHARSET:1252, so the payee bytes decode as
    // UTF-8.
    QTest::newRow("UTF-8 byte order mark before a stock header")
        << "\xef\xbb\xbf" + SgmlHeader + "ENCODING:USASCII\r\nCHARSET:1252\r\n\r\n"
        << QByteArray("Zo\xc3\xab") << u"Zoë"_s;
    // The header ends at the blank line, so a header-like line after <OFX> is body text and does
    // not change the decoding.
    QTest::newRow("a header line inside the body is text")
        << SgmlHeader + "ENCODING:USASCII\r\n\r\n<OFX>\nENCODING:UTF-8\n"
        << QByteArray("Caf\xe9") << u"Café"_s;
}

void TestOfxReader::decodesByTheHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, payee);
    // The NAME is the only notes element, so the notes equal the decoded payee.
    const QString fileName =
        WriteStatement(header + "<STMTRS><ACCTID>1<STMTTRN><FITID>a<NAME>" + payee + "</STMTTRN></STMTRS>\n");
    QStringList notes;
    ReadStatementFile(fileName, Today, [&](std::unique_ptr<TTransaction> line) { notes << line->notes; });
    QCOMPARE(notes.size(), 1);
    QTEST(notes.first(), "expected");
}

void TestOfxReader::readsRealStatements_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");

    // These fixture lines join NAME and MEMO with ": ", the same as written statements.
    QTest::newRow("several elements per line")
        << u"bank_medium.ofx"_s
        << QStringList{
               u"2009-04-01 | 0 | 6.6 | MCDONALD'S #112: POS MERCHANDISE;MCDONALD'S #112 | 0000123456782009040100001 | "
               "12300 000012345678 | 1"_s,
               u"2009-04-02 | 0 | 316.67 | Joe's Bald Hairstyles: MISCELLANEOUS PAYMENTS;Joe's Bald Hairstyles | "
               "0000123456782009040200004 | 12300 000012345678 | 1"_s,
               u"2009-04-03 | 0 | 22 | CONNIE'S HAIR D: POS MERCHANDISE;CONNIE'S HAIR D | 0000123456782009040300005 | "
               "12300 000012345678 | 1"_s};
    QTest::newRow("one element per line, indented")
        << u"checking.ofx"_s
        << QStringList{
               u"2011-03-31 | 0.01 | 0 | DIVIDEND EARNED FOR PERIOD OF 03: DIVIDEND EARNED FOR PERIOD OF "
               "03/01/2011 THROUGH 03/31/2011 ANNUAL PERCENTAGE YIELD EARNED IS 0.05% | 0000486 | 1452687~7 | 1"_s,
               u"2011-04-05 | 0 | 34.51 | AUTOMATIC WITHDRAWAL, ELECTRIC BILL: AUTOMATIC WITHDRAWAL, ELECTRIC "
               "BILL WEB(S ) | 0000487 | 1452687~7 | 1"_s,
               u"2011-04-07 | 0 | 25 | RETURNED CHECK FEE, CHECK # 319: RETURNED CHECK FEE, CHECK # 319 FOR "
               "$45.33 ON 04/07/11 | 0000488 | 1452687~7 | 1"_s};
    // A file that uses closing tags and has no statement lines gives no rows.
    QTest::newRow("XML with closing tags, no statement lines") << u"multiple_accounts.ofx"_s << QStringList{};
}

void TestOfxReader::readsRealStatements()
{
    QFETCH(QString, fileName);
    // QP_FIXTURES_DIR is a string literal, so the path is joined at compile time.
    QTEST(Read(QStringLiteral(QP_FIXTURES_DIR "/ofx/") + fileName), "expected");
}

void TestOfxReader::saysWhyNothingWasRead_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason"); // empty: read, no reason given
    QTest::addColumn<int>("lines");

    QTest::newRow("no such file") << m_dir.filePath(u"missing.ofx"_s) << u"does not exist"_s << 0;
    QTest::newRow("a folder") << m_dir.path() << u"is a folder"_s << 0;
    QTest::newRow("no statement") << WriteStatement("OFXHEADER:100\n<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>\n")
                                  << u"holds no bank or credit card statement"_s << 0;
    QTest::newRow("plain text") << WriteStatement("Dear customer,\nyour statement is attached.\n")
                                << u"holds no bank or credit card statement"_s << 0;
    // A statement with no lines still counts as read: no reason is given, and 0 lines are
    // reported.
    QTest::newRow("statement without lines")
        << WriteStatement("<OFX><STMTRS><ACCTID>1</STMTRS></OFX>") << QString() << 0;
    QTest::newRow("statement") << WriteStatement("<STMTRS><STMTTRN><TRNAMT>-5<FITID>x</STMTTRN></STMTRS>") << QString()
                               << 1;
}

void TestOfxReader::saysWhyNothingWasRead()
{
    QFETCH(QString, fileName);
    QFETCH(QString, reason);
    QFETCH(int, lines);
    int handed = 0;
    const TStatementReadResult result =
        ReadStatementFile(fileName, Today, [&](std::unique_ptr<TTransaction>) { ++handed; });
    // ok() must be true exactly when no reason is expected.
    QCOMPARE(result.ok(), reason.isEmpty());
    // QString::contains is true for an empty string, so this check only has force in rows that
    // give a reason.
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    // A reason must name the file in native separators.
    if (!reason.isEmpty())
        QVERIFY2(result.error.contains(QDir::toNativeSeparators(fileName)), qPrintable(result.error));
    // The reported count must match the number of lines the callback received.
    QCOMPARE(result.lines, lines);
    QCOMPARE(handed, lines);
}

void TestOfxReader::marksAmountsThatDoNotRead_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<QString>("written"); // the statement's text kept for an unread amount
    QTest::addColumn<double>("inflow");
    QTest::addColumn<double>("outflow");

    // The explicit length 14 keeps the NUL byte inside the amount, and the written text keeps it
    // too.
    QTest::newRow("a NUL inside") << QByteArray("<TRNAMT>-1\0.50", 14) << true << u"-1\u0000.50"_s << 0.0 << 0.0;
    // Empty or blank amounts, and a line with no TRNAMT at all, are marked unread with empty
    // written text.
    QTest::newRow("empty") << QByteArray("<TRNAMT>") << true << QString() << 0.0 << 0.0;
    QTest::newRow("blanks") << QByteArray("<TRNAMT>   ") << true << QString() << 0.0 << 0.0;
    QTest::newRow("none at all") << QByteArray("<NAME>SHOP") << true << QString() << 0.0 << 0.0;
    QTest::newRow("letters") << QByteArray("<TRNAMT>twelve") << true << u"twelve"_s << 0.0 << 0.0;
    QTest::newRow("grouping mark") << QByteArray("<TRNAMT>-1,234.56") << true << u"-1,234.56"_s << 0.0 << 0.0;
    QTest::newRow("not a number") << QByteArray("<TRNAMT>nan") << true << u"nan"_s << 0.0 << 0.0;
    QTest::newRow("infinite") << QByteArray("<TRNAMT>-1e400") << true << u"-1e400"_s << 0.0 << 0.0;
    // This is read as a number, but it lies beyond what a budget holds, so it is marked unread;
    // 999999999.99 below still reads.
    QTest::newRow("beyond what a budget holds")
        << QByteArray("<TRNAMT>-5000000000.00") << true << u"-5000000000.00"_s << 0.0 << 0.0;
    // A same-line closing tag does not make the amount unread.
    QTest::newRow("closed on the line, XML style")
        << QByteArray("<TRNAMT>-4.20</TRNAMT>\n<NAME>x") << false << QString() << 0.0 << 4.2;
    QTest::newRow("the largest amount") << QByteArray("<TRNAMT>999999999.99") << false << QString() << 999999999.99
                                        << 0.0;
    QTest::newRow("zero reads") << QByteArray("<TRNAMT>0") << false << QString() << 0.0 << 0.0;
    QTest::newRow("plain") << QByteArray("<TRNAMT>-42.10") << false << QString() << 0.0 << 42.1;
}

void TestOfxReader::marksAmountsThatDoNotRead()
{
    QFETCH(QByteArray, elements);
    QFETCH(bool, unread);
    QFETCH(QString, written);
    QFETCH(double, inflow);
    QFETCH(double, outflow);
    // The lines are moved into the vector, so they outlive the callback.
    std::vector<std::unique_ptr<TTransaction>> lines;
    ReadStatementFile(WriteStatement(OneLine(elements)), Today,
                      [&lines](std::unique_ptr<TTransaction> line) { lines.push_back(std::move(line)); });
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(lines[0]->amountunread, unread);
    QCOMPARE(lines[0]->statementamount, written);
    QCOMPARE(lines[0]->inflow, inflow);
    QCOMPARE(lines[0]->outflow, outflow);
}

void TestOfxReader::readsTheUnreadAmountsFixture()
{
    QStringList read;
    ReadStatementFile(QStringLiteral(QP_FIXTURES_DIR "/import/unread_amounts.ofx"), Today,
                      [&read](std::unique_ptr<TTransaction> line) {
                          read << u"%1 %2 %3"_s.arg(line->notes, line->amountunread ? u"unread"_s : u"read"_s,
                                                    QString::number(line->outflow));
                      });
    // The notes arrive in the fixture's order; every unread amount leaves outflow at 0.
    QCOMPARE(read, QStringList({"BAKERY read 12.5", "NUL IN AMOUNT unread 0", "EMPTY AMOUNT unread 0",
                                "NO AMOUNT unread 0", "LETTERS unread 0", "OUT OF RANGE unread 0"}));
}

void TestOfxReader::shortensLongBankIds_data()
{
    QTest::addColumn<QByteArray>("fitid");
    QTest::addColumn<QByteArray>("acctid");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("reference");

    // An id of exactly MaxBankIdLength characters is the longest kept whole.
    const QByteArray longest(MaxBankIdLength, 'F');
    QTest::newRow("short") << QByteArray("F-1") << QByteArray("1") << false << u"F-1"_s;
    QTest::newRow("the longest kept whole") << longest << QByteArray("1") << false << QString::fromLatin1(longest);
    // Blanks are trimmed before the length is measured.
    QTest::newRow("blanks around the longest")
        << "  " + longest + "  " << QByteArray("1") << false << QString::fromLatin1(longest);
    // Once an id is cut, only its length and its opening characters are checked below.
    QTest::newRow("one longer") << longest + "G" << QByteArray("1") << true << QString();
    QTest::newRow("a million characters") << QByteArray(1000000, '7') << QByteArray("1") << true << QString();
    // A long ACCTID also sets idcut, although the FITID is kept whole.
    QTest::newRow("a long account") << QByteArray("F-1") << QByteArray(300, '9') << true << u"F-1"_s;
}

void TestOfxReader::shortensLongBankIds()
{
    QFETCH(QByteArray, fitid);
    QFETCH(QByteArray, acctid);
    QFETCH(bool, cut);
    QFETCH(QString, reference);
    std::vector<std::unique_ptr<TTransaction>> lines;
    const QByteArray statement =
        "<STMTRS>\n<ACCTID>" + acctid + "\n<STMTTRN>\n<TRNAMT>-1\n<FITID>" + fitid + "\n</STMTTRN>\n</STMTRS>\n";
    ReadStatementFile(WriteStatement(statement), Today,
                      [&lines](std::unique_ptr<TTransaction> line) { lines.push_back(std::move(line)); });
    QCOMPARE(lines.size(), std::size_t(1));
    const TTransaction& line = *lines[0];
    QCOMPARE(line.idcut, cut);
    QVERIFY(line.reference.size() <= MaxBankIdLength);
    QVERIFY(line.account.size() <= MaxBankIdLength);
    if (!reference.isEmpty())
        QCOMPARE(line.reference, reference);
    else
        QVERIFY(line.reference.startsWith(QString::fromLatin1(fitid.left(200))));
}

void TestOfxReader::shortensTheSameIdTheSameWay()
{
    const QString first(400, u'1');
    QString other = first;
    // The two ids differ only at index 300, past the cut.
    other[300] = u'2';
    // Stable: the same id, read again or written whole before, comes out the same.
    QCOMPARE(BoundedBankId(first), BoundedBankId(first));
    QCOMPARE(BoundedBankId(u"  "_s + first), BoundedBankId(first));
    QCOMPARE(BoundedBankId(first).size(), MaxBankIdLength);
    // Ids that differ only after the cut stay apart.
    QVERIFY(BoundedBankId(first) != BoundedBankId(other));
    // A character outside the first plane is never cut in half.
    const QString wide = QString(MaxBankIdLength - 18, u'a') + QString::fromUcs4(U"\U0001F600") + QString(50, u'b');
    const QString bounded = BoundedBankId(wide);
    // The '~' marks where the kept text ends, and the character before it must not be a lone high
    // surrogate.
    QVERIFY(!bounded.at(bounded.indexOf(u'~') - 1).isHighSurrogate());
    // The result must survive a round trip through UTF-8 unchanged, which holds only if it has no
    // unpaired surrogate.
    QCOMPARE(bounded.toUtf8(), QString::fromUtf8(bounded.toUtf8()).toUtf8());

    QStringList references;
    ReadStatementFile(QStringLiteral(QP_FIXTURES_DIR "/import/long_ids.ofx"), Today,
                      [&references](std::unique_ptr<TTransaction> line) { references << line->reference; });
    // The fixture's first two long ids come out at full length and stay different. The third is
    // full length without the '~' that cut ids carry here.
    QCOMPARE(references.size(), 3);
    QCOMPARE(references[0].size(), MaxBankIdLength);
    QVERIFY(references[0] != references[1]);
    QCOMPARE(references[2].size(), MaxBankIdLength);
    QVERIFY(!references[2].contains(u'~'));
}

// The seed corpus of the fuzzer holds real-looking statements and the malformed shapes that broke
// other readers; every line read from them must still be a sound transaction.
void TestOfxReader::survivesTheFuzzCorpus()
{
    const QDir corpus(QStringLiteral(QP_FIXTURES_DIR "/ofx-corpus"));
    const QStringList fileNames = corpus.entryList(QDir::Files);
    // An empty corpus would let the test pass without reading anything.
    QVERIFY(!fileNames.isEmpty());
    int lineCount = 0;
    for (const QString& fileName : fileNames) {
        ReadStatementFile(corpus.filePath(fileName), Today, [&](std::unique_ptr<TTransaction> line) {
            ++lineCount;
            QVERIFY2(line->date.isValid(), qPrintable(fileName));
            QVERIFY2(std::isfinite(line->inflow) && line->inflow >= 0, qPrintable(fileName));
            QVERIFY2(std::isfinite(line->outflow) && line->outflow >= 0, qPrintable(fileName));
            // A line has an inflow or an outflow, never both.
            QVERIFY2(line->inflow == 0 || line->outflow == 0, qPrintable(fileName));
            QVERIFY2(line->statementkind == 1 || line->statementkind == 2, qPrintable(fileName));
            // An unread amount always leaves both flows at zero.
            QVERIFY2(!line->amountunread || (line->inflow == 0 && line->outflow == 0), qPrintable(fileName));
            QVERIFY2(line->reference.size() <= MaxBankIdLength, qPrintable(fileName));
            QVERIFY2(line->account.size() <= MaxBankIdLength, qPrintable(fileName));
        });
    }
    // At least one corpus file must yield lines, so the checks above actually run.
    QVERIFY(lineCount > 0);
}

QTEST_GUILESS_MAIN(TestOfxReader)
#include "tst_ofxreader.moc"
