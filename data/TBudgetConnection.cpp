#include "TBudgetConnection.h"

#include "FileOps.h"
#include "SumsIndex.h"
#include "TApplicationSchema.h"
#include "TOpenCheck.h"
#include "TSQLiteDBSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TBudgetConnection::TConnectionParams TBudgetConnection::BuildConnectionString(const QString& path,
                                                                              const QString& password)
{
    return {path, password.toUtf8()};
}

TBudgetConnection::TBudgetConnection(TDialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs)
{
    connect(&dbConnection, &TDbConnection::Executed, this, &TBudgetConnection::ConnectionExecuted);
}

TBudgetConnection::~TBudgetConnection()
{
    // The stores that registered closing handlers are gone by now; only the
    // check's thread and the engine's connection are left to close.
    m_openCheck.reset();
    dbConnection.Close();
}

void TBudgetConnection::ConnectionExecuted(int rowsAffected)
{
    if (rowsAffected > 0)
        m_modified = true;
}

QString TBudgetConnection::CurrentFileName() const
{
    return m_currentFile ? m_currentFile->FileName : QString();
}

bool TBudgetConnection::IsCurrentFile(const TBudgetFile* file) const
{
    return file && m_currentFile && file->FileName == m_currentFile->FileName;
}

void TBudgetConnection::ConnectDatabase()
{
    if (!m_currentFile)
        return;
    CloseDatabase();
    m_lastOpenWrongPassword = false;
    if (!OpenBudgetConnection(dbConnection, m_currentFile->FileName, m_databasePassword))
        return;
    // Bringing an older file up to date is not a change of the user's: a file
    // opened and left alone is not backed up.
    m_modified = false;
}

TBudgetConnection::TOpenResult TBudgetConnection::OpenKeyed(TDbConnection& connection, const QString& path,
                                                            QString& password, QString& error)
{
    // A password remembered or entered that fails is told as such; an empty
    // one only means that none was known yet.
    bool tried = !password.isEmpty();
    for (;;) {
        const TConnectionParams params = BuildConnectionString(path, password);
        try {
            connection.Open(params.path, params.password);
            m_lastOpenWrongPassword = false;
            m_lastOpenDamaged = false;
            return TOpenResult::Opened;
        } catch (const TDbError& failure) {
            m_lastOpenWrongPassword = TDbConnection::IsWrongPasswordError(failure, path);
            m_lastOpenDamaged = !m_lastOpenWrongPassword && TDbConnection::IsDamagedError(failure);
            if (!m_lastOpenWrongPassword) {
                error = OpenFailureMessage(path, failure);
                return TOpenResult::Failed;
            }
            QString entered;
            if (!AskDatabasePassword({path, tried}, entered))
                return TOpenResult::Cancelled;
            password = entered;
            tried = true;
        }
    }
}

bool TBudgetConnection::OpenBudgetConnection(TDbConnection& connection, const QString& path, QString& password)
{
    RecoverInterruptedReplace(path);
    const QString shownPath = Native(path);
    const QFileInfo info(path);
    if (const QString missing = MissingFileReason(path); !missing.isEmpty()) {
        m_dialogs.ShowError(missing);
        return false;
    }
    // A file that cannot be written would fail at the first change, with all
    // the user typed for it; it is refused before anything is entered.
    if (!FileOps::IsWritable(path)) {
        m_dialogs.ShowError(tr("The budget file \"%1\" is read-only: no change could be saved to it, so it is not "
                               "opened.")
                                .arg(shownPath));
        return false;
    }
    // The engine writes its journal beside the file.
    if (!FileOps::IsWritable(info.absolutePath())) {
        m_dialogs.ShowError(tr("The folder \"%1\" of the budget file \"%2\" is read-only: no change could be saved "
                               "to the file, so it is not opened.")
                                .arg(Native(info.absolutePath()), shownPath));
        return false;
    }
    if (info.size() == 0) {
        if (!m_dialogs.AskYesNo(tr("The budget file \"%1\" is empty (0 bytes). Make it a new budget without any "
                                   "transactions?")
                                    .arg(shownPath)))
            return false;
        password.clear(); // it becomes a plain file, as every new budget does
    }

    QString error;
    switch (OpenKeyed(connection, path, password, error)) {
    case TOpenResult::Opened:
        break;
    case TOpenResult::Failed:
        if (m_lastOpenDamaged)
            return OpenInsteadOfDamaged(connection, path, password, error);
        m_dialogs.ShowError(error);
        return false;
    case TOpenResult::Cancelled:
        m_dialogs.ShowMessage(tr("The budget file \"%1\" was not opened: it is protected by a password, and none "
                                 "was given.")
                                  .arg(shownPath));
        return false;
    }
    // A damaged file is never written to: bringing it up to date, or the
    // user's first change, could spread the damage over what is still whole.
    // A large file is checked while it shows; until the check has passed,
    // every change waits for it.
    const bool checkInBackground = &connection == &dbConnection && info.size() >= m_backgroundCheckBytes;
    if (!checkInBackground) {
        QString damage;
        try {
            damage = connection.QuickCheckProblem();
        } catch (const TDbError& failure) {
            connection.Close();
            m_dialogs.ShowError(OpenFailureMessage(path, failure));
            return false;
        }
        if (!damage.isEmpty()) {
            connection.Close();
            return OpenInsteadOfDamaged(connection, path, password, DamagedFileMessage(path, damage));
        }
    }
    QString disagreement;
    try {
        // Another program's database is never written: only a budget of some
        // version, or a file without tables, is brought up to date.
        const QString foreign = ForeignDatabaseReason(connection);
        if (!foreign.isEmpty()) {
            connection.Close();
            m_dialogs.ShowError(tr("The file \"%1\" is not a budget file: %2").arg(shownPath, foreign));
            return false;
        }
        if (checkInBackground)
            StartBackgroundRead(path, password);
        SynchronizeSchema(connection); // its writes wait for the check, and fail on damage
        // The balance is read from an index the quick check does not match
        // against its rows; a large file's is matched on the check's thread.
        if (!checkInBackground)
            disagreement = SumsIndex::Disagreement(connection);
    } catch (const TDbError& failure) {
        // A file that cannot be brought up to date is not kept half open:
        // every later operation would fail on it in its own way.
        StopBackgroundRead();
        m_lateDamage.clear();
        connection.Close();
        m_dialogs.ShowError(tr("The budget file \"%1\" cannot be opened: %2").arg(shownPath, failure.Message()));
        return false;
    }
    if (!disagreement.isEmpty())
        return RebuildSumsIndex(connection, path, password, disagreement);
    return true;
}

