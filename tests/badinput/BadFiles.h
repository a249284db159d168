#pragma once

// Budget files made for the bad-input tests: real budgets with some data,
// and the ways such a file gets damaged.

#include "StoredValues.h"
#include "TBudgetConnection.h"
#include "TDbConnection.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QString>

/// A budget file at `path` with two categories and `transactions` rows over
/// a few years, spread over many pages; `password` makes it a protected one.
inline void MakeBudget(const QString& path, int transactions, const QByteArray& password = {})
{
    TDbConnection::CreateDatabase(path);
    if (!password.isEmpty())
        TDbConnection::ChangePassword(path, {}, password);
    TDbConnection connection;
    connection.Open(path, password);
    TBudgetConnection::SynchronizeSchema(connection);
    connection.BeginTransaction();
    connection.Execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1), ('Salary', 2)"));
    for (int row = 0; row < transactions; ++row)
        connection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                           "VALUES (:tdate, 0, :outflow, 1, 1, 0, :notes)"),
            {{QStringLiteral("tdate"), QDate(2020, 1, 1).addDays(row % 1500)},
             {QStringLiteral("outflow"), StoredValues::MoneyToStored(1 + row % 97)},
             {QStringLiteral("notes"), QStringLiteral("Groceries at the market, visit %1").arg(row)}});
    connection.Commit();
}

/// The page size a plain database file's header gives.
inline int PageSize(const QByteArray& file)
{
    const int size = (static_cast<unsigned char>(file.at(16)) << 8) | static_cast<unsigned char>(file.at(17));
    return size == 1 ? 65536 : size;
}

/// Overwrites the start of every page but the first of the plain database
/// file at `path`, as a failing disk would: it still opens, as the catalog on
/// the first page is whole, but fails the integrity check.
inline void DamagePages(const QString& path)
{
    QByteArray bytes = ReadAll(path);
    const int pageSize = PageSize(bytes);
    for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize)
        bytes.replace(page, pageSize / 8, QByteArray(pageSize / 8, '\x5a'));
    WriteAll(path, bytes);
}

/// The SHA-256 of the file's bytes, to tell that nothing was written to it.
inline QByteArray Digest(const QString& path)
{
    return QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256).toHex();
}
