#pragma once

#include "BadFiles.h"
#include "TBudgetFixture.h"

#include <QDateTime>
#include <QStringList>

/// A budget with three backup copies of 1, 3 and 6 transactions, registered
/// as the default file, closed and then damaged.
struct TDamagedBudget {
    TDamagedBudget(const TDamagedBudget&) = delete;
    TDamagedBudget& operator=(const TDamagedBudget&) = delete;

    TBudgetFixture budget;
    QStringList copies; ///< oldest first
    QByteArray damaged; ///< the damaged file's digest
    int minutes = 0;    ///< the backup clock's time, from 9:00 on 1 March 2026

    TDamagedBudget()
    {
        Tdm& module = *budget.module;
        module.Storage().WriteInteger(QStringLiteral("Backup\\Histories"), 5);
        module.Backups().LoadBackupSettings(true);
        module.Backups().SetClock([this] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(60 * minutes++); });
        const int food = budget.AddCategoryRow(QStringLiteral("Food"), 1);
        for (int copy = 1; copy <= 3; ++copy) {
            for (int row = 0; row < copy; ++row)
                budget.AddTransactionRow(QDate(2026, 2, copy * 5 + row), 1, 10.0 * copy, food);
            QVERIFY(module.Backups().BackupDatabase(true));
            module.Connection().OpenBudgetDatabase();
        }
        copies = module.Backups().HistoryList(budget.file.Alias);
        QCOMPARE(copies.size(), 3);
        TBudgetFile* entry = module.FileRegistry().BudgetFiles.Add(budget.file.Alias);
        *entry = budget.file;
        module.FileRegistry().SaveBudgetFiles();
        module.FileRegistry().SetDefaultFile(entry);
        module.Connection().CloseDatabase();
        module.Connection().SetCurrentFile(nullptr);
        DamagePages(budget.fileName);
        damaged = Digest(budget.fileName);
    }
};

/// Adds 400 transactions of `catid` to the open `budget`, closes it and
/// damages the root page of the index on statement references: an index the
/// first views of a file never read, so that only the integrity check finds
/// the damage. Gives the root page (0 when the index is missing).
inline int CloseWithDamagedIndex(TBudgetFixture& budget, int catid)
{
    for (int row = 0; row < 400; ++row)
        budget.AddTransactionRow(QDate(2026, 1, 1).addDays(row % 300), 1, 10.0 + row, catid);
    TBudgetConnection& connection = budget.module->Connection();
    const int root =
        connection.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'reference'"), {})
            .toInt();
    connection.CloseDatabase();
    if (root > 1) {
        QByteArray bytes = ReadAll(budget.fileName);
        bytes.replace((root - 1) * PageSize(bytes), 16, QByteArray(16, '\x5a'));
        WriteAll(budget.fileName, bytes);
    }
    return root;
}

/// Closes the open `budget` with its index of the totals (`tdate_sums`) at
/// odds with transaction `tid`, the index's structure whole, so that the
/// quick check passes it and only the full integrity check tells ("row 6
/// missing from index tdate_sums"). `change` runs on the file while the
/// engine takes the index for one that leaves that row out: "REINDEX
/// tdate_sums" drops its entry, an UPDATE of the row leaves the entry's old
/// values, a DELETE leaves an entry of a row that has gone.
inline void CloseWithSumsIndexAtOdds(TBudgetFixture& budget, int tid, const QString& change)
{
    TBudgetConnection& connection = budget.module->Connection();
    const QString definition =
        connection.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tdate_sums'"), {}).toString();
    QVERIFY(!definition.isEmpty());
    connection.CloseDatabase();
    const auto setDefinition = [&budget](const QString& sql) {
        TDbConnection db;
        db.Open(budget.fileName, {});
        db.Execute(QStringLiteral("PRAGMA writable_schema = ON"));
        db.Execute(QStringLiteral("UPDATE sqlite_master SET sql = :sql WHERE name = 'tdate_sums'"),
                   {{QStringLiteral("sql"), sql}});
        db.Execute(QStringLiteral("PRAGMA writable_schema = OFF"));
    };
    setDefinition(QStringLiteral("%1 WHERE tid <> %2").arg(definition).arg(tid));
    {
        TDbConnection db;
        db.Open(budget.fileName, {});
        db.Execute(change);
    }
    setDefinition(definition);
}

/// What the engine's full integrity check says of the closed file `path`.
inline QString IntegrityCheck(const QString& path)
{
    TDbConnection db;
    db.Open(path, {});
    TDbStatement check = db.Prepare(QStringLiteral("PRAGMA integrity_check"));
    QStringList rows;
    while (check.Next())
        rows << check.Text(0);
    return rows.join(QStringLiteral("; "));
}
