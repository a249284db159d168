/*
 * Builds the help window: a contents list and a filtered index on tabs, beside a page browser, all
 * fed from HelpTopics. Each list item carries its topic under TopicRole, and clicking or
 * activating an item calls ShowTopic. ShowTopic loads the page from the resources and selects the
 * matching contents row. ShowContextHelp picks the window in front and its viewer, creating one
 * owned by that window when needed. THelpKey, an application-wide event filter, calls
 * ShowContextHelp on a plain F1 press.
 */
#include "THelpViewer.h"

#include "HelpTopics.h"
#include "ReportError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The topic is kept beside the shown text, so an index keyword or a page title can lead to a file
// with an anchor.
constexpr int TopicRole = Qt::UserRole;

// The item is created with the list as its parent, so the list owns it and clear() deletes it.
QListWidgetItem* TopicItem(const QString& text, const QString& topic, QListWidget* list)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(TopicRole, topic);
    return item;
}

} // namespace

THelpViewer::THelpViewer(QWidget* parent)
    : QDialog(parent), m_contents(new QListWidget(this)), m_indexFilter(new QLineEdit(this)),
      m_index(new QListWidget(this)), m_page(new QTextBrowser(this))
{
    // This name is listed in HelpTopics::Windows, so F1 inside the viewer gives the contents page.
    setObjectName(QStringLiteral("fmHelp"));
    setWindowTitle(tr("Quillpurse Help"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_contents->setObjectName(QStringLiteral("lvContents"));
    for (const THelpPage& page : HelpTopics::Pages())
        TopicItem(page.title, page.file, m_contents);
    m_indexFilter->setObjectName(QStringLiteral("edIndex"));
    m_indexFilter->setPlaceholderText(tr("Type a word to find"));
    m_index->setObjectName(QStringLiteral("lvIndex"));
    // An empty filter lists every keyword.
    FillIndex(QString());

    auto* indexPage = new QWidget(this);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_index);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(m_contents, tr("&Contents"));
    tabs->addTab(indexPage, tr("&Index"));

    m_page->setObjectName(QStringLiteral("brPage"));
    // Relative links inside a page resolve against the help resources.
    m_page->setSearchPaths({QStringLiteral(":/help")});
    // Links to other documents go to the desktop's handler instead of replacing the page.
    m_page->setOpenExternalLinks(true);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(820, 560);
    splitter->setSizes({220, 600});

    const auto open = [this](QListWidgetItem* item) {
        if (item)
            ShowTopic(item->data(TopicRole).toString());
    };
    // Both signals are connected: a single click opens a topic, and activation covers Enter and
    // the platform's activation gesture.
    connect(m_contents, &QListWidget::itemActivated, this, Guarded(this, open));
    connect(m_contents, &QListWidget::itemClicked, this, Guarded(this, open));
    connect(m_index, &QListWidget::itemActivated, this, Guarded(this, open));
    connect(m_index, &QListWidget::itemClicked, this, Guarded(this, open));
    connect(m_indexFilter, &QLineEdit::textChanged, this,
            Guarded(this, [this](const QString& text) { FillIndex(text); }));
    // Enter in the filter opens the first index line, which is the alphabetically first match; an
    // empty index does nothing.
    connect(m_indexFilter, &QLineEdit::returnPressed, this, Guarded(this, [this, open] {
                if (m_index->count() > 0)
                    open(m_index->item(0));
            }));
}

void THelpViewer::FillIndex(const QString& filter)
{
    m_index->clear();
    for (const THelpIndexEntry& entry : HelpTopics::FindInIndex(filter))
        TopicItem(entry.text, entry.topic, m_index);
}

void THelpViewer::ShowTopic(const QString& topic)
{
    // Everything after the first '#': "password.html#set" gives "set", and a plain file gives an
    // empty anchor.
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    // "qrc" plus ":/help/password.html" makes "qrc:/help/password.html", the URL form of the
    // resource path.
    QUrl address(QStringLiteral("qrc") + HelpTopics::ResourcePath(topic));
    if (!anchor.isEmpty())
        address.setFragment(anchor);
    m_page->setSource(address);
    // Read back from the browser, so the contents row follows the page actually shown, including
    // one opened from the index.
    const QString file = CurrentPage();
    // A file not in the contents leaves the selection as it was.
    for (int row = 0; row < m_contents->count(); ++row)
        if (m_contents->item(row)->data(TopicRole).toString() == file)
            m_contents->setCurrentRow(row);
}

QString THelpViewer::CurrentPage() const
{
    // The last part of the URL path: "/help/password.html" gives "password.html". The fragment is
    // not part of the path, so no anchor comes back.
    return m_page->source().path().section(QLatin1Char('/'), -1);
}

THelpViewer* THelpViewer::ShowContextHelp(QWidget* widget)
{
    // A running modal dialog takes precedence over the widget passed, since only that dialog takes
    // input.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = widget ? widget->window() : QApplication::activeWindow();
    // With no widget given, the focused one is used, else the window itself.
    if (!widget)
        widget = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    // While a modal window runs, it is what the user sees.
    if (widget && window && widget->window() != window)
        widget = window;
    // Help about the help window is its contents; its owner stays the window it was opened for.
    if (auto* viewer = qobject_cast<THelpViewer*>(window)) {
        viewer->ShowTopic(HelpTopics::TopicFor(viewer));
        return viewer;
    }
    const QString topic = HelpTopics::TopicFor(widget);
    // A viewer of its own for the window asked from: one over a modal dialog
    // must belong to that dialog to take input while the dialog runs.
    THelpViewer* viewer = window ? window->findChild<THelpViewer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!viewer) {
        // The chosen window becomes the parent; when no window is active it is null and the viewer
        // is a top-level window of its own.
        viewer = new THelpViewer(window);
        // Closing the viewer deletes it, so findChild above only finds a viewer that is still
        // open, and the next request after a close creates a fresh one.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    viewer->ShowTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

THelpKey::THelpKey(QObject* parent) : QObject(parent)
{
    // A filter on the application sees events for every object before they arrive, so F1 works in
    // any window, modal or not.
    qApp->installEventFilter(this);
}

THelpKey::~THelpKey()
{
    // One that belongs to the application goes once the application has gone.
    if (QCoreApplication::instance())
        qApp->removeEventFilter(this);
}

void THelpKey::Install()
{
    // Looks only among the application's direct children, which is where Install puts the filter;
    // a THelpKey made with another parent is not seen here.
    if (!qApp->findChild<THelpKey*>(QString(), Qt::FindDirectChildrenOnly))
        new THelpKey(qApp);
}

bool THelpKey::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses delivered to widgets are considered; other events and non-widget receivers
    // pass through.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be exactly none, so Shift+F1 and Ctrl+F1 are left to the widgets.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    RunReporting(widget->window(), [widget] { THelpViewer::ShowContextHelp(widget); });
    // The press is consumed, so the widget itself never sees this F1.
    return true;
}