bool TBudgetConnection::RebuildSumsIndex(TDbConnection& connection, const QString& path, QString& password,
                                         const QString& disagreement)
{
    // The rows passed the quick check: the index is rebuilt from them. When
    // that fails on damage, or leaves them still at odds, the file is damaged.
    QString damage;
    try {
        damage = SumsIndex::Rebuild(connection);
    } catch (const TDbError& failure) {
        if (!TDbConnection::IsDamagedError(failure)) {
            connection.Close();
            m_dialogs.ShowError(tr("The budget file \"%1\" cannot be opened: %2, and rebuilding that index failed: %3")
                                    .arg(Native(path), disagreement, failure.Message()));
            return false;
        }
        damage = failure.Message();
    }
    if (!damage.isEmpty()) {
        connection.Close();
        return OpenInsteadOfDamaged(connection, path, password,
                                    DamagedFileMessage(path, QStringLiteral("%1; %2").arg(disagreement, damage)));
    }
    m_dialogs.ShowMessage(SumsIndexRebuiltMessage(path, disagreement));
    return true;
}

QString TBudgetConnection::SumsIndexRebuiltMessage(const QString& path, const QString& disagreement)
{
    return tr("The budget file \"%1\" was damaged: %2, so the balance and the totals would have been wrong. The "
              "index was rebuilt from the transactions, which were sound; no transaction was changed.")
        .arg(Native(path), disagreement);
}

bool TBudgetConnection::OpenInsteadOfDamaged(TDbConnection& connection, const QString& path, QString& password,
                                             const QString& problem)
{
    if (!m_damagedHandler || m_replacingDamagedFile) {
        m_dialogs.ShowError(problem);
        return false;
    }
    // A sound copy put in its place is opened, and checked, as the file
    // itself would have been; a copy that fails too is not offered again.
    m_replacingDamagedFile = true;
    const auto offered = qScopeGuard([this] { m_replacingDamagedFile = false; });
    return m_damagedHandler(path, password, problem) && OpenBudgetConnection(connection, path, password);
}

QString TBudgetConnection::DamagedFileMessage(const QString& path, const QString& problem)
{
    return QCoreApplication::translate(
               "TBudgetConnection",
               "The budget file \"%1\" is damaged: it fails its integrity check (%2). It was not opened, "
               "and nothing was written to it.")
        .arg(Native(path), problem);
}

QString TBudgetConnection::OpenFailureMessage(const QString& path, const TDbError& failure)
{
    // The engine's own words for a lock speak of a change not saved; nothing
    // was changed yet when a file is being opened.
    if (TDbConnection::IsBusyError(failure))
        return QCoreApplication::translate(
                   "TBudgetConnection",
                   "The budget file \"%1\" is in use by another program and cannot be opened now. Try "
                   "again when that program has finished with it.")
            .arg(Native(path));
    return failure.Message();
}

