/*
 * Tests the error-report path end to end: ErrorReport builds the report text and the four form
 * fields, TReportSender posts them to the site held in TSupportSettings, and one local
 * TReportServer answers by the mode named in the path (echo, empty, fail, slow, redirect) while
 * logging every path it is asked for. SendAndWait turns the sender's asynchronous Finished signal
 * into an outcome holding the received flag and the message shown to the user. Other cases check
 * how SupportAddresses builds URLs, which targets MayContact allows, and how settings are read
 * from an ini file with fallback to defaults. Because the server is shared, its request log grows
 * across cases, so checks use membership or a size taken before the send.
 */
#include "ErrorReport.h"
#include "ProgramVersion.h"
#include "SupportSettings.h"
#include "TIniStorage.h"
#include "TReportSender.h"
#include "TReportServer.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

namespace {

// The failure text must contain exactly this address, since failuresNameTheSupportAddress compares
// the whole message.
const QString SupportEmail = QStringLiteral("help@budget.test");

// Starts from Defaults so that fields not set here keep their default values, then points the
// sender at the local server; the echo case checks the user agent, and the slow case passes a
// one-second timeout.
TSupportSettings LocalSettings(const QUrl& site, int timeoutSeconds = 20)
{
    TSupportSettings settings = TSupportSettings::Defaults();
    settings.site = site;
    settings.supportEmail = SupportEmail;
    settings.userAgent = QStringLiteral("Quillpurse test agent");
    settings.timeoutSeconds = timeoutSeconds;
    return settings;
}

// received mirrors Finished's first argument; message holds either the sender's text or a reason
// written by SendAndWait when the signal misbehaved.
struct TOutcome {
    bool received = false;
    QString message;
};

// The spy is attached before Send, so an emission made inside Send would be counted and reported.
// The 30 s wait is longer than the 20 s default timeout, so the sender's own timeout always fires
// first. Only the first emission is read.
TOutcome SendAndWait(TReportSender& sender, const QList<QPair<QString, QString>>& fields)
{
    QSignalSpy finished(&sender, &TReportSender::Finished);
    sender.Send(fields);
    // Finished never comes within Send: the caller's window goes on meanwhile.
    if (finished.count() != 0)
        return {false, QStringLiteral("finished within Send")};
    if (!finished.wait(30000))
        return {false, QStringLiteral("no answer")};
    // Finished carries a bool and a string, in that order.
    return {finished.at(0).at(0).toBool(), finished.at(0).at(1).toString()};
}

} // namespace

class TestReportSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sendsTheFourFieldsInOrder_data();
    void sendsTheFourFieldsInOrder();
    void emptyResponseShowsTheHeadingOnly();
    void failuresNameTheSupportAddress_data();
    void failuresNameTheSupportAddress();
    void plainHttpIsRefusedBeforeSending_data();
    void plainHttpIsRefusedBeforeSending();

    void reportTextKeepsTheMessageLines_data();
    void reportTextKeepsTheMessageLines();
    void addressesCarryTheVersion_data();
    void addressesCarryTheVersion();
    void settingsDefaultToHttps();
    void settingsAreReadFromTheFile();

private:
    // Created once in initTestCase and kept for every case, so its request log accumulates across
    // tests.
    std::unique_ptr<TReportServer> m_server;
};

void TestReportSender::initTestCase()
{
    m_server = std::make_unique<TReportServer>();
    QVERIFY2(m_server->IsRunning(), "the local report server did not start");
}

void TestReportSender::sendsTheFourFieldsInOrder_data()
{
    QTest::addColumn<TReportKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("expectedReport");

    // The expected report joins its lines with CR LF, and only the message goes into it; the notes
    // travel separately, exactly as typed.
    QTest::newRow("error of several lines, notes in many scripts")
        << TReportKind::Error << QStringLiteral("Disk full\nwhile saving")
        << QStringLiteral("Zürich café — 予算 ✓\nsecond line")
        << QStringLiteral("OS: Testix 1\r\nError Message: Disk full\r\nwhile saving");
    // Even with an empty message the label line stays, with its trailing space.
    QTest::newRow("suggestion: empty message line")
        << TReportKind::Suggestion << QString() << QStringLiteral("Please add a yearly view.")
        << QStringLiteral("OS: Testix 1\r\nError Message: ");
    // The message imitates multipart delimiter lines; the loop below still expects exactly four
    // parts with matching values, so text inside a value must not split the body.
    QTest::newRow("nothing typed, boundary-like text in the message")
        << TReportKind::Error << QStringLiteral("--boundary\r\nContent-Disposition: x") << QString()
        << QStringLiteral("OS: Testix 1\r\nError Message: --boundary\r\nContent-Disposition: x");
}

