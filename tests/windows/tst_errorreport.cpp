/*
 * Drives the error report window TfmException, ReportError, RunReporting and the help menu against
 * a local TReportServer. The server's echo, fail and slow sites answer the sends. Tests script
 * prompt answers with TPrompt::setNextAnswer and then read the texts shown; init clears these and
 * cleanup removes any error report handler a test set. initTestCase starts the server and routes
 * http and https addresses to TAddressCatcher, which records them so the link tests can compare
 * addresses. Modal dialogs opened by the code under test are handled in WhenModal callbacks.
 */
#include "ModalDriver.h"
#include "ProgramVersion.h"
#include "ReportError.h"
#include "SystemText.h"
#include "TAmountError.h"
#include "TCalcEdit.h"
#include "TDbError.h"
#include "TPrompt.h"
#include "TReportServer.h"
#include "TWindowFixture.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

const QString SupportEmail = QStringLiteral("help@budget.test");

// Starts from the default support settings and replaces the site, support address and request
// time-out; one test passes 2 seconds to force a time-out.
TSupportSettings LocalSettings(const QUrl& site, int timeoutSeconds = 20)
{
    TSupportSettings settings = TSupportSettings::Defaults();
    settings.site = site;
    settings.supportEmail = SupportEmail;
    settings.timeoutSeconds = timeoutSeconds;
    return settings;
}

QString Text(QWidget* window, const char* memo)
{
    return Child<QPlainTextEdit>(window, memo)->toPlainText();
}

} // namespace

/// Receives the addresses the program hands to the browser.
class TAddressCatcher : public QObject
{
    Q_OBJECT

public:
    // Holds addresses in the order they were opened; tests clear it before the action they check.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by the slot name given to setUrlHandler, so it has to stay a
    // slot that takes a QUrl.
    void Open(const QUrl& address) { opened.append(address); }
};

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { TPrompt::Reset(); }
    void cleanup() { SetErrorReportHandler({}); }
    void cleanupTestCase();

    void showsTheKindsTexts_data();
    void showsTheKindsTexts();
    void sendsWhatTheWindowShows();
    void failureKeepsTheWindowOpen_data();
    void failureKeepsTheWindowOpen();
    void windowStaysUsableWhileSending();
    void errorPathOpensTheReportWindow();
    void withoutTheWindowTheMessageBoxServes();
    void refusedInputIsToldPlainly();
    void fileProblemsAreToldPlainly_data();
    void fileProblemsAreToldPlainly();
    void helpMenuSubmitsASuggestion();
    void helpMenuOpensTheMakersPages_data();
    void helpMenuOpensTheMakersPages();
    // Reuses the help menu rows, so both tests cover the same actions and addresses.
    void withoutABrowserTheAddressIsShown_data() { helpMenuOpensTheMakersPages_data(); }
    void withoutABrowserTheAddressIsShown();
    void aboutShowsTheVersion();

private:
    // Created in initTestCase and kept for the whole run, so the request count builds up across
    // tests.
    std::unique_ptr<TReportServer> m_server;
    TAddressCatcher m_browser;
};

void TestErrorReport::initTestCase()
{
    InitWindowTests();
    m_server = std::make_unique<TReportServer>();
    // Every send test needs the server, so the run stops here if it did not start.
    QVERIFY2(m_server->IsRunning(), "the local report server did not start");
    // Nothing starts a browser in the tests: the addresses are caught here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "Open");
}

void TestErrorReport::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestErrorReport::showsTheKindsTexts_data()
{
    QTest::addColumn<TReportKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("explanationStart");
    QTest::addColumn<QString>("report");

    QTest::newRow("error") << TReportKind::Error << QStringLiteral("An error has occurred")
                           << QStringLiteral("We are sorry to admit, but something went wrong in Quillpurse.\n\n")
                           << QStringLiteral("OS: Testix 1\nError Message: Disk full\nwhile saving");
    QTest::newRow("suggestion") << TReportKind::Suggestion << QStringLiteral("Submit a Bug/Suggestion Report")
                                << QStringLiteral("If you believe there is something wrong with Quillpurse")
                                << QStringLiteral("OS: Testix 1\nError Message: ");
}

