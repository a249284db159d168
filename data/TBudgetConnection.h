#pragma once

#include "DomainRecords.h"
#include "TDbConnection.h"
#include "TDialogs.h"
#include "TQuery.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TOpenCheck;

/// The connection to the open budget file: choosing the file, opening it
/// after every check a budget file must pass, bringing its schema up to date,
/// its password and whether it has changed since it was opened. The stores
/// register what they load when a file has opened and what they close before
/// it goes, so that the connection knows none of them.
class TBudgetConnection : public QObject
{
    Q_OBJECT

public:
    /// The connection parameters of a budget file: the path and the password
    /// the engine opens it with. The password is the engine's key and is never
    /// put into any text that is shown or kept.
    struct TConnectionParams {
        QString path;
        QByteArray password;
    };
    /// How an attempt to open a database file ended.
    enum class TOpenResult { Opened, Failed, Cancelled };

    explicit TBudgetConnection(TDialogs& dialogs, QObject* parent = nullptr);
    ~TBudgetConnection() override;

    TDbConnection dbConnection;

    TDialogs& Dialogs() const { return m_dialogs; }

    bool IsConnected() const { return dbConnection.IsOpen(); }
    static TConnectionParams BuildConnectionString(const QString& path, const QString& password);

    /// Runs `load` each time a budget file has opened, in the order registered;
    /// a database error there closes the file again, with a message.
    void OnOpened(std::function<void()> load) { m_openedHandlers.push_back(std::move(load)); }
    /// Runs `close` before the database closes.
    void OnClosing(std::function<void()> close) { m_closingHandlers.push_back(std::move(close)); }
    /// Runs `closed` each time an open database has been closed, while the
    /// file it was is still the current file.
    void OnClosed(std::function<void()> closed) { m_closedHandlers.push_back(std::move(closed)); }

    /// What is done with a budget file that fails its integrity check, or is
    /// too damaged to open: the handler is given the file, the password tried
    /// and the message that tells the user so. It gives true when it put a
    /// sound copy in the file's place (`password` then being the copy's),
    /// which is then opened instead; false leaves the file unopened, the user
    /// having been told why.
    using TDamagedHandler = std::function<bool(const QString& path, QString& password, const QString& problem)>;
    void OnDamaged(TDamagedHandler handler) { m_damagedHandler = std::move(handler); }

    /// A file of at least this many bytes is checked on a thread of its own
    /// while it shows (see TOpenCheck), together with the readers registered
    /// by OnBackgroundRead; a smaller one is checked before it opens.
    static constexpr qint64 DefaultBackgroundCheckBytes = 8 * 1024 * 1024;
    void SetBackgroundCheckBytes(qint64 bytes) { m_backgroundCheckBytes = bytes; }
    /// Runs `read`, on the check's thread with a connection of its own, each
    /// time a file is checked there; `done` runs on this thread when the
    /// thread has finished, with whether `read` has read (not when the file
    /// was damaged, closed meanwhile, or could not be read there) and the
    /// data version of dbConnection when the thread started.
    void OnBackgroundRead(std::function<void(TDbConnection&)> read,
                          std::function<void(bool read, qint64 dataVersion)> done)
    {
        m_backgroundReaders.push_back({std::move(read), std::move(done)});
    }
    /// Whether the check of the open file still runs on its thread.
    bool BackgroundReadRunning() const { return m_openCheck != nullptr; }
    /// Waits for the check's thread, when one runs, and takes what it found:
    /// a damaged file refuses every change from then on and is reported by
    /// DamageFound. Shows nothing.
    void FinishBackgroundRead();
    /// Whether the file's check, waited for when it still runs, found it
    /// damaged: an error reading it is then the damage, which DamageFound
    /// reports, and not an error of its own.
    bool FailedOnDamage();
    /// The words for the damage FailedOnDamage found; empty when none.
    QString FoundDamage() const { return m_lateDamage; }
    /// Closes the file that DamageFound reported and offers what OnDamaged
    /// offers, opening the copy put in its place; false when none was.
    bool ReplaceDamagedFile(const QString& problem);
    /// The words for a budget file that fails its integrity check.
    static QString DamagedFileMessage(const QString& path, const QString& problem);
    /// The words for a file whose index of the totals disagreed with its
    /// transactions (`disagreement`) and was rebuilt from them.
    static QString SumsIndexRebuiltMessage(const QString& path, const QString& disagreement);

    /// Whether another program, or another connection of this one, has
    /// stored a change in the open file since the last call (or since it
    /// opened). One look at the engine's data version, nothing read else.
    bool ChangedElsewhere();

    /// Opens CurrentFile with the password prompt, then synchronises the
    /// schema. A file that cannot be used (missing, read-only, not a budget
    /// database, no password given) is not opened, and the user is told why.
    void ConnectDatabase();
    /// ConnectDatabase, then what the stores load on every open.
    void OpenBudgetDatabase();
    /// What the stores load on every open, for the database just connected;
    /// closes it again, with a message, when that cannot be read.
    bool LoadOpenedDatabase();
    void CloseDatabase();

    /// The chosen budget file, or nullptr. The connection keeps its own copy,
    /// so removing the file's registry entry leaves it intact.
    const TBudgetFile* CurrentFile() const { return m_currentFile ? &*m_currentFile : nullptr; }
    /// Makes a copy of `file` the chosen budget file; nullptr: none.
    void SetCurrentFile(const TBudgetFile* file)
    {
        m_currentFile = file ? std::optional<TBudgetFile>(*file) : std::nullopt;
    }
    QString CurrentFileName() const;
    /// Whether `file` names the chosen budget file (by file name).
    bool IsCurrentFile(const TBudgetFile* file) const;