QString TBudgetConnection::MissingFileReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return tr("The budget file \"%1\" does not exist.").arg(Native(path));
    if (!info.isFile())
        return tr("\"%1\" is not a budget file but a folder or a device.").arg(Native(path));
    return {};
}

QString TBudgetConnection::ForeignDatabaseReason(TDbConnection& connection)
{
    TUniStringList<TTableStructure> present;
    TSQLiteDBSchema(connection).ReadSchema(present);
    return TApplicationSchema().ForeignReason(present);
}

void TBudgetConnection::RecoverInterruptedReplace(const QString& path)
{
    if (QFileInfo(path).isFile()) {
        FileOps::CleanSideFiles(path);
        return;
    }
    // Only a copy of the file as it was is offered: an incoming copy may have
    // been cut short.
    const FileOps::TSideFiles side = FileOps::FindSideFiles(path);
    if (side.originals.isEmpty())
        return;
    const QString copy = side.originals.first();
    if (!m_dialogs.AskYesNo(tr("The budget file \"%1\" is missing, but a copy of it left by an interrupted "
                               "operation was found:\n%2\n\nPut the copy back in its place?")
                                .arg(Native(path), Native(copy))))
        return;
    if (!FileOps::RenameNoReplace(copy, path)) {
        m_dialogs.ShowError(tr("The copy \"%1\" could not be put back as \"%2\".").arg(Native(copy), Native(path)));
        return;
    }
    FileOps::CleanSideFiles(path);
}

void TBudgetConnection::OpenBudgetDatabase()
{
    ConnectDatabase();
    LoadOpenedDatabase();
}

bool TBudgetConnection::LoadOpenedDatabase()
{
    try {
        NoteDataVersion();
        for (const auto& load : m_openedHandlers)
            load();
    } catch (const TDbError& error) {
        // A file still being checked may fail here for its damage: it is
        // offered a sound copy, as when the check finds it first.
        if (FailedOnDamage())
            return ReplaceDamagedFile(m_lateDamage);
        // Without its categories no window can show the file: it is not kept open.
        const QString path = CurrentFileName();
        CloseDatabase();
        m_dialogs.ShowError(tr("The budget file \"%1\" cannot be opened: %2").arg(Native(path), error.Message()));
    }
    return IsConnected();
}

void TBudgetConnection::StartBackgroundRead(const QString& path, const QString& password)
{
    std::vector<TOpenCheck::TReader> readers;
    for (const TBackgroundReader& reader : m_backgroundReaders)
        readers.push_back(reader.read);
    const int number = ++m_openCheckNumber;
    m_lateDamage.clear();
    // Another program's change after this shows in the data version, and
    // makes what the thread read stale.
    m_openCheckDataVersion = dbConnection.DataVersion();
    m_openCheck = std::make_unique<TOpenCheck>(path, BuildConnectionString(path, password).password,
                                               &SumsIndex::Disagreement, std::move(readers), [this, number] {
                                                   // Taken on this object's thread once the event loop comes to it,
                                                   // unless a change or a question took it first.
                                                   QMetaObject::invokeMethod(
                                                       this,
                                                       [this, number] {
                                                           if (number == m_openCheckNumber)
                                                               FinishBackgroundRead();
                                                       },
                                                       Qt::QueuedConnection);
                                               });
    dbConnection.SetWriteGate([this] {
        FinishBackgroundRead();
        if (!m_lateDamage.isEmpty())
            throw TDbError(0, m_lateDamage);
    });
}

void TBudgetConnection::StopBackgroundRead()
{
    if (!m_openCheck)
        return;
    m_openCheck->Wait();
    m_openCheck.reset();
    for (const TBackgroundReader& reader : m_backgroundReaders)
        reader.done(false, 0);
}

void TBudgetConnection::FinishBackgroundRead()
{
    if (!m_openCheck)
        return;
    const TOpenCheck::TResult result = m_openCheck->Wait();
    m_openCheck.reset();
    QString damage = result.damage;
    QString disagreement = result.disagreement;
    if (damage.isEmpty() && !result.error.isEmpty() && IsConnected()) {
        // The thread could not look at the file (locked, say): it is checked
        // here, as a small file is, before anything is written to it.
        try {
            damage = dbConnection.QuickCheckProblem();
            if (damage.isEmpty())
                disagreement = SumsIndex::Disagreement(dbConnection);
        } catch (const TDbError& failure) {
            damage = failure.Message();
        }
    }
    if (damage.isEmpty() && !disagreement.isEmpty() && IsConnected()) {
        // Rebuilt before anything else is written: the gate lets this
        // through, the check's thread having finished without damage.
        try {
            damage = SumsIndex::Rebuild(dbConnection);
        } catch (const TDbError& failure) {
            damage = failure.Message();
        }
        if (damage.isEmpty()) {
            SumsIndexRebuiltLate(disagreement);
            return;
        }
        damage = QStringLiteral("%1; %2").arg(disagreement, damage);
    }
    if (!damage.isEmpty()) {
        m_lateDamage = DamagedFileMessage(CurrentFileName(), damage);
        for (const TBackgroundReader& reader : m_backgroundReaders)
            reader.done(false, 0);
        // Told once the event loop comes to it, unless the file has been
        // replaced or closed by then.
        QMetaObject::invokeMethod(
            this,
            [this, number = m_openCheckNumber] {
                if (number != m_openCheckNumber || m_lateDamage.isEmpty())
                    return;
                const QString problem = m_lateDamage; // closing the file clears the member
                Q_EMIT DamageFound(problem);
            },
            Qt::QueuedConnection);
        return; // the write gate stays and refuses every change
    }
    dbConnection.SetWriteGate({});
    const bool read = result.read && result.error.isEmpty();
    for (const TBackgroundReader& reader : m_backgroundReaders)
        reader.done(read, m_openCheckDataVersion);
}

