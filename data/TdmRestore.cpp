// Putting a backup copy in the place of a budget database.

#include "FileOps.h"
#include "Tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool Tdm::RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };

    // Only a connection to the file being replaced has to go; restoring into
    // another file (from the file manager) leaves the open database alone.
    if (IsConnected() && QFileInfo(databaseFile) == QFileInfo(CurrentFileName()))
        CloseDatabase();

    const QString sideName = FileOps::TildeName(databaseFile);
    const QString incomingName = sideName + QLatin1Char('_');
    const bool databaseExists = QFileInfo::exists(databaseFile);
    if (databaseExists)
        FileOps::CleanSideFiles(databaseFile);
    QFile::remove(incomingName);
    if (QFileInfo::exists(sideName))
        FileOps::MoveToTrash(sideName);

    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("The backup copy \"%1\" does not exist.").arg(Native(backupFile)));
    if (!FileOps::Copy(backupFile, incomingName, false)) {
        QFile::remove(incomingName);
        return fail(QStringLiteral("The backup copy cannot be copied to \"%1\".").arg(Native(incomingName)));
    }

    // The replaced file keeps a second name, so that it can go to the trash
    // once the copy is in place; its name is never without a whole file.
    if (databaseExists && !FileOps::HardLink(databaseFile, sideName) && !FileOps::Copy(databaseFile, sideName, false)) {
        QFile::remove(incomingName);
        return fail(
            QStringLiteral("The file \"%1\" cannot be kept as \"%2\".").arg(Native(databaseFile), Native(sideName)));
    }
    // A journal left beside the file by a crash belongs to the file replaced;
    // the engine would play it back into the restored one.
    const QString journal = databaseFile + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        FileOps::Move(journal, sideName + QStringLiteral("-journal"), true);

    if (!FileOps::ReplaceAtomically(incomingName, databaseFile)) {
        QFile::remove(incomingName);
        if (FileOps::SameFile(sideName, databaseFile))
            QFile::remove(sideName);
        return fail(QStringLiteral("The file \"%1\" cannot be replaced.").arg(Native(databaseFile)));
    }
    for (const QString& replaced : {sideName, sideName + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(replaced))
            FileOps::MoveToTrash(replaced);
    }
    return true;
}