void TestReportSender::sendsTheFourFieldsInOrder()
{
    QFETCH(TReportKind, kind);
    QFETCH(QString, message);
    QFETCH(QString, notes);
    QFETCH(QString, expectedReport);

    // AllowLoopbackHttp lets the sender reach the plain-HTTP server on 127.0.0.1.
    TReportSender sender(LocalSettings(m_server->Site(QStringLiteral("echo"))),
                         TReportSender::TTransport::AllowLoopbackHttp);
    const QString report = ErrorReport::ReportText(QStringLiteral("Testix 1"), message);
    QCOMPARE(report, expectedReport);
    // The window hands over its text with plain line breaks.
    QString shown = report;
    // The echoed value is compared with the CR LF form, so somewhere between FormFields and the
    // server the LF breaks must be turned back into CR LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const TOutcome outcome = SendAndWait(sender, ErrorReport::FormFields(kind, ProgramVersion(), shown, notes));
    QVERIFY2(outcome.received, qPrintable(outcome.message));
    // On success the message is a heading naming the host, followed by the raw response body,
    // which the echo mode fills with a JSON object.
    QVERIFY(outcome.message.startsWith(QStringLiteral("Received response from 127.0.0.1:\n{")));

    // EchoOf parses the JSON that follows the heading.
    const QJsonObject echo = TReportServer::EchoOf(outcome.message);
    QVERIFY(echo.value(QStringLiteral("contentType")).toString().startsWith("multipart/form-data; boundary="));
    QCOMPARE(echo.value(QStringLiteral("accept")).toString(), QStringLiteral("text/html, */*"));
    QCOMPARE(echo.value(QStringLiteral("userAgent")).toString(), QStringLiteral("Quillpurse test agent"));
    // An empty value means the request carried no cookie.
    QCOMPARE(echo.value(QStringLiteral("cookie")).toString(), QString());
    const QJsonArray parts = echo.value(QStringLiteral("parts")).toArray();
    const QStringList names = {"type", "version", "report", "notes"};
    // The type field is the enum's integer value, and the version is ProgramVersion rather than a
    // value this test chooses.
    const QStringList values = {QString::number(static_cast<int>(kind)), ProgramVersion(), expectedReport, notes};
    // Exactly four parts, in the order type, version, report, notes.
    QCOMPARE(parts.size(), names.size());
    for (int i = 0; i < parts.size(); ++i) {
        const QJsonObject part = parts.at(i).toObject();
        QCOMPARE(part.value(QStringLiteral("name")).toString(), names.at(i));
        QCOMPARE(part.value(QStringLiteral("value")).toString(), values.at(i));
        // Only the field's name goes with each value: no type, no transfer encoding.
        QCOMPARE(part.value(QStringLiteral("headers")).toArray(), QJsonArray{"content-disposition"});
    }
}

void TestReportSender::emptyResponseShowsTheHeadingOnly()
{
    TReportSender sender(LocalSettings(m_server->Site(QStringLiteral("empty"))),
                         TReportSender::TTransport::AllowLoopbackHttp);
    const TOutcome outcome = SendAndWait(sender, ErrorReport::FormFields(TReportKind::Error, "1", "r", "n"));
    QVERIFY(outcome.received);
    // An empty body still leaves the heading with its trailing newline.
    QCOMPARE(outcome.message, QStringLiteral("Received response from 127.0.0.1:\n"));
}

void TestReportSender::failuresNameTheSupportAddress_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("timeoutSeconds");
    // A path the server must not see: the request ends before it.
    QTest::addColumn<QString>("notReached");

    // A server error status counts as a failure, not as a received response.
    QTest::newRow("HTTP 500") << QStringLiteral("fail") << 20 << QString();
    // The slow mode answers after 10 s, so a one-second timeout must end the request first.
    QTest::newRow("time-out") << QStringLiteral("slow") << 1 << QString();
    // The redirect points at a plain-HTTP location, which the sender must not follow.
    QTest::newRow("redirect to plain HTTP")
        << QStringLiteral("redirect") << 20 << QStringLiteral("/echo/redirected/lib/bugreport.php");
    // An empty mode selects the closed-port branch below.
    QTest::newRow("connection refused") << QString() << 20 << QString();
}

