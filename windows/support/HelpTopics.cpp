/*
 * Maps the program's windows and main-window pages to help topics, and builds the help index from
 * a static table of pages and their keywords. A topic is a page file name under ":/help/",
 * optionally followed by "#anchor"; ResourcePath strips the anchor to reach the shipped file.
 * TopicFor walks from a widget up through its parents. For each one it asks TopicForName, which
 * looks in PageTopics first and then in Windows, for the object name and then the class chain, and
 * it lets the main window answer by its current tab. FindInIndex matches index words by word
 * prefix and, for longer queries, also searches the plain text of pages that no word matched.
 */
#include "HelpTopics.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QWidget>
#include <algorithm>

namespace {

// The fallback of TopicFor when nothing from the widget up to its window has a topic; it is also
// the help viewer's own topic in Windows.
const QString ContentsTopic = QStringLiteral("index.html");

// An index word or page title, marked for the translators where it is listed.
QString Word(const char* text)
{
    // The context "HelpTopics" here must match the one given to each QT_TRANSLATE_NOOP, which only
    // marks the text for extraction while the lookup happens in this call. Because Pages() keeps
    // its list in a static, the translation is taken once, at its first call, in whatever language
    // is loaded at that moment.
    return QCoreApplication::translate("HelpTopics", text);
}

// The pages of the main window, and the side bar's two sheets, by object name.
const QHash<QString, QString>& PageTopics()
{
    // Built once, on the first call. Keys are matched exactly and case-sensitively against object
    // names. A value may carry an anchor, as "transactions.html#quick-add", which ShowTopic passes
    // on as the URL fragment. TopicForName consults this hash before Windows, so a page name wins
    // over a window entry of the same name.
    static const QHash<QString, QString> topics = {
        {QStringLiteral("tsTransactions"), QStringLiteral("transactions.html")},
        {QStringLiteral("tsAddTransaction"), QStringLiteral("transactions.html#quick-add")},
        {QStringLiteral("tsAddSchedule"), QStringLiteral("recurring.html")},
        {QStringLiteral("tsSchedule"), QStringLiteral("recurring.html")},
        {QStringLiteral("tsCategories"), QStringLiteral("categories.html")},
        {QStringLiteral("tsOverview"), QStringLiteral("overview.html")},
    };
    return topics;
}

// The main window's pages by their place in its page control: the pages that
// have no object name of their own are still found.
const QStringList MainPageTopics = {QStringLiteral("transactions.html"), QStringLiteral("recurring.html"),
                                    QStringLiteral("categories.html"), QStringLiteral("overview.html")};

// The topic of the window `at` itself, by its object name, else by its class
// or a class it is made from; empty when it has none.
QString OwnTopic(const QWidget* at)
{
    // The object name is asked first, so a named widget gets its own topic even when its class
    // also has one.
    QString topic = HelpTopics::TopicForName(at->objectName());
    // Walks from the most derived class towards QObject and stops at the first class with a topic.
    // For example, an unnamed subclass of QPrintPreviewDialog is found by "QPrintPreviewDialog"
    // and gets "printing.html#preview". A null superClass() past QObject ends the loop.
    for (const QMetaObject* meta = at->metaObject(); topic.isEmpty() && meta; meta = meta->superClass())
        topic = HelpTopics::TopicForName(QString::fromLatin1(meta->className()));
    return topic;
}

// Whether a word of `keyword` (or the whole of it) begins with `text`.
bool WordBegins(const QString& keyword, const QString& text)
{
    // A match at the start of the whole keyword is found without splitting, which also covers text
    // that spans a gap, as "set cat" against "set category".
    if (keyword.startsWith(text, Qt::CaseInsensitive))
        return true;
    // Whitespace, slashes, parentheses and commas separate words; being static, the expression is
    // compiled once.
    static const QRegularExpression gap(QStringLiteral("[\\s/(),]+"));
    // SkipEmptyParts drops the empty piece a leading separator would leave, so "(no category)"
    // splits into "no" and "category".
    const QStringList words = keyword.split(gap, Qt::SkipEmptyParts);
    // E.g. "back" against "restore from backup": the whole keyword does not begin with it, but the
    // word "backup" does, so the result is true. FindInIndex never calls this with an empty text,
    // because its isEmpty test short-circuits first.
    return std::any_of(words.cbegin(), words.cend(),
                       [&text](const QString& word) { return word.startsWith(text, Qt::CaseInsensitive); });
}

} // namespace

