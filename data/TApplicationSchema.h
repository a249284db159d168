#pragma once

#include "TSchema.h"

/// The schema every budget database is brought to: the tables categories,
/// schedule, transactions, catimle and imported, in this order, with their columns and
/// indexes in definition order.
class TApplicationSchema : public TSchema
{
public:
    TApplicationSchema();

    /// The columns of `table` that budget files of every version have: a table
    /// of that name without one of them is another program's, not an older
    /// budget's. Empty for a table that is not the budget's.
    static QStringList KeyColumns(const QString& table);

    /// Why a file whose tables are `present` is not a budget database that
    /// synchronisation may bring up to date, in words for the user: it has
    /// tables but none of the budget's, or one of the budget's tables lacks a
    /// key column. Empty for a budget of any version and for a file without
    /// tables, which becomes a new budget.
    QString ForeignReason(const TUniStringList<TTableStructure>& present) const;
};