void TestErrorReport::showsTheKindsTexts()
{
    QFETCH(TReportKind, kind);
    // Only the error kind carries a message. The suggestion's report ends with an empty Error
    // Message line.
    const QString message = kind == TReportKind::Error ? QStringLiteral("Disk full\nwhile saving") : QString();
    TfmException window(kind, message, QStringLiteral("Testix 1"), LocalSettings(m_server->Site("echo")));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QTEST compares against the current row's caption column.
    QTEST(window.windowTitle(), "caption");
    QFETCH(QString, explanationStart);
    QVERIFY2(Text(&window, "edExplanation").startsWith(explanationStart), qPrintable(Text(&window, "edExplanation")));
    QVERIFY(Text(&window, "edExplanation")
                .endsWith(kind == TReportKind::Error
                              ? "only the information below is included in the report."
                              : "The second field you can use to describe how to reproduce the issue."));
    QTEST(Text(&window, "edReport"), "report");
    QVERIFY(Child<QPlainTextEdit>(&window, "edReport")->isReadOnly());
    QVERIFY(Child<QPlainTextEdit>(&window, "edExplanation")->isReadOnly());
    // Focus starts in the notes memo, while the explanation and report memos are read-only.
    QCOMPARE(QApplication::focusWidget(), Child<QPlainTextEdit>(&window, "edNotes"));
    QVERIFY(Child<QPushButton>(&window, "btSend")->isDefault());
    QCOMPARE(Child<QPushButton>(&window, "btSend")->text(), QStringLiteral("Send error report"));
}

void TestErrorReport::sendsWhatTheWindowShows()
{
    // AllowLoopbackHttp lets this window send over plain HTTP to the local server.
    TfmException window(TReportKind::Error, QStringLiteral("Cannot write\nthe file"), QStringLiteral("Testix 1"),
                        LocalSettings(m_server->Site("echo")), nullptr, TReportSender::TTransport::AllowLoopbackHttp);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString notes = QStringLiteral("Pressed Save twice — Größe 予算\nthen it failed");
    // Typed in part, pasted in part (the keyboard driver knows only Latin-1 keys).
    QTest::keyClicks(Child<QPlainTextEdit>(&window, "edNotes"), QStringLiteral("Pressed Save twice "));
    // mid(19) skips the 19 characters already typed, "Pressed Save twice ", and pastes the rest.
    Child<QPlainTextEdit>(&window, "edNotes")->insertPlainText(notes.mid(19));
    QCOMPARE(Text(&window, "edNotes"), notes);

    // The scripted answer closes the prompt that shows the server's response.
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    QTest::mouseClick(Child<QPushButton>(&window, "btSend"), Qt::LeftButton);
    // The send completes asynchronously, so the test polls for up to 30 seconds for the window to
    // close.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(TPrompt::Shown().size(), 1);
    const QString shown = TPrompt::Shown().constFirst();
    // The prompt quotes the server's reply, which on the echo site reports what it received.
    QVERIFY2(shown.startsWith(QStringLiteral("Received response from 127.0.0.1:\n{")), qPrintable(shown));

    // Exactly the window's texts and nothing else went out.
    const QJsonArray parts = TReportServer::EchoOf(shown).value(QStringLiteral("parts")).toArray();
    QCOMPARE(parts.size(), 4);
    // The report goes out with CRLF line ends although the window shows plain newlines. The notes'
    // non-Latin text must arrive unchanged.
    const QStringList values = {"1", ProgramVersion(), "OS: Testix 1\r\nError Message: Cannot write\r\nthe file",
                                notes};
    const QStringList names = {"type", "version", "report", "notes"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(parts.at(i).toObject().value("name").toString(), names.at(i));
        QCOMPARE(parts.at(i).toObject().value("value").toString(), values.at(i));
    }
}

void TestErrorReport::failureKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<TReportSender::TTransport>("transport");

    // The fail site answers with an HTTP 500 status.
    QTest::newRow("HTTP 500") << m_server->Site("fail").toString() << TReportSender::TTransport::AllowLoopbackHttp;
    // The program itself never sends over plain HTTP, not even to this computer.
    QTest::newRow("plain HTTP in the program")
        << m_server->Site("echo").toString() << TReportSender::TTransport::HttpsOnly;
}

