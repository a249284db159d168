/*
 * Data-driven QTest cases check DisplayFormat's number formatting, date formatting, short-date
 * pattern derivation and number parsing. Each *_data slot builds a table of rows, and the matching
 * test slot fetches the columns and calls DisplayFormat once per locale. Most rows carry both a US
 * English and a German expectation, so one row checks both grouping and decimal conventions. The
 * two locales are namespace-level constants shared by every row.
 */
#include "DisplayFormat.h"

#include <QDate>
#include <QLocale>
#include <QTest>
#include <limits>

class tst_DisplayFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatFloat_data();
    void formatFloat();
    void formatDate_data();
    void formatDate();
    void shortDateFormat_data();
    void shortDateFormat();
    void parseNumber_data();
    void parseNumber();
};

namespace {

// Fixed locales, not the system one, keep expectations independent of the machine running the
// test: US English groups with commas and uses a point decimal, German does the reverse.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

void tst_DisplayFormat::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");

    // Semicolons split the format into positive, negative and zero sections. The rows show the
    // zero section is chosen after rounding to two decimals, so 0.004 and -0.004 both print the
    // single blank.
    const QString money = QStringLiteral(",0.00;-,0.00; ");
    QTest::newRow("money positive") << money << 1234.5 << "1,234.50"
                                    << "1.234,50";
    QTest::newRow("money negative") << money << -1234.5 << "-1,234.50"
                                    << "-1.234,50";
    QTest::newRow("money zero is one blank") << money << 0.0 << " "
                                             << " ";
    QTest::newRow("money rounding to zero is blank") << money << 0.004 << " "
                                                     << " ";
    QTest::newRow("money negative rounding to zero is blank") << money << -0.004 << " "
                                                              << " ";
    // Halves round away from zero on both sides: 0.005 gives 0.01 and -0.005 gives -0.01.
    QTest::newRow("money half rounds up") << money << 0.005 << "0.01"
                                          << "0,01";
    QTest::newRow("money negative half rounds away") << money << -0.005 << "-0.01"
                                                     << "-0,01";
    QTest::newRow("money millions") << money << 1234567.891 << "1,234,567.89"
                                    << "1.234.567,89";
    // 999.995 rounds up to 1000.00, and the carry creates a new thousands group: 1,000.00 rather
    // than 1000.00.
    QTest::newRow("money carry into a new group") << money << 999.995 << "1,000.00"
                                                  << "1.000,00";
    // The double nearest 2.675 lies slightly below it, yet 2.68 is expected, so rounding must not
    // follow the raw binary value.
    QTest::newRow("money binary neighbour") << money << 2.675 << "2.68"
                                            << "2,68";

    // With one section, negatives gain a minus sign, but a value that rounds to zero shows none:
    // -0.001 gives 0.00, not -0.00.
    const QString edit = QStringLiteral(",0.00");
    QTest::newRow("edit zero") << edit << 0.0 << "0.00"
                               << "0,00";
    QTest::newRow("edit negative gets a sign") << edit << -5.0 << "-5.00"
                                               << "-5,00";
    QTest::newRow("edit negative rounding to zero has no sign") << edit << -0.001 << "0.00"
                                                                << "0,00";
    // With only two sections, zero uses the first section and prints digits rather than a blank.
    QTest::newRow("two sections zero") << ",0.00;-,0.00" << 0.0 << "0.00"
                                       << "0,00";
    QTest::newRow("two sections negative") << ",0.00;-,0.00" << -0.5 << "-0.50"
                                           << "-0,50";

    // '#' marks optional digits: trailing zero decimals vanish (12.0 gives 12, 0.001 gives 0).
    // With no comma in the format there is no grouping, so 1234.56 stays ungrouped.
    const QString search = QStringLiteral("0.##");
    QTest::newRow("search one decimal") << search << 12.5 << "12.5"
                                        << "12,5";
    QTest::newRow("search whole") << search << 12.0 << "12"
                                  << "12";
    QTest::newRow("search rounds") << search << 12.555 << "12.56"
                                   << "12,56";
    QTest::newRow("search no groups") << search << 1234.56 << "1234.56"
                                      << "1234,56";
    QTest::newRow("search zero") << search << 0.0 << "0"
                                 << "0";
    QTest::newRow("search tiny") << search << 0.001 << "0"
                                 << "0";

    // Integer pattern with a blank zero section, as used for counts.
    const QString count = QStringLiteral("0;-0; ");
    QTest::newRow("count") << count << 5.0 << "5"
                           << "5";
    QTest::newRow("count negative") << count << -3.0 << "-3"
                                    << "-3";
    QTest::newRow("count zero") << count << 0.0 << " "
                                << " ";

