#include "TBackups.h"

#include "FileOps.h"
#include "Settings.h"
#include "TBudgetConnection.h"
#include "TBudgetFileRegistry.h"
#include "TIniStorage.h"
#include "TProgressDialog.h"
#include "TSettingsError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

using Settings::TKey;

const QString CopyExtension = QStringLiteral(".qpdt");
const QString StampFormat = QStringLiteral("yyyyMMdd_HHmmss");

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString FolderOf(const QString& fileName)
{
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}

// The time stamp in a copy's name ("..._20240315_184501.qpdt", perhaps with
// "_1" before the extension); invalid when the name has none.
QDateTime StampOf(const QString& fileName)
{
    static const QRegularExpression stamp(QStringLiteral("_(\\d{8}_\\d{6})(?:_\\d+)?\\.qpdt$"));
    const QRegularExpressionMatch match = stamp.match(fileName);
    return match.hasMatch() ? QDateTime::fromString(match.captured(1), StampFormat) : QDateTime();
}

// Whether `key` (empty: none) opens `path`.
bool OpensWith(const QString& path, const QByteArray& key)
{
    try {
        TDbConnection copy;
        copy.Open(path, key);
        return true;
    } catch (const TDbError&) {
        return false;
    }
}

bool Listed(const QStringList& names, const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        return QFileInfo(name).absoluteFilePath() == absolute || FileOps::SameFile(name, path);
    });
}

} // namespace

TBackups::TBackups(TIniStorage& storage, TBudgetConnection& connection, const TBudgetFileRegistry& registry)
    : m_storage(storage), m_connection(connection), m_registry(registry),
      m_now([] { return QDateTime::currentDateTime(); })
{
    // Whatever closes a changed database (switching files, the maintenance
    // commands, the end of the program) leaves a copy of it behind.
    m_connection.OnClosed([this] { BackupDatabase(false); });
    m_connection.OnOpened([this] { CleanFolders(); });
}

void TBackups::CleanFolders()
{
    // A kill can leave half copies and side files of a file other than the
    // one it worked on (a save-as target, another file's backup): the next
    // file opened in that folder clears them.
    const QString fileFolder = FolderOf(m_connection.CurrentFileName());
    if (!fileFolder.isEmpty())
        FileOps::CleanFolder(fileFolder);
    // The settings are read at their first use, not here: only the folder is looked up.
    QString backupFolder = BackupFolder();
    if (!m_loaded && Settings::Stored(m_storage, TKey::BackupLocation)) {
        try {
            backupFolder = Settings::ReadString(m_storage, TKey::BackupLocation);
        } catch (const TSettingsError&) {
            return; // told by the next backup, which reads the settings
        }
    }
    if (!backupFolder.isEmpty() && QFileInfo(backupFolder).isDir() && !FileOps::SameFile(backupFolder, fileFolder))
        FileOps::CleanFolder(backupFolder);
}

void TBackups::LoadBackupSettings(bool force)
{
    if (!force && m_loaded)
        return;
    m_locationStored = Settings::Stored(m_storage, TKey::BackupLocation);
    if (m_locationStored) {
        BackupSettings.Location = Settings::ReadString(m_storage, TKey::BackupLocation);
        m_configured = !BackupSettings.Location.isEmpty();
    } else {
        BackupSettings.Location = FolderOf(m_connection.CurrentFileName());
    }
    BackupSettings.Suffix = Settings::ReadString(m_storage, TKey::BackupSuffix);
    BackupSettings.Histories = Settings::ReadInteger(m_storage, TKey::BackupHistories);
    m_loaded = true;
}

void TBackups::SaveBackupSettings()
{
    Settings::WriteString(m_storage, TKey::BackupLocation, BackupSettings.Location);
    Settings::WriteString(m_storage, TKey::BackupSuffix, BackupSettings.Suffix);
    Settings::WriteInteger(m_storage, TKey::BackupHistories, BackupSettings.Histories);
    m_configured = true;
    m_locationStored = true;
    m_loaded = true;
    m_storage.Flush();
}

