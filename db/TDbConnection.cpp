#include "TDbConnection.h"

#include "EngineErrors.h"
#include "FileOps.h"
#include "SqlFunctions.h"
#include "TProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sqlite3.h>
#include <utility>

namespace {

constexpr int BusyTimeoutMs = 2000;
const QByteArray PlainHeader("SQLite format 3\0", 16);

// The engine takes file names only as absolute paths, so that no name is ever
// read as a URI.
QByteArray EnginePath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

QByteArray FileHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(PlainHeader.size());
}

// Whether `bytes` look like random ones: at least 7 bits of information per
// byte. An encrypted file looks random from its first byte on (the salt, then
// enciphered pages); text, and a file of zeros, use far fewer byte values.
bool LooksRandom(const QByteArray& bytes)
{
    std::array<int, 256> counts{};
    for (const char byte : bytes)
        ++counts.at(static_cast<unsigned char>(byte));
    double bits = 0;
    for (const int count : counts) {
        if (count > 0) {
            const double share = double(count) / double(bytes.size());
            bits -= share * std::log2(share);
        }
    }
    return bits >= 7.0;
}

// An encrypted file holds whole pages of at least 512 bytes of random-looking
// data; a file of any other size, or of plain text, is foreign, whatever key
// is given.
bool LooksEncrypted(const QString& path)
{
    constexpr qint64 PageSize = 512;
    const QFileInfo info(path);
    if (info.size() == 0 || info.size() % PageSize != 0 || FileHeader(path) == PlainHeader)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LooksRandom(file.read(8 * PageSize));
}

QString DamagedMessage(const QString& path)
{
    return QCoreApplication::translate("TDbConnection", "The file \"%1\" is damaged or is not a budget file.")
        .arg(QDir::toNativeSeparators(path));
}

// Removes a database file the program was writing, with the journal that may
// lie beside it.
void RemoveDatabaseFile(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Reserves a hidden name beside `path` for a copy being written.
QString ReserveCopyName(const QString& path)
{
    const QString name = FileOps::ReserveSideName(path, QStringLiteral(".new"));
    if (name.isEmpty())
        throw TDbError(0,
                       QCoreApplication::translate("TDbConnection", "A temporary file cannot be created beside \"%1\".")
                           .arg(QDir::toNativeSeparators(path)));
    return name;
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QVariant ValueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return {};
    }
}

void CallFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    QVariantList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(ValueOf(argv[i]));
    const auto* function = static_cast<const TDbConnection::TFunction*>(sqlite3_user_data(context));
    try {
        (*function)(arguments);
        sqlite3_result_null(context);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void DeleteFunction(void* function)
{
    delete static_cast<TDbConnection::TFunction*>(function);
}

// Lets a TProgress follow the engine's work on a connection and stop it: the
// engine calls back every few thousand instructions, and the user hears of
// it a few times a second. The engine ends a stopped statement with
// SQLITE_INTERRUPT.
class TEngineWatch
{
public:
    TEngineWatch(sqlite3* db, TProgress* progress, std::function<qint64()> done, qint64 total)
        : m_db(db), m_progress(progress), m_done(std::move(done)), m_total(total)
    {
        if (m_progress)
            sqlite3_progress_handler(m_db, 20000, &TEngineWatch::Callback, this);
    }
    ~TEngineWatch()
    {
        if (m_progress)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    TEngineWatch(const TEngineWatch&) = delete;
    TEngineWatch& operator=(const TEngineWatch&) = delete;

    /// The error to throw for `error`, raised while watched: the user's stop
    /// when it was one.
    TDbError Translate(const TDbError& error) const
    {
        return m_stopped ? TDbError(SQLITE_INTERRUPT,
                                    QCoreApplication::translate("TDbConnection", "The operation was stopped."))
                         : error;
    }

private:
    static int Callback(void* context)
    {
        // The first call is heard at once, later ones a few times a second.
        auto* watch = static_cast<TEngineWatch*>(context);
        if (watch->m_timer.isValid() && watch->m_timer.elapsed() < 40)
            return 0;
        watch->m_timer.start();
        watch->m_stopped = !watch->m_progress->Advance(watch->m_done ? watch->m_done() : 0, watch->m_total);
        return watch->m_stopped ? 1 : 0;
    }

    sqlite3* m_db;
    TProgress* m_progress;
    std::function<qint64()> m_done;
    qint64 m_total;
    QElapsedTimer m_timer;
    bool m_stopped = false;
};

void BeginStep(TProgress* progress, const QString& text, bool cancellable)
{
    if (progress)
        progress->Step(text, cancellable);
}

} // namespace

TDbConnection::TDbConnection(QObject* parent) : QObject(parent)
{
}

TDbConnection::~TDbConnection()
{
    Close();
}

void TDbConnection::Open(const QString& path, const QByteArray& password, TOpenMode mode)
{
    Close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw TDbError(0, tr("The budget file \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(EnginePath(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    m_db = db; // even a failed open gives a handle that must be closed
    m_path = path;
    try {
        if (rc != SQLITE_OK)
            ThrowEngineError(rc);
        if (!password.isEmpty())
            Check(sqlite3_key(m_db, password.constData(), static_cast<int>(password.size())));
        Check(sqlite3_busy_timeout(m_db, BusyTimeoutMs));
        SqlFunctions::Register(m_db);
        if (mode == TOpenMode::Exclusive)
            Run("PRAGMA locking_mode = EXCLUSIVE");
        ValidateKey(password);
        // A negative cache size counts KiB rather than pages.
        Run(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheBytesFor(info.size()) / 1024).toLatin1().constData());
        Run("PRAGMA journal_mode = DELETE");
        Run("PRAGMA synchronous = FULL");
        if (mode == TOpenMode::Exclusive) {
            // In exclusive locking mode the lock a transaction takes stays held.
            Run("BEGIN EXCLUSIVE");
            Run("COMMIT");
        }
    } catch (const TDbError&) {
        Close();
        throw;
    }
}

void TDbConnection::ValidateKey(const QByteArray& password)
{
    try {
        Run("SELECT count(*) FROM sqlite_master");
    } catch (const TDbError& error) {
        if (error.Code() != SQLITE_NOTADB && error.Code() != SQLITE_CORRUPT)
            throw;
        const QString shownPath = QDir::toNativeSeparators(m_path);
        if (error.Code() == SQLITE_NOTADB && LooksEncrypted(m_path)) {
            if (password.isEmpty())
                throw TDbError(SQLITE_NOTADB, tr("The budget file \"%1\" is protected by a password.").arg(shownPath));
            throw TDbError(SQLITE_NOTADB, tr("The password for \"%1\" is not correct.").arg(shownPath));
        }
        if (!password.isEmpty() && FileHeader(m_path) == PlainHeader && OpensWithoutPassword(m_path))
            throw TDbError(error.Code(), tr("The budget file \"%1\" has no password.").arg(shownPath));
        throw TDbError(error.Code(), DamagedMessage(m_path));
    }
}

bool TDbConnection::OpensWithoutPassword(const QString& path)
{
    try {
        TDbConnection probe;
        probe.Open(path, {});
        return true;
    } catch (const TDbError&) {
        return false;
    }
}

void TDbConnection::TakeOver(TDbConnection& other)
{
    if (&other == this)
        return;
    Close();
    m_db = std::exchange(other.m_db, nullptr);
    m_path = std::exchange(other.m_path, QString());
    m_transactionDepth = std::exchange(other.m_transactionDepth, 0);
    m_pendingChanges = std::exchange(other.m_pendingChanges, 0);
}

void TDbConnection::Close()
{
    if (m_db == nullptr)
        return;
    // A statement still held elsewhere keeps the engine's handle alive until it
    // is finalised; the connection is closed for this object either way.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_transactionDepth = 0; // the engine rolls back what was left open
    m_writeGate = nullptr;
}

qint64 TDbConnection::CacheBytesFor(qint64 fileSize)
{
    constexpr qint64 Least = 2 * 1024 * 1024;
    constexpr qint64 Most = 24 * 1024 * 1024;
    // A little beyond the file itself, for the pages a change adds.
    return std::clamp(fileSize + fileSize / 8, Least, Most);
}

void TDbConnection::RegisterFunction(const QString& name, int argumentCount, TFunction function)
{
    if (m_db == nullptr)
        throw TDbError(0, tr("No budget file is open."));
    // The engine owns the copy and deletes it when the function is replaced
    // or the database closes, even when registering fails.
    Check(sqlite3_create_function_v2(m_db, name.toUtf8().constData(), argumentCount, SQLITE_UTF8,
                                     new TFunction(std::move(function)), &CallFunction, nullptr, nullptr,
                                     &DeleteFunction));
}

qint64 TDbConnection::DataVersion()
{
    TDbStatement statement(m_db, QStringLiteral("PRAGMA data_version"), {});
    return statement.Next() ? statement.Int64(0) : 0;
}

TDbStatement TDbConnection::Compile(const QString& sql, const TDbParams& params)
{
    TDbStatement statement(m_db, sql, params);
    if (m_writeGate && !statement.IsReadOnly()) {
        const std::function<void()> gate = m_writeGate; // it may clear itself
        gate();
    }
    return statement;
}

int TDbConnection::Execute(const QString& sql, const TDbParams& params)
{
    TDbStatement statement = Compile(sql, params);
    const int totalBefore = sqlite3_total_changes(m_db);
    try {
        while (statement.Next()) {
        }
    } catch (const TDbError&) {
        // The engine undid the statement's own changes.
        if (sqlite3_total_changes(m_db) != totalBefore)
            Q_EMIT Undone();
        throw;
    }
    // sqlite3_changes() keeps the count of the last INSERT, UPDATE or DELETE,
    // so it only counts when this statement changed rows at all.
    const int rows = sqlite3_total_changes(m_db) != totalBefore ? sqlite3_changes(m_db) : 0;
    // Inside a transaction the rows count once it is committed: a change
    // that is rolled back changed nothing.
    if (m_transactionDepth > 0)
        m_pendingChanges += rows;
    else
        Q_EMIT Executed(rows);
    return rows;
}

TDbStatement TDbConnection::Prepare(const QString& sql, const TDbParams& params)
{
    return Compile(sql, params);
}

qint64 TDbConnection::LastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QStringList TDbConnection::TableNames()
{
    TDbStatement statement = Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                                    "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (statement.Next())
        names.append(statement.Text(0));
    return names;
}

QList<TDbColumnInfo> TDbConnection::Columns(const QString& table)
{
    TDbStatement statement = Prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)));
    QList<TDbColumnInfo> columns;
    while (statement.Next()) {
        // table_info: cid, name, type, notnull, dflt_value, pk
        columns.append({statement.Text(1), statement.Text(2), statement.Int64(5) > 0});
    }
    if (columns.isEmpty())
        throw TDbError(0, tr("no such table: %1").arg(table));
    return columns;
}

