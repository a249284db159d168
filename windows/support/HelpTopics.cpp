#include "HelpTopics.h"

#include <QHash>
#include <QTabWidget>
#include <QWidget>

namespace {

const QString ContentsTopic = QStringLiteral("index.html");

// Window and page object names, and the topic that tells about each.
const QHash<QString, QString>& WindowTopics()
{
    static const QHash<QString, QString> topics = {
        {QStringLiteral("tsTransactions"), QStringLiteral("transactions.html")},
        {QStringLiteral("tsAddTransaction"), QStringLiteral("transactions.html#quick-add")},
        {QStringLiteral("tsAddSchedule"), QStringLiteral("recurring.html")},
        {QStringLiteral("tsSchedule"), QStringLiteral("recurring.html")},
        {QStringLiteral("tsCategories"), QStringLiteral("categories.html")},
        {QStringLiteral("tsOverview"), QStringLiteral("overview.html")},
        {QStringLiteral("fmMain"), QStringLiteral("main-window.html")},
        {QStringLiteral("fmTransaction"), QStringLiteral("transaction-editor.html")},
        {QStringLiteral("fmCategory"), QStringLiteral("category-editor.html")},
        {QStringLiteral("fmBudgetFileManager"), QStringLiteral("budget-files.html")},
        {QStringLiteral("fmWelcome"), QStringLiteral("getting-started.html")},
        {QStringLiteral("fmDBPassword"), QStringLiteral("budget-files.html#password")},
        {QStringLiteral("fmException"), QStringLiteral("error-report.html")},
        {QStringLiteral("fmAbout"), QStringLiteral("error-report.html#about")},
        {QStringLiteral("fmHelp"), ContentsTopic},
    };
    return topics;
}

// The main window's pages by their place in its page control: the pages that
// have no object name of their own are still found.
const QStringList MainPageTopics = {QStringLiteral("transactions.html"), QStringLiteral("recurring.html"),
                                    QStringLiteral("categories.html"), QStringLiteral("overview.html")};

} // namespace

namespace HelpTopics {

const QList<THelpPage>& Pages()
{
    static const QList<THelpPage> pages = {
        {QStringLiteral("index.html"), QStringLiteral("Contents"), {QStringLiteral("contents")}},
        {QStringLiteral("getting-started.html"),
         QStringLiteral("Getting started"),
         {QStringLiteral("first start"), QStringLiteral("welcome"), QStringLiteral("new budget")}},
        {QStringLiteral("main-window.html"),
         QStringLiteral("The main window"),
         {QStringLiteral("main window"), QStringLiteral("side bar"), QStringLiteral("month"),
          QStringLiteral("calendar"), QStringLiteral("period")}},
        {QStringLiteral("transactions.html"),
         QStringLiteral("Transactions page"),
         {QStringLiteral("transactions"), QStringLiteral("quick add"), QStringLiteral("search"),
          QStringLiteral("running balance")}},
        {QStringLiteral("transaction-editor.html"),
         QStringLiteral("Transaction editor"),
         {QStringLiteral("expense"), QStringLiteral("income"), QStringLiteral("refund"), QStringLiteral("amount")}},
        {QStringLiteral("categories.html"),
         QStringLiteral("Categories page"),
         {QStringLiteral("categories"), QStringLiteral("totals"), QStringLiteral("year to date")}},
        {QStringLiteral("category-editor.html"),
         QStringLiteral("Category editor"),
         {QStringLiteral("category"), QStringLiteral("colours")}},
        {QStringLiteral("recurring.html"),
         QStringLiteral("Recurring transactions"),
         {QStringLiteral("recurring"), QStringLiteral("schedules"), QStringLiteral("approval"), QStringLiteral("due")}},
        {QStringLiteral("overview.html"),
         QStringLiteral("Overview charts"),
         {QStringLiteral("overview"), QStringLiteral("charts")}},
        {QStringLiteral("budget-files.html"),
         QStringLiteral("Budget files"),
         {QStringLiteral("budget files"), QStringLiteral("file manager"), QStringLiteral("default file"),
          QStringLiteral("password"), QStringLiteral("compact"), QStringLiteral("save as")}},
        {QStringLiteral("backups.html"),
         QStringLiteral("Backups and restore"),
         {QStringLiteral("backup"), QStringLiteral("restore")}},
        {QStringLiteral("importing.html"),
         QStringLiteral("Importing statements"),
         {QStringLiteral("import"), QStringLiteral("statements"), QStringLiteral("OFX"), QStringLiteral("QFX"),
          QStringLiteral("QBO")}},
        {QStringLiteral("shortcuts.html"),
         QStringLiteral("Keyboard shortcuts"),
         {QStringLiteral("keyboard"), QStringLiteral("shortcuts"), QStringLiteral("F1")}},
        {QStringLiteral("error-report.html"),
         QStringLiteral("Error reports, updates and About"),
         {QStringLiteral("error report"), QStringLiteral("suggestion"), QStringLiteral("updates"),
          QStringLiteral("about")}},
    };
    return pages;
}

QString ResourcePath(const QString& topic)
{
    return QStringLiteral(":/help/") + topic.section(QLatin1Char('#'), 0, 0);
}

QString TopicForName(const QString& objectName)
{
    return WindowTopics().value(objectName);
}

QStringList KnownNames()
{
    return WindowTopics().keys();
}

QString TopicFor(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->objectName() == QStringLiteral("fmMain")) {
            if (const auto* pages = at->findChild<const QTabWidget*>(QStringLiteral("pcMain"))) {
                const int page = pages->currentIndex();
                if (page >= 0 && page < MainPageTopics.size())
                    return MainPageTopics.at(page);
            }
        }
        const QString topic = TopicForName(at->objectName());
        if (!topic.isEmpty())
            return topic;
    }
    return ContentsTopic;
}

} // namespace HelpTopics
