#include "TFileMaintenance.h"

#include "BudgetColumns.h"
#include "FileOps.h"
#include "TApplicationSchema.h"
#include "TBackups.h"
#include "TBudgetConnection.h"
#include "TProgressDialog.h"
#include "TSQLiteDBSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A byte copy's progress for `progress`, which may be none.
std::function<bool(qint64, qint64)> Advancer(TProgress* progress)
{
    if (!progress)
        return {};
    return [progress](qint64 done, qint64 total) { return progress->Advance(done, total); };
}

} // namespace

bool TFileMaintenance::CheckBackupCopy(const QString& backupFile, QString& password, QString& reason)
{
    const QString shownPath = Native(backupFile);
    const QFileInfo info(backupFile);
    if (!info.isFile()) {
        reason =
            QCoreApplication::translate("TFileMaintenance", "The backup copy \"%1\" does not exist.").arg(shownPath);
        return false;
    }
    if (info.size() == 0) {
        reason = QCoreApplication::translate("TFileMaintenance", "The backup copy \"%1\" is empty.").arg(shownPath);
        return false;
    }
    TDbConnection copy;
    if (!password.isEmpty()) {
        // A password the caller knows is only tried: a plain copy, or one
        // with another password, asks as any other.
        try {
            copy.Open(backupFile, TBudgetConnection::BuildConnectionString(backupFile, password).password);
        } catch (const TDbError&) {
            password.clear();
        }
        copy.Close();
    }
    switch (m_connection.OpenKeyed(copy, backupFile, password, reason)) {
    case TBudgetConnection::TOpenResult::Opened:
        break;
    case TBudgetConnection::TOpenResult::Failed:
        return false;
    case TBudgetConnection::TOpenResult::Cancelled:
        reason = QCoreApplication::translate("TFileMaintenance",
                                             "The backup copy \"%1\" is protected by a password, and none was given.")
                     .arg(shownPath);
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
                foreign = QCoreApplication::translate("TFileMaintenance", "it has no table \"%1\".").arg(table);
        }
        if (!foreign.isEmpty()) {
            reason = QCoreApplication::translate("TFileMaintenance", "The backup copy \"%1\" is not a budget file: %2")
                         .arg(shownPath, foreign);
            return false;
        }
        // A damaged page is only found by reading it.
        TDbStatement check = copy.Prepare(QStringLiteral("PRAGMA integrity_check"));
        if (!check.Next() || check.Text(0) != QLatin1String("ok")) {
            reason =
                QCoreApplication::translate("TFileMaintenance", "The backup copy \"%1\" is damaged.").arg(shownPath);
            return false;
        }
    } catch (const TDbError& error) {
        reason =
            QCoreApplication::translate("TFileMaintenance", "The backup copy \"%1\" is damaged or cannot be read: %2")
                .arg(shownPath, error.Message());
        return false;
    }
    return true;
}