QList<TDbIndexInfo> TDbConnection::Indexes(const QString& table)
{
    // Automatic indexes (primary keys, UNIQUE constraints) have no SQL text.
    TDbStatement statement = Prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = :table COLLATE NOCASE "
                       "AND sql IS NOT NULL ORDER BY rowid"),
        {{QStringLiteral("table"), table}});
    QList<TDbIndexInfo> indexes;
    while (statement.Next()) {
        TDbIndexInfo index{statement.Text(0), {}};
        TDbStatement info = Prepare(QStringLiteral("PRAGMA index_info(%1)").arg(QuoteIdentifier(index.name)));
        QStringList fields;
        while (info.Next())
            fields.append(info.Text(2)); // index_info: seqno, cid, name, in key order
        index.fields = fields.join(QLatin1Char(';'));
        indexes.append(index);
    }
    return indexes;
}

void TDbConnection::BeginTransaction()
{
    // IMMEDIATE takes the write lock at once, so that a second program holding
    // the file fails the action before any of it is done.
    if (m_transactionDepth == 0)
        Run("BEGIN IMMEDIATE");
    else
        Run(QStringLiteral("SAVEPOINT qp_%1").arg(m_transactionDepth).toLatin1().constData());
    ++m_transactionDepth;
}

void TDbConnection::Commit()
{
    if (m_transactionDepth == 0)
        throw TDbError(0, tr("No transaction is open."));
    // The engine rolls a whole transaction back by itself on some errors (a
    // full disk, an I/O error); committing what is left would store half of it.
    if (sqlite3_get_autocommit(m_db) != 0) {
        if (--m_transactionDepth == 0)
            m_pendingChanges = 0;
        Q_EMIT Undone();
        throw TDbError(SQLITE_ABORT, tr("The change was undone after an error; the budget file is as it was."));
    }
    if (m_transactionDepth == 1)
        Run("COMMIT");
    else
        Run(QStringLiteral("RELEASE qp_%1").arg(m_transactionDepth - 1).toLatin1().constData());
    --m_transactionDepth;
    if (m_transactionDepth == 0 && m_pendingChanges > 0) {
        const int rows = m_pendingChanges;
        m_pendingChanges = 0;
        Q_EMIT Executed(rows);
    }
}

void TDbConnection::Rollback() noexcept
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth == 0)
        m_pendingChanges = 0;
    if (m_db == nullptr)
        return;
    if (sqlite3_get_autocommit(m_db) != 0) {
        Q_EMIT Undone(); // already undone by the engine
        return;
    }
    const QByteArray sql = m_transactionDepth == 0
                               ? QByteArray("ROLLBACK")
                               : QStringLiteral("ROLLBACK TO qp_%1; RELEASE qp_%1").arg(m_transactionDepth).toLatin1();
    sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    Q_EMIT Undone();
}

