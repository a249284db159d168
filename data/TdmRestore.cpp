// Putting a backup copy in the place of a budget database.

#include "FileOps.h"
#include "Tdm.h"

#include <QFile>
#include <QFileInfo>

bool Tdm::RestoreDatabase(const QString& backupFile, const QString& databaseFile)
{
    // Only a connection to the file being replaced has to go; restoring into
    // another file (from the file manager) leaves the open database alone.
    if (IsConnected() && QFileInfo(databaseFile) == QFileInfo(CurrentFileName()))
        CloseDatabase();

    const QString sideName = FileOps::TildeName(databaseFile);
    const QString incomingName = sideName + QLatin1Char('_');
    QFile::remove(incomingName);
    QFile::remove(sideName);

    if (!FileOps::Copy(backupFile, incomingName, false))
        return false;
    if (QFileInfo::exists(databaseFile) && !FileOps::Move(databaseFile, sideName, true))
        return false;
    // A journal left beside the file by a crash belongs to the file replaced;
    // the engine would play it back into the restored one.
    QFile::remove(databaseFile + QStringLiteral("-journal"));

    if (FileOps::Move(incomingName, databaseFile, false)) {
        if (QFileInfo::exists(sideName))
            FileOps::MoveToTrash(sideName);
        return true;
    }
    if (QFileInfo::exists(sideName))
        FileOps::Move(sideName, databaseFile, true);
    return false;
}