namespace HelpTopics {

// Built once, on the first call, and kept in the order of the contents; the viewer's contents list
// and the index search both walk it in this order.
const QList<THelpPage>& Pages()
{
    // Each entry is {file, title, keywords}. The file becomes the topic of every index line made
    // from its keywords. The title appears in the contents list and on lines found by full-text
    // search.
    static const QList<THelpPage> pages = {
        {QStringLiteral("index.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Contents")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "contents"))}},
        {QStringLiteral("getting-started.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Getting started")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "first start")), Word(QT_TRANSLATE_NOOP("HelpTopics", "welcome")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "new budget")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "create a budget file")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "alias"))}},
        {QStringLiteral("main-window.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "The main window")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "main window")), Word(QT_TRANSLATE_NOOP("HelpTopics", "side bar")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "month")), Word(QT_TRANSLATE_NOOP("HelpTopics", "calendar")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "period")), Word(QT_TRANSLATE_NOOP("HelpTopics", "today")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "day")), Word(QT_TRANSLATE_NOOP("HelpTopics", "running total")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "expected totals")), Word(QT_TRANSLATE_NOOP("HelpTopics", "menus")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "grid color"))}},
        {QStringLiteral("transactions.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Transactions page")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "transactions")), Word(QT_TRANSLATE_NOOP("HelpTopics", "quick add")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "add transaction")), Word(QT_TRANSLATE_NOOP("HelpTopics", "search")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "sort")), Word(QT_TRANSLATE_NOOP("HelpTopics", "recur")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "delete transactions")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "day totals"))}},
        {QStringLiteral("transaction-editor.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Transaction editor")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "expense")), Word(QT_TRANSLATE_NOOP("HelpTopics", "income")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "refund")), Word(QT_TRANSLATE_NOOP("HelpTopics", "amount")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "notes")), Word(QT_TRANSLATE_NOOP("HelpTopics", "(no category)"))}},
        {QStringLiteral("categories.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Categories page")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "categories")), Word(QT_TRANSLATE_NOOP("HelpTopics", "totals")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "year to date")), Word(QT_TRANSLATE_NOOP("HelpTopics", "YTD")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "new category")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "delete a category")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "category chart"))}},
        {QStringLiteral("category-editor.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Category editor")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "category")), Word(QT_TRANSLATE_NOOP("HelpTopics", "colours")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "color")), Word(QT_TRANSLATE_NOOP("HelpTopics", "category name"))}},
        {QStringLiteral("merge-set-category.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Merge Into and Set Category")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "merge")), Word(QT_TRANSLATE_NOOP("HelpTopics", "merge into")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "set category")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "move transactions"))}},
        {QStringLiteral("recurring.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Recurring transactions")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "recurring")), Word(QT_TRANSLATE_NOOP("HelpTopics", "schedules")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "approval")), Word(QT_TRANSLATE_NOOP("HelpTopics", "due")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "skip")), Word(QT_TRANSLATE_NOOP("HelpTopics", "held schedules"))}},
        {QStringLiteral("schedule-editor.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Schedule editor")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "schedule editor")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "Save & Process")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "hold until confirmed")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "end date")), Word(QT_TRANSLATE_NOOP("HelpTopics", "schedule kinds")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "random"))}},
        {QStringLiteral("overview.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Overview charts")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "overview")), Word(QT_TRANSLATE_NOOP("HelpTopics", "charts")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "net income")), Word(QT_TRANSLATE_NOOP("HelpTopics", "twelve months"))}},
        {QStringLiteral("printing.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Printing and export")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "print")), Word(QT_TRANSLATE_NOOP("HelpTopics", "print preview")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "PDF")), Word(QT_TRANSLATE_NOOP("HelpTopics", "export PDF")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "CSV")), Word(QT_TRANSLATE_NOOP("HelpTopics", "export CSV")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "spreadsheet")), Word(QT_TRANSLATE_NOOP("HelpTopics", "formula")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "reports")), Word(QT_TRANSLATE_NOOP("HelpTopics", "paper"))}},
        {QStringLiteral("budget-files.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Budget files")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "budget files")), Word(QT_TRANSLATE_NOOP("HelpTopics", "file manager")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "default file")), Word(QT_TRANSLATE_NOOP("HelpTopics", "open current")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "compact")), Word(QT_TRANSLATE_NOOP("HelpTopics", "save as")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "progress"))}},
        {QStringLiteral("password.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Password")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "password")), Word(QT_TRANSLATE_NOOP("HelpTopics", "set password")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "remove the password")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "protected file"))}},
        {QStringLiteral("backups.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Backups and restore")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "backup")), Word(QT_TRANSLATE_NOOP("HelpTopics", "backup settings")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "backup copies")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "history copies")), Word(QT_TRANSLATE_NOOP("HelpTopics", "restore")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "restore from backup")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "damaged file")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "integrity check"))}},
        {QStringLiteral("importing.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Importing statements")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "import")), Word(QT_TRANSLATE_NOOP("HelpTopics", "statements")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "OFX")), Word(QT_TRANSLATE_NOOP("HelpTopics", "QFX")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "QBO")), Word(QT_TRANSLATE_NOOP("HelpTopics", "learn")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "bank statement"))}},
        {QStringLiteral("import-patterns.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Import patterns")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "patterns")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "learned categories")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "notes containing"))}},
        {QStringLiteral("duplicates.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Possible duplicates and already imported lines")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "duplicate")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "possible duplicates")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "already imported")), Word(QT_TRANSLATE_NOOP("HelpTopics", "bank id")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "card payment"))}},
        {QStringLiteral("shortcuts.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Keyboard shortcuts")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "keyboard")), Word(QT_TRANSLATE_NOOP("HelpTopics", "shortcuts")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "F1")), Word(QT_TRANSLATE_NOOP("HelpTopics", "keys"))}},
        {QStringLiteral("error-report.html"),
         Word(QT_TRANSLATE_NOOP("HelpTopics", "Error reports, updates and About")),
         {Word(QT_TRANSLATE_NOOP("HelpTopics", "error report")), Word(QT_TRANSLATE_NOOP("HelpTopics", "suggestion")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "bug")), Word(QT_TRANSLATE_NOOP("HelpTopics", "updates")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "about")), Word(QT_TRANSLATE_NOOP("HelpTopics", "online help")),
          Word(QT_TRANSLATE_NOOP("HelpTopics", "documentation"))}},
    };
    return pages;
}

