// Changes another program (a database shell, a second copy of this one)
// stored in the open file: the views show them on the user's next action, or
// when the window or the program becomes active again.

#include "Tdm.h"
#include "TfmMain.h"

#include <QApplication>
#include <QWindow>

void TfmMain::WatchOutsideChanges()
{
    const auto lookLater = [this] {
        // Once the activation has run its course, and not under a dialog
        // that works on what the views show.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!QApplication::activeModalWidget())
                    RunAction([this] { CatchUpWithOutsideChanges(); });
            },
            Qt::QueuedConnection);
    };
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, lookLater](QWindow* window) {
        if (window && window == windowHandle())
            lookLater();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [lookLater](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            lookLater();
    });
}

void TfmMain::CatchUpWithOutsideChanges()
{
    if (!dm->Connection().ChangedElsewhere())
        return;
    // Categories may have come or gone with the rows.
    dm->Categories().LoadCategories();
    RefreshCategoryCombo(nullptr, 0);
    MarkStale(StaleAll, true);
}
