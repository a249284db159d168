#pragma once

#include "TDBSchema.h"

class TDbConnection;

/// Schema reading and synchronisation on an open SQLCipher connection.
///
/// Column kinds map to declared types (a counter is
/// "INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT", text "TEXT(n)",
/// and so on) and read back from them, so a file at the expected schema reads
/// back with exactly the expected kinds and sizes. SQLite cannot alter a
/// column, so AlterColumn rebuilds the table in one transaction.
class TSQLiteDBSchema : public TDBSchema
{
public:
    /// Works on `connection`, which must stay open while this object is used; it is not owned.
    explicit TSQLiteDBSchema(TDbConnection& connection);

    int Execute(const QString& sql) override;
    void GetTableNames(QStringList& names) override;
    void ReadSchema(TUniStringList<TTableStructure>& tables) override;
    void ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields) override;
    void ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes) override;
    /// Creates missing tables, columns and indexes and changes differing
    /// columns and indexes; what the file has beyond `schema` is left alone.
    /// A failing CREATE TABLE is skipped; any other failure throws TDbError
    /// and stops, keeping what was already done.
    void Synchronize(const TSchema& schema) override;
    /// Throws TDbError on failure.
    void AddColumn(const QString& table, const TFieldDescription& field) override;
    /// Rebuilds `table` with `field` redefined, keeping its rows, its other
    /// columns, its indexes and triggers and its counter's next value. Throws
    /// TDbError on failure and then leaves the table as it was.
    void AlterColumn(const QString& table, const TFieldDescription& field) override;
    /// Throws TDbError when the index cannot be created; a failing drop is ignored.
    void CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst) override;

    /// Creates `table` with its indexes; false when the table has no columns
    /// or a statement failed (what ran before the failure stays).
    bool CreateTable(const TTableStructure& table);
    /// Drops the index `name`, unless it is the primary key. Index names are
    /// unique in the whole database, so `table` does not enter the statement.
    /// Throws TDbError, for instance when there is no such index.
    void DropIndex(const QString& table, const QString& name);

    /// The column's name and the declared type of its kind, as CREATE TABLE and ADD COLUMN take it.
    static QString FieldDefinition(const TFieldDescription& field);
    /// The kind of a column declared as `declaredType`; the integer primary key is the counter.
    static TFieldKind FieldKindOf(const QString& declaredType, bool primaryKey);
    /// The engine's ";"-separated index columns as a ","-separated list.
    static QString IndexFieldList(const QString& fields);

private:
    TDbConnection& Connection;
};
