#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

/// The program's command line: `quillpurse [FILE]`, as the desktop's
/// launcher starts it on a budget file (and --help, --version).
namespace CommandLine {

/// Reads the command line of `application`; ends the process after --help
/// and --version, and on an unknown option with its message. The budget file
/// to open as FileToOpen gives it.
QString Parse(const QCoreApplication& application);

/// The budget file named by the first of `arguments` (the command line's
/// arguments after the options): a path, relative to `workingFolder` when it
/// is not absolute, or a local file: address. Absolute and cleaned; empty
/// when there is none or it names no local file.
QString FileToOpen(const QStringList& arguments, const QString& workingFolder);

} // namespace CommandLine
