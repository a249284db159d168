/*
 * Checks the shipped help pages and the viewer that shows them: each page under the :/help/
 * resources must exist, carry its title and keywords, and link only to pages and anchors that
 * exist, and pressing F1 in each kind of window must open the topic registered for it. The helpers
 * in the anonymous namespace read a page's text, find the viewers parented directly to a window,
 * and read back the topic shown. Modal windows are driven by handing WhenModal or WhenModalNamed a
 * callback before the command that opens the window is triggered, because the trigger does not
 * return until the modal loop ends.
 */
#include "HelpTopics.h"
#include "ModalDriver.h"
#include "THelpViewer.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TfmDBPassword.h"
#include "TfmDamagedFile.h"
#include "TfmException.h"
#include "TfmMain.h"
#include "TfmWelcome.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>

namespace {

// Gives an empty string when the page is not in the resources, and the tests treat an empty text
// as a page that is not shipped.
QString PageText(const QString& file)
{
    QFile page(QStringLiteral(":/help/") + file);
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.readAll());
}

// The viewers open over `window`.
QList<THelpViewer*> Viewers(QWidget* window)
{
    // Only direct children count, so a viewer is expected to be parented to the window it opens
    // over; one parented deeper would not be seen here.
    return window->findChildren<THelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
}

// The topic the one viewer open over `window` shows, with its anchor; empty when none shows.
QString ShownTopic(QWidget* window)
{
    const QList<THelpViewer*> viewers = Viewers(window);
    // Anything but exactly one visible viewer gives an empty topic, so a stray second viewer fails
    // the comparison instead of picking one of them.
    if (viewers.size() != 1 || !viewers.constFirst()->isVisible())
        return {};
    // The anchor comes from the fragment of the browser's source URL. For example, CurrentPage
    // "backups.html" with fragment "settings" gives "backups.html#settings", and an empty fragment
    // leaves the bare page name.
    const QString anchor = viewers.constFirst()->findChild<QTextBrowser*>()->source().fragment();
    return viewers.constFirst()->CurrentPage() + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor);
}

// Presses F1 where the user types in the modal window `dialog`, notes the
// topic that opens over it, and closes the window.
void PressF1AndClose(QDialog* dialog, QString& topic)
{
    // The key goes where the user would be typing, which is the focused field; the dialog itself
    // receives it only when nothing in it has focus.
    QWidget* typing = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(typing, Qt::Key_F1);
    // The topic is read before reject, while the dialog and the viewer over it are still open.
    topic = ShownTopic(dialog);
    dialog->reject();
}

} // namespace

class TestHelpViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    // Runs before each test function, so every test starts with TPrompt reset;
    // f1InAWindowOfTheMainWindowOpensItsTopic sets the next file name for its own rows.
    void init() { TPrompt::Reset(); }

    void everyPageIsShippedAndItsLinksResolve();
    void everyWindowHasAPage_data();
    void everyWindowHasAPage();
    void f1OpensThePageOfTheMainWindowsPage_data();
    void f1OpensThePageOfTheMainWindowsPage();
    void f1InAModalWindowOpensItsPage();
    void f1InAWindowOfTheMainWindowOpensItsTopic_data();
    void f1InAWindowOfTheMainWindowOpensItsTopic();
    void f1BeforeTheMainWindowExists_data();
    void f1BeforeTheMainWindowExists();
    void contentsAndIndexOpenPages();
    void indexFindsTheCommandsByTheirWords_data();
    void indexFindsTheCommandsByTheirWords();
};