bool TDbConnection::IsWrongPasswordError(const TDbError& error, const QString& path)
{
    return error.Code() == SQLITE_NOTADB && LooksEncrypted(path);
}

void TDbConnection::CreateDatabase(const QString& path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path))
        throw TDbError(0, tr("The file \"%1\" already exists.").arg(shownPath));
    // The engine only says that it is "unable to open database file"; the
    // usual reasons are told in words.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        throw TDbError(SQLITE_CANTOPEN,
                       tr("The budget file \"%1\" cannot be created: the folder \"%2\" does not exist.")
                           .arg(shownPath, QDir::toNativeSeparators(folder.filePath())));
    if (!FileOps::IsWritable(folder.filePath()))
        throw TDbError(SQLITE_CANTOPEN, tr("The budget file \"%1\" cannot be created: the folder \"%2\" is read-only.")
                                            .arg(shownPath, QDir::toNativeSeparators(folder.filePath())));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(EnginePath(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The engine writes nothing until a first change: setting the schema
    // version writes the header page, which makes the file a valid database.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const TDbError error(rc & 0xff, tr("The budget file \"%1\" cannot be created: %2")
                                            .arg(shownPath, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                               : QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_close_v2(db);
        RemoveDatabaseFile(path);
        throw error;
    }
    sqlite3_close_v2(db);
}

void TDbConnection::CompactDatabase(const QString& source, const QString& destination, const QByteArray& password,
                                    TProgress* progress)
{
    if (QFileInfo::exists(destination))
        throw TDbError(0, tr("The file \"%1\" already exists.").arg(Native(destination)));
    TDbConnection connection;
    connection.Open(source, password);
    // Connections open existing files only, so ATTACH cannot create the copy:
    // the reserved name is an empty file, which the engine takes for an empty
    // database. A copy cut short by a crash keeps its hidden name, which the
    // next open of the file or the next copy to the same name cleans up; the
    // destination never holds half a copy.
    FileOps::RemoveIncomingCopies(destination);
    const QString copy = ReserveCopyName(destination);
    try {
        BeginStep(progress, tr("Writing a compacted copy of \"%1\"...").arg(Native(source)), true);
        connection.ExportTo(copy, password, progress, QFileInfo(source).size());
        connection.Close();
        BeginStep(progress, tr("Checking the copy..."), true);
        CheckDatabase(copy, password, progress);
        BeginStep(progress, tr("Saving the copy..."), false);
        if (!FileOps::SyncFile(copy) || !FileOps::RenameNoReplace(copy, destination))
            throw TDbError(0, tr("The file \"%1\" cannot be written.").arg(Native(destination)));
    } catch (const TDbError&) {
        connection.Close();
        RemoveDatabaseFile(copy);
        throw;
    }
}

void TDbConnection::CompactInPlace(const QString& path, const QByteArray& password, TProgress* progress)
{
    Rewrite(path, password, password, progress);
}

void TDbConnection::ChangePassword(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword,
                                   TProgress* progress)
{
    Rewrite(path, oldPassword, newPassword, progress);
}

void TDbConnection::Rewrite(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword,
                            TProgress* progress)
{
    // The exclusive lock keeps other programs from writing to the file while
    // it is copied and replaced.
    TDbConnection connection;
    connection.Open(path, oldPassword, TOpenMode::Exclusive);
    const QString copy = ReserveCopyName(path);
    try {
        BeginStep(progress, tr("Writing a compacted copy of \"%1\"...").arg(Native(path)), true);
        connection.ExportTo(copy, newPassword, progress, QFileInfo(path).size());
        BeginStep(progress, tr("Checking the copy..."), true);
        CheckDatabase(copy, newPassword, progress);
        QFile::setPermissions(copy, QFile::permissions(path));
        // One rename puts the checked copy in place: the name holds the old
        // file or the new one at every moment, never nothing.
        BeginStep(progress, tr("Putting the copy in place..."), false);
        if (!FileOps::ReplaceAtomically(copy, path))
            throw TDbError(0, tr("The file \"%1\" cannot be replaced.").arg(Native(path)));
        connection.Close();
    } catch (const TDbError&) {
        connection.Close();
        RemoveDatabaseFile(copy);
        throw;
    }
}

void TDbConnection::ExportTo(const QString& destination, const QByteArray& key, TProgress* progress,
                             qint64 expectedSize)
{
    // The key is always given: an ATTACH without one right after keying writes
    // an unencrypted copy of an encrypted file. An empty key makes a plain copy.
    Execute(QStringLiteral("ATTACH DATABASE :path AS compacted KEY :key"),
            {{QStringLiteral("path"), QString::fromUtf8(EnginePath(destination))}, {QStringLiteral("key"), key}});
    try {
        // The copy has a hidden name until it is whole, checked and flushed by
        // the caller: a journal and flushes along the way would protect
        // nothing, since a copy cut short is thrown away. One transaction
        // writes it all.
        Run("PRAGMA compacted.journal_mode = OFF");
        Run("PRAGMA compacted.synchronous = OFF");
        Run("BEGIN");
        {
            TEngineWatch watch(
                m_db, progress, [destination] { return QFileInfo(destination).size(); }, expectedSize);
            try {
                Run("SELECT sqlcipher_export('compacted')");
            } catch (const TDbError& error) {
                throw watch.Translate(error);
            }
        }
        // The export copies tables and indexes but not the header's version
        // fields; the program's own integers may stand in the text.
        for (const char* field : {"user_version", "application_id"}) {
            const QString name = QString::fromLatin1(field);
            TDbStatement read = Prepare(QStringLiteral("PRAGMA main.%1").arg(name));
            const qint64 value = read.Next() ? read.Int64(0) : 0;
            Execute(QStringLiteral("PRAGMA compacted.%1 = %2").arg(name).arg(value));
        }
        Run("COMMIT");
    } catch (const TDbError& error) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "DETACH DATABASE compacted", nullptr, nullptr, nullptr);
        // The engine names the file it reads; a write that failed was the copy's.
        if (error.Code() == SQLITE_FULL || error.Code() == SQLITE_IOERR)
            throw TDbError(error.Code(), tr("A copy cannot be written to the folder \"%1\": the disk is full or "
                                            "cannot be written to.")
                                             .arg(Native(QFileInfo(destination).absolutePath())));
        throw;
    }
    Run("DETACH DATABASE compacted");
}

