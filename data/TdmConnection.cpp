// The data module's connection, period and the helpers its stores share.

#include "FileOps.h"
#include "TApplicationSchema.h"
#include "TSQLiteDBSchema.h"
#include "Tdm.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Converts a path to the platform's separators for messages shown to the user.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Tdm::TConnectionParams Tdm::BuildConnectionString(const QString& path, const QString& password)
{
    // Pairs the path with the password encoded as UTF-8 bytes.
    return {path, password.toUtf8()};
}

QString Tdm::CurrentFileName() const
{
    // Empty when no file is selected.
    return m_currentFile ? m_currentFile->FileName : QString();
}

// Closes any open database first, then opens the current file with m_databasePassword. That
// password is passed by reference, so a password entered at the prompt, or one cleared for an
// empty file, is kept for later opens. On failure the connection stays closed.
void Tdm::ConnectDatabase()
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

Tdm::TOpenResult Tdm::OpenKeyed(TDbConnection& connection, const QString& path, QString& password, QString& error)
{
    // Repeats until the file opens, it fails for a reason other than the password, or the user
    // gives no password. Each password entered replaces `password`, so the caller keeps the one
    // that worked.
    for (;;) {
        const TConnectionParams params = BuildConnectionString(path, password);
        try {
            connection.Open(params.path, params.password);
            m_lastOpenWrongPassword = false;
            return TOpenResult::Opened;
        } catch (const TDbError& failure) {
            m_lastOpenWrongPassword = TDbConnection::IsWrongPasswordError(failure, path);
            if (!m_lastOpenWrongPassword) {
                error = failure.Message();
                return TOpenResult::Failed;
            }
            QString entered;
            if (!AskDatabasePassword(entered))
                return TOpenResult::Cancelled;
            password = entered;
        }
    }
}

// Runs its steps in order: recovery of an interrupted replace, existence, writability of file and
// folder, the empty-file prompt, the password loop, the foreign-database check, then the schema
// update. Each refusal shows its own message and returns false.
bool Tdm::OpenBudgetConnection(TDbConnection& connection, const QString& path, QString& password)
{
    // Runs first so that a copy put back in place passes the existence check below.
    RecoverInterruptedReplace(path);
    const QString shownPath = Native(path);
    const QFileInfo info(path);
    if (const QString missing = MissingFileReason(path); !missing.isEmpty()) {
        ShowError(missing);
        return false;
    }
    // A file that cannot be written would fail at the first change, with all
    // the user typed for it; it is refused before anything is entered.
    if (!FileOps::IsWritable(path)) {
        ShowError(QStringLiteral("The budget file \"%1\" is read-only: no change could be saved to it, so it is not "
                                 "opened.")
                      .arg(shownPath));
        return false;
    }
    // The engine writes its journal beside the file.
    if (!FileOps::IsWritable(info.absolutePath())) {
        ShowError(QStringLiteral("The folder \"%1\" of the budget file \"%2\" is read-only: no change could be saved "
                                 "to the file, so it is not opened.")
                      .arg(Native(info.absolutePath()), shownPath));
        return false;
    }
    // Declining leaves the zero-byte file untouched and unopened.
    if (info.size() == 0) {
        if (!AskYesNo(QStringLiteral("The budget file \"%1\" is empty (0 bytes). Make it a new budget without any "
                                     "transactions?")
                          .arg(shownPath)))
            return false;
        password.clear(); // it becomes a plain file, as every new budget does
    }

    QString error;
    // Each of the three results is handled, and only Opened goes on.
    switch (OpenKeyed(connection, path, password, error)) {
    case TOpenResult::Opened:
        break;
    case TOpenResult::Failed:
        ShowError(error);
        return false;
    case TOpenResult::Cancelled:
        ShowMessage(QStringLiteral("The budget file \"%1\" was not opened: it is protected by a password, and none "
                                   "was given.")
                        .arg(shownPath));
        return false;
    }
    try {
        // Another program's database is never written: only a budget of some
        // version, or a file without tables, is brought up to date.
        const QString foreign = ForeignDatabaseReason(connection);
        if (!foreign.isEmpty()) {
            connection.Close();
            ShowError(QStringLiteral("The file \"%1\" is not a budget database: %2").arg(shownPath, foreign));
            return false;
        }
        // A TDbError thrown while updating the schema is caught below.
        SynchronizeSchema(connection);
    } catch (const TDbError& failure) {
        // A file that cannot be brought up to date is not kept half open:
        // every later operation would fail on it in its own way.
        connection.Close();
        ShowError(QStringLiteral("The budget file \"%1\" cannot be opened: %2").arg(shownPath, failure.Message()));
        return false;
    }
    return true;
}