void TestErrorReport::failureKeepsTheWindowOpen()
{
    QFETCH(QString, site);
    QFETCH(TReportSender::TTransport, transport);
    // Counting requests before the send lets the HTTPS-only row show that nothing reached the
    // server.
    const qsizetype before = m_server->Requests().size();
    TfmException window(TReportKind::Error, QStringLiteral("Oops"), QStringLiteral("Testix 1"),
                        LocalSettings(QUrl(site)), nullptr, transport);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    QTest::mouseClick(Child<QPushButton>(&window, "btSend"), Qt::LeftButton);
    // The failure message arrives asynchronously, so the prompt count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(TPrompt::Shown().size(), 1, 30000);
    QCOMPARE(TPrompt::Shown().constFirst(),
             QStringLiteral("Quillpurse was unable to send the report.\nPlease send it manually to help@budget.test "
                            "(copy and paste error into the email message)"));
    QVERIFY(window.isVisible());
    QVERIFY(Child<QPushButton>(&window, "btSend")->isEnabled());
    // A failed send leaves the report text exactly as it was.
    QCOMPARE(Text(&window, "edReport"), QStringLiteral("OS: Testix 1\nError Message: Oops"));
    if (transport == TReportSender::TTransport::HttpsOnly)
        QCOMPARE(m_server->Requests().size(), before);
}

void TestErrorReport::windowStaysUsableWhileSending()
{
    // A 2-second time-out against the slow site makes the send fail well inside the 9-second wait
    // below.
    TfmException window(TReportKind::Error, QStringLiteral("Slow"), QStringLiteral("Testix 1"),
                        LocalSettings(m_server->Site("slow"), 2), nullptr,
                        TReportSender::TTransport::AllowLoopbackHttp);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    QTest::mouseClick(Child<QPushButton>(&window, "btSend"), Qt::LeftButton);
    // The request runs; the window takes input meanwhile and cannot send twice.
    QVERIFY(!Child<QPushButton>(&window, "btSend")->isEnabled());
    QTest::keyClicks(Child<QPlainTextEdit>(&window, "edNotes"), QStringLiteral("typed while waiting"));
    QCOMPARE(Text(&window, "edNotes"), QStringLiteral("typed while waiting"));
    // No prompt has appeared yet, so the send is still pending after the typing.
    QVERIFY(TPrompt::Shown().isEmpty());
    // The time-out ends it with the failure message.
    QTRY_COMPARE_WITH_TIMEOUT(TPrompt::Shown().size(), 1, 9000);
    QVERIFY(TPrompt::Shown().constFirst().startsWith(QStringLiteral("Quillpurse was unable to send the report.")));
    QVERIFY(window.isVisible());
}

void TestErrorReport::errorPathOpensTheReportWindow()
{
    // Installs TfmException as the error report window, so the throwing handler below opens it
    // instead of a message box.
    InstallErrorReportWindow();
    QWidget owner;
    owner.show();
    QString caption;
    QString report;
    WhenModal([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        report = Text(dialog, "edReport");
        dialog->reject(); // closing by the frame abandons the report
    });
    // A handler's failure, as every slot reports it.
    const bool ran = RunReporting(&owner, [] { throw std::runtime_error("The budget file is locked."); });
    // RunReporting returns false because the handler threw.
    QVERIFY(!ran);
    QCOMPARE(caption, QStringLiteral("An error has occurred"));
    QCOMPARE(report, QStringLiteral("OS: ") + SystemVersionText() +
                         QStringLiteral("\nError Message: The budget file is locked."));
    QVERIFY(TPrompt::Shown().isEmpty()); // not the plain message box
    // The OS line of the report carries SystemVersionText, which must hold " Version ".
    QVERIFY(SystemVersionText().contains(QStringLiteral(" Version ")));
}

void TestErrorReport::withoutTheWindowTheMessageBoxServes()
{
    // A handler that fails, and no handler: the critical message box.
    SetErrorReportHandler([](QWidget*, const QString&) { throw std::runtime_error("cannot show"); });
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    // The throwing handler still lets "First" reach the message box; with no handler at all,
    // "Second" goes there directly.
    ReportError(nullptr, QStringLiteral("First"));
    SetErrorReportHandler({});
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    ReportError(nullptr, QStringLiteral("Second"));
    QCOMPARE(TPrompt::Shown(), QStringList({"First", "Second"}));
}