QString TBackups::BackupFolder() const
{
    // Until the user chooses a folder, each file's copies go beside it; an
    // empty folder chosen means the same.
    if (m_locationStored && !BackupSettings.Location.trimmed().isEmpty())
        return BackupSettings.Location;
    return FolderOf(m_connection.CurrentFileName());
}

QString TBackups::BackupFileName(const QDateTime& when) const
{
    const QString base = QDir(BackupFolder())
                             .filePath(QFileInfo(m_connection.CurrentFileName()).completeBaseName() +
                                       BackupSettings.Suffix + QLatin1Char('_') + when.toString(StampFormat));
    QString name = base + CopyExtension;
    for (int number = 1; QFileInfo::exists(name); ++number)
        name = base + QLatin1Char('_') + QString::number(number) + CopyExtension;
    return name;
}

QStringList TBackups::HistoryList(const QString& alias) const
{
    return Settings::ReadStringList(m_storage, {TKey::BackupHistory, {alias}});
}

bool TBackups::BackupDatabase(bool force)
{
    QString reason;
    const bool made = BackupDatabase(force, reason);
    if (!reason.isEmpty())
        m_connection.Dialogs().ShowError(reason);
    return made;
}

bool TBackups::BackupDatabase(bool force, QString& reason)
{
    reason.clear();
    try {
        return Backup(force, reason) == TResult::Made;
    } catch (const TSettingsError& error) {
        reason = QCoreApplication::translate("TBackups", "No backup copy was made: ") + error.Message();
    }
    return false;
}

TBackups::TResult TBackups::Backup(bool force, QString& reason)
{
    if (!force && !m_connection.Modified())
        return TResult::NotNeeded;
    // Cleared first: closing the connection below starts no second backup.
    m_connection.SetModified(false);
    if (!m_connection.CurrentFile())
        return TResult::NotNeeded;
    const QString databaseFile = m_connection.CurrentFileName();
    const QString alias = m_connection.CurrentFile()->Alias;
    QStringList history = HistoryList(alias);
    // A name whose copy has gone (deleted by hand, or a deletion the record
    // was still to hear of) is dropped without a word.
    history.removeIf([](const QString& name) { return !QFileInfo(name).isFile(); });
    LoadBackupSettings(false);

    const QString failed =
        QCoreApplication::translate("TBackups", "No backup copy of \"%1\" was made: ").arg(Native(databaseFile));
    const QString folder = BackupFolder();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        reason =
            failed +
            QCoreApplication::translate("TBackups", "the backup folder \"%1\" does not exist.").arg(Native(folder));
        return TResult::Failed;
    }
    if (!FileOps::IsWritable(folderInfo.absoluteFilePath())) {
        reason = failed +
                 QCoreApplication::translate("TBackups", "the backup folder \"%1\" is read-only.").arg(Native(folder));
        return TResult::Failed;
    }
    const QString name = BackupFileName(m_now());
    if (m_connection.IsConnected())
        m_connection.CloseDatabase();
    RemoveUnfinishedCopies(folder);

    const QByteArray key =
        TBudgetConnection::BuildConnectionString(databaseFile, m_connection.DatabasePassword()).password;
    const std::unique_ptr<TProgress> progress =
        StartProgress(m_connection.Dialogs(), QCoreApplication::translate("TBackups", "Backup"));
    try {
        TDbConnection::CompactDatabase(databaseFile, name, key, progress.get());
    } catch (const TDbError& error) {
        if (TDbConnection::IsCancelled(error))
            return TResult::Stopped;
        reason = failed + error.Message();
        return TResult::Failed;
    }

    // The new copy is whole and checked: it goes on record first, beside
    // the older ones it replaces, which go only then, and then their names.
    // Whenever the program stops, the record names every copy on the disk
    // (those of a file saved under another name too) and at worst a copy
    // that has gone, which the next backup drops.
    TakeStrayCopies(folder, key, name, history);
    const QStringList before = history;
    history.append(name);
    const int kept = std::max(BackupSettings.Histories, 0) + 1;
    QStringList trimmed = history;
    QStringList dropped;
    while (trimmed.size() > kept)
        dropped.append(trimmed.takeFirst());
    Settings::WriteStringList(m_storage, {TKey::BackupHistory, {alias}}, history);
    const bool onRecord = HistoryList(alias) == history;
    // The record must be on the disk before an older copy goes.
    if (!onRecord || !m_storage.Flush()) {
        // A settings file that keeps no record (read-only, or not writable
        // now): a copy it cannot name would be one nobody finds, so it goes
        // and the older ones stay, on record as before.
        if (onRecord)
            Settings::WriteStringList(m_storage, {TKey::BackupHistory, {alias}}, before);
        QFile::remove(name);
        reason = failed + (onRecord ? QCoreApplication::translate("TBackups", "the settings file \"%1\" could not "
                                                                              "be written, so the copy could not be "
                                                                              "put on record.")
                                    : QCoreApplication::translate("TBackups", "the settings file \"%1\" is read-only, "
                                                                              "so the copy could not be put on "
                                                                              "record."))
                              .arg(Native(m_storage.FileName()));
        return TResult::Failed;
    }
    if (dropped.isEmpty())
        return TResult::Made;
    for (const QString& old : dropped)
        if (!FileOps::SameFile(old, name))
            QFile::remove(old);
    Settings::WriteStringList(m_storage, {TKey::BackupHistory, {alias}}, trimmed);
    return TResult::Made;
}

