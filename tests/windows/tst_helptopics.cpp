// The help covers the program as it is: every window the source makes has a
// topic, and every command of the main window is named in some page.

#include "HelpTopics.h"
#include "TPrompt.h"
#include "TWindowFixture.h"
#include "TfmBackupSetup.h"
#include "TfmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

namespace {

/// A window the source makes: a class of its own, or one of Qt's made in place.
struct TSourceWindow {
    QString className;
    QString file;
    /// For a window made in place, the object name the source gives it.
    QString objectName;
};

QString ReadSource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The text of `path` and of the file beside it with the same base name (a header and its source).
QString SourceWithSibling(const QString& path)
{
    const QFileInfo info(path);
    const QString other = info.suffix() == QStringLiteral("h") ? QStringLiteral("cpp") : QStringLiteral("h");
    return ReadSource(path) +
           ReadSource(info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + other);
}

/// Every window class and every window made in place under windows/, read from the source as it stands.
QList<TSourceWindow> WindowsInSource()
{
    // Window classes of the program, and Qt's dialogs and message boxes used as they are.
    static const QRegularExpression windowClass(QStringLiteral(
        R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:QMainWindow|Q\w*Dialog|QMessageBox|QWizard)\b)"));
    static const QRegularExpression onStack(QStringLiteral(R"(\b(Q\w*Dialog|QMessageBox|QWizard)\s+(\w+)\s*[({;])"));
    static const QRegularExpression onHeap(
        QStringLiteral(R"(\b(\w+)\s*=\s*new\s+(Q\w*Dialog|QMessageBox|QWizard)\s*\()"));
    QList<TSourceWindow> windows;
    QDirIterator files(QStringLiteral(QP_SOURCE_DIR "/windows"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = ReadSource(path);
        for (auto match = windowClass.globalMatch(text); match.hasNext();)
            windows.append({match.next().captured(1), path, {}});
        const auto inPlace = [&](const QString& className, const QString& variable) {
            const QRegularExpression named(
                QStringLiteral(R"re(\b%1\s*(?:\.|->)\s*setObjectName\(QStringLiteral\("(\w+)"\)\))re")
                    .arg(QRegularExpression::escape(variable)));
            windows.append({className, path, named.match(text).captured(1)});
        };
        for (auto match = onStack.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            inPlace(found.captured(1), found.captured(2));
        }
        for (auto match = onHeap.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            inPlace(found.captured(2), found.captured(1));
        }
    }
    return windows;
}

const THelpWindow* RegisteredClass(const QString& className)
{
    for (const THelpWindow& window : HelpTopics::Windows())
        if (window.className == className)
            return &window;
    return nullptr;
}

/// Whether `topic` is a page that is shipped, and has the anchor the topic names.
bool TopicExists(const QString& topic)
{
    QFile page(HelpTopics::ResourcePath(topic));
    if (!page.open(QIODevice::ReadOnly))
        return false;
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    return anchor.isEmpty() || QString::fromUtf8(page.readAll()).contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

/// A command as a page names it: without its access key and the dots of a command that asks first.
QString CommandWords(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.trimmed();
    for (const QString& dots : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (text.endsWith(dots))
            text.chop(dots.size());
    return text.trimmed();
}

/// Every command of the main window as its menus, tool bars and buttons show it
/// now, with where it is; the user's own names (budget files, categories) left out.
QList<QPair<QString, QString>> MainWindowCommands(TfmMain& window)
{
    QStringList own;
    for (int i = 0; i < dm->FileRegistry().BudgetFiles.Count(); ++i)
        own.append(QStringLiteral("Open ") + dm->FileRegistry().BudgetFiles.Objects(i)->Alias);
    for (int i = 0; i < dm->Categories().AllCategories.Count(); ++i)
        own.append(dm->Categories().AllCategories.Objects(i)->name);

    QList<QPair<QString, QString>> commands;
    const auto add = [&](const QString& text, const QString& where) {
        const QString words = CommandWords(text);
        if (!words.isEmpty() && !own.contains(words))
            commands.append({words, where});
    };
    std::function<void(const QList<QAction*>&, const QString&)> addMenu = [&](const QList<QAction*>& actions,
                                                                              const QString& where) {
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            add(action->text(), where);
            if (action->menu())
                addMenu(action->menu()->actions(), where + QStringLiteral(" > ") + CommandWords(action->text()));
        }
    };
    addMenu(window.menuBar()->actions(), QStringLiteral("menu"));
    for (QToolBar* toolbar : window.findChildren<QToolBar*>()) {
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator())
                continue;
            if (qobject_cast<QWidgetAction*>(action)) {
                // A widget on the tool bar: a button (with its menu) is a command, a search box is not.
                auto* button = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(action));
                if (!button)
                    continue;
                add(button->text(), QStringLiteral("tool bar"));
                if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu())
                    addMenu(tool->menu()->actions(), QStringLiteral("tool bar > ") + CommandWords(button->text()));
                continue;
            }
            add(action->text(), QStringLiteral("tool bar"));
            if (action->menu())
                addMenu(action->menu()->actions(), QStringLiteral("tool bar > ") + CommandWords(action->text()));
        }
    }
    for (QPushButton* button : window.findChildren<QPushButton*>())
        add(button->text(), QStringLiteral("button"));
    return commands;
}

} // namespace