QString Tdm::MissingFileReason(const QString& path)
{
    // A non-empty result names why the path cannot be opened.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The budget file \"%1\" does not exist.").arg(Native(path));
    if (!info.isFile())
        return QStringLiteral("\"%1\" is not a budget file but a folder or a device.").arg(Native(path));
    return {};
}

QString Tdm::ForeignDatabaseReason(TDbConnection& connection)
{
    TUniStringList<TTableStructure> present;
    // The tables actually present are read from the file and compared with the program's schema; a
    // non-empty reason marks the file as foreign.
    TSQLiteDBSchema(connection).ReadSchema(present);
    return TApplicationSchema().ForeignReason(present);
}

void Tdm::RecoverInterruptedReplace(const QString& path)
{
    // When the file is present, only leftover side files are removed.
    if (QFileInfo(path).isFile()) {
        FileOps::CleanSideFiles(path);
        return;
    }
    // Only a copy of the file as it was is offered: an incoming copy may have
    // been cut short.
    const FileOps::TSideFiles side = FileOps::FindSideFiles(path);
    if (side.originals.isEmpty())
        return;
    // Only the first copy found is offered.
    const QString copy = side.originals.first();
    if (!AskYesNo(QStringLiteral("The budget file \"%1\" is missing, but a copy of it left by an interrupted "
                                 "operation was found:\n%2\n\nPut the copy back in its place?")
                      .arg(Native(path), Native(copy))))
        return;
    // The copy is renamed only if nothing now occupies the path. On failure the side files are
    // left as they are.
    if (!FileOps::RenameNoReplace(copy, path)) {
        ShowError(QStringLiteral("The copy \"%1\" could not be put back as \"%2\".").arg(Native(copy), Native(path)));
        return;
    }
    FileOps::CleanSideFiles(path);
}

void Tdm::OpenBudgetDatabase()
{
    // LoadOpenedDatabase runs even when connecting failed; the category lists are then left with
    // only their placeholders.
    ConnectDatabase();
    LoadOpenedDatabase();
}

// Returns whether the database is still connected: false when connecting failed or the categories
// could not be read. Only database errors are caught here.
bool Tdm::LoadOpenedDatabase()
{
    LoadScheduleKindNames();
    try {
        LoadCategories();
    } catch (const TDbError& error) {
        // Without its categories no window can show the file: it is not kept open.
        const QString path = CurrentFileName();
        CloseDatabase();
        ShowError(QStringLiteral("The budget file \"%1\" cannot be opened: %2").arg(Native(path), error.Message()));
    }
    return IsConnected();
}

void Tdm::CloseDatabase()
{
    // The datasets are closed before the connection they use, and the in-memory transaction
    // records are cleared.
    quTransCat.Close();
    quCategories.Close();
    quTransactions.Close();
    tbCategories.Close();
    tmTransactions.ClearRecords();
    tbSchedule.Close();
    quSchedule.Close();
    quNetIncome.Close();
    quRunningTotal.Close();
    quInitialRunning.Close();
    quCategoriesReport.Close();
    quRunTotalReport.Close();
    dbConnection.Close();
}

bool Tdm::CreateDatabaseFile(const QString& path)
{
    try {
        // A creation error is shown to the user and turned into false.
        TDbConnection::CreateDatabase(path);
        return true;
    } catch (const TDbError& error) {
        ShowError(error.Message());
        return false;
    }
}

bool Tdm::CompactDatabaseFile(const QString& source, const QString& destination)
{
    try {
        // The source is opened with the current database password.
        TDbConnection::CompactDatabase(source, destination, BuildConnectionString(source, m_databasePassword).password);
        return true;
    } catch (const TDbError& error) {
        ShowError(error.Message());
        return false;
    }
}

void Tdm::SynchronizeSchema()
{
    // Does nothing when no database is open.
    if (IsConnected())
        SynchronizeSchema(dbConnection);
}

void Tdm::SynchronizeSchema(TDbConnection& connection)
{
    const TApplicationSchema schema;
    TSQLiteDBSchema dbSchema(connection);
    dbSchema.Synchronize(schema);
}

bool Tdm::AskDatabasePassword(QString& password)
{
    // Without a dialogs object the prompt counts as cancelled, and AskYesNo below counts as "no".
    return m_dialogs && m_dialogs->AskDatabasePassword(password);
}