void TBackups::TakeStrayCopies(const QString& folder, const QByteArray& key, const QString& made,
                               QStringList& history) const
{
    // A kill between putting a copy in place and writing the record leaves
    // a whole copy that nothing offers or deletes; so does a deletion of
    // copies cut short after the record was written.
    const QRegularExpression ownName(
        QStringLiteral("^") +
        QRegularExpression::escape(QFileInfo(m_connection.CurrentFileName()).completeBaseName() +
                                   BackupSettings.Suffix) +
        QStringLiteral("_\\d{8}_\\d{6}(?:_\\d+)?\\.qpdt$"));
    const QDir dir(folder);
    for (const QString& fileName : dir.entryList(QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(fileName);
        if (!ownName.match(fileName).hasMatch() || Listed(history, path) || FileOps::SameFile(path, made) ||
            OnOtherRecord(path))
            continue;
        try {
            TDbConnection::CheckDatabase(path, key);
        } catch (const TDbError&) {
            // One that opens only with another password (or with none, where
            // the file has one) is no copy the user keeps: either it is one
            // whose deletion was cut short, or its password is not the file's.
            // A damaged one may be all there is of something: it stays.
            bool otherKey = false;
            try {
                TDbConnection probe;
                probe.Open(path, key);
            } catch (const TDbError& error) {
                otherKey = TDbConnection::IsWrongPasswordError(error, path) || (!key.isEmpty() && OpensWith(path, {}));
            }
            if (otherKey) {
                QFile::remove(path);
                QFile::remove(path + QStringLiteral("-journal"));
            }
            continue;
        }
        const QDateTime stamp = StampOf(fileName);
        const auto later = std::find_if(history.begin(), history.end(), [&stamp](const QString& name) {
            const QDateTime other = StampOf(name);
            return other.isValid() && other > stamp;
        });
        history.insert(later, path);
    }
}

bool TBackups::OnOtherRecord(const QString& copy) const
{
    for (int i = 0; i < m_registry.BudgetFiles.Count(); ++i) {
        const TBudgetFile* file = m_registry.BudgetFiles.Objects(i);
        if (!file || (m_connection.CurrentFile() && file->Alias == m_connection.CurrentFile()->Alias))
            continue;
        if (Listed(HistoryList(file->Alias), copy))
            return true;
    }
    return false;
}

QStringList TBackups::CopiesNotProtectedBy(const QString& password) const
{
    QStringList open;
    if (!m_connection.CurrentFile())
        return open;
    const QByteArray key = TBudgetConnection::BuildConnectionString(QString(), password).password;
    for (const QString& copy : HistoryList(m_connection.CurrentFile()->Alias)) {
        if (QFileInfo(copy).isFile() && !OpensWith(copy, key))
            open.append(copy);
    }
    return open;
}

QStringList TBackups::DeleteCopies(const QStringList& copies)
{
    QStringList kept;
    if (!m_connection.CurrentFile() || copies.isEmpty())
        return kept;
    // Off the record first: a deletion cut short leaves copies on no record,
    // which the next backup deletes, as another password opens them.
    const QString alias = m_connection.CurrentFile()->Alias;
    QStringList history = HistoryList(alias);
    history.removeIf([&copies](const QString& name) { return copies.contains(name); });
    Settings::WriteStringList(m_storage, {TKey::BackupHistory, {alias}}, history);
    m_storage.Flush();
    for (const QString& copy : copies) {
        // Unlinked, not sent to the trash, where it would stay readable.
        QFile::remove(copy + QStringLiteral("-journal"));
        if (QFileInfo::exists(copy) && !QFile::remove(copy))
            kept.append(copy);
    }
    return kept;
}

void TBackups::RemoveUnfinishedCopies(const QString& folder) const
{
    // A copy being written has the hidden name ".<copy name>.XXXXXX.new".
    const QString prefix = QLatin1Char('.') + QFileInfo(m_connection.CurrentFileName()).completeBaseName() +
                           BackupSettings.Suffix + QLatin1Char('_');
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(prefix) && name.contains(CopyExtension + QLatin1Char('.')) &&
            name.endsWith(QStringLiteral(".new"))) {
            QFile::remove(dir.filePath(name));
            QFile::remove(dir.filePath(name) + QStringLiteral("-journal"));
        }
    }
}

