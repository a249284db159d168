#include "HelpTopics.h"
#include "ModalDriver.h"
#include "THelpViewer.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TfmException.h"
#include "TfmMain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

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
    return window->findChildren<THelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestHelpViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTests(); }
    void init() { TPrompt::Reset(); }

    void everyPageIsShippedAndItsLinksResolve();
    void everyWindowHasAPage_data();
    void everyWindowHasAPage();
    void f1OpensThePageOfTheMainWindowsPage_data();
    void f1OpensThePageOfTheMainWindowsPage();
    void f1InAModalWindowOpensItsPage();
    void contentsAndIndexOpenPages();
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
        QVERIFY2(text.contains(QStringLiteral("<title>") + page.title + QStringLiteral("</title>")) ||
                     page.file == QStringLiteral("index.html"),
                 qPrintable(page.file));
        QVERIFY2(!page.keywords.isEmpty(), qPrintable(page.file));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            const QString file = target.section(QLatin1Char('#'), 0, 0);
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
        QVERIFY2(files.contains(topic.section(QLatin1Char('#'), 0, 0)), qPrintable(name));
        const QString anchorName = topic.section(QLatin1Char('#'), 1);
        if (!anchorName.isEmpty())
            QVERIFY2(PageText(topic.section(QLatin1Char('#'), 0, 0)).contains("name=\"" + anchorName + "\""),
                     qPrintable(topic));
    }
    // The contents, and the subjects the documentation covers.
    const QString contents = PageText(QStringLiteral("index.html"));
    for (const char* subject : {"getting-started.html", "budget-files.html", "backups.html", "importing.html",
                                "recurring.html", "shortcuts.html"})
        QVERIFY2(contents.contains(QStringLiteral("href=\"%1\"").arg(QLatin1String(subject))), subject);
}

void TestHelpViewer::everyWindowHasAPage_data()
{
    QTest::addColumn<QString>("window");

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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(Viewers(window).size(), 1);
    THelpViewer* viewer = Viewers(window).constFirst();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentPage(), expected);
    QVERIFY(!viewer->findChild<QTextBrowser*>()->toPlainText().isEmpty());

    // Asked again, the same viewer follows what the window shows.
    viewer->close();
    QTRY_VERIFY(Viewers(window).isEmpty());
    pages->setCurrentIndex((page + 1) % 4);
    pages->setFocus();
    window->findChild<QAction*>(QStringLiteral("Documentation1"))->trigger();
    QCOMPARE(Viewers(window).size(), 1);
    QVERIFY(Viewers(window).constFirst()->CurrentPage() != expected);
}

void TestHelpViewer::f1InAModalWindowOpensItsPage()
{
    TWindowFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QString page;
    WhenModal([&](QDialog* dialog) {
        QTest::keyClick(dialog->findChild<QPlainTextEdit*>(QStringLiteral("edNotes")), Qt::Key_F1);
        // The viewer belongs to the modal window, so it takes input while that runs.
        const QList<THelpViewer*> viewers = Viewers(dialog);
        if (viewers.size() == 1 && viewers.constFirst()->isVisible())
            page = viewers.constFirst()->CurrentPage();
        dialog->reject();
    });
    fixture.window->findChild<QAction*>(QStringLiteral("SubmitBugReport1"))->trigger();
    QCOMPARE(page, QStringLiteral("error-report.html"));
    QVERIFY(Viewers(fixture.window.get()).isEmpty());
}

void TestHelpViewer::contentsAndIndexOpenPages()
{
    THelpViewer viewer;
    viewer.show();
    viewer.ShowTopic(QStringLiteral("index.html"));
    auto* contents = viewer.findChild<QListWidget*>(QStringLiteral("lvContents"));
    QCOMPARE(contents->count(), HelpTopics::Pages().size());
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(contents->item(contents->count() - 1)).center());
    QCOMPARE(viewer.CurrentPage(), HelpTopics::Pages().constLast().file);

    auto* filter = viewer.findChild<QLineEdit*>(QStringLiteral("edIndex"));
    auto* index = viewer.findChild<QListWidget*>(QStringLiteral("lvIndex"));
    QTest::keyClicks(filter, QStringLiteral("back"));
    QCOMPARE(index->count(), 1);
    QCOMPARE(index->item(0)->text(), QStringLiteral("backup"));
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(viewer.CurrentPage(), QStringLiteral("backups.html"));
    filter->clear();
    QVERIFY(index->count() > HelpTopics::Pages().size());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