bool TFileMaintenance::RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason,
                                       const QString& knownPassword)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };

    // Nothing is given up for a copy that could not be used.
    QString password = knownPassword;
    QString why;
    if (!CheckBackupCopy(backupFile, password, why))
        return fail(why);
    const bool databaseExists = QFileInfo::exists(databaseFile);
    if (databaseExists && FileOps::SameFile(backupFile, databaseFile))
        return fail(QCoreApplication::translate("TFileMaintenance", "The backup copy is the budget file \"%1\" itself.")
                        .arg(Native(databaseFile)));
    if (databaseExists && !m_connection.Dialogs().AskYesNo(
                              QCoreApplication::translate(
                                  "TFileMaintenance",
                                  "The file \"%1\" already exists. Replace it with the backup copy \"%2\"?\n\nThe file "
                                  "replaced goes to the trash.")
                                  .arg(Native(databaseFile), Native(backupFile))))
        return fail(QString());

    const QString incomingName = FileOps::TildeName(databaseFile) + QLatin1Char('_');
    if (databaseExists)
        FileOps::CleanSideFiles(databaseFile);
    QFile::remove(incomingName);
    // The copy is taken before the open file closes: closing backs a changed
    // file up, which may let older copies go, this one among them.
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TFileMaintenance", "Restore"));
    if (progress)
        progress->Step(QCoreApplication::translate("TFileMaintenance", "Copying \"%1\"...").arg(Native(backupFile)),
                       true);
    QString copyError;
    if (!FileOps::CopyContents(backupFile, incomingName, copyError, Advancer(progress.get()))) {
        QFile::remove(incomingName);
        if (copyError.isEmpty())
            return fail(QString());
        return fail(QCoreApplication::translate("TFileMaintenance", "The backup copy cannot be copied to \"%1\": %2")
                        .arg(Native(incomingName), copyError));
    }

    // Only a connection to the file being replaced has to go; restoring into
    // another file (from the file manager) leaves the open database alone.
    const bool replacesCurrentFile = QFileInfo(databaseFile) == QFileInfo(m_connection.CurrentFileName());
    if (m_connection.IsConnected() && replacesCurrentFile)
        m_connection.CloseDatabase();

    if (progress)
        progress->Step(QCoreApplication::translate("TFileMaintenance", "Putting the copy in place..."), false);
    if (!PutInPlace(incomingName, databaseFile, why)) {
        QFile::remove(incomingName);
        return fail(why);
    }
    // The restored file has the copy's password; it opens with the one given.
    if (replacesCurrentFile || !m_connection.CurrentFile())
        m_connection.SetDatabasePassword(password);
    return true;
}

TFileMaintenance::TCopyStep TFileMaintenance::CopyAndCheck(const QString& source, const QString& copy,
                                                           const QString& password, TProgress* progress,
                                                           const QString& copyingText, QString& error)
{
    error.clear();
    if (progress)
        progress->Step(copyingText, true);
    if (!FileOps::CopyContents(source, copy, error, Advancer(progress))) {
        QFile::remove(copy);
        return TCopyStep::Copying;
    }
    // A copy is as private as what it copies.
    QFile::setPermissions(copy, QFile::permissions(source));
    try {
        if (progress)
            progress->Step(QCoreApplication::translate("TFileMaintenance", "Checking the copy..."), true);
        TDbConnection::CheckDatabase(copy, TBudgetConnection::BuildConnectionString(copy, password).password, progress);
    } catch (const TDbError& dbError) {
        QFile::remove(copy);
        if (!TDbConnection::IsCancelled(dbError))
            error = dbError.Message();
        return TCopyStep::Checking;
    }
    return TCopyStep::Done;
}

bool TFileMaintenance::PutInPlace(const QString& incoming, const QString& target, QString& reason)
{
    const QString sideName = FileOps::TildeName(target);
    const bool targetExists = QFileInfo::exists(target);
    if (targetExists && QFileInfo::exists(sideName))
        FileOps::MoveToTrash(sideName, target);
    // The replaced file keeps a second name, so that it can go to the trash
    // once the copy is in place; its name is never without a whole file.
    if (targetExists && !FileOps::HardLink(target, sideName) && !FileOps::Copy(target, sideName, false)) {
        reason = QCoreApplication::translate("TFileMaintenance", "The file \"%1\" cannot be kept as \"%2\".")
                     .arg(Native(target), Native(sideName));
        return false;
    }
    // A journal left beside the file by a crash belongs to the file replaced;
    // the engine would play it back into the new one.
    const QString journal = target + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        FileOps::Move(journal, sideName + QStringLiteral("-journal"), true);

    if (!FileOps::ReplaceAtomically(incoming, target)) {
        if (FileOps::SameFile(sideName, target))
            QFile::remove(sideName);
        reason =
            QCoreApplication::translate("TFileMaintenance", "The file \"%1\" cannot be replaced.").arg(Native(target));
        return false;
    }
    // In the trash the replaced file has its own name, to be put back under.
    const QString journalSuffix = QStringLiteral("-journal");
    if (QFileInfo::exists(sideName))
        FileOps::MoveToTrash(sideName, target);
    if (QFileInfo::exists(sideName + journalSuffix))
        FileOps::MoveToTrash(sideName + journalSuffix, target + journalSuffix);
    return true;
}