void TestReportSender::failuresNameTheSupportAddress()
{
    QFETCH(QString, mode);
    QFETCH(int, timeoutSeconds);
    QFETCH(QString, notReached);

    QUrl site = m_server->Site(mode);
    if (mode.isEmpty()) {
        // A port that was just free and is closed again: nobody listens there.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        site = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    }
    TReportSender sender(LocalSettings(site, timeoutSeconds), TReportSender::TTransport::AllowLoopbackHttp);
    QElapsedTimer clock;
    clock.start();
    const TOutcome outcome = SendAndWait(sender, ErrorReport::FormFields(TReportKind::Error, "1", "r", "n"));
    QVERIFY(!outcome.received);
    // All four failures give the same text, with no status code or error detail in it.
    QCOMPARE(outcome.message, QStringLiteral("Quillpurse was unable to send the report.\nPlease send it manually to "
                                             "help@budget.test (copy and paste error into the email message)"));
    QVERIFY(clock.elapsed() < 9000); // the slow server answers after 10 s: the time-out ended it
    if (!notReached.isEmpty()) {
        // The first submission path was logged, so in the redirect row the refusal came after the
        // server's first answer, not before sending.
        QVERIFY(m_server->Requests().contains(QStringLiteral("/") + mode + QStringLiteral("/lib/bugreport.php")));
        QVERIFY(!m_server->Requests().contains(notReached));
    }
}

void TestReportSender::plainHttpIsRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<TReportSender::TTransport>("transport");

    // Loopback alone is not enough when the transport is HttpsOnly.
    QTest::newRow("loopback, HTTPS only")
        << QStringLiteral("http://127.0.0.1:%1/echo/") << TReportSender::TTransport::HttpsOnly;
    // Test mode allows plain HTTP only to loopback; a host name that merely begins with a
    // loopback-like number is refused.
    QTest::newRow("another host, even in test mode")
        << QStringLiteral("http://127.0.0.2.nip.invalid:%1/echo/") << TReportSender::TTransport::AllowLoopbackHttp;
    // A file URL has no host at all.
    QTest::newRow("no host") << QStringLiteral("file:///tmp/%1/") << TReportSender::TTransport::AllowLoopbackHttp;
}

void TestReportSender::plainHttpIsRefusedBeforeSending()
{
    QFETCH(QString, site);
    QFETCH(TReportSender::TTransport, transport);

    // Each template gets the echo server's port, so a request that wrongly went out would show up
    // in its log.
    const QUrl siteUrl(site.arg(m_server->Site(QStringLiteral("echo")).port()));
    // The log is shared, so the check compares its size before and after the send.
    const qsizetype before = m_server->Requests().size();
    TReportSender sender(LocalSettings(siteUrl), transport);
    // The second argument is false for the first request and true for a redirect target, as in the
    // two checks at the end.
    QVERIFY(!sender.MayContact(SupportAddresses::ReportSubmission(siteUrl), false));
    const TOutcome outcome = SendAndWait(sender, ErrorReport::FormFields(TReportKind::Error, "1", "r", "n"));
    QVERIFY(!outcome.received);
    QVERIFY(outcome.message.startsWith(QStringLiteral("Quillpurse was unable to send the report.")));
    // Refusal happens before any connection: the server saw nothing new.
    QCOMPARE(m_server->Requests().size(), before);
    // HTTPS is always allowed, a redirect only ever to HTTPS.
    QVERIFY(sender.MayContact(QUrl(QStringLiteral("https://example.org/lib/bugreport.php")), true));
    // Even with AllowLoopbackHttp, plain HTTP to loopback is refused as a redirect target.
    QVERIFY(!sender.MayContact(QUrl(QStringLiteral("http://127.0.0.1/lib/bugreport.php")), true));
}

void TestReportSender::reportTextKeepsTheMessageLines_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    // ReportText puts the given OS on the first line and the message after the label.
    QTest::newRow("one line") << QStringLiteral("Out of range")
                              << QStringLiteral("OS: S\r\nError Message: Out of range");
    // LF and CR LF breaks both come out as CR LF.
    QTest::newRow("LF lines") << QStringLiteral("a\nb") << QStringLiteral("OS: S\r\nError Message: a\r\nb");
    QTest::newRow("CR LF lines") << QStringLiteral("a\r\nb") << QStringLiteral("OS: S\r\nError Message: a\r\nb");
    QTest::newRow("empty") << QString() << QStringLiteral("OS: S\r\nError Message: ");
    QTest::newRow("file names")
        << QStringLiteral("Cannot open \"/home/ann/Budgets/Family 2026.qpdt\": read-only\nBackup ~/bak/x.qpdt failed")
        << QStringLiteral("OS: S\r\nError Message: Cannot open \"<file>\": read-only\r\nBackup <file> failed");
    // Slashes in fractions, dates and words are not taken for paths.
    QTest::newRow("fractions and dates stay")
        << QStringLiteral("Amount 1/2 on 2026/03/18 and/or more")
        << QStringLiteral("OS: S\r\nError Message: Amount 1/2 on 2026/03/18 and/or more");
}

void TestReportSender::reportTextKeepsTheMessageLines()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(ErrorReport::ReportText(QStringLiteral("S"), message), expected);
}

