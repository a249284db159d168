#include "FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path NativePath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

} // namespace

namespace FileOps {

QString TildeName(const QString& fileName)
{
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return fileName + QStringLiteral(".~");
    return fileName.left(dot) + QStringLiteral(".~") + fileName.mid(dot + 1);
}

bool Move(const QString& source, const QString& target, bool replace)
{
    // QFile::rename never replaces a target and copies across file systems itself.
    if (!replace)
        return QFile::rename(source, target);
    std::error_code error;
    std::filesystem::rename(NativePath(source), NativePath(target), error);
    if (!error)
        return true;
    if (!QFileInfo(source).isFile())
        return false;
    return Copy(source, target, true) && QFile::remove(source);
}

bool Copy(const QString& source, const QString& target, bool overwrite)
{
    QString destination = target;
    if (QFileInfo(target).isDir())
        destination = QDir(target).filePath(QFileInfo(source).fileName());
    std::error_code error;
    const auto options =
        overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(NativePath(source), NativePath(destination), options, error) && !error;
}

bool MoveToTrash(const QString& fileName)
{
    // Qt puts a file into "files" below the working folder when the user's
    // data folder, which holds the trash, does not exist yet; make it first.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(fileName);
}

} // namespace FileOps