bool TFileMaintenance::ReplaceDamagedFile(const QString& backupFile, const QString& databaseFile,
                                          const QString& keptName, const QString& password, QString& reason)
{
    reason.clear();
    const QString incomingName = FileOps::TildeName(databaseFile) + QLatin1Char('_');
    QFile::remove(incomingName);
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TFileMaintenance", "Restore"));
    QString error;
    switch (CopyAndCheck(backupFile, incomingName, password, progress.get(),
                         QCoreApplication::translate("TFileMaintenance", "Copying \"%1\"...").arg(Native(backupFile)),
                         error)) {
    case TCopyStep::Done:
        break;
    case TCopyStep::Copying:
        if (!error.isEmpty())
            reason = QCoreApplication::translate("TFileMaintenance", "The backup copy cannot be copied to \"%1\": %2")
                         .arg(Native(incomingName), error);
        return false;
    case TCopyStep::Checking:
        if (!error.isEmpty())
            reason = QCoreApplication::translate("TFileMaintenance", "The copy of \"%1\" is not whole: %2")
                         .arg(Native(backupFile), error);
        return false;
    }

    if (progress)
        progress->Step(QCoreApplication::translate("TFileMaintenance", "Putting the copy in place..."), false);
    // The damaged file keeps a second name before the copy takes its first,
    // so that its bytes are there for whoever wants to look into them.
    if (!FileOps::HardLink(databaseFile, keptName) && !FileOps::Copy(databaseFile, keptName, false)) {
        QFile::remove(incomingName);
        reason = QCoreApplication::translate("TFileMaintenance", "The damaged file \"%1\" cannot be kept as \"%2\".")
                     .arg(Native(databaseFile), Native(keptName));
        return false;
    }
    // A journal the engine could not play back belongs to the damaged file.
    const QString journal = databaseFile + QStringLiteral("-journal");
    const QString keptJournal = keptName + QStringLiteral("-journal");
    const bool journalMoved = QFileInfo::exists(journal) && FileOps::Move(journal, keptJournal, false);
    if (!FileOps::ReplaceAtomically(incomingName, databaseFile)) {
        QFile::remove(incomingName);
        if (journalMoved)
            FileOps::Move(keptJournal, journal, false);
        if (FileOps::SameFile(keptName, databaseFile))
            QFile::remove(keptName);
        reason = QCoreApplication::translate("TFileMaintenance", "The file \"%1\" cannot be replaced.")
                     .arg(Native(databaseFile));
        return false;
    }
    return true;
}

bool TFileMaintenance::CompactCurrentDatabase()
{
    if (!m_connection.IsConnected())
        return false;
    // A large file is checked while it shows: a copy exported from a file
    // the check finds damaged would drop, unseen, what the damage hides.
    if (m_connection.FailedOnDamage()) {
        m_connection.Dialogs().ShowError(m_connection.FoundDamage());
        return false;
    }
    const QString path = m_connection.CurrentFileName();
    const QByteArray password =
        TBudgetConnection::BuildConnectionString(path, m_connection.DatabasePassword()).password;
    m_connection.CloseDatabase();
    // What an earlier operation cut short left beside the file goes first.
    if (QFileInfo(path).isFile())
        FileOps::CleanSideFiles(path);
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TFileMaintenance", "Compact"));
    try {
        TDbConnection::CompactInPlace(path, password, progress.get());
        return true;
    } catch (const TDbError& error) {
        if (!TDbConnection::IsCancelled(error))
            m_connection.Dialogs().ShowError(
                QCoreApplication::translate("TFileMaintenance", "The budget file was not compacted. ") +
                error.Message());
    }
    return false;
}