void TestReportSender::addressesCarryTheVersion_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("home");

    // The submission address carries no version, while the other three add it as a query; the home
    // address gets a trailing slash.
    QTest::newRow("root") << QStringLiteral("https://maker.test")
                          << QStringLiteral("https://maker.test/lib/bugreport.php")
                          << QStringLiteral("https://maker.test/download?version=2.0")
                          << QStringLiteral("https://maker.test/support?version=2.0")
                          << QStringLiteral("https://maker.test/?version=2.0");
    // The site's own query is dropped, and its path is treated as a folder under which the pages
    // are added.
    QTest::newRow("folder, query dropped") << QStringLiteral("https://maker.test/budget?x=1")
                                           << QStringLiteral("https://maker.test/budget/lib/bugreport.php")
                                           << QStringLiteral("https://maker.test/budget/download?version=2.0")
                                           << QStringLiteral("https://maker.test/budget/support?version=2.0")
                                           << QStringLiteral("https://maker.test/budget/?version=2.0");
}

void TestReportSender::addressesCarryTheVersion()
{
    QFETCH(QString, site);
    const QUrl siteUrl(site);
    QTEST(SupportAddresses::ReportSubmission(siteUrl).toString(), "report");
    QTEST(SupportAddresses::Download(siteUrl, QStringLiteral("2.0")).toString(), "download");
    QTEST(SupportAddresses::Support(siteUrl, QStringLiteral("2.0")).toString(), "support");
    QTEST(SupportAddresses::SiteHome(siteUrl, QStringLiteral("2.0")).toString(), "home");
    // A version with the query's own characters stays one value.
    const QUrl odd = SupportAddresses::Download(siteUrl, QStringLiteral("1.0 beta&x=y#z"));
    QCOMPARE(QUrlQuery(odd).queryItemValue(QStringLiteral("version"), QUrl::FullyDecoded),
             QStringLiteral("1.0 beta&x=y#z"));
    QCOMPARE(QUrlQuery(odd).queryItems().size(), 1);
}

void TestReportSender::settingsDefaultToHttps()
{
    const TSupportSettings settings = TSupportSettings::Defaults();
    QCOMPARE(settings.site.scheme(), QStringLiteral("https"));
    QVERIFY(!settings.supportEmail.isEmpty());
    QVERIFY(settings.userAgent.contains(ProgramVersion()));
    QVERIFY(settings.timeoutSeconds > 0);
    // QP_PROJECT_VERSION comes from the build, so ProgramVersion must match the project's declared
    // version.
    QCOMPARE(ProgramVersion(), QStringLiteral(QP_PROJECT_VERSION));
}

void TestReportSender::settingsAreReadFromTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A fresh file in an empty temporary directory has no keys, so Read returns the defaults.
    TIniStorage storage(dir.filePath(QStringLiteral("quillpurse.ini")));
    QCOMPARE(TSupportSettings::Read(storage).site, TSupportSettings::Defaults().site);

    // Keys sit under the Support group, with a backslash as the group separator.
    storage.WriteString(QStringLiteral("Support\\Site"), QStringLiteral("https://maker.test/budget/"));
    storage.WriteString(QStringLiteral("Support\\Email"), QStringLiteral("care@maker.test"));
    storage.WriteString(QStringLiteral("Support\\UserAgent"), QStringLiteral("Agent 7"));
    storage.WriteString(QStringLiteral("Support\\Timeout"), QStringLiteral("5"));
    TSupportSettings settings = TSupportSettings::Read(storage);
    QCOMPARE(settings.site, QUrl(QStringLiteral("https://maker.test/budget/")));
    QCOMPARE(settings.supportEmail, QStringLiteral("care@maker.test"));
    QCOMPARE(settings.userAgent, QStringLiteral("Agent 7"));
    QCOMPARE(settings.timeoutSeconds, 5);

    // Damaged values fall back to the defaults instead of stopping the report.
    storage.WriteString(QStringLiteral("Support\\Site"), QStringLiteral("not an address"));
    // A negative timeout is rejected just like an unparsable site; only these two fields are
    // checked for fallback here.
    storage.WriteString(QStringLiteral("Support\\Timeout"), QStringLiteral("-3"));
    settings = TSupportSettings::Read(storage);
    QCOMPARE(settings.site, TSupportSettings::Defaults().site);
    QCOMPARE(settings.timeoutSeconds, TSupportSettings::Defaults().timeoutSeconds);
}

// Runs with a core application and no GUI, which still provides the event loop that
// QSignalSpy::wait and the network requests need.
QTEST_GUILESS_MAIN(TestReportSender)
#include "tst_reportsender.moc"
