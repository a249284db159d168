// Damaged settings files at start-up: the data module chooses and opens the
// default budget, then the main window comes up with the placement and
// layouts the file holds. Each row runs in a child process with a time limit
// and must end without a crash or a hang, tell the user of what could not be
// read (naming the settings file), and leave the file's bytes as they were
// until the program itself saves. Values the program can put right by the
// description's own defaults (a placement that fits no screen, a missing
// section) are put right without a word, as a screen unplugged would make
// them; the registry of budget files is never lost.

#include "BadFiles.h"
#include "PromptChecks.h"
#include "ReportError.h"
#include "RowInChild.h"
#include "TBudgetFixture.h"
#include "TIniStorage.h"
#include "TfmMain.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Placeholder("$HOME_FILE");

QByteArray Registry()
{
    return "[DM]\nDB=$HOME_FILE\n\n[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=$HOME_FILE\nAlias=Home\n";
}

// What would have opened the error report window, which the program installs
// at start-up: a damaged setting is never a fault of the program.
QStringList& ErrorReports()
{
    static QStringList reports;
    return reports;
}

QByteArray BinaryGarbage()
{
    QByteArray bytes = RandomBytes(20000);
    bytes[100] = '\0'; // never mistaken for text
    bytes[101] = '\xff';
    return bytes;
}

} // namespace

class TestBadSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        FailOnUnscriptedPrompts();
        QStandardPaths::setTestModeEnabled(true);
        SetErrorReportHandler([](QWidget*, const QString& text) { ErrorReports().append(text); });
    }

    void startingWithDamagedSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");  // $HOME_FILE stands for the budget file
        QTest::addColumn<QString>("moduleReason"); // told by the data module; empty: nothing
        QTest::addColumn<QString>("windowReason"); // told by the main window; empty: nothing
        QTest::addColumn<bool>("opens");           // the budget opens and the main window comes up

        QTest::newRow("binary garbage") << BinaryGarbage() << "holds bytes that are not text"
                                        << "" << false;
        QTest::newRow("binary garbage after the registry")
            << Registry() + "\n" + BinaryGarbage() << "holds bytes that are not text"
            << "" << true;
        QTest::newRow("a line of 16 MiB")
            << Registry() + "\n[fmMain]\nNormPos=" + QByteArray(16 * 1024 * 1024, '7') + "\n"
            << "characters long, longer than any setting"
            << "" << true;
        QTest::newRow("registry count not a number")
            << QByteArray(Registry()).replace("Count=1", "Count=several") << "DBFiles\\Count"
            << "" << true;
        QTest::newRow("registry count negative")
            << QByteArray(Registry()).replace("Count=1", "Count=-7") << "DBFiles\\Count"
            << "" << true;
        QTest::newRow("show state not a number") << Registry() + "\n[fmMain]\nShowCmd=maximised\n"
                                                 << ""
                                                 << "fmMain\\ShowCmd" << true;
        QTest::newRow("chart width not a number") << Registry() + "\n[fmMain]\nChart1_Width=wide\n"
                                                  << ""
                                                  << "fmMain\\Chart1_Width" << true;
        QTest::newRow("panel height not a number") << Registry() + "\n[fmMain]\npaCategoriesBottom_Height=1.5\n"
                                                   << ""
                                                   << "fmMain\\paCategoriesBottom_Height" << true;
        QTest::newRow("two sizes not numbers, the rest restored")
            << Registry() + "\n[fmMain]\nChart1_Width=wide\npaCategoriesBottom_Height=high\n"
                            "[grTransactions_sort]\nItem0=Dname\nCount=1\n"
            << ""
            << "fmMain\\Chart1_Width \"wide\", fmMain\\paCategoriesBottom_Height \"high\"" << true;
        QTest::newRow("pixels per inch not a number")
            << Registry() + "\n[fmMain]\nPixelsPerInch=ninety-six\nNormPos=10,10,700,500\n"
            << ""
            << "" << true;
        QTest::newRow("numbers too large for an integer")
            << Registry() + "\n[fmMain]\nShowCmd=99999999999999999999\nPixelsPerInch=99999999999999999999\n"
                            "Chart1_Width=99999999999999999999\npaCategoriesBottom_Height=99999999999999999999\n"
            << ""
            << "" << true;
        QTest::newRow("sort counts not numbers or too large")
            << Registry() + "\n[grTransactions_sort]\nItem0=Dtdate\nCount=one\n\n[grSchedule_sort]\nItem0=Aname\n"
                            "Count=99999999999999999999\n\n[grCategories_sort]\nCount=-1\n"
            << ""
            << "" << true;
        QTest::newRow("column layout not numbers or too large")
            << Registry() + "\n[fmMain\\TfmMaingrTransactions]\ngrTransactions.tdate=first,wide\n"
                            "grTransactions.notes=99999999999999999999,99999999999999999999\n"
            << ""
            << "" << true;
        QTest::newRow("negative window size")
            << Registry() + "\n[fmMain]\nPixelsPerInch=96\nNormPos=100,100,-400,-300\nShowCmd=-5\n"
            << ""
            << "" << true;
        QTest::newRow("huge window size")
            << Registry() + "\n[fmMain]\nPixelsPerInch=96\nNormPos=-2147483648,-2147483648,2147483647,2147483647\n"
                            "ShowCmd=2147483647\n"
            << ""
            << "" << true;
        QTest::newRow("huge and negative panel sizes")
            << Registry() + "\n[fmMain]\nChart1_Width=2147483647\npaCategoriesBottom_Height=-2147483648\n"
            << ""
            << "" << true;
        QTest::newRow("huge and negative column widths")
            << Registry() + "\n[fmMain\\TfmMaingrTransactions]\ngrTransactions.tdate=2147483647,2147483647\n"
                            "grTransactions.notes=-2147483648,-2147483648\n"
            << ""
            << "" << true;
        QTest::newRow("registry entry's section missing")
            << QByteArray("[DM]\nDB=$HOME_FILE\n\n[DBFiles]\nCount=2\n\n[BudgetFile\\1]\nFileName=$HOME_FILE\n"
                          "Alias=Home\n")
            << ""
            << "" << true;
        QTest::newRow("registry section missing")
            << QByteArray("[DM]\nDB=$HOME_FILE\n\n[BudgetFile\\0]\nFileName=$HOME_FILE\nAlias=Home\n")
            << "DBFiles\\Count"
            << "" << true;
    }

    void startingWithDamagedSettings()
    {
        if (RunRowInChild())
            return;
        QFETCH(QByteArray, settings);
        QFETCH(QString, moduleReason);
        QFETCH(QString, windowReason);
        QFETCH(bool, opens);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(QStringLiteral("home.qpdt"));
        MakeBudget(home, 50);
        const QString settingsFile = dir.filePath(QStringLiteral("quillpurse.ini"));
        WriteAll(settingsFile, settings.replace(Placeholder, home.toUtf8()));
        const QByteArray before = Digest(settingsFile);
        const QByteArray budgetBefore = Digest(home);

        TScriptedDialogs dialogs;
        if (!moduleReason.isEmpty())
            dialogs.expectMessage(moduleReason);
        Tdm module(settingsFile);
        dm = &module;
        dialogs.RegisterWith(module);
        QCOMPARE(module.DataModuleCreate(), opens);
        QCOMPARE(module.Connection().IsConnected(), opens);
        QCOMPARE(dialogs.messages.size(), moduleReason.isEmpty() ? 0 : 1);
        if (!moduleReason.isEmpty())
            QVERIFY2(dialogs.messages.first().contains(QDir::toNativeSeparators(settingsFile)),
                     qPrintable(dialogs.messages.first()));

        if (opens) {
            TPrompt::Reset();
            if (!windowReason.isEmpty())
                TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
            auto window = std::make_unique<TfmMain>();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY2(ErrorReports().isEmpty(), qPrintable(ErrorReports().join(u'\n')));
            QCOMPARE(TPrompt::Shown().size(), windowReason.isEmpty() ? 0 : 1);
            if (!windowReason.isEmpty())
                QVERIFY2(TPrompt::Shown().first().contains(windowReason) &&
                             TPrompt::Shown().first().contains(QDir::toNativeSeparators(settingsFile)),
                         qPrintable(TPrompt::Shown().first()));
            // The window is on a screen and of a size it can be used at.
            const QRect available = window->screen()->availableGeometry();
            QVERIFY2(window->width() > 100 && window->height() > 100 && window->width() <= available.width() &&
                         window->height() <= available.height() && available.intersects(window->geometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(window->x())
                                    .arg(window->y())
                                    .arg(window->width())
                                    .arg(window->height())));
            // Nothing was written before the program saves its state.
            QCOMPARE(Digest(settingsFile), before);
            window->close();
            window.reset();
        } else {
            QCOMPARE(Digest(settingsFile), before);
        }
        module.DataModuleDestroy();
        dm = nullptr;
        QCOMPARE(Digest(home), budgetBefore);
        // Whatever the program saved, the budget file is still listed.
        if (opens) {
            const TIniStorage saved(settingsFile);
            bool listed = false;
            for (int i = 0; i < 3; ++i)
                listed = listed || saved.ReadString(QStringLiteral("BudgetFile\\%1\\FileName").arg(i), {}) == home;
            QVERIFY(listed);
        }
    }
};

QTEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
