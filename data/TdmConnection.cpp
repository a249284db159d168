// The data module's connection, period and the helpers its stores share.

#include "FileOps.h"
#include "TApplicationSchema.h"
#include "TSQLiteDBSchema.h"
#include "Tdm.h"

#include <QDir>
#include <QFileInfo>

Tdm::TConnectionParams Tdm::BuildConnectionString(const QString& path, const QString& password)
{
    return {path, password.toUtf8()};
}

QString Tdm::CurrentFileName() const
{
    return m_currentFile ? m_currentFile->FileName : QString();
}

void Tdm::ConnectDatabase()
{
    if (!m_currentFile)
        return;
    CloseDatabase();
    m_lastOpenWrongPassword = false;
    const QString path = m_currentFile->FileName;
    RecoverInterruptedReplace(path);
    if (!QFileInfo(path).isFile())
        return;

    for (;;) {
        const TConnectionParams params = BuildConnectionString(path, m_databasePassword);
        try {
            dbConnection.Open(params.path, params.password);
            m_lastOpenWrongPassword = false;
            m_modified = false;
            break;
        } catch (const TDbError& error) {
            m_lastOpenWrongPassword = TDbConnection::IsWrongPasswordError(error, path);
            if (!m_lastOpenWrongPassword) {
                if (m_dialogs)
                    m_dialogs->ShowMessage(error.Message());
                break;
            }
            QString entered;
            if (!AskDatabasePassword(entered))
                break;
            m_databasePassword = entered;
        }
    }
    if (!IsConnected())
        return;
    try {
        SynchronizeSchema();
    } catch (const TDbError& error) {
        // A file that cannot be brought up to date is not kept half open:
        // every later operation would fail on it in its own way.
        CloseDatabase();
        if (m_dialogs)
            m_dialogs->ShowMessage(QStringLiteral("The budget file \"%1\" cannot be opened: %2")
                                       .arg(QDir::toNativeSeparators(path), error.Message()));
        return;
    }
    // Bringing an older file up to date is not a change of the user's: a file
    // opened and left alone is not backed up.
    m_modified = false;
}

void Tdm::RecoverInterruptedReplace(const QString& path)
{
    if (QFileInfo(path).isFile()) {
        FileOps::CleanSideFiles(path);
        return;
    }
    // Only a copy of the file as it was is offered: an incoming copy may have
    // been cut short.
    const FileOps::TSideFiles side = FileOps::FindSideFiles(path);
    if (side.originals.isEmpty() || !m_dialogs)
        return;
    const QString copy = side.originals.first();
    if (!m_dialogs->AskYesNo(QStringLiteral("The budget file \"%1\" is missing, but a copy of it left by an "
                                            "interrupted operation was found:\n%2\n\nPut the copy back in its place?")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy))))
        return;
    if (!FileOps::RenameNoReplace(copy, path)) {
        m_dialogs->ShowMessage(QStringLiteral("The copy \"%1\" could not be put back as \"%2\".")
                                   .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(path)));
        return;
    }
    FileOps::CleanSideFiles(path);
}

void Tdm::OpenBudgetDatabase()
{
    ConnectDatabase();
    LoadScheduleKindNames();
    try {
        LoadCategories();
    } catch (const TDbError& error) {
        // Without its categories no window can show the file: it is not kept open.
        const QString path = CurrentFileName();
        CloseDatabase();
        if (m_dialogs)
            m_dialogs->ShowMessage(QStringLiteral("The budget file \"%1\" cannot be opened: %2")
                                       .arg(QDir::toNativeSeparators(path), error.Message()));
    }
}

void Tdm::CloseDatabase()
{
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
        TDbConnection::CreateDatabase(path);
        return true;
    } catch (const TDbError& error) {
        if (m_dialogs)
            m_dialogs->ShowMessage(error.Message());
        return false;
    }
}

bool Tdm::CompactDatabaseFile(const QString& source, const QString& destination)
{
    try {
        TDbConnection::CompactDatabase(source, destination, BuildConnectionString(source, m_databasePassword).password);
        return true;
    } catch (const TDbError& error) {
        if (m_dialogs)
            m_dialogs->ShowMessage(error.Message());
        return false;
    }
}

void Tdm::SynchronizeSchema()
{
    if (!IsConnected())
        return;
    const TApplicationSchema schema;
    TSQLiteDBSchema dbSchema(dbConnection);
    dbSchema.Synchronize(schema);
}

bool Tdm::AskDatabasePassword(QString& password)
{
    return m_dialogs && m_dialogs->AskDatabasePassword(password);
}

void Tdm::SetMonth(const QDate& date)
{
    if (!IsConnected() || !date.isValid())
        return;
    m_periodStart = QDate(date.year(), date.month(), 1);
    m_periodEnd = m_periodStart.addMonths(1);
}

void Tdm::SetPeriod(const QDate& first, const QDate& last)
{
    if (!IsConnected() || !first.isValid())
        return;
    m_periodStart = first;
    m_periodEnd = last.isValid() ? last.addDays(1) : first.addDays(1);
}

bool Tdm::SetParamValue(TQuery& query, const QString& name, const QDate& value)
{
    if (!query.HasParam(name))
        return false;
    if (query.ParamValue(name).toDate() == value && !query.ParamValue(name).isNull())
        return false;
    query.SetParam(name, value);
    return true;
}

bool Tdm::SetQueryPeriod(TQuery& query, const QDate& from, const QDate& to)
{
    const bool fromChanged = SetParamValue(query, QStringLiteral("from_date"), from);
    const bool toChanged = SetParamValue(query, QStringLiteral("to_date"), to);
    return fromChanged || toChanged;
}

QVariant Tdm::QueryValue(const QString& sql, const QString& fieldName, const TDbParams& params)
{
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
    query->Open();
    return query;
}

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
    dataSet.SetFiltered(false);
    if (!text.isEmpty())
        dataSet.SetFiltered(true);
}
