// The window that tells of a damaged budget file at start-up and offers the
// newest sound backup copy in its place.

#include "DamagedBudget.h"
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TPrompt.h"
#include "TRoundedShape.h"
#include "TWindowDialogs.h"
#include "TWindowFixture.h"
#include "TfmDamagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

class TestFmDamagedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        FailOnUnscriptedPrompts();
        QStandardPaths::setTestModeEnabled(true);
    }

    void restoreChosenAtStartUp()
    {
        TDamagedBudget fixture;
        Tdm& module = *fixture.budget.module;
        const TWindowDialogs windows(module);
        const QString copy = QDir::toNativeSeparators(fixture.copies.last());
        QString caption;
        QString problem;
        QString offered;
        WhenModal([&](QDialog* dialog) {
            caption = dialog->windowTitle();
            auto* window = qobject_cast<TfmDamagedFile*>(dialog);
            QVERIFY(window);
            problem = window->laProblem->text();
            offered = window->laCopy->text();
            window->btRestore->click();
        });
        TPrompt::Reset();
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok); // the copy is in place

        QVERIFY(module.DataModuleCreate());

        QCOMPARE(caption, QStringLiteral("Damaged budget file"));
        const QString path = QDir::toNativeSeparators(fixture.budget.fileName);
        QVERIFY2(problem.contains(path) && problem.contains(QStringLiteral("fails its integrity check")),
                 qPrintable(problem));
        QVERIFY2(offered.contains(copy) && offered.contains(QStringLiteral("6 transactions")) &&
                     offered.contains(QStringLiteral("_damaged_")),
                 qPrintable(offered));
        QCOMPARE(TPrompt::Shown().size(), 1);
        QVERIFY2(TPrompt::Shown().first().contains(QStringLiteral("was restored from the backup copy")),
                 qPrintable(TPrompt::Shown().first()));
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(), 6);
    }

    void declinedAtStartUpLeadsToTheFileManager()
    {
        TDamagedBudget fixture;
        Tdm& module = *fixture.budget.module;
        const TWindowDialogs windows(module);
        QString manager;
        WhenModal([&](QDialog* dialog) {
            auto* window = qobject_cast<TfmDamagedFile*>(dialog);
            QVERIFY(window);
            QObject::connect(dialog, &QDialog::finished, dialog, [&] {
                WhenModal([&](QDialog* next) {
                    manager = next->windowTitle();
                    next->reject();
                });
            });
            window->btCancel->click();
        });
        TPrompt::Reset();

        QVERIFY(module.DataModuleCreate());

        QCOMPARE(manager, QStringLiteral("Budget File Manager"));
        QVERIFY(!module.Connection().IsConnected());
        QCOMPARE(TPrompt::Shown().size(), 0);
        QCOMPARE(Digest(fixture.budget.fileName), fixture.damaged);
    }

    // A large file shows while it is checked: when the check then finds it
    // damaged (here in an index the first views do not read), the main
    // window closes it and offers a sound copy; nothing is written to it.
    void aLargeFileFoundDamagedAfterItShows()
    {
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        QVERIFY(CloseWithDamagedIndex(f.budget, f.food) > 1);
        const QByteArray damaged = Digest(f.budget.fileName);
        module.Connection().SetBackgroundCheckBytes(0);
        f.budget.dialogs.restoreDamagedFile = [](const TDamagedFileOffer&) { return false; };

        f.window->ReloadAfterDatabaseChange();

        QTRY_COMPARE(f.budget.dialogs.damagedFileOffers.size(), 1);
        const QString problem = f.budget.dialogs.damagedFileOffers.first().Problem;
        QVERIFY2(problem.contains(QStringLiteral("fails its integrity check")), qPrintable(problem));
        QVERIFY(!module.Connection().IsConnected());
        QCOMPARE(Digest(f.budget.fileName), damaged);
    }

    // A large file whose index of the totals is at odds with its rows shows
    // while it is checked: the balance waits ("…") for the check, which finds
    // the index at odds and rebuilds it; the side bar then shows the rows'
    // balance, never the index's, and the user is told.
    void aLargeFileWithItsIndexOfTheTotalsAtOdds()
    {
        TWindowFixture f;
        Tdm& module = *f.budget.module;
        const int bonus = f.budget.AddTransactionRow(QDate(2026, 1, 10), 2, 500, f.salary, QStringLiteral("bonus"));
        CloseWithSumsIndexAtOdds(f.budget, bonus, QStringLiteral("REINDEX tdate_sums"));
        module.Connection().SetBackgroundCheckBytes(0);
        f.budget.dialogs.expectMessage(
            QStringLiteral("the index of the totals lists 4 transactions, the file holds 5"));

        f.window->ReloadAfterDatabaseChange();

        const QString first = f.ui.ShapeRunningTotal->text();
        QVERIFY2(first == QStringLiteral("\u2026") || first == QStringLiteral("2,348.50"), qPrintable(first));
        QTRY_COMPARE(f.budget.dialogs.messages.size(), 1);
        QVERIFY2(f.budget.dialogs.messages.first().contains(QStringLiteral("was rebuilt")),
                 qPrintable(f.budget.dialogs.messages.first()));
        QCOMPARE(f.ui.ShapeRunningTotal->text(), QStringLiteral("2,348.50"));
        QCOMPARE(f.budget.dialogs.damagedFileOffers.size(), 0);
        QVERIFY(module.Connection().IsConnected());
    }
};

QTEST_MAIN(TestFmDamagedFile)
#include "tst_fmdamagedfile.moc"
