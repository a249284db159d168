/*
 * Handles a budget file that the connection reports as damaged. The constructor hooks
 * OfferBackupCopy into the connection's damage callback. That method looks up the file's alias and
 * searches its backup copies for the first one that passes the integrity check with the file's
 * password. It offers that copy through the damaged-file dialog. When the user agrees, the
 * maintenance module puts the copy in the file's place and keeps the damaged file beside it under
 * a time-stamped name taken from the m_now clock.
 */
#include "TDamagedFiles.h"

#include "BudgetColumns.h"
#include "FileOps.h"
#include "TBudgetConnection.h"
#include "TBudgetFileRegistry.h"
#include "TDamagedFileDialog.h"
#include "TFileMaintenance.h"
#include "TProgressDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The transactions a sound copy holds and the date of the last, for the
// user to judge what the copy would give back.
void ReadTotals(TBackupCopy& copy, const QByteArray& key)
{
    TDbConnection connection;
    // Open and the query may throw TDbError. NewestSoundCopy catches it, so a copy whose totals
    // cannot be read is skipped like one that fails the check.
    connection.Open(copy.FileName, key);
    TDbStatement totals = connection.Prepare(
        QStringLiteral("SELECT count(*), max(%1) FROM %2").arg(TransactionColumns::tdate, TransactionColumns::Table));
    if (totals.Next()) {
        copy.Transactions = static_cast<int>(totals.Int64(0));
        // A date not in ISO form gives an invalid QDate. An empty table gives a count of 0 and a
        // null maximum, so LastTransaction is invalid too.
        copy.LastTransaction = QDate::fromString(totals.Text(1), Qt::ISODate);
    }
}

} // namespace

TDamagedFiles::TDamagedFiles(TBudgetConnection& connection, TBudgetFileRegistry& registry, TBackups& backups,
                             TFileMaintenance& maintenance)
    : m_connection(connection), m_registry(registry), m_backups(backups), m_maintenance(maintenance),
      m_now([] { return QDateTime::currentDateTime(); })
{
    // The callback returns OfferBackupCopy's result: true only when a backup copy has taken the
    // damaged file's place.
    m_connection.OnDamaged([this](const QString& path, QString& password, const QString& problem) {
        return OfferBackupCopy(path, password, problem);
    });
}

QString TDamagedFiles::AliasOf(const QString& path) const
{
    // The registry comes first. A current file that has no registry entry still finds its backup
    // copies through the alias of the open file.
    if (const TBudgetFile* entry = m_registry.FindFileByName(path))
        return entry->Alias;
    if (m_connection.CurrentFile() && m_connection.CurrentFileName() == path)
        return m_connection.CurrentFile()->Alias;
    return {};
}

std::optional<TBackupCopy> TDamagedFiles::NewestSoundCopy(const QString& path, const QString& alias,
                                                          const QString& password)
{
    if (alias.isEmpty())
        return std::nullopt;
    // Copies are tried in the order BackupCopiesOf returns them, and the first sound one is
    // returned.
    const QList<TBackupCopy> copies = m_backups.BackupCopiesOf(alias);
    if (copies.isEmpty())
        return std::nullopt;
    const std::unique_ptr<TProgress> progress = StartProgress(
        m_connection.Dialogs(), QCoreApplication::translate("TDamagedFiles", "Looking for a sound backup copy"));
    // Each copy is taken by value, so Transactions, LastTransaction and Check are set only on the
    // copy that is returned.
    for (TBackupCopy copy : copies) {
        // A backup copy that is the damaged file itself is never offered in its own place.
        if (FileOps::SameFile(copy.FileName, path))
            continue;
        if (progress)
            progress->Step(
                QCoreApplication::translate("TDamagedFiles", "Checking \"%1\"...").arg(Native(copy.FileName)), true);
        const QByteArray key = TBudgetConnection::BuildConnectionString(copy.FileName, password).password;
        try {
            // Only a copy with the file's own password: the user gave that one.
            TDbConnection::CheckDatabase(copy.FileName, key, progress.get());
            ReadTotals(copy, key);
        } catch (const TDbError& error) {
            // Cancelling the progress dialog ends the whole search with no offer. Any other
            // database error moves on to the next copy.
            if (TDbConnection::IsCancelled(error))
                return std::nullopt;
            continue;
        }
        copy.Check = TBackupCopy::TCheck::Passed;
        return copy;
    }
    return std::nullopt;
}

QString TDamagedFiles::KeptName(const QString& path) const
{
    const QFileInfo info(path);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // For example, /d/budget.qpdt becomes /d/budget_damaged_<stamp>.qpdt. Only the last suffix is
    // split off, so a.b.qpdt keeps a.b as its base.
    const QString base = info.dir().filePath(info.completeBaseName() + QStringLiteral("_damaged_") +
                                             m_now().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString name = base + extension;
    // When that name is taken, _1, _2 and so on are added before the extension until a free name
    // is found.
    for (int number = 1; QFileInfo::exists(name); ++number)
        name = base + QLatin1Char('_') + QString::number(number) + extension;
    return name;
}

bool TDamagedFiles::OfferBackupCopy(const QString& path, QString& password, const QString& problem)
{
    TDialogs& dialogs = m_connection.Dialogs();
    const QString alias = AliasOf(path);
    const std::optional<TBackupCopy> copy = NewestSoundCopy(path, alias, password);
    if (!copy) {
        // A file with no copies listed (not a budget of the list, or never
        // backed up) gets the plain reason.
        const qsizetype listed = alias.isEmpty() ? 0 : m_backups.BackupCopiesOf(alias).size();
        dialogs.ShowError(listed == 0
                              ? problem
                              : problem + QCoreApplication::translate("TDamagedFiles",
                                                                      "\n\nNone of its %1 backup copies opens with its "
                                                                      "password and passes the integrity check.")
                                              .arg(listed));
        return false;
    }
    auto* dialog = dialogs.Find<TDamagedFileDialog>();
    const TDamagedFileOffer offer{path, problem, *copy, KeptName(path)};
    // When no damaged-file dialog is registered, the offer counts as declined.
    if (!dialog || !dialog->OfferBackupCopy(offer))
        return false;

    QString reason;
    // On failure the damaged file stays in place. An empty reason means nothing more is shown.
    if (!m_maintenance.ReplaceDamagedFile(copy->FileName, path, offer.KeptName, password, reason)) {
        if (!reason.isEmpty())
            dialogs.ShowError(
                QCoreApplication::translate("TDamagedFiles",
                                            "The backup copy was not put in the place of \"%1\", which stays as it "
                                            "was. %2")
                    .arg(Native(path), reason));
        return false;
    }
    dialogs.ShowMessage(
        QCoreApplication::translate("TDamagedFiles",
                                    "The budget file \"%1\" was restored from the backup copy \"%2\" of %3. The "
                                    "damaged file is kept as \"%4\".")
            .arg(Native(path), Native(copy->FileName), QLocale().toString(copy->Made, QLocale::ShortFormat),
                 Native(offer.KeptName)));
    return true;
}
