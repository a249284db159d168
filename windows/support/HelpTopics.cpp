#include "HelpTopics.h"

#include <QCoreApplication>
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
        {QStringLiteral("index.html"),
         QCoreApplication::translate("HelpTopics", "Contents"),
         {QStringLiteral("contents")}},
        {QStringLiteral("getting-started.html"),
         QCoreApplication::translate("HelpTopics", "Getting started"),
         {QCoreApplication::translate("HelpTopics", "first start"), QStringLiteral("welcome"),
          QCoreApplication::translate("HelpTopics", "new budget")}},
        {QStringLiteral("main-window.html"),
         QCoreApplication::translate("HelpTopics", "The main window"),
         {QCoreApplication::translate("HelpTopics", "main window"),
          QCoreApplication::translate("HelpTopics", "side bar"), QStringLiteral("month"), QStringLiteral("calendar"),
          QStringLiteral("period")}},
        {QStringLiteral("transactions.html"),
         QCoreApplication::translate("HelpTopics", "Transactions page"),
         {QStringLiteral("transactions"), QCoreApplication::translate("HelpTopics", "quick add"),
          QStringLiteral("search"), QCoreApplication::translate("HelpTopics", "running balance")}},
        {QStringLiteral("transaction-editor.html"),
         QCoreApplication::translate("HelpTopics", "Transaction editor"),
         {QStringLiteral("expense"), QStringLiteral("income"), QStringLiteral("refund"), QStringLiteral("amount")}},
        {QStringLiteral("categories.html"),
         QCoreApplication::translate("HelpTopics", "Categories page"),
         {QStringLiteral("categories"), QStringLiteral("totals"),
          QCoreApplication::translate("HelpTopics", "year to date")}},
        {QStringLiteral("category-editor.html"),
         QCoreApplication::translate("HelpTopics", "Category editor"),
         {QStringLiteral("category"), QStringLiteral("colours")}},
        {QStringLiteral("recurring.html"),
         QCoreApplication::translate("HelpTopics", "Recurring transactions"),
         {QStringLiteral("recurring"), QStringLiteral("schedules"), QStringLiteral("approval"), QStringLiteral("due")}},
        {QStringLiteral("overview.html"),
         QCoreApplication::translate("HelpTopics", "Overview charts"),
         {QStringLiteral("overview"), QStringLiteral("charts")}},
        {QStringLiteral("budget-files.html"),
         QCoreApplication::translate("HelpTopics", "Budget files"),
         {QCoreApplication::translate("HelpTopics", "budget files"),
          QCoreApplication::translate("HelpTopics", "file manager"),
          QCoreApplication::translate("HelpTopics", "default file"), QStringLiteral("password"),
          QStringLiteral("compact"), QCoreApplication::translate("HelpTopics", "save as")}},
        {QStringLiteral("backups.html"),
         QCoreApplication::translate("HelpTopics", "Backups and restore"),
         {QStringLiteral("backup"), QStringLiteral("restore")}},
        {QStringLiteral("importing.html"),
         QCoreApplication::translate("HelpTopics", "Importing statements"),
         {QStringLiteral("import"), QStringLiteral("statements"), QStringLiteral("OFX"), QStringLiteral("QFX"),
          QStringLiteral("QBO")}},
        {QStringLiteral("shortcuts.html"),
         QCoreApplication::translate("HelpTopics", "Keyboard shortcuts"),
         {QStringLiteral("keyboard"), QStringLiteral("shortcuts"), QStringLiteral("F1")}},
        {QStringLiteral("error-report.html"),
         QCoreApplication::translate("HelpTopics", "Error reports, updates and About"),
         {QCoreApplication::translate("HelpTopics", "error report"), QStringLiteral("suggestion"),
          QStringLiteral("updates"), QStringLiteral("about")}},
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
