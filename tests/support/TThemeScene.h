#pragma once

#include "StoredValues.h"
#include "TCategoryCombo.h"
#include "TDataGrid.h"
#include "TWindowFixture.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

/// The main window on a small budget that shows every colour the program
/// paints itself: categories in their colours, a row of the side bar's
/// category on yellow, a held schedule waiting in magenta, amounts due in the
/// month in yellow and green, an ended schedule in grey, the alternate rows.
struct TThemeScene {
    TWindowFixture f;

    TThemeScene()
    {
        // The schedules come after the first activation, so that nothing is offered for approval.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QCoreApplication::processEvents();
        SetColors(f.food, QStringLiteral("$04CCCCFF"), QStringLiteral("$04000099"));
        SetColors(f.salary, QStringLiteral("$0499FF99"), QStringLiteral("clWindowText"));
        AddSchedule(1, QDate(2026, 3, 10), QDate(), 1, 25, f.food, 1, QStringLiteral("held gym"));
        AddSchedule(4, QDate(2026, 3, 25), QDate(), 1, 600, f.food, 0, QStringLiteral("rent"));
        AddSchedule(4, QDate(2026, 3, 28), QDate(), 2, 2000, f.salary, 0, QStringLiteral("pay"));
        AddSchedule(4, QDate(2025, 12, 1), QDate(2025, 12, 31), 1, 15, f.food, 0, QStringLiteral("ended"));
        f.budget.module->Categories().LoadCategories();
        f.window->RefreshCategoryCombo(nullptr, 0);
        f.ui.cbCategory->setCurrentIndex(f.ui.cbCategory->findText(QStringLiteral("Food")));
        f.window->MarkStale(TfmMain::StaleAll, true, true);
    }

    void SetColors(int catid, const QString& backcolor, const QString& color)
    {
        f.budget.module->Connection().dbConnection.Execute(
            QStringLiteral("UPDATE categories SET backcolor=:back, color=:color WHERE catid=:catid"),
            {{QStringLiteral("back"), backcolor}, {QStringLiteral("color"), color}, {QStringLiteral("catid"), catid}});
    }

    void AddSchedule(int stype, const QDate& tnext, const QDate& tend, int typeId, double amount, int catid, int hold,
                     const QString& notes)
    {
        f.budget.AddScheduleRow(stype, tnext, tend, typeId, amount, catid, hold, notes);
    }

    /// Shows page index of the main window, its views brought up to date.
    void ShowPage(int index)
    {
        f.ui.pcMain->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
};