void TestHelpViewer::everyPageIsShippedAndItsLinksResolve()
{
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    static const QRegularExpression anchor(QStringLiteral("name=\"([^\"]+)\""));
    QStringList files;
    for (const THelpPage& page : HelpTopics::Pages())
        files.append(page.file);
    for (const THelpPage& page : HelpTopics::Pages()) {
        const QString text = PageText(page.file);
        QVERIFY2(!text.isEmpty(), qPrintable(page.file));
        // index.html is the one page exempt from carrying its registered title in a title tag.
        QVERIFY2(text.contains(QStringLiteral("<title>") + page.title + QStringLiteral("</title>")) ||
                     page.file == QStringLiteral("index.html"),
                 qPrintable(page.file));
        // Every page needs keywords, since they feed the viewer's index list.
        QVERIFY2(!page.keywords.isEmpty(), qPrintable(page.file));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            // Section 0 of "backups.html#settings" is "backups.html" and section 1 is "settings";
            // a target without '#' is all file and gives an empty name, so only the file is
            // checked.
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            // Only registered page files pass, so a link to anything outside the page list fails
            // here.
            QVERIFY2(files.contains(file), qPrintable(page.file + QStringLiteral(" links to ") + target));
            const QString name = target.section(QLatin1Char('#'), 1);
            if (!name.isEmpty())
                QVERIFY2(PageText(file).contains(QStringLiteral("name=\"") + name + QLatin1Char('"')),
                         qPrintable(page.file + QStringLiteral(" links to ") + target));
        }
    }
    // Every topic a window names is a page, with its anchor where it has one.
    for (const QString& name : HelpTopics::KnownNames()) {
        const QString topic = HelpTopics::TopicForName(name);
        // A topic is checked the same way as a link: its file part must be a registered page and
        // its anchor must be a name in that page.
        QVERIFY2(files.contains(topic.section(QLatin1Char('#'), 0, 0)), qPrintable(name));
        const QString anchorName = topic.section(QLatin1Char('#'), 1);
        if (!anchorName.isEmpty())
            QVERIFY2(PageText(topic.section(QLatin1Char('#'), 0, 0)).contains("name=\"" + anchorName + "\""),
                     qPrintable(topic));
    }
    // The contents lead to every page.
    const QString contents = PageText(QStringLiteral("index.html"));
    // Each page file must appear as an href in the contents page.
    for (const THelpPage& page : HelpTopics::Pages())
        QVERIFY2(contents.contains(QStringLiteral("href=\"%1\"").arg(page.file)), qPrintable(page.file));
}

