#pragma once

// Plain objects describing a database schema: what a budget database should
// hold (TApplicationSchema) and what a file holds when read back.

#include "TUniStringList.h"

#include <QString>
#include <QtGlobal>
#include <memory>

/// The kind of a column; the values are fixed.
enum TFieldKind : quint8 {
    fkUnknown = 0,  ///< any other type; created as text of 10 characters
    fkCounter = 1,  ///< auto-increment 32-bit integer key, the table's primary key
    fkInteger = 2,  ///< 32-bit signed integer
    fkTinyInt = 3,  ///< one-byte unsigned integer
    fkFloat = 4,    ///< 64-bit floating point
    fkMoney = 5,    ///< currency with four decimals
    fkText = 6,     ///< text of at most Size characters
    fkDateTime = 7, ///< date and time
};

/// One column.
struct TFieldDescription {
    QString Name; ///< lower-cased
    TFieldKind Kind = fkUnknown;
    int Size = 0;      ///< characters of a text column; for a file's column, the size it declares
    int Precision = 0; ///< 0 in the expected schema; for a file's column, the precision it declares
};

/// One index.
struct TIndexDescription {
    QString Name;   ///< lower-cased
    QString Fields; ///< indexed column names, lower-cased, separated by ","
};

/// One table with its columns and indexes in definition order, each listed
/// under its lower-cased name and owned by the table.
class TTableStructure
{
public:
    QString Name; ///< letter case as given
    TUniStringList<TFieldDescription> Fields;
    TUniStringList<TIndexDescription> Indexes;

    /// Appends a column; `name` is lower-cased.
    TFieldDescription* AddField(const QString& name, TFieldKind kind, int size = 0, int precision = 0);
    /// Appends an index; `name` and `fields` are lower-cased.
    TIndexDescription* AddIndex(const QString& name, const QString& fields);
};

/// A whole schema: its tables in the order added, each under its lower-cased
/// name. The schema owns its tables.
class TSchema
{
public:
    TSchema() = default;
    virtual ~TSchema() = default;
    TSchema(const TSchema&) = delete;
    TSchema& operator=(const TSchema&) = delete;

    TUniStringList<TTableStructure> Tables;

    /// Appends `table` under its lower-cased name; gives the table.
    TTableStructure* AddTable(std::unique_ptr<TTableStructure> table);
};
