#pragma once

#include "TPrompt.h"

#include <QString>
#include <QStringList>

/// Budget files as every file dialog offers them: the type ".qpdt", the one
/// the program writes.
namespace BudgetFileType {

/// The extension, without its dot.
QString Extension();
/// The visible name of the type in a file dialog.
QString FilterName();
/// The patterns the type stands for.
QStringList Patterns();
/// A file dialog of `kind` on budget files, starting at `start`; a name typed
/// without extension gets the budget file's.
TPrompt::TFileRequest Request(TPrompt::TFileDialogKind kind, const QString& start);

} // namespace BudgetFileType