void TestErrorReport::refusedInputIsToldPlainly()
{
    // With the report window installed, an error of the user's input still
    // gets the plain message box: any report window would fail the test here.
    SetErrorReportHandler(
        [](QWidget*, const QString& text) { QFAIL(qPrintable(QStringLiteral("report window for: ") + text)); });
    TWindowFixture fixture;
    auto* amount = fixture.window->findChild<TCalcEdit*>(QStringLiteral("edAmount"));
    QVERIFY(amount);
    // The incomplete expression "12+" makes TakeValue return nothing and show one prompt, which
    // the scripted Ok answers.
    amount->setText(QStringLiteral("12+"));
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    QVERIFY(!amount->TakeValue().has_value());
    TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    // A TAmountError thrown in a handler also reaches the plain message box, with its own text.
    QVERIFY(!RunReporting(fixture.window.get(), [] { throw TAmountError(QStringLiteral("Too large.")); }));
    QCOMPARE(TPrompt::Shown().size(), 2);
    QCOMPARE(TPrompt::Shown().constLast(), QStringLiteral("Too large."));
}

void TestErrorReport::fileProblemsAreToldPlainly_data()
{
    // code is the number passed to TDbError. Rows with advice expect a message box showing the
    // message, a blank line and the advice; rows without advice expect the report handler instead.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("advice"); // empty: a program fault, for the report window
    QTest::newRow("moved or read-only") << 8 << "Check that the file is still where it was opened from";
    QTest::newRow("disk full") << 13 << "Free some space on the disk";
    QTest::newRow("busy") << 5 << "Close the other program that uses the file";
    // Different codes may share one advice text: busy and locked share one, as do input or output
    // and cannot open.
    QTest::newRow("locked") << 6 << "Close the other program that uses the file";
    QTest::newRow("input or output") << 10 << "Check that the disk or folder that holds the file is still there";
    QTest::newRow("cannot open") << 14 << "Check that the disk or folder that holds the file is still there";
    QTest::newRow("statement error") << 1 << "";
    QTest::newRow("constraint") << 19 << "";
    QTest::newRow("found by the program") << 0 << "";
}

void TestErrorReport::fileProblemsAreToldPlainly()
{
    QFETCH(int, code);
    QFETCH(QString, advice);
    QStringList reported;
    SetErrorReportHandler([&reported](QWidget*, const QString& text) { reported.append(text); });
    const QString message = QStringLiteral("The budget file \"/home/me/budget.qpdt\" cannot be written.");
    // Only the message box path needs a scripted answer, because the report handler here shows no
    // prompt.
    if (!advice.isEmpty())
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
    QVERIFY(!RunReporting(nullptr, [&] { throw TDbError(code, message); }));
    if (advice.isEmpty()) {
        QCOMPARE(reported, QStringList({message}));
        QVERIFY(TPrompt::Shown().isEmpty());
    } else {
        QVERIFY(reported.isEmpty());
        QCOMPARE(TPrompt::Shown().size(), 1);
        // startsWith lets the box add more text after the advice.
        QVERIFY2(TPrompt::Shown().constFirst().startsWith(message + QStringLiteral("\n\n") + advice),
                 qPrintable(TPrompt::Shown().constFirst()));
    }
}

void TestErrorReport::helpMenuSubmitsASuggestion()
{
    TWindowFixture fixture;
    auto* submit = fixture.window->findChild<QAction*>(QStringLiteral("mnSubmitBugReport"));
    QVERIFY(submit && submit->isEnabled());
    QCOMPARE(submit->text(), QStringLiteral("Submit Bug/Suggestion..."));
    QString caption;
    QString report;
    WhenModal([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        report = Text(dialog, "edReport");
        // The modal dialog this action opens must be a report window of the suggestion kind.
        QCOMPARE(static_cast<TfmException*>(dialog)->Kind(), TReportKind::Suggestion);
        dialog->reject();
    });
    submit->trigger();
    QCOMPARE(caption, QStringLiteral("Submit a Bug/Suggestion Report"));
    // A suggestion's report holds the system text and an empty Error Message line.
    QCOMPARE(report, QStringLiteral("OS: ") + SystemVersionText() + QStringLiteral("\nError Message: "));
}

void TestErrorReport::helpMenuOpensTheMakersPages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("address");

    QTest::newRow("online help") << QStringLiteral("mnOnlineHelp") << QStringLiteral("https://maker.test/qp/support");
    QTest::newRow("updates") << QStringLiteral("mnCheckForUpdates") << QStringLiteral("https://maker.test/qp/download");
}

