// How the main window takes its size from what it shows: the side bar as
// wide as its content in the desktop's font, every page's tool bar and
// columns whole, the whole window within the screen.

#include "Amounts.h"
#include "DisplayFormat.h"
#include "FormPlacement.h"
#include "PageCommands.h"
#include "TCategoriesPage.h"
#include "TOverviewPage.h"
#include "TRecurringPage.h"
#include "TTransactionsPage.h"
#include "TfmMain.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The size the window was designed at; a larger font or more content asks for more.
constexpr QSize DesignedSize(742, 645);

/// The side bar in a scroll area that is always as wide as the bar and, while
/// it shows, its scroll bar: on a screen too low for the whole bar, the
/// window still fits and the bar scrolls, but it is never cut at the side.
class TSideBarArea : public QScrollArea
{
public:
    TSideBarArea(QWidget* bar, QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("paSideBarArea"));
        setFrameShape(QFrame::NoFrame);
        // The fields in the bar take the focus; the area around them is no stop of the Tab round.
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(bar);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        verticalScrollBar()->installEventFilter(this);
    }

    QSize sizeHint() const override { return {Width(), widget()->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {Width(), 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int Width() const
    {
        const int scrollBar = verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0;
        return widget()->sizeHint().width() + 2 * frameWidth() + scrollBar;
    }
};

} // namespace

QWidget* TfmMain::ScrollingSideBar(QWidget* bar)
{
    return new TSideBarArea(bar, this);
}

void TfmMain::ReserveAmountWidths(std::initializer_list<QLabel*> labels)
{
    // Totals add up many entries: room for ten times the largest one, with
    // its minus sign, keeps the side bar from jumping as they grow.
    const QString widest = DisplayFormat::FormatFloat(QStringLiteral(",0.00"), -10 * Amounts::MaxAmount);
    for (QLabel* label : labels) {
        const QString shown = label->text();
        label->setText(widest);
        label->setMinimumWidth(label->sizeHint().width());
        label->setText(shown);
    }
}

QSize TfmMain::ContentSize() const
{
    // A page needs its tool bars at full length and every column of its grids whole.
    const int pages = std::max({m_transactionsPage->ContentWidth(), m_recurringPage->ContentWidth(),
                                m_categoriesPage->ContentWidth(), PageCommands::ToolBarsWidth(*m_overviewPage)});
    // What the tab control draws around a page.
    const QWidget* current = pcMain->currentWidget();
    const int tabFrame = std::max(0, pcMain->sizeHint().width() - current->sizeHint().width());

    const QLayout* columns = centralWidget()->layout();
    const QMargins margins = columns->contentsMargins();
    const int width =
        margins.left() + m_sideBar->sizeHint().width() + columns->spacing() + pages + tabFrame + margins.right();
    const QSize content(width, std::max(DesignedSize.height(), sizeHint().height()));
    return content.expandedTo(DesignedSize).expandedTo(minimumSizeHint());
}

void TfmMain::PlaceByContent()
{
    FormPlacement::PlaceCentred(*this, ContentSize());
}
