#pragma once

#include "TSchema.h"

#include <QString>
#include <QStringList>

/// Reads the schema of an open database and brings it to an expected one:
/// what is missing is created, what differs is changed, nothing is removed.
class TDBSchema
{
public:
    TDBSchema() = default;
    TDBSchema(const TDBSchema&) = delete;
    TDBSchema& operator=(const TDBSchema&) = delete;

    /// Runs one statement that gives no rows; returns the rows it changed.
    virtual int Execute(const QString& sql) = 0;
    /// Replaces `names` with the user tables of the database.
    virtual void GetTableNames(QStringList& names) = 0;
    /// Replaces `tables` with every user table, its columns and indexes.
    virtual void ReadSchema(TUniStringList<TTableStructure>& tables) = 0;
    /// Replaces `fields` with the columns of `table`, in definition order.
    virtual void ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields) = 0;
    /// Replaces `indexes` with the indexes of `table`.
    virtual void ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes) = 0;
    /// Brings the database to `schema`.
    virtual void Synchronize(const TSchema& schema) = 0;
    /// Adds `field` to `table`.
    virtual void AddColumn(const QString& table, const TFieldDescription& field) = 0;
    /// Redefines the existing column `field.Name` of `table` as `field`.
    virtual void AlterColumn(const QString& table, const TFieldDescription& field) = 0;
    /// Creates `index` on `table`, first dropping an index of that name when `dropFirst` is set.
    virtual void CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst) = 0;

    // Declared after the operations so that they keep their order in the table of virtual functions.
    virtual ~TDBSchema() = default;
};