bool TFileMaintenance::ChangeDatabasePassword(const QString& newPassword)
{
    if (!m_connection.IsConnected())
        return false;
    const QString oldPassword = m_connection.DatabasePassword();
    if (newPassword.isEmpty() && oldPassword.isEmpty())
        return true;
    const QString path = m_connection.CurrentFileName();

    // A copy that opens with the old password comes first, changed or not.
    QString reason;
    if (!m_backups.BackupDatabase(true, reason)) {
        if (!reason.isEmpty())
            m_connection.Dialogs().ShowError(
                QCoreApplication::translate(
                    "TFileMaintenance",
                    "The password was not changed, as the backup copy that comes first could not be "
                    "made. ") +
                reason);
        return false;
    }
    m_connection.CloseDatabase();
    if (QFileInfo(path).isFile())
        FileOps::CleanSideFiles(path);
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TFileMaintenance", "Set Password"));
    try {
        TDbConnection::ChangePassword(path, TBudgetConnection::BuildConnectionString(path, oldPassword).password,
                                      TBudgetConnection::BuildConnectionString(path, newPassword).password,
                                      progress.get());
    } catch (const TDbError& error) {
        if (!TDbConnection::IsCancelled(error))
            m_connection.Dialogs().ShowError(
                QCoreApplication::translate("TFileMaintenance", "The password was not changed. ") + error.Message());
        return false;
    }
    m_connection.SetDatabasePassword(newPassword);
    m_connection.SetModified(false);
    if (!newPassword.isEmpty())
        OfferToDeleteOpenCopies(newPassword);
    return true;
}

void TFileMaintenance::OfferToDeleteOpenCopies(const QString& newPassword)
{
    // Whoever set a password to keep the file to themselves does not expect
    // whole copies beside it that open without it.
    const QStringList open = m_backups.CopiesNotProtectedBy(newPassword);
    if (open.isEmpty())
        return;
    if (!m_connection.Dialogs().AskYesNo(
            QCoreApplication::translate(
                "TFileMaintenance",
                "Older backup copies of \"%1\" that the new password does not protect: %2. They open with the old "
                "password, or with none, in the backup folder \"%3\".\n\nDelete them now? They are deleted for "
                "good, not moved to the trash.")
                .arg(Native(m_connection.CurrentFileName()))
                .arg(open.size())
                .arg(Native(m_backups.BackupFolder()))))
        return;
    const QStringList kept = m_backups.DeleteCopies(open);
    if (!kept.isEmpty())
        m_connection.Dialogs().ShowError(
            QCoreApplication::translate("TFileMaintenance", "These backup copies could not be deleted:\n%1")
                .arg(QDir::toNativeSeparators(kept.join(QLatin1Char('\n')))));
}

bool TFileMaintenance::CopyDatabaseFile(const QString& target, QString& reason)
{
    reason.clear();
    const QString source = m_connection.CurrentFileName();
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir()) {
        reason = QCoreApplication::translate("TFileMaintenance", "The folder \"%1\" does not exist.")
                     .arg(Native(folder.filePath()));
        return false;
    }
    // Copies an earlier attempt left beside the target go first.
    FileOps::RemoveIncomingCopies(target);
    const QString copy = FileOps::ReserveSideName(target, QStringLiteral(".new"));
    if (copy.isEmpty()) {
        reason = QCoreApplication::translate("TFileMaintenance", "The folder \"%1\" cannot be written to.")
                     .arg(Native(folder.filePath()));
        return false;
    }
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TFileMaintenance", "Save As"));
    QString error;
    switch (CopyAndCheck(source, copy, m_connection.DatabasePassword(), progress.get(),
                         QCoreApplication::translate("TFileMaintenance", "Copying \"%1\" to \"%2\"...")
                             .arg(Native(source), Native(target)),
                         error)) {
    case TCopyStep::Done:
        break;
    case TCopyStep::Copying:
        if (!error.isEmpty())
            reason = QCoreApplication::translate("TFileMaintenance", "The copy \"%1\" cannot be written: %2")
                         .arg(Native(target), error);
        return false;
    case TCopyStep::Checking:
        if (!error.isEmpty())
            reason = QCoreApplication::translate("TFileMaintenance", "The copy \"%1\" is not whole: %2")
                         .arg(Native(target), error);
        return false;
    }
    if (progress)
        progress->Step(QCoreApplication::translate("TFileMaintenance", "Putting the copy in place..."), false);
    if (!PutInPlace(copy, target, reason)) {
        QFile::remove(copy);
        return false;
    }
    return true;
}