void TestHelpViewer::everyWindowHasAPage_data()
{
    QTest::addColumn<QString>("window");

    // Each row is the object name a window is given, which TopicForName looks up.
    for (const char* window : {"fmMain", "fmTransaction", "fmCategory", "fmBudgetFileManager", "fmWelcome",
                               "fmDBPassword", "fmException", "fmAbout", "fmHelp"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestHelpViewer::everyWindowHasAPage()
{
    QFETCH(QString, window);
    const QString topic = HelpTopics::TopicForName(window);
    QVERIFY(!topic.isEmpty());
    QVERIFY(!PageText(topic.section(QLatin1Char('#'), 0, 0)).isEmpty());
    // A window asked about finds its page from any of its fields.
    QWidget shown;
    shown.setObjectName(window);
    QLineEdit field(&shown);
    QCOMPARE(HelpTopics::TopicFor(&field), topic);
}

void TestHelpViewer::f1OpensThePageOfTheMainWindowsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");

    // The row numbers are tab indexes of pcMain in tab order.
    QTest::newRow("Transactions") << 0 << "transactions.html";
    QTest::newRow("Recurring") << 1 << "recurring.html";
    QTest::newRow("Categories") << 2 << "categories.html";
    QTest::newRow("Overview") << 3 << "overview.html";
}

void TestHelpViewer::f1OpensThePageOfTheMainWindowsPage()
{
    QFETCH(int, page);
    QFETCH(QString, expected);
    TWindowFixture fixture;
    TfmMain* window = fixture.window.get();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    pages->setCurrentIndex(page);
    pages->setFocus();
    // The key goes to whatever has focus, which after setFocus is the tab widget itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(Viewers(window).size(), 1);
    THelpViewer* viewer = Viewers(window).constFirst();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentPage(), expected);
    QVERIFY(!viewer->findChild<QTextBrowser*>()->toPlainText().isEmpty());

    // Asked again, the same viewer follows what the window shows.
    viewer->close();
    // Polls while events run, since a closed viewer may not leave the window's children at once.
    QTRY_VERIFY(Viewers(window).isEmpty());
    // Moves to the next tab, wrapping 3 to 0, so every row asks from a different page than before.
    pages->setCurrentIndex((page + 1) % 4);
    pages->setFocus();
    // The documentation command is used instead of F1 and must open a viewer showing the new page,
    // not the one just closed.
    window->findChild<QAction*>(QStringLiteral("mnDocumentation"))->trigger();
    QCOMPARE(Viewers(window).size(), 1);
    QVERIFY(Viewers(window).constFirst()->CurrentPage() != expected);
}

void TestHelpViewer::f1InAModalWindowOpensItsPage()
{
    TWindowFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QString page;
    // Registered before the trigger, because triggering mnSubmitBugReport runs the modal window
    // and only returns after this callback has rejected it.
    WhenModal([&](QDialog* dialog) {
        QTest::keyClick(dialog->findChild<QPlainTextEdit*>(QStringLiteral("edNotes")), Qt::Key_F1);
        // The viewer belongs to the modal window, so it takes input while that runs.
        const QList<THelpViewer*> viewers = Viewers(dialog);
        if (viewers.size() == 1 && viewers.constFirst()->isVisible())
            page = viewers.constFirst()->CurrentPage();
        dialog->reject();
    });
    fixture.window->findChild<QAction*>(QStringLiteral("mnSubmitBugReport"))->trigger();
    QCOMPARE(page, QStringLiteral("error-report.html"));
    // No viewer remains over the main window, since the one opened went to the modal window.
    QVERIFY(Viewers(fixture.window.get()).isEmpty());
}

void TestHelpViewer::contentsAndIndexOpenPages()
{
    THelpViewer viewer;
    viewer.show();
    viewer.ShowTopic(QStringLiteral("index.html"));
    auto* contents = viewer.findChild<QListWidget*>(QStringLiteral("lvContents"));
    // The contents list holds one row per registered page, in the order of Pages().
    QCOMPARE(contents->count(), HelpTopics::Pages().size());
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(contents->item(contents->count() - 1)).center());
    QCOMPARE(viewer.CurrentPage(), HelpTopics::Pages().constLast().file);

    auto* filter = viewer.findChild<QLineEdit*>(QStringLiteral("edIndex"));
    auto* index = viewer.findChild<QListWidget*>(QStringLiteral("lvIndex"));
    // Typing "back" filters the index; the first remaining row must be the keyword "backup".
    QTest::keyClicks(filter, QStringLiteral("back"));
    QVERIFY(index->count() > 0);
    QCOMPARE(index->item(0)->text(), QStringLiteral("backup"));
    // Index words with a word beginning so, and pages that use it.
    static const QRegularExpression word(QStringLiteral("(^|[\\s/(),])back"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (int row = 0; row < index->count(); ++row) {
        const QString page = index->item(row)->data(Qt::UserRole).toString();
        QVERIFY2(word.match(index->item(row)->text()).hasMatch() ||
                     HelpTopics::PageText(page).contains(QStringLiteral("back"), Qt::CaseInsensitive),
                 qPrintable(index->item(row)->text()));
    }
    // Return opens the page of the first row, which is "backup", so backups.html is expected.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(viewer.CurrentPage(), QStringLiteral("backups.html"));
    filter->clear();
    // With the filter cleared every keyword row is back, and there are more of them than pages.
    QVERIFY(index->count() > HelpTopics::Pages().size());
}

void TestHelpViewer::f1InAWindowOfTheMainWindowOpensItsTopic_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("expected");

    // The import window once opened the Transactions page's help: it belongs to the main window.
    QTest::newRow("import") << "sbImportTransactions"
                            << "fmImportTransactions"
                            << "importing.html";
    QTest::newRow("patterns") << "sbImportTransactions"
                              << "fmImportPatterns"
                              << "import-patterns.html";
    QTest::newRow("print preview") << "sbPrintTransactions"
                                   << "fmPrintPreview"
                                   << "printing.html#preview";
    QTest::newRow("schedule editor") << "sbAddNewSchedule"
                                     << "fmSchedule"
                                     << "schedule-editor.html";
    QTest::newRow("backup settings") << "mnBackupSettings"
                                     << "fmBackupSetup"
                                     << "backups.html#settings";
    QTest::newRow("set password") << "mnSetPassword"
                                  << "fmSetDBPassword"
                                  << "password.html#set";
}

void TestHelpViewer::f1InAWindowOfTheMainWindowOpensItsTopic()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, expected);
    TWindowFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    // The import window asks for its statement at once: none is chosen.
    if (command == QStringLiteral("sbImportTransactions"))
        TPrompt::setNextFileName(std::nullopt);
    QString topic;
    // The patterns window opens only from within the import window, so its handler is registered
    // inside the import handler before btPatterns is clicked; the import window is rejected once
    // the patterns window has closed.
    if (window == QStringLiteral("fmImportPatterns")) {
        WhenModalNamed(QStringLiteral("fmImportTransactions"), [&](QDialog* import) {
            WhenModalNamed(window, [&](QDialog* patterns) { PressF1AndClose(patterns, topic); });
            import->findChild<QPushButton*>(QStringLiteral("btPatterns"))->click();
            import->reject();
        });
    } else {
        WhenModalNamed(window, [&](QDialog* dialog) { PressF1AndClose(dialog, topic); });
    }
    // Runs the modal windows and their callbacks; topic is filled in by the time it returns.
    fixture.window->findChild<QAction*>(command)->trigger();
    QCOMPARE(topic, expected);
}

