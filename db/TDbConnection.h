#pragma once

#include "TDbError.h"
#include "TDbParams.h"
#include "TDbStatement.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TProgress;
struct sqlite3;

/// One column of a table as the file declares it.
struct TDbColumnInfo {
    QString name;
    QString declaredType; ///< as written in CREATE TABLE, such as "TEXT(31)" or "MONEY"
    bool primaryKey = false;
};

/// One index of a table; primary-key and automatic indexes are left out.
struct TDbIndexInfo {
    QString name;
    QString fields; ///< the indexed columns in order, separated by ";"
};

/// The connection to one budget database file on SQLCipher.
///
/// A file without a password is a plain SQLite file; a password is the
/// SQLCipher key and never appears in SQL text. Every connection runs with a
/// rollback journal and synchronous=FULL and registers the SQL functions the
/// program's queries use: iif(cond, a, b), year(date), month(date) and the
/// aggregate last(value).
class TDbConnection : public QObject
{
    Q_OBJECT

public:
    enum class TOpenMode {
        Shared,    ///< other processes may open the file at the same time
        Exclusive, ///< the file is locked for this connection (password change)
    };

    explicit TDbConnection(QObject* parent = nullptr);
    ~TDbConnection() override;

    /// Opens the existing file at `path` with `password` as its key (empty:
    /// a plain file) and checks the key by reading the catalog. Throws TDbError
    /// on failure: a missing file, a wrong password (see IsWrongPasswordError),
    /// a damaged or foreign file. An open connection is closed first.
    void Open(const QString& path, const QByteArray& password, TOpenMode mode = TOpenMode::Shared);
    void Close();
    /// Takes over the open database of `other`, which is left closed; a
    /// database open here is closed first. Lets a file be opened and checked
    /// before the one in use is given up.
    void TakeOver(TDbConnection& other);
    bool IsOpen() const { return m_db != nullptr; }
    QString Path() const { return m_path; }

    /// Runs one statement with bound `params`; gives the rows it changed and
    /// emits Executed with that count. Throws TDbError on failure.
    int Execute(const QString& sql, const TDbParams& params = {});

    /// Prepares a statement to step through its rows. Throws TDbError.
    TDbStatement Prepare(const QString& sql, const TDbParams& params = {});

    /// The key the engine gave the last inserted row.
    qint64 LastInsertId() const;

    /// User tables (the engine's own tables left out), in catalog order.
    QStringList TableNames();
    /// Columns of `table` in definition order. Throws TDbError.
    QList<TDbColumnInfo> Columns(const QString& table);
    /// Indexes of `table`, primary-key and automatic ones left out. Throws TDbError.
    QList<TDbIndexInfo> Indexes(const QString& table);

    /// Begins a transaction, or a savepoint when one is already open, so
    /// that transactions nest. Use TDbTransaction rather than these three.
    void BeginTransaction();
    /// Commits the innermost transaction or releases its savepoint. Throws
    /// TDbError when the engine has already undone the transaction (after a
    /// full disk, say): nothing of it is stored.
    void Commit();
    /// Rolls the innermost transaction or savepoint back; never throws.
    void Rollback() noexcept;
    /// How many transactions and savepoints are open.
    int TransactionDepth() const { return m_transactionDepth; }

    /// What a registered SQL function does with the values of one call.
    using TFunction = std::function<void(const QVariantList& arguments)>;
    /// Registers on the open database the SQL function `name` of
    /// `argumentCount` arguments: each call hands its values to `function`
    /// and gives NULL. A temporary trigger can thus tell the program of every
    /// row a statement changes, whoever wrote the statement. It stays until
    /// the database closes or `name` is registered again. Throws TDbError.
    void RegisterFunction(const QString& name, int argumentCount, TFunction function);
    /// A number that changes whenever another connection, of this program or
    /// another, has committed a change to the file since the last look;
    /// this connection's own changes leave it alone. Throws TDbError.
    qint64 DataVersion();
    /// Runs `gate` before each statement that would write to the file, until
    /// it is cleared (SetWriteGate({})) or the database closes. The gate may
    /// wait for what must be done before the first change, clear itself, or
    /// throw TDbError to refuse the change.
    void SetWriteGate(std::function<void()> gate) { m_writeGate = std::move(gate); }
    /// The page cache the engine keeps for a file of `fileSize` bytes: the
    /// whole file while it is small, at least the engine's 2 MiB default and
    /// at most 24 MiB, so that a large budget does not cost its size in memory.
    static qint64 CacheBytesFor(qint64 fileSize);