void TDbConnection::CheckDatabase(const QString& path, const QByteArray& password, TProgress* progress)
{
    // A copy with a password must not show the plain header, nor one without
    // a password lack it.
    if ((FileHeader(path) == PlainHeader) != password.isEmpty())
        throw TDbError(0, tr("The copy \"%1\" was not written with the expected password.").arg(Native(path)));
    TDbConnection copy;
    copy.Open(path, password);
    TEngineWatch watch(copy.m_db, progress, {}, 0);
    try {
        TDbStatement check = copy.Prepare(QStringLiteral("PRAGMA integrity_check"));
        if (!check.Next() || check.Text(0) != QLatin1String("ok"))
            throw TDbError(SQLITE_CORRUPT, DamagedMessage(path));
    } catch (const TDbError& error) {
        throw watch.Translate(error);
    }
}

bool TDbConnection::IsCancelled(const TDbError& error)
{
    return error.Code() == SQLITE_INTERRUPT;
}

bool TDbConnection::IsDamagedError(const TDbError& error)
{
    return error.Code() == SQLITE_CORRUPT || error.Code() == SQLITE_NOTADB;
}

bool TDbConnection::IsBusyError(const TDbError& error)
{
    return error.Code() == SQLITE_BUSY || error.Code() == SQLITE_LOCKED;
}

QString TDbConnection::QuickCheckProblem()
{
    try {
        TDbStatement check = Prepare(QStringLiteral("PRAGMA quick_check"));
        QStringList problems;
        while (check.Next()) {
            const QString row = check.Text(0);
            if (row == QLatin1String("ok"))
                return {};
            // The engine may list hundreds of pages; the first few say enough.
            if (problems.size() < 3)
                problems.append(row.trimmed());
        }
        return problems.isEmpty() ? QCoreApplication::translate("TDbConnection", "the check gave no result")
                                  : problems.join(QStringLiteral("; "));
    } catch (const TDbError& error) {
        if (IsDamagedError(error) || error.Code() == SQLITE_IOERR)
            return error.Message();
        throw;
    }
}

void TDbConnection::Run(const char* sql)
{
    TDbStatement statement = Compile(QString::fromLatin1(sql), {});
    while (statement.Next()) {
    }
}

void TDbConnection::Check(int rc)
{
    if (rc != SQLITE_OK)
        ThrowEngineError(rc);
}

void TDbConnection::ThrowEngineError(int rc)
{
    throw EngineError(m_db, rc);
}

QString TDbConnection::QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