// Built once, on the first call. TopicForName scans it in order and returns the first row whose
// object name or class name equals the name, so when two rows share a name the earlier one wins.
const QList<THelpWindow>& Windows()
{
    // Each row is {className, objectName, topic}, in the order of THelpWindow's fields; KnownNames
    // takes only the second column.
    static const QList<THelpWindow> windows = {
        {QStringLiteral("TfmMain"), QStringLiteral("fmMain"), QStringLiteral("main-window.html")},
        {QStringLiteral("TfmTransaction"), QStringLiteral("fmTransaction"), QStringLiteral("transaction-editor.html")},
        {QStringLiteral("TfmTransactionView"), QStringLiteral("fmTransactionView"),
         QStringLiteral("categories.html#transaction-view")},
        {QStringLiteral("TfmCategory"), QStringLiteral("fmCategory"), QStringLiteral("category-editor.html")},
        {QStringLiteral("TfmSchedule"), QStringLiteral("fmSchedule"), QStringLiteral("schedule-editor.html")},
        {QStringLiteral("TfmApproveTransactions"), QStringLiteral("fmApproveTransactions"),
         QStringLiteral("recurring.html#approval")},
        {QStringLiteral("TfmImportTransactions"), QStringLiteral("fmImportTransactions"),
         QStringLiteral("importing.html")},
        {QStringLiteral("TfmImportPatterns"), QStringLiteral("fmImportPatterns"),
         QStringLiteral("import-patterns.html")},
        {QStringLiteral("QPrintPreviewDialog"), QStringLiteral("fmPrintPreview"),
         QStringLiteral("printing.html#preview")},
        {QStringLiteral("TfmBudgetFileManager"), QStringLiteral("fmBudgetFileManager"),
         QStringLiteral("budget-files.html")},
        {QStringLiteral("TfmWelcome"), QStringLiteral("fmWelcome"), QStringLiteral("getting-started.html#welcome")},
        {QStringLiteral("TfmDBPassword"), QStringLiteral("fmDBPassword"), QStringLiteral("password.html#prompt")},
        {QStringLiteral("TfmSetDBPassword"), QStringLiteral("fmSetDBPassword"), QStringLiteral("password.html#set")},
        {QStringLiteral("TfmBackupSetup"), QStringLiteral("fmBackupSetup"), QStringLiteral("backups.html#settings")},
        {QStringLiteral("TfmRestoreBackup"), QStringLiteral("fmRestoreBackup"), QStringLiteral("backups.html#restore")},
        {QStringLiteral("TfmDamagedFile"), QStringLiteral("fmDamagedFile"), QStringLiteral("backups.html#damaged")},
        {QStringLiteral("TProgressFrame"), QStringLiteral("fmProgress"), QStringLiteral("budget-files.html#progress")},
        {QStringLiteral("TfmException"), QStringLiteral("fmException"), QStringLiteral("error-report.html")},
        {QStringLiteral("TfmAbout"), QStringLiteral("fmAbout"), QStringLiteral("error-report.html#about")},
        {QStringLiteral("THelpViewer"), QStringLiteral("fmHelp"), ContentsTopic},
    };
    return windows;
}

