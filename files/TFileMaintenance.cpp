#include "TFileMaintenance.h"

#include "BudgetColumns.h"
#include "FileOps.h"
#include "TApplicationSchema.h"
#include "TBudgetConnection.h"
#include "TSQLiteDBSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool TFileMaintenance::CheckBackupCopy(const QString& backupFile, QString& password, QString& reason)
{
    const QString shownPath = Native(backupFile);
    const QFileInfo info(backupFile);
    if (!info.isFile()) {
        reason = QStringLiteral("The backup copy \"%1\" does not exist.").arg(shownPath);
        return false;
    }
    if (info.size() == 0) {
        reason = QStringLiteral("The backup copy \"%1\" is empty.").arg(shownPath);
        return false;
    }
    TDbConnection copy;
    switch (m_connection.OpenKeyed(copy, backupFile, password, reason)) {
    case TBudgetConnection::TOpenResult::Opened:
        break;
    case TBudgetConnection::TOpenResult::Failed:
        return false;
    case TBudgetConnection::TOpenResult::Cancelled:
        reason =
            QStringLiteral("The backup copy \"%1\" is protected by a password, and none was given.").arg(shownPath);
        return false;
    }
    try {
        // A budget of any version has these two tables; the others may come
        // with the upgrade when the restored file is opened.
        TUniStringList<TTableStructure> present;
        TSQLiteDBSchema(copy).ReadSchema(present);
        QString foreign = TApplicationSchema().ForeignReason(present);
        for (const QString& table : {CategoryColumns::Table, TransactionColumns::Table}) {
            if (foreign.isEmpty() && !present.Find(table))
                foreign = QStringLiteral("it has no table \"%1\".").arg(table);
        }
        if (!foreign.isEmpty()) {
            reason = QStringLiteral("The backup copy \"%1\" is not a budget database: %2").arg(shownPath, foreign);
            return false;
        }
        // A damaged page is only found by reading it.
        TDbStatement check = copy.Prepare(QStringLiteral("PRAGMA integrity_check"));
        if (!check.Next() || check.Text(0) != QLatin1String("ok")) {
            reason = QStringLiteral("The backup copy \"%1\" is damaged.").arg(shownPath);
            return false;
        }
    } catch (const TDbError& error) {
        reason =
            QStringLiteral("The backup copy \"%1\" is damaged or cannot be read: %2").arg(shownPath, error.Message());
        return false;
    }
    return true;
}

bool TFileMaintenance::RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };

    // Nothing is given up for a copy that could not be used.
    QString password;
    QString why;
    if (!CheckBackupCopy(backupFile, password, why))
        return fail(why);
    const bool databaseExists = QFileInfo::exists(databaseFile);
    if (databaseExists && FileOps::SameFile(backupFile, databaseFile))
        return fail(QStringLiteral("The backup copy is the budget file \"%1\" itself.").arg(Native(databaseFile)));
    if (databaseExists &&
        !m_connection.Dialogs().AskYesNo(
            QStringLiteral("The file \"%1\" already exists. Replace it with the backup copy \"%2\"?\n\nThe file "
                           "replaced goes to the trash.")
                .arg(Native(databaseFile), Native(backupFile))))
        return fail(QString());

    // Only a connection to the file being replaced has to go; restoring into
    // another file (from the file manager) leaves the open database alone.
    const bool replacesCurrentFile = QFileInfo(databaseFile) == QFileInfo(m_connection.CurrentFileName());
    if (m_connection.IsConnected() && replacesCurrentFile)
        m_connection.CloseDatabase();

    const QString sideName = FileOps::TildeName(databaseFile);
    const QString incomingName = sideName + QLatin1Char('_');
    if (databaseExists)
        FileOps::CleanSideFiles(databaseFile);
    QFile::remove(incomingName);
    if (QFileInfo::exists(sideName))
        FileOps::MoveToTrash(sideName);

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
    // The restored file has the copy's password; it opens with the one given.
    if (replacesCurrentFile || !m_connection.CurrentFile())
        m_connection.SetDatabasePassword(password);
    return true;
}
