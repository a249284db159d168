/*
 * Supplies the budget file type's extension, translated filter name and pattern, and packs them
 * into a file dialog request of the given kind and start.
 */
#include "BudgetFileType.h"

#include <QCoreApplication>

namespace BudgetFileType {

QString Extension()
{
    return QStringLiteral("qpdt");
}

QString FilterName()
{
    return QCoreApplication::translate("BudgetFileType", "Quillpurse Files (*.qpdt)");
}

QStringList Patterns()
{
    return {QStringLiteral("*.qpdt")};
}

TPrompt::TFileRequest Request(TPrompt::TFileDialogKind kind, const QString& start)
{
    TPrompt::TFileRequest request;
    request.kind = kind;
    request.start = start;
    request.filterName = FilterName();
    request.patterns = Patterns();
    // Given without its dot, as Extension returns it.
    request.defaultExtension = Extension();
    return request;
}

} // namespace BudgetFileType