void TBudgetConnection::SumsIndexRebuiltLate(const QString& disagreement)
{
    dbConnection.SetWriteGate({});
    // What the readers read on the thread, if anything, came from the index.
    for (const TBackgroundReader& reader : m_backgroundReaders)
        reader.done(false, 0);
    const QString message = SumsIndexRebuiltMessage(CurrentFileName(), disagreement);
    // The views may have shown figures of the index already: they are read
    // again before the user is told, once the event loop comes to it.
    QMetaObject::invokeMethod(
        this,
        [this, number = m_openCheckNumber, message] {
            if (number == m_openCheckNumber && IsConnected())
                Q_EMIT SumsIndexRebuilt();
            m_dialogs.ShowMessage(message);
        },
        Qt::QueuedConnection);
}

bool TBudgetConnection::FailedOnDamage()
{
    FinishBackgroundRead();
    return !m_lateDamage.isEmpty();
}

bool TBudgetConnection::ReplaceDamagedFile(const QString& damage)
{
    const QString problem = damage; // may be FoundDamage(), which closing clears
    const QString path = CurrentFileName();
    CloseDatabase();
    if (path.isEmpty())
        return false;
    QString password = m_databasePassword;
    if (!OpenInsteadOfDamaged(dbConnection, path, password, problem))
        return false;
    m_databasePassword = password;
    m_modified = false;
    return LoadOpenedDatabase();
}

void TBudgetConnection::NoteDataVersion()
{
    if (IsConnected())
        m_seenDataVersion = dbConnection.DataVersion();
}

bool TBudgetConnection::ChangedElsewhere()
{
    if (!IsConnected())
        return false;
    const qint64 version = dbConnection.DataVersion();
    const bool changed = m_seenDataVersion && *m_seenDataVersion != version;
    m_seenDataVersion = version;
    return changed;
}

void TBudgetConnection::CloseDatabase()
{
    StopBackgroundRead();
    m_lateDamage.clear();
    m_seenDataVersion.reset();
    const bool wasOpen = IsConnected();
    for (const auto& close : m_closingHandlers)
        close();
    dbConnection.Close();
    if (wasOpen) {
        for (const auto& closed : m_closedHandlers)
            closed();
    }
}

bool TBudgetConnection::CreateDatabaseFile(const QString& path)
{
    try {
        TDbConnection::CreateDatabase(path);
        return true;
    } catch (const TDbError& error) {
        m_dialogs.ShowError(error.Message());
        return false;
    }
}

bool TBudgetConnection::CompactDatabaseFile(const QString& source, const QString& destination)
{
    try {
        TDbConnection::CompactDatabase(source, destination, BuildConnectionString(source, m_databasePassword).password);
        return true;
    } catch (const TDbError& error) {
        m_dialogs.ShowError(error.Message());
        return false;
    }
}

void TBudgetConnection::SynchronizeSchema()
{
    if (IsConnected())
        SynchronizeSchema(dbConnection);
}

void TBudgetConnection::SynchronizeSchema(TDbConnection& connection)
{
    const TApplicationSchema schema;
    TSQLiteDBSchema dbSchema(connection);
    dbSchema.Synchronize(schema);
}

QVariant TBudgetConnection::QueryValue(const QString& sql, const QString& fieldName, const TDbParams& params)
{
    TQuery query(&dbConnection, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.SetParam(it.key(), it.value());
    query.Open();
    if (query.IsEmpty())
        return {};
    return fieldName.isEmpty() ? query.Value(0) : query.Value(fieldName);
}

std::unique_ptr<TQuery> TBudgetConnection::OpenRowByKey(const QString& table, const QString& keyField, int key)
{
    // Table and key names are the program's own; the key is an integer it formats itself.
    auto query = std::make_unique<TQuery>(&dbConnection,
                                          QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(table, keyField).arg(key));
    query->Open();
    return query;
}
