#pragma once

#include "TDbParams.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

/// One prepared statement, stepped row by row. Owns its engine handle and
/// finalises it when destroyed. Values come back as the engine stores them:
/// integers as qint64, reals as double, texts as QString, blobs as QByteArray,
/// NULL as a null QVariant.
class TDbStatement
{
public:
    /// Prepares `sql` on `db` and binds `params` by name (`:name` in the text,
    /// keys without the colon). Throws TDbError when the text does not prepare
    /// or a parameter of the text has no value in `params`.
    TDbStatement(sqlite3* db, const QString& sql, const TDbParams& params);
    ~TDbStatement();
    TDbStatement(const TDbStatement&) = delete;
    TDbStatement& operator=(const TDbStatement&) = delete;
    TDbStatement(TDbStatement&& other) noexcept;
    TDbStatement& operator=(TDbStatement&& other) noexcept;

    /// Steps to the next row; false at the end. Throws TDbError on failure.
    bool Next();
    /// Whether running the statement leaves the file as it is (a query, a
    /// read-only PRAGMA, or BEGIN, COMMIT and the like).
    bool IsReadOnly() const;

    int ColumnCount() const;
    QString ColumnName(int column) const;
    /// The declared type of the table column behind a result column
    /// ("MONEY", "DATETIME", "TEXT(31)", ...), empty for an expression.
    QString ColumnDeclType(int column) const;

    QVariant Value(int column) const;
    bool IsNull(int column) const;
    qint64 Int64(int column) const;
    double Double(int column) const;
    QString Text(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