class TestHelpTopics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitWindowTests(); }
    void init() { TPrompt::Reset(); }

    void everyWindowOfTheSourceHasATopic();
    void everyRegisteredWindowIsInTheSource();
    void everyMainWindowCommandIsNamedInAPage();
    void aWindowIsKnownByItsClassAndAMessageByItsOwner();
};

void TestHelpTopics::everyWindowOfTheSourceHasATopic()
{
    const QList<TSourceWindow> windows = WindowsInSource();
    // The scan itself must see the windows it is there to find.
    QVERIFY(std::any_of(windows.cbegin(), windows.cend(),
                        [](const TSourceWindow& window) { return window.className == QStringLiteral("TfmMain"); }));
    for (const TSourceWindow& window : windows) {
        const QString where = window.className + QStringLiteral(" in ") + window.file;
        const THelpWindow* registered = RegisteredClass(window.className);
        QVERIFY2(registered, qPrintable(where + QStringLiteral(" has no help topic")));
        QVERIFY2(TopicExists(registered->topic), qPrintable(where + QStringLiteral(": no page ") + registered->topic));
        if (window.className.startsWith(QLatin1Char('Q'))) {
            // One of Qt's windows is known by the object name the source gives it.
            QVERIFY2(!window.objectName.isEmpty(), qPrintable(where + QStringLiteral(" is given no object name")));
            QVERIFY2(!HelpTopics::TopicForName(window.objectName).isEmpty(),
                     qPrintable(where + QStringLiteral(": no topic for ") + window.objectName));
        } else {
            // F1 finds a window by its object name first: the one the source gives it.
            QVERIFY2(SourceWithSibling(window.file)
                         .contains(QStringLiteral("setObjectName(QStringLiteral(\"%1\"))").arg(registered->objectName)),
                     qPrintable(where + QStringLiteral(" is not named ") + registered->objectName));
        }
    }
}

void TestHelpTopics::everyRegisteredWindowIsInTheSource()
{
    const QList<TSourceWindow> windows = WindowsInSource();
    QStringList objectNames;
    for (const THelpWindow& registered : HelpTopics::Windows()) {
        QVERIFY2(std::any_of(
                     windows.cbegin(), windows.cend(),
                     [&registered](const TSourceWindow& window) { return window.className == registered.className; }),
                 qPrintable(registered.className));
        QVERIFY2(!objectNames.contains(registered.objectName), qPrintable(registered.objectName));
        objectNames.append(registered.objectName);
    }
}

void TestHelpTopics::everyMainWindowCommandIsNamedInAPage()
{
    TWindowFixture fixture;
    QStringList pages;
    for (const THelpPage& page : HelpTopics::Pages())
        pages.append(HelpTopics::PageText(page.file));
    const QList<QPair<QString, QString>> commands = MainWindowCommands(*fixture.window);
    QVERIFY(!commands.isEmpty());
    QStringList missing;
    for (const auto& [command, where] : commands) {
        if (std::none_of(pages.cbegin(), pages.cend(),
                         [&command](const QString& text) { return text.contains(command, Qt::CaseInsensitive); }))
            missing.append(QStringLiteral("\"%1\" (%2)").arg(command, where));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Not named in the help: ") + missing.join(", ")));
}

void TestHelpTopics::aWindowIsKnownByItsClassAndAMessageByItsOwner()
{
    TfmBackupSetup settings;
    const QString topic = HelpTopics::TopicFor(&settings);
    QCOMPARE(topic, QStringLiteral("backups.html#settings"));
    // Without its object name it is still known by its class.
    settings.setObjectName(QString());
    QCOMPARE(HelpTopics::TopicFor(&settings), topic);
    // A message asked from it, and a message asked from nowhere.
    QMessageBox message(QMessageBox::Information, QStringLiteral("Quillpurse"), QStringLiteral("text"), QMessageBox::Ok,
                        &settings);
    QCOMPARE(HelpTopics::TopicFor(&message), topic);
    QMessageBox alone(QMessageBox::Information, QStringLiteral("Quillpurse"), QStringLiteral("text"));
    QCOMPARE(HelpTopics::TopicFor(&alone), QStringLiteral("index.html"));
}

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