void TestHelpViewer::f1BeforeTheMainWindowExists_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("expected");

    QTest::newRow("welcome") << "fmWelcome"
                             << "getting-started.html#welcome";
    QTest::newRow("password prompt") << "fmDBPassword"
                                     << "password.html#prompt";
    QTest::newRow("damaged file") << "fmDamagedFile"
                                  << "backups.html#damaged";
}

void TestHelpViewer::f1BeforeTheMainWindowExists()
{
    QFETCH(QString, window);
    QFETCH(QString, expected);
    // Only a budget is set up here; the check below confirms that no TfmMain exists among the
    // top-level widgets.
    TBudgetFixture budget;
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](const QWidget* widget) { return qobject_cast<const TfmMain*>(widget) != nullptr; }));
    // A start has no key watcher but the one it installs before it asks for a file.
    delete qApp->findChild<THelpKey*>(QString(), Qt::FindDirectChildrenOnly);
    // Any watcher already under qApp is deleted first, so the freshly installed one is the only
    // one to answer F1.
    THelpKey::Install();
    QString topic;
    // Registered first, because each of the calls below runs its window modally and returns only
    // after PressF1AndClose has rejected it.
    WhenModalNamed(window, [&](QDialog* dialog) { PressF1AndClose(dialog, topic); });
    if (window == QStringLiteral("fmWelcome")) {
        TBudgetFile file;
        QString backup;
        TfmWelcome::ShowWelcomeDialog(*budget.module, file, backup, TWelcomeMode::FirstRun);
    } else if (window == QStringLiteral("fmDBPassword")) {
        QString password;
        TfmDBPassword::Execute(nullptr, {budget.fileName, false}, password);
    } else {
        TDamagedFileOffer offer;
        offer.FileName = budget.fileName;
        offer.Problem = QStringLiteral("The file is damaged.");
        // The copy and kept names are built from the budget's file name: for a file "b" they are
        // "b.copy" and "b_damaged".
        offer.Copy.FileName = budget.fileName + QStringLiteral(".copy");
        offer.KeptName = budget.fileName + QStringLiteral("_damaged");
        TfmDamagedFile::Execute(offer, nullptr);
    }
    QCOMPARE(topic, expected);
}

void TestHelpViewer::indexFindsTheCommandsByTheirWords_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("page");

    QTest::newRow("print") << "print"
                           << "printing.html";
    QTest::newRow("pdf") << "pdf"
                         << "printing.html";
    QTest::newRow("csv") << "csv"
                         << "printing.html";
    QTest::newRow("merge") << "merge"
                           << "merge-set-category.html";
    QTest::newRow("set category") << "set category"
                                  << "merge-set-category.html";
    QTest::newRow("patterns") << "patterns"
                              << "import-patterns.html";
    QTest::newRow("duplicate") << "duplicate"
                               << "duplicates.html";
    QTest::newRow("restore") << "restore"
                             << "backups.html";
    QTest::newRow("password") << "password"
                              << "password.html";
    // A word that is no index word is found in the pages that use it.
    QTest::newRow("in a page") << "apostrophe"
                               << "printing.html";
}

void TestHelpViewer::indexFindsTheCommandsByTheirWords()
{
    QFETCH(QString, words);
    QFETCH(QString, page);
    THelpViewer viewer;
    viewer.show();
    auto* filter = viewer.findChild<QLineEdit*>(QStringLiteral("edIndex"));
    auto* index = viewer.findChild<QListWidget*>(QStringLiteral("lvIndex"));
    QTest::keyClicks(filter, words);
    QListWidgetItem* found = nullptr;
    // Takes the first row whose page matches once any anchor is dropped, so a row stored as
    // "printing.html#preview" counts for printing.html.
    for (int row = 0; row < index->count() && !found; ++row)
        if (index->item(row)->data(Qt::UserRole).toString().section(QLatin1Char('#'), 0, 0) == page)
            found = index->item(row);
    QVERIFY2(found, qPrintable(words));
    // Clicking the row opens its page; CurrentPage gives the page without an anchor, which is what
    // the row was matched on.
    QTest::mouseClick(index->viewport(), Qt::LeftButton, {}, index->visualItemRect(found).center());
    QCOMPARE(viewer.CurrentPage(), page);
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