QList<TBackupCopy> TBackups::BackupCopies() const
{
    return m_connection.CurrentFile() ? BackupCopiesOf(m_connection.CurrentFile()->Alias) : QList<TBackupCopy>();
}

QList<TBackupCopy> TBackups::BackupCopiesOf(const QString& alias) const
{
    QList<TBackupCopy> copies;
    const QStringList history = HistoryList(alias);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        const QFileInfo info(*it);
        if (!info.isFile())
            continue;
        TBackupCopy copy;
        copy.FileName = *it;
        copy.Size = info.size();
        copy.Made = StampOf(info.fileName());
        if (!copy.Made.isValid())
            copy.Made = info.lastModified();
        copies.append(copy);
    }
    return copies;
}

void TBackups::InspectCopy(TBackupCopy& copy, const QString& password, TProgress* progress)
{
    copy.Transactions = -1;
    copy.LastTransaction = QDate();
    copy.Problem.clear();
    copy.Check = TBackupCopy::TCheck::Damaged;

    // Copies made before a password change have the old password or none.
    QStringList tried{password};
    if (!password.isEmpty())
        tried.append(QString());
    TDbConnection connection;
    QByteArray opened;
    bool wrongPassword = false;
    for (const QString& candidate : tried) {
        const QByteArray key = TBudgetConnection::BuildConnectionString(copy.FileName, candidate).password;
        try {
            connection.Open(copy.FileName, key);
            opened = key;
            break;
        } catch (const TDbError& error) {
            wrongPassword = wrongPassword || TDbConnection::IsWrongPasswordError(error, copy.FileName);
            copy.Problem = error.Message();
        }
    }
    if (!connection.IsOpen()) {
        if (wrongPassword) {
            copy.Check = TBackupCopy::TCheck::NeedsPassword;
            copy.Problem.clear();
        }
        return;
    }
    copy.Problem.clear();
    try {
        TDbStatement totals = connection.Prepare(QStringLiteral("SELECT count(*), max(tdate) FROM transactions"), {});
        if (totals.Next()) {
            copy.Transactions = static_cast<int>(totals.Int64(0));
            copy.LastTransaction = QDate::fromString(totals.Text(1), Qt::ISODate);
        }
        connection.Close();
        TDbConnection::CheckDatabase(copy.FileName, opened, progress);
        copy.Check = TBackupCopy::TCheck::Passed;
    } catch (const TDbError& error) {
        if (TDbConnection::IsCancelled(error)) {
            copy.Check = TBackupCopy::TCheck::NotRead;
            return;
        }
        copy.Problem = error.Message();
    }
}