    /// Writes an empty database file; on failure shows why and gives false.
    bool CreateDatabaseFile(const QString& path);
    /// Writes a compacted copy of `source` to `destination` with the current
    /// password; on failure shows the engine's message and gives false.
    bool CompactDatabaseFile(const QString& source, const QString& destination);
    /// Why `path` cannot be a budget file at all (missing, a folder); empty when it can.
    static QString MissingFileReason(const QString& path);
    /// Why the database open on `connection` is another program's and not a
    /// budget of any version; empty when it is a budget or has no tables.
    static QString ForeignDatabaseReason(TDbConnection& connection);
    /// Brings the open database to the expected schema.
    void SynchronizeSchema();
    static void SynchronizeSchema(TDbConnection& connection);

    /// Opens `path` on `connection` with `password`, asking for another one
    /// while it is wrong; Failed with the reason in `error`, Cancelled when the
    /// user gave no password. Shows nothing else.
    TOpenResult OpenKeyed(TDbConnection& connection, const QString& path, QString& password, QString& error);
    /// Opens the budget file `path` on `connection` and brings it up to date,
    /// after every check a budget file must pass; gives false, with the user
    /// told why, when it cannot be used. `password` is the first one tried and
    /// the one that opened it. A file that fails the integrity check is
    /// closed again before anything is written to it (see OnDamaged).
    bool OpenBudgetConnection(TDbConnection& connection, const QString& path, QString& password);

Q_SIGNALS:
    /// The check of a file that opened while it was checked found it damaged;
    /// `problem` tells the user. Nothing was written to it, and nothing will be.
    void DamageFound(const QString& problem);
    /// The check of a file that opened while it was checked found its index
    /// of the totals at odds with its transactions, and it has been rebuilt:
    /// whatever was shown from it is to be read again. The user is told next.
    void SumsIndexRebuilt();

public:
    /// Whether the last failed connection attempt failed for a wrong password.
    bool IsWrongPasswordError() const { return m_lastOpenWrongPassword; }
    /// The password prompt for `request.FileName`; true with the entered text, false on Cancel.
    bool AskDatabasePassword(const TPasswordRequest& request, QString& password)
    {
        return m_dialogs.AskDatabasePassword(request, password);
    }
    QString DatabasePassword() const { return m_databasePassword; }
    void SetDatabasePassword(const QString& password) { m_databasePassword = password; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    /// The value of `fieldName` (the first field when empty) in the first row
    /// of `sql`, or a null value when there is no row.
    QVariant QueryValue(const QString& sql, const QString& fieldName, const TDbParams& params = {});
    /// A new open query on the row of `table` whose `keyField` equals `key`.
    std::unique_ptr<TQuery> OpenRowByKey(const QString& table, const QString& keyField, int key);

private:
    /// Cleans up what a replace of `path` cut short by a crash left beside it,
    /// or offers the copy of the file back when the file itself is missing.
    void RecoverInterruptedReplace(const QString& path);
    void ConnectionExecuted(int rowsAffected);
    /// Offers what the damaged-file handler can do for `path`, which `problem`
    /// tells the user is damaged, and opens the copy put in its place.
    bool OpenInsteadOfDamaged(TDbConnection& connection, const QString& path, QString& password,
                              const QString& problem);
    /// The words for a failure to open `path`.
    static QString OpenFailureMessage(const QString& path, const TDbError& failure);
    /// Rebuilds the index of the totals of the file just opened on
    /// `connection`, which `disagreement` tells is at odds with its rows, and
    /// tells the user; a file still at odds then is offered as damaged.
    bool RebuildSumsIndex(TDbConnection& connection, const QString& path, QString& password,
                          const QString& disagreement);
    /// Tells of the index rebuilt after the check's thread found it at odds.
    void SumsIndexRebuiltLate(const QString& disagreement);
    void NoteDataVersion();
    void StartBackgroundRead(const QString& path, const QString& password);
    /// Waits for the check's thread and drops what it found (the file closes).
    void StopBackgroundRead();

    TDialogs& m_dialogs;
    std::vector<std::function<void()>> m_openedHandlers;
    std::vector<std::function<void()>> m_closingHandlers;
    std::vector<std::function<void()>> m_closedHandlers;
    TDamagedHandler m_damagedHandler;
    struct TBackgroundReader {
        std::function<void(TDbConnection&)> read;
        std::function<void(bool, qint64)> done;
    };
    std::vector<TBackgroundReader> m_backgroundReaders;
    std::unique_ptr<TOpenCheck> m_openCheck;
    int m_openCheckNumber = 0; // tells a finished thread's late notice from the next one's
    qint64 m_openCheckDataVersion = 0;
    QString m_lateDamage;
    std::optional<qint64> m_seenDataVersion; // ChangedElsewhere's last look
    qint64 m_backgroundCheckBytes = DefaultBackgroundCheckBytes;
    bool m_replacingDamagedFile = false;
    std::optional<TBudgetFile> m_currentFile;
    QString m_databasePassword;
    bool m_modified = false;
    bool m_lastOpenWrongPassword = false;
    bool m_lastOpenDamaged = false;
};
