/*
 * Builds schema entries, lower-casing their names and keys so that lookups with lower-cased names
 * match; each entry is owned by its list and the returned pointer points into it.
 */
#include "TSchema.h"

TFieldDescription* TTableStructure::AddField(const QString& name, TFieldKind kind, int size, int precision)
{
    auto field = std::make_unique<TFieldDescription>();
    field->Name = name.toLower();
    field->Kind = kind;
    field->Size = size;
    field->Precision = precision;
    // The key is copied before the move, so it does not depend on the order in which the call's
    // arguments are evaluated.
    const QString key = field->Name;
    return Fields.Add(key, std::move(field));
}

TIndexDescription* TTableStructure::AddIndex(const QString& name, const QString& fields)
{
    auto index = std::make_unique<TIndexDescription>();
    index->Name = name.toLower();
    index->Fields = fields.toLower();
    const QString key = index->Name;
    return Indexes.Add(key, std::move(index));
}

TTableStructure* TSchema::AddTable(std::unique_ptr<TTableStructure> table)
{
    const QString key = table->Name.toLower();
    return Tables.Add(key, std::move(table));
}
