#pragma once

#include "TBackups.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class TBudgetConnection;
class TBudgetFileRegistry;
class TFileMaintenance;

/// What happens to a budget file that is damaged when it is opened: it is
/// not opened, and the user is offered the newest backup copy of it that
/// opens with its password and passes the integrity check. The copy takes
/// the file's name only when the user agrees; the damaged file then stays
/// beside it under a name that says so, never deleted or written.
class TDamagedFiles
{
public:
    /// Answers `connection`'s question about every damaged file it opens.
    TDamagedFiles(TBudgetConnection& connection, TBudgetFileRegistry& registry, TBackups& backups,
                  TFileMaintenance& maintenance);

    /// Offers the newest sound backup copy of the damaged file `path` (told
    /// of by `problem`) and puts it in place when the user agrees, keeping
    /// the damaged file. True when the copy is in place, `password` being
    /// its password; false, with the user told why, when the file stays as
    /// it is.
    bool OfferBackupCopy(const QString& path, QString& password, const QString& problem);

    /// The newest copy of the budget file `alias` that opens with `password`
    /// and passes the integrity check, with its transactions read; none when
    /// there is none or the user stopped the search.
    std::optional<TBackupCopy> NewestSoundCopy(const QString& path, const QString& alias, const QString& password);

    /// The name the damaged file `path` keeps beside the copy put in its
    /// place: "<name>_damaged_yyyyMMdd_HHmmss.<extension>", with "_1", "_2"...
    /// while that is taken.
    QString KeptName(const QString& path) const;

    /// The clock the kept name's time stamp comes from; tests set their own.
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    /// The alias the copies of `path` are listed under: its registry entry's,
    /// else the current file's when it is that file.
    QString AliasOf(const QString& path) const;

    TBudgetConnection& m_connection;
    TBudgetFileRegistry& m_registry;
    TBackups& m_backups;
    TFileMaintenance& m_maintenance;
    std::function<QDateTime()> m_now;
};