    QTest::newRow("groups") << ",0" << 1234567.0 << "1,234,567"
                            << "1.234.567";
    QTest::newRow("groups short") << ",0" << 999.0 << "999"
                                  << "999";
    // Rounding to whole units also goes away from zero: -1234.5 gives -1,235.
    QTest::newRow("groups half away from zero") << ",0" << -1234.5 << "-1,235"
                                                << "-1.235";
    // Single-quoted text is copied literally after the number.
    QTest::newRow("quoted text") << "0.00' kg'" << 2.5 << "2.50 kg"
                                 << "2,50 kg";
    // An optional integer digit drops the leading zero: 0.5 prints as .5 or ,5.
    QTest::newRow("optional integer digit") << "#.##" << 0.5 << ".5"
                                            << ",5";
    // An empty format still localises the decimal separator but adds no grouping and keeps the
    // value's own decimals.
    QTest::newRow("empty format") << "" << 1234567.25 << "1234567.25"
                                  << "1234567,25";
}

// Every row is checked under both locales, so one table exercises both separator styles.
void tst_DisplayFormat::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, english);
    QFETCH(QString, german);

    QCOMPARE(DisplayFormat::FormatFloat(format, value, English), english);
    QCOMPARE(DisplayFormat::FormatFloat(format, value, German), german);
}

void tst_DisplayFormat::formatDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");

    // 31 December 2026 is a Thursday, which the weekday row relies on.
    const QDate december(2026, 12, 31);
    // In these formats lower-case m stands for the month. "mmm" yields the locale's abbreviated
    // name, so German gives Dez.
    QTest::newRow("chart month") << "mmm,yy" << december << "Dec,26"
                                 << "Dez,26";
    // Six m's still produce the full month name.
    QTest::newRow("long month") << "mmmmmm, yyyy" << december << "December, 2026"
                                << "Dezember, 2026";
    QTest::newRow("year") << "yyyy" << december << "2026"
                          << "2026";
    QTest::newRow("numbers") << "d/m/yy" << QDate(2007, 3, 5) << "5/3/07"
                             << "5/3/07";
    // MM is the zero-padded month, and the quoted 'mm' is copied literally rather than read as a
    // month.
    QTest::newRow("padded and quoted") << "dd.MM 'mm'" << QDate(2007, 3, 5) << "05.03 mm"
                                       << "05.03 mm";
    QTest::newRow("weekday") << "ddd dddd" << QDate(2026, 12, 31) << "Thu Thursday"
                             << "Do. Donnerstag";
    // A null date gives an empty string whatever the format.
    QTest::newRow("null date") << "mmm,yy" << QDate() << ""
                               << "";
    // An empty format stands for the short date, with a four-digit year.
    QTest::newRow("short date") << "" << december << "12/31/2026"
                                << "31.12.2026";
}

void tst_DisplayFormat::formatDate()
{
    QFETCH(QString, format);
    QFETCH(QDate, date);
    QFETCH(QString, english);
    QFETCH(QString, german);

    // The empty-format row is routed to ShortDate instead of FormatDate, because FormatDate is
    // given no pattern to apply here.
    if (format.isEmpty()) {
        QCOMPARE(DisplayFormat::ShortDate(date, English), english);
        QCOMPARE(DisplayFormat::ShortDate(date, German), german);
    } else {
        QCOMPARE(DisplayFormat::FormatDate(format, date, English), english);
        QCOMPARE(DisplayFormat::FormatDate(format, date, German), german);
    }
}

void tst_DisplayFormat::shortDateFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");

    // Rows expect ShortDateFormat to widen a two-digit year to yyyy while keeping the locale's own
    // order, padding, punctuation and quoted text.
    QTest::newRow("en_US two-digit year widened") << English << "M/d/yyyy";
    QTest::newRow("de_DE two-digit year widened") << German << "dd.MM.yyyy";
    QTest::newRow("en_GB four digits kept") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "dd/MM/yyyy";
    QTest::newRow("ko_KR year first") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "yyyy. M. d.";
    QTest::newRow("bg_BG quoted text kept") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria) << "d.MM.yyyy 'г'.";
}

void tst_DisplayFormat::shortDateFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, format);

    QCOMPARE(DisplayFormat::ShortDateFormat(locale), format);
}

void tst_DisplayFormat::parseNumber_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // Rows expect plain numbers in the locale's decimal style to parse. Group separators, the
    // other locale's decimal point, words, infinity and empty text fail and give 0.0.
    QTest::newRow("en decimal") << English << "12.50" << true << 12.5;
    QTest::newRow("en whole") << English << "12" << true << 12.0;
    QTest::newRow("en negative") << English << "-3.5" << true << -3.5;
    QTest::newRow("en group separator refused") << English << "1,234" << false << 0.0;
    QTest::newRow("de decimal") << German << "12,50" << true << 12.5;
    QTest::newRow("de point is no decimal") << German << "12.50" << false << 0.0;
    QTest::newRow("word") << English << "food" << false << 0.0;
    QTest::newRow("infinity") << English << "inf" << false << 0.0;
    QTest::newRow("empty") << English << "" << false << 0.0;
}

void tst_DisplayFormat::parseNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);

    // converted starts as the opposite of the expected flag, so the second comparison only passes
    // if ParseNumber actually writes it.
    bool converted = !ok;
    QCOMPARE(DisplayFormat::ParseNumber(text, locale, &converted), value);
    QCOMPARE(converted, ok);
}

QTEST_GUILESS_MAIN(tst_DisplayFormat)
#include "tst_displayformat.moc"