void Tdm::ShowMessage(const QString& text)
{
    // Messages are dropped when there is no dialogs object.
    if (m_dialogs)
        m_dialogs->ShowMessage(text);
}

void Tdm::ShowError(const QString& text)
{
    if (m_dialogs)
        m_dialogs->ShowError(text);
}

bool Tdm::AskYesNo(const QString& text)
{
    return m_dialogs && m_dialogs->AskYesNo(text);
}

void Tdm::SetMonth(const QDate& date)
{
    // The period is the whole month of `date`, and its end is the first day of the next month,
    // exclusive.
    if (!IsConnected() || !date.isValid())
        return;
    m_periodStart = QDate(date.year(), date.month(), 1);
    m_periodEnd = m_periodStart.addMonths(1);
}

void Tdm::SetPeriod(const QDate& first, const QDate& last)
{
    // The end is stored as the day after `last`; an invalid `last` gives a one-day period. The
    // order of the two dates is not checked.
    if (!IsConnected() || !first.isValid())
        return;
    m_periodStart = first;
    m_periodEnd = last.isValid() ? last.addDays(1) : first.addDays(1);
}

// Returns true only when the parameter exists and its value actually changed.
bool Tdm::SetParamValue(TQuery& query, const QString& name, const QDate& value)
{
    if (!query.HasParam(name))
        return false;
    // A null parameter converts to an invalid date, so it is always set, even when the new value
    // is invalid too.
    if (query.ParamValue(name).toDate() == value && !query.ParamValue(name).isNull())
        return false;
    query.SetParam(name, value);
    return true;
}

bool Tdm::SetQueryPeriod(TQuery& query, const QDate& from, const QDate& to)
{
    // Both results are kept in variables so that to_date is set even when from_date changed.
    const bool fromChanged = SetParamValue(query, QStringLiteral("from_date"), from);
    const bool toChanged = SetParamValue(query, QStringLiteral("to_date"), to);
    return fromChanged || toChanged;
}

QVariant Tdm::QueryValue(const QString& sql, const QString& fieldName, const TDbParams& params)
{
    // Opens a one-off query; with an empty field name the first column of the first row is
    // returned, and no rows give a null value.
    TQuery query(&dbConnection, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.SetParam(it.key(), it.value());
    query.Open();
    if (query.IsEmpty())
        return {};
    return fieldName.isEmpty() ? query.Value(0) : query.Value(fieldName);
}

std::unique_ptr<TQuery> Tdm::OpenRowByKey(const QString& table, const QString& keyField, int key)
{
    // Table and key names are the program's own; the key is an integer it formats itself.
    auto query = std::make_unique<TQuery>(&dbConnection,
                                          QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(table, keyField).arg(key));
    // The open query belongs to the caller.
    query->Open();
    return query;
}

// Moves the cursor to the next row, or to the previous one when on the last row, and returns that
// row's key. A single row keeps its own key, and an empty set or no current row gives 0. In a set
// of three rows the cursor goes from index 2 to 1, and from 0 to 1. The cursor is left moved.
int Tdm::NeighbourKey(TDataSet& dataSet, const QString& fieldName)
{
    if (dataSet.IsEmpty() || dataSet.RecNo() < 0)
        return 0;
    const int row = dataSet.RecNo();
    if (row + 1 < dataSet.RecordCount())
        dataSet.SetRecNo(row + 1);
    else if (row > 0)
        dataSet.SetRecNo(row - 1);
    return static_cast<int>(dataSet.AsInteger(fieldName));
}

void Tdm::SetSearchText(TSearchList list, const QString& text)
{
    // The text is stored trimmed and in lower case, the form the filter functions read, before the
    // matching dataset is filtered again.
    m_searchTexts.at(list) = text.trimmed().toLower();
    switch (list) {
    case slTransactions:
        ApplySearchFilter(tmTransactions, m_searchTexts.at(list));
        break;
    case slCategories:
        ApplySearchFilter(quCategories, m_searchTexts.at(list));
        break;
    case slSchedules:
        ApplySearchFilter(quSchedule, m_searchTexts.at(list));
        break;
    }
}

void Tdm::ApplySearchFilter(TDataSet& dataSet, const QString& text)
{
    const TDataSet::TControlsDisabled disabled(dataSet);
    // Switching filtering off and on again makes every record be checked against the new text;
    // empty text leaves the dataset unfiltered.
    dataSet.SetFiltered(false);
    if (!text.isEmpty())
        dataSet.SetFiltered(true);
}
