/*
 * Builds the data module over its settings file, marks the budget modified whenever a statement
 * changes rows, sets up each concern's components, and closes the database on destruction.
 */
#include "Tdm.h"

Tdm* dm = nullptr;

namespace {

QString SettingsFile(const QString& fileName)
{
    return fileName.isEmpty() ? TIniStorage::DefaultFileName() : fileName;
}

} // namespace

Tdm::Tdm(const QString& settingsFileName, QObject* parent) : QObject(parent), Storage(SettingsFile(settingsFileName))
{
    connect(&dbConnection, &TDbConnection::Executed, this, &Tdm::ConnectionExecuted);
    SetupTransactionComponents();
    SetupCategoryComponents();
    SetupScheduleComponents();
    SetupTotalsComponents();
}

Tdm::~Tdm()
{
    CloseDatabase();
}

QDate Tdm::Today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void Tdm::ConnectionExecuted(int rowsAffected)
{
    // Zero or negative counts leave the flag unchanged.
    if (rowsAffected > 0)
        m_modified = true;
}
