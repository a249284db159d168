// A budget file that is damaged when it is opened: it is not opened, and the
// newest backup copy of it that opens with its password and passes the
// integrity check is offered in its place. Restoring keeps the damaged file
// beside the copy; declining leaves everything as it was.

#include "DamagedBudget.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

class TestDamagedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theNewestSoundCopyIsOffered_data()
    {
        QTest::addColumn<QList<int>>("damagedCopies"); // by age, 0 the oldest
        QTest::addColumn<QList<int>>("goneCopies");
        QTest::addColumn<int>("offered"); // -1: none
        QTest::addColumn<int>("transactions");
        QTest::newRow("the newest is sound") << QList<int>{} << QList<int>{} << 2 << 6;
        QTest::newRow("the newest is damaged") << QList<int>{2} << QList<int>{} << 1 << 3;
        QTest::newRow("the newest two are damaged") << QList<int>{2, 1} << QList<int>{} << 0 << 1;
        QTest::newRow("the newest has gone") << QList<int>{} << QList<int>{2} << 1 << 3;
        QTest::newRow("every copy is damaged") << QList<int>{0, 1, 2} << QList<int>{} << -1 << 0;
        QTest::newRow("no copy is left") << QList<int>{} << QList<int>{0, 1, 2} << -1 << 0;
    }

    void theNewestSoundCopyIsOffered()
    {
        QFETCH(QList<int>, damagedCopies);
        QFETCH(QList<int>, goneCopies);
        QFETCH(int, offered);
        QFETCH(int, transactions);
        TDamagedBudget fixture;
        Tdm& module = *fixture.budget.module;
        TScriptedDialogs& dialogs = fixture.budget.dialogs;
        for (const int copy : damagedCopies)
            DamagePages(fixture.copies.at(copy));
        for (const int copy : goneCopies)
            QVERIFY(QFile::remove(fixture.copies.at(copy)));
        const QStringList files = FileNames(fixture.budget.dir.path());
        QList<QByteArray> copyDigests;
        for (const QString& copy : fixture.copies)
            copyDigests.append(Digest(copy));
        dialogs.restoreDamagedFile = [](const TDamagedFileOffer&) { return false; };
        // With copies that all fail, the user is told so; with none, only why
        // the file itself was not opened.
        if (offered < 0)
            dialogs.expectMessage(goneCopies.isEmpty() ? QStringLiteral("None of its 3 backup copies")
                                                       : QStringLiteral("fails its integrity check"));

        QVERIFY(module.DataModuleCreate());

        QVERIFY(!module.Connection().IsConnected());
        QCOMPARE(dialogs.damagedFileOffers.size(), offered < 0 ? 0 : 1);
        if (offered >= 0) {
            const TDamagedFileOffer& offer = dialogs.damagedFileOffers.first();
            QCOMPARE(offer.FileName, fixture.budget.fileName);
            QVERIFY2(offer.Problem.contains(QStringLiteral("fails its integrity check")) &&
                         offer.Problem.contains(fixture.budget.fileName),
                     qPrintable(offer.Problem));
            QCOMPARE(offer.Copy.FileName, fixture.copies.at(offered));
            QCOMPARE(offer.Copy.Transactions, transactions);
            QCOMPARE(offer.Copy.Check, TBackupCopy::TCheck::Passed);
            QCOMPARE(QFileInfo(offer.KeptName).absolutePath(), fixture.budget.dir.path());
            QVERIFY(!QFileInfo::exists(offer.KeptName));
        } else {
            QVERIFY(dialogs.errors.first().contains(fixture.budget.fileName));
        }
        // Declined, or nothing to offer: the start goes on to the file
        // manager, and nothing is written or made anywhere.
        QCOMPARE(dialogs.fileManagerSelections.size(), 1);
        QCOMPARE(Digest(fixture.budget.fileName), fixture.damaged);
        QCOMPARE(FileNames(fixture.budget.dir.path()), files);
        for (int copy = 0; copy < fixture.copies.size(); ++copy) {
            if (!goneCopies.contains(copy))
                QCOMPARE(Digest(fixture.copies.at(copy)), copyDigests.at(copy));
        }
    }

    void restoringPutsTheCopyInPlaceAndKeepsTheDamagedFile()
    {
        TDamagedBudget fixture;
        Tdm& module = *fixture.budget.module;
        TScriptedDialogs& dialogs = fixture.budget.dialogs;
        // A copy kept from other users' eyes stays so in the file's place.
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(fixture.copies.last(), ownerOnly));
        const QByteArray copyDigest = Digest(fixture.copies.last());
        QString keptName;
        dialogs.restoreDamagedFile = [&keptName](const TDamagedFileOffer& offer) {
            keptName = offer.KeptName;
            return true;
        };
        dialogs.expectMessage(QStringLiteral("was restored from the backup copy"));

        QVERIFY(module.DataModuleCreate());

        // The copy is open in the file's place, with what it holds.
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(module.Connection().CurrentFileName(), fixture.budget.fileName);
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(), 6);
        QCOMPARE(dialogs.fileManagerSelections.size(), 0);
        QCOMPARE(QFile::permissions(fixture.budget.fileName) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 ownerOnly);
        QVERIFY2(dialogs.messages.first().contains(keptName) &&
                     dialogs.messages.first().contains(fixture.copies.last()),
                 qPrintable(dialogs.messages.first()));
        // The damaged file is kept, byte for byte, under a name that says so;
        // the copies are all there and unchanged.
        QVERIFY(QFileInfo(keptName).fileName().startsWith(QStringLiteral("budget_damaged_")));
        QCOMPARE(Digest(keptName), fixture.damaged);
        QCOMPARE(Digest(fixture.copies.last()), copyDigest);
        for (const QString& copy : fixture.copies)
            QVERIFY(QFileInfo::exists(copy));
        // Nothing half made is left beside it.
        QStringList expected = fixture.copies;
        expected << fixture.budget.fileName << keptName
                 << fixture.budget.dir.filePath(QStringLiteral("quillpurse.ini"));
        for (QString& name : expected)
            name = QFileInfo(name).fileName();
        expected.sort();
        QCOMPARE(FileNames(fixture.budget.dir.path()), expected);
        // The restored file opens again as any sound budget does.
        module.Connection().CloseDatabase();
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
    }

    // A large file shows while it is checked; damage the check finds then
    // (here in an index the first views do not read) refuses every change,
    // is reported, and leads to the same offer as damage found before.
    void aLargeFileFoundDamagedWhileItShowsIsNeverWritten()
    {
        TBudgetFixture budget;
        Tdm& module = *budget.module;
        const int food = budget.AddCategoryRow(QStringLiteral("Food"), 1);
        QVERIFY(CloseWithDamagedIndex(budget, food) > 1);
        const QByteArray damaged = Digest(budget.fileName);

        module.Connection().SetBackgroundCheckBytes(0);
        QSignalSpy found(&module.Connection(), &TBudgetConnection::DamageFound);
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());

        TTransaction record;
        record.date = QDate(2026, 2, 1);
        record.typeId = TransactionType::Expense;
        record.catid = food;
        record.SetAmount(5);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                module.Transactions().AddTransaction(record);
                QFAIL("A change was written to a damaged file.");
            } catch (const TDbError& refused) {
                QVERIFY2(refused.Message().contains(QStringLiteral("fails its integrity check")),
                         qPrintable(refused.Message()));
            }
        }
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(Digest(budget.fileName), damaged);

        budget.dialogs.restoreDamagedFile = [](const TDamagedFileOffer&) { return false; };
        QVERIFY(!module.Connection().ReplaceDamagedFile(found.first().first().toString()));
        QCOMPARE(budget.dialogs.damagedFileOffers.size(), 1);
        QVERIFY(!module.Connection().IsConnected());
        QCOMPARE(Digest(budget.fileName), damaged);
    }

    // An index of the totals at odds with the rows, its structure whole,
    // passes the quick check. It is found when the file opens (a large file's
    // on the check's thread), rebuilt from the rows, and the user is told;
    // no balance or total is ever read from it.
    void anIndexAtOddsWithItsRowsIsRebuilt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("background");
        const QString lacking = QStringLiteral("REINDEX tdate_sums");
        const QString stale = QStringLiteral("UPDATE transactions SET outflow = outflow + 5000000 WHERE tid = 6");
        const QString gone = QStringLiteral("DELETE FROM transactions WHERE tid = 6");
        for (const bool background : {false, true}) {
            const char* when = background ? ", found while it shows" : "";
            QTest::addRow("a row missing from the index%s", when)
                << lacking << QStringLiteral("the index of the totals lists 9 transactions, the file holds 10")
                << background;
            QTest::addRow("an entry with the row's old amount%s", when)
                << stale << QStringLiteral("holds other dates, categories or amounts than the transactions")
                << background;
            QTest::addRow("an entry of a row that has gone%s", when)
                << gone << QStringLiteral("the index of the totals lists 10 transactions, the file holds 9")
                << background;
        }
    }

    void anIndexAtOddsWithItsRowsIsRebuilt()
    {
        QFETCH(QString, change);
        QFETCH(QString, found);
        QFETCH(bool, background);
        TBudgetFixture budget;
        Tdm& module = *budget.module;
        const int food = budget.AddCategoryRow(QStringLiteral("Food"), 1);
        const int salary = budget.AddCategoryRow(QStringLiteral("Salary"), 2);
        for (int row = 1; row <= 10; ++row) {
            const bool income = row % 4 == 0;
            QCOMPARE(budget.AddTransactionRow(QDate(2026, 1, row * 2), income ? 2 : 1, 100.0 * row + 0.2,
                                              income ? salary : food),
                     row);
        }
        CloseWithSumsIndexAtOdds(budget, 6, change);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(IntegrityCheck(budget.fileName).contains(QStringLiteral("index tdate_sums")),
                 qPrintable(IntegrityCheck(budget.fileName)));
        const auto plainSum = [&](const QString& sql) {
            TDbConnection db;
            db.Open(budget.fileName, {});
            TDbStatement sum = db.Prepare(sql);
            return sum.Next() ? sum.Double(0) : -1;
        };
        const double balance = plainSum(QStringLiteral("SELECT total(inflow-outflow) FROM transactions NOT INDEXED"));
        const double foodSpent =
            plainSum(QStringLiteral("SELECT total(outflow) FROM transactions NOT INDEXED WHERE catid = %1").arg(food));
        const qint64 rows = qint64(plainSum(QStringLiteral("SELECT count(*) FROM transactions NOT INDEXED")));

        if (background)
            module.Connection().SetBackgroundCheckBytes(0);
        budget.dialogs.expectMessage(found);
        module.Connection().OpenBudgetDatabase();
        QVERIFY(module.Connection().IsConnected());
        // While the file is checked the balance is not known; once it is, it
        // is the rows' balance.
        const std::optional<double> shown = module.Sums().BalanceBeforeIfKnown(QDate(2026, 3, 1));
        QVERIFY(!shown || *shown == balance);
        QCOMPARE(module.Sums().BalanceBefore(QDate(2026, 3, 1)), balance);
        QCOMPARE(module.Sums().CategorySums(QDate(2026, 1, 1), QDate(2027, 1, 1))[food].outflow, foodSpent);

        QTRY_COMPARE(budget.dialogs.messages.size(), 1);
        const QString message = budget.dialogs.messages.first();
        QVERIFY2(message.contains(QDir::toNativeSeparators(budget.fileName)) &&
                     message.contains(QStringLiteral("was rebuilt from the transactions")),
                 qPrintable(message));
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toLongLong(),
                 rows);
        QCOMPARE(IntegrityCheck(budget.fileName), QStringLiteral("ok"));
        QCOMPARE(budget.dialogs.damagedFileOffers.size(), 0);
        // The sums are kept from then on as for any file.
        budget.AddTransactionRow(QDate(2026, 2, 1), 1, 1, food);
        QCOMPARE(module.Sums().BalanceBefore(QDate(2026, 3, 1)), balance - 10000);
    }

    void aDamagedFileOpenedFromTheManagerIsRestoredToo()
    {
        // The offer is made wherever a damaged file is opened: here while
        // another budget is open, which stays open when it is declined.
        TDamagedBudget fixture;
        Tdm& module = *fixture.budget.module;
        TScriptedDialogs& dialogs = fixture.budget.dialogs;
        const QString other = fixture.budget.dir.filePath(QStringLiteral("other.qpdt"));
        MakeBudget(other, 3);
        const TBudgetFile otherFile{other, QStringLiteral("Other")};
        QVERIFY(module.Files().SwitchBudgetFile(&otherFile));
        const TBudgetFile damagedFile = fixture.budget.file;

        dialogs.restoreDamagedFile = [](const TDamagedFileOffer&) { return false; };
        QVERIFY(!module.Files().SwitchBudgetFile(&damagedFile));
        QCOMPARE(module.Connection().CurrentFileName(), other);
        QVERIFY(module.Connection().IsConnected());
        QCOMPARE(Digest(fixture.budget.fileName), fixture.damaged);

        dialogs.restoreDamagedFile = [](const TDamagedFileOffer&) { return true; };
        dialogs.expectMessage(QStringLiteral("was restored from the backup copy"));
        QVERIFY(module.Files().SwitchBudgetFile(&damagedFile));
        QCOMPARE(module.Connection().CurrentFileName(), fixture.budget.fileName);
        QCOMPARE(module.Connection().QueryValue(QStringLiteral("SELECT count(*) FROM transactions"), {}).toInt(), 6);
        QCOMPARE(dialogs.damagedFileOffers.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