void TestErrorReport::helpMenuOpensTheMakersPages()
{
    QFETCH(QString, action);
    QFETCH(QString, address);
    TWindowFixture fixture;
    // The site comes from storage under Support\Site. The actions add their page and the program
    // version as a query, as the expected address shows.
    fixture.budget.module->Storage().WriteString(QStringLiteral("Support\\Site"),
                                                 QStringLiteral("https://maker.test/qp"));
    m_browser.opened.clear();
    auto* command = fixture.window->findChild<QAction*>(action);
    QVERIFY(command && command->isEnabled());
    command->trigger();
    QCOMPARE(m_browser.opened, QList<QUrl>({QUrl(address + QStringLiteral("?version=") + ProgramVersion())}));

    // The report window's own button opens the download page too.
    m_browser.opened.clear();
    // A report window that was never shown still opens the download page of its own settings'
    // site.
    TfmException window(TReportKind::Error, QString(), QString(), LocalSettings(QUrl("https://maker.test/qp")));
    QTest::mouseClick(Child<QPushButton>(&window, "btCheckUpdates"), Qt::LeftButton);
    QCOMPARE(m_browser.opened,
             QList<QUrl>({QUrl(QStringLiteral("https://maker.test/qp/download?version=") + ProgramVersion())}));
}

void TestErrorReport::withoutABrowserTheAddressIsShown()
{
    QFETCH(QString, action);
    QFETCH(QString, address);
    TWindowFixture fixture;
    fixture.budget.module->Storage().WriteString(QStringLiteral("Support\\Site"),
                                                 QStringLiteral("https://maker.test/qp"));
    // A handler without the slot it names: openUrl fails, as when no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "NoBrowser");
    // The expected address for the menu action's box, built the same way as in the catching test.
    const QString expected = address + QStringLiteral("?version=") + ProgramVersion();
    QStringList shown;
    QList<Qt::TextInteractionFlags> selectable;
    TPrompt::setUnscriptedHandler({}); // the real message box, to see its text
    const auto close = [&](QDialog* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown.append(label->text());
        selectable.append(label->textInteractionFlags());
        dialog->accept();
    };
    // Each failed openUrl logs a warning naming the missing slot, so one expected warning is
    // registered before each of the two attempts.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoBrowser")));
    WhenModal(close);
    // The menu action's failure shows its address in a message box, which close records and
    // accepts.
    fixture.window->findChild<QAction*>(action)->trigger();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoBrowser")));
    WhenModal(close);
    TfmException window(TReportKind::Error, QString(), QString(), LocalSettings(QUrl("https://maker.test/qp")));
    QTest::mouseClick(Child<QPushButton>(&window, "btCheckUpdates"), Qt::LeftButton);
    // Prompt scripting and the working handler are restored before the checks, so a failing check
    // cannot leave them changed for later tests.
    FailOnUnscriptedPrompts();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "Open");

    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.constFirst().contains(expected), qPrintable(shown.constFirst()));
    QVERIFY2(shown.constLast().contains(QStringLiteral("https://maker.test/qp/download?version=")),
             qPrintable(shown.constLast()));
    // Both boxes must let the address be selected with the mouse so it can be copied.
    for (const Qt::TextInteractionFlags flags : selectable)
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
}

void TestErrorReport::aboutShowsTheVersion()
{
    TWindowFixture fixture;
    // This site ends in a slash, and the about link appends only the version query to it.
    fixture.budget.module->Storage().WriteString(QStringLiteral("Support\\Site"),
                                                 QStringLiteral("https://maker.test/"));
    auto* about = fixture.window->findChild<QAction*>(QStringLiteral("mnAbout"));
    QVERIFY(about && about->isEnabled());
    QCOMPARE(about->text(), QStringLiteral("About Quillpurse"));
    m_browser.opened.clear();
    QString title;
    QString version;
    QString product;
    WhenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        version = Child<QLabel>(dialog, "laVersion")->text();
        product = Child<QLabel>(dialog, "laProductName")->text();
        auto* www = Child<QLabel>(dialog, "laSite");
        QCOMPARE(www->text(), QStringLiteral("https://maker.test/"));
        // Clicking the site label opens its address, which the catching handler records.
        QTest::mouseClick(www, Qt::LeftButton);
        dialog->accept();
    });
    about->trigger();
    QCOMPARE(title, QStringLiteral("About"));
    QCOMPARE(product, QStringLiteral("Quillpurse"));
    // QP_PROJECT_VERSION is joined to the literal at compile time, and both the version label and
    // the site link are held to it.
    QCOMPARE(version, QStringLiteral("Version " QP_PROJECT_VERSION));
    QCOMPARE(m_browser.opened, QList<QUrl>({QUrl(QStringLiteral("https://maker.test/?version=" QP_PROJECT_VERSION))}));
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
