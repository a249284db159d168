/*
 * Turns the program's command line into the budget file to open. Parse sets up Qt's parser with
 * help, version and one optional file argument, and lets the parser handle those options. It then
 * passes the leftover arguments and the current folder to FileToOpen, which makes the first one an
 * absolute, cleaned path.
 */
#include "CommandLine.h"

#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace CommandLine {

QString Parse(const QCoreApplication& application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Quillpurse keeps a household budget."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The argument's name shows in the usage line of --help.
    const QString file = QCoreApplication::translate("CommandLine", "file");
    parser.addPositionalArgument(
        file,
        QCoreApplication::translate("CommandLine", "A budget file (.qpdt) to open. A running Quillpurse opens it."),
        u'[' + file + u']');
    parser.process(application);
    return FileToOpen(parser.positionalArguments(), QDir::currentPath());
}

QString FileToOpen(const QStringList& arguments, const QString& workingFolder)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    const QString argument = arguments.first();
    QString path = argument;
    // A file manager may hand over an address instead of a path.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        const bool thisMachine = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        if (!url.isLocalFile() || !thisMachine)
            return {};
        path = url.toLocalFile();
    }
    if (path.isEmpty())
        return {};
    // absoluteFilePath leaves an absolute path as it is, and cleanPath drops . and .. steps:
    // working folder /home/a with ../b.qpdt gives /home/b.qpdt.
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

} // namespace CommandLine
