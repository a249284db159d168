/*
 * Gives the one translated text for rows without a category, and picks the Type text for a row of
 * category totals from its kind and its name.
 */
#include "CategoryLabels.h"

#include "DomainRecords.h"

#include <QCoreApplication>

QString CategoryLabels::NoCategory()
{
    return QCoreApplication::translate("CategoryLabels", "(no category)");
}

QString CategoryLabels::Shown(const QString& name)
{
    return name.isEmpty() ? NoCategory() : name;
}

QString CategoryLabels::TypeText(const QVariant& typeId, const QVariant& name)
{
    const QString kind = TransactionType::TypeText(typeId);
    // A named category of an unknown kind gets an empty Type; only a row with neither a kind nor a
    // name gets "None".
    if (!kind.isEmpty() || !name.toString().isEmpty())
        return kind;
    return QCoreApplication::translate("CategoryLabels", "None");
}