    /// Whether `error`, thrown by Open of `path`, means a wrong password: the
    /// engine says "not a database" (code 26) on a file that does not start
    /// with the plain SQLite header, holds whole pages (a multiple of 512
    /// bytes) and whose bytes look random, as enciphered ones do. A plain
    /// file that says so, one of any other size, or one of text, is damaged
    /// or foreign.
    static bool IsWrongPasswordError(const TDbError& error, const QString& path);

    /// Writes a new, empty, valid database file at `path` (no password).
    /// Throws TDbError, naming the file and the reason, when the file exists
    /// or cannot be written.
    static void CreateDatabase(const QString& path);

    /// Writes a compacted copy of the database at `source` (opened with
    /// `password`) to the new file `destination`, which keeps the password.
    /// The copy is written under a hidden name beside `destination`, checked,
    /// and renamed into place only when whole. Throws TDbError; a failed copy
    /// leaves no file at `destination`. `progress`, when given, hears of each
    /// step and may stop the copy (IsCancelled).
    static void CompactDatabase(const QString& source, const QString& destination, const QByteArray& password,
                                TProgress* progress = nullptr);

    /// Rewrites the closed database at `path` compacted, with its password,
    /// by exporting it into a new file beside it, checking that and renaming
    /// it over the old one in one step. Throws TDbError; on failure the file
    /// at `path` is as it was.
    static void CompactInPlace(const QString& path, const QByteArray& password, TProgress* progress = nullptr);

    /// Changes the password of the closed database at `path` from
    /// `oldPassword` to `newPassword` (either may be empty: set or remove a
    /// password) by exporting into a new file beside it, checking it and
    /// renaming it over the old one in one step, so that the name never
    /// holds anything but a whole database. Throws TDbError; on failure the
    /// file at `path` is as it was.
    static void ChangePassword(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword,
                               TProgress* progress = nullptr);

    /// Checks that the file at `path` opens with `password` (and only with a
    /// password when it has one) and passes the engine's integrity check,
    /// which reads every page. Throws TDbError naming the file when not.
    static void CheckDatabase(const QString& path, const QByteArray& password, TProgress* progress = nullptr);

    /// Whether `error` tells that the user stopped the operation through its
    /// TProgress; nothing was changed then.
    static bool IsCancelled(const TDbError& error);
    /// Whether `error`, thrown by Open or a read, says that the file is
    /// damaged or not a database (a wrong password looks alike: see
    /// IsWrongPasswordError).
    static bool IsDamagedError(const TDbError& error);
    /// Whether `error` tells that another connection holds the file locked.
    static bool IsBusyError(const TDbError& error);

    /// What the engine's quick integrity check finds wrong in the open
    /// database: every page and the structure of every table and index is
    /// read, without matching each index against its table (which costs many
    /// times as much on a large file). Empty when the file is sound. A file
    /// the engine cannot read for damage gives the engine's words; other
    /// failures (a lock held by another program) throw TDbError.
    QString QuickCheckProblem();

Q_SIGNALS:
    /// After every Execute outside a transaction, with the number of rows it
    /// changed; inside one, once it is committed, with the rows of all of it.
    void Executed(int rowsAffected);
    /// After changes were undone instead of stored: a transaction or
    /// savepoint rolled back, or a statement that failed part way. What was
    /// learnt of the changed rows (RegisterFunction) may no longer hold.
    void Undone();

private:
    void ValidateKey(const QByteArray& password);
    /// Exports the open database into the reserved empty file `destination`
    /// with `key`; `progress` follows the copy's growth towards `expectedSize`.
    void ExportTo(const QString& destination, const QByteArray& key, TProgress* progress, qint64 expectedSize);
    /// Compacts the closed database at `path` into a copy with `newPassword`
    /// and puts the checked copy in its place.
    static void Rewrite(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword,
                        TProgress* progress);
    void Run(const char* sql);
    /// The statement `sql`, compiled; passes the write gate when it writes.
    TDbStatement Compile(const QString& sql, const TDbParams& params);
    void Check(int rc);
    [[noreturn]] void ThrowEngineError(int rc);
    static bool OpensWithoutPassword(const QString& path);
    static QString QuoteIdentifier(const QString& name);

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_transactionDepth = 0;
    int m_pendingChanges = 0; // rows changed in the open transaction, told when it commits
    std::function<void()> m_writeGate;
};