QString ResourcePath(const QString& topic)
{
    // Drops everything from the first '#'; e.g. "recurring.html#approval" gives
    // ":/help/recurring.html". A topic without '#' is kept whole.
    return QStringLiteral(":/help/") + topic.section(QLatin1Char('#'), 0, 0);
}

QString PageText(const QString& file)
{
    QFile page(ResourcePath(file));
    // A resource that cannot be opened gives an empty text, which contains no search word, so such
    // a page is simply never found by full-text search.
    if (!page.open(QIODevice::ReadOnly))
        return {};
    // The bytes are read as UTF-8 and stripped of markup, so tag names and attributes never match
    // a search; only the visible text does.
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(page.readAll())).toPlainText();
}

QString TopicForName(const QString& name)
{
    // Widgets have an empty object name unless one is given, so they get no topic by name here,
    // and OwnTopic goes on to their classes.
    if (name.isEmpty())
        return {};
    // value() gives an empty string for a missing key, which the test below takes as not found.
    const QString page = PageTopics().value(name);
    if (!page.isEmpty())
        return page;
    for (const THelpWindow& window : Windows()) {
        // Either column matches, so both "fmAbout" and "TfmAbout" give "error-report.html#about".
        if (window.objectName == name || window.className == name)
            return window.topic;
    }
    return {};
}

QStringList KnownNames()
{
    // The page names come in QHash's arbitrary order, followed by the window object names in table
    // order; class names are not included.
    QStringList names = PageTopics().keys();
    for (const THelpWindow& window : Windows())
        names.append(window.objectName);
    return names;
}

QString TopicFor(const QWidget* widget)
{
    // Walks from the widget through parentWidget() to its top-level window, and the first one with
    // a topic wins. So a widget inside a named main-window page gets that page's topic before the
    // main window is reached. A null widget skips the loop and gives the contents.
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        // The main window answers by its current tab, because tab pages without an object name
        // would otherwise get the whole window's topic.
        if (at->objectName() == QStringLiteral("fmMain")) {
            // findChild searches recursively. Without a QTabWidget named "pcMain", the main window
            // falls back to its own topic through OwnTopic.
            if (const auto* pages = at->findChild<const QTabWidget*>(QStringLiteral("pcMain"))) {
                const int page = pages->currentIndex();
                // Tab 2, for example, gives "categories.html". Index -1 (no tabs) and any tab past
                // the fourth fall through to OwnTopic, which gives "main-window.html" for fmMain.
                if (page >= 0 && page < MainPageTopics.size())
                    return MainPageTopics.at(page);
            }
        }
        const QString topic = OwnTopic(at);
        if (!topic.isEmpty())
            return topic;
    }
    return ContentsTopic;
}

QList<THelpIndexEntry> FindInIndex(const QString& text)
{
    // Surrounding spaces are ignored, so a text of only spaces behaves like an empty one and lists
    // every keyword.
    const QString wanted = text.trimmed();
    QList<THelpIndexEntry> entries;
    // Holds the files already reached by a keyword, so the full-text pass adds no further line for
    // them. A file may be appended once per matching keyword, but only membership is tested.
    QStringList found;
    for (const THelpPage& page : Pages()) {
        for (const QString& keyword : page.keywords) {
            if (wanted.isEmpty() || WordBegins(keyword, wanted)) {
                // A page with several matching keywords gets one line per keyword, each showing
                // the keyword rather than the page title.
                entries.append({keyword, page.file});
                found.append(page.file);
            }
        }
    }
    // A word that is no index word is still found in the pages that use it.
    if (wanted.size() >= 3) {
        // Each call re-reads and converts every page not yet found, so this cost comes with every
        // call made with three or more letters.
        for (const THelpPage& page : Pages()) {
            // A plain case-insensitive substring test, not word-based: "port" finds pages whose
            // text holds "report" or "import". Lines found here show the page title.
            if (!found.contains(page.file) && PageText(page.file).contains(wanted, Qt::CaseInsensitive))
                entries.append({page.title, page.file});
        }
    }
    // Keywords and titles are sorted together, ignoring case. std::sort is not stable, so lines
    // with equal text may come in either order.
    std::sort(entries.begin(), entries.end(), [](const THelpIndexEntry& a, const THelpIndexEntry& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

} // namespace HelpTopics
